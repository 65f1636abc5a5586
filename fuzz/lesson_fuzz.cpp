// Fuzz target: a lesson's or a saved history's bytes, as the view and the page read them.
//
// The bytes are read as a lesson file; one that is refused must say which line, or why. One
// that is read is queued in a fresh model of the table its size line names (10 buckets without
// one) and stepped through to its end, the table passing the full check at every step. Then the
// history the steps made is written as a saved history and read back: the same table, the same
// commands, from its bytes and from a file it was saved as; and its size line alone reads back
// as the same table. The lessons that ship are read once, and no name asked for reaches a file
// that is not one of them.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "table/table_check.h"
#include "view/history_file.h"
#include "view/lesson_files.h"
#include "view/session_model.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "lesson_fuzz: %s\n", what);
    std::abort();
}

// The lessons that ship, once: each read whole, each line of their listing within 79 columns.
void check_shipped_lessons(const std::string& folder) {
    if (folder.empty()) return;
    const std::string listing = lessons_listing(folder);
    for (std::size_t at = 0; at < listing.size();) {
        const std::size_t end = listing.find('\n', at);
        if (end == std::string::npos) fail("the lessons' listing does not end its last line");
        if (end - at > 79) fail("a line of the lessons' listing is wider than 79 columns");
        at = end + 1;
    }
    for (const std::string& name : lesson_names(folder)) {
        Lesson shipped;
        if (!read_lesson(lesson_file(folder, name), shipped) || shipped.commands.empty()) {
            fail("a lesson that ships cannot be read");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A lesson asked for by any name is one of the folder's, or none: no name reaches a file
    // outside it.
    static const std::string shipped = lessons_folder();
    static const bool checked = (check_shipped_lessons(shipped), true);
    (void)checked;
    if (!shipped.empty()) {
        const std::string name(bytes.substr(0, std::min<std::size_t>(bytes.find('\n'), 40)));
        const std::string file = lesson_file(shipped, name);
        const std::vector<std::string> names = lesson_names(shipped);
        if (!file.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            fail("a name that is no lesson's gave a file");
        }
    }
    Lesson lesson;
    const std::string problem = read_lesson_bytes(bytes, lesson);
    if (!problem.empty()) {
        if (problem.rfind("line ", 0) != 0 && problem.rfind("the file", 0) != 0) {
            fail("a refusal names no line");
        }
        return 0;
    }
    if (lesson.buckets > most_buckets) fail("a size line past the largest table was read");
    Session_model model;
    start_model(model, lesson.buckets == 0 ? 10 : lesson.buckets, lesson.hash, lesson.scheme,
                lesson.rules);
    const std::size_t queued = lesson.commands.size();
    queue_lesson(model, lesson);
    for (std::size_t step = 0; step < 4 * queued + 4 && step_forward(model); ++step) {
        const bool slots = model.kind->layout == Layout::slots;
        if (const char* fault = slots ? open_table_fault(model.table, model.hash, model.scheme)
                                      : table_fault(model.table, model.hash)) {
            fail(fault);
        }
    }
    if (!model.queued.empty()) fail("queued commands were left");
    const std::string text =
        history_text(model.first_buckets, model.hash, model.scheme, model.rules, model.history, "");
    Lesson again;
    if (!read_lesson_bytes(text, again).empty()) fail("a saved history is refused");
    if (again.buckets != model.first_buckets || again.hash != model.hash ||
        again.scheme != model.scheme || !(again.rules == model.rules)) {
        fail("a saved history names another table");
    }
    if (again.commands != model.history) fail("a saved history reads back other commands");
    // Saved as a file, over the one the last input saved, and read back from it: the same.
    static const std::string folder = [] {
        static char name[] = "/tmp/lesson-fuzz-XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        std::atexit([] {
            std::remove((std::string(name) + "/saved.txt").c_str());
            rmdir(name);
        });
        return std::string(name);
    }();
    const std::string file = folder + "/saved.txt";
    if (const std::string why = save_history(file, model.first_buckets, model.hash, model.scheme,
                                             model.rules, model.history);
        !why.empty()) {
        fail("a history could not be saved in a folder of the target's own");
    }
    Lesson from_file;
    if (!read_lesson(file, from_file) || from_file.commands != model.history ||
        from_file.buckets != model.first_buckets) {
        fail("a saved history file reads back otherwise");
    }
    // What the view says of the file it opened, and the dialogue's command that replays it.
    if (lesson_opened("lesson.txt", lesson).empty()) fail("an opened lesson is not said");
    const std::string replay =
        dialogue_replay("saved.txt", model.hash, model.scheme, model.rules, model.history);
    if (!replay.empty() &&
        (replay.rfind("hashchain ", 0) != 0 || !replay.ends_with("< saved.txt"))) {
        fail("the dialogue's replay is no command on the file");
    }
    // The size line as a saved history writes it reads back as the same table.
    std::uint16_t buckets = 0;
    Hash hash = Hash::sum;
    Scheme scheme = Scheme::chain;
    Table_rules rules;
    const std::string line = size_line(model.first_buckets, model.hash, model.scheme, model.rules);
    if (!parse_size_line(line, buckets, hash, scheme, rules) || buckets != model.first_buckets ||
        hash != model.hash || scheme != model.scheme || !(rules == model.rules)) {
        fail("a size line reads back as another table");
    }
    return 0;
}
