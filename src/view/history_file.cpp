// Lessons and saved histories, read by the dialogue's line rules.
#include "view/history_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "console/complaint.h"
#include "console/line_reader.h"
#include "console/named_output.h"
#include "replies/scheme_words.h"
#include "replies/table_words.h"
#include "view/session_model.h"

std::string size_line(std::uint16_t buckets, Hash hash, Scheme scheme, const Table_rules& rules) {
    // The kind is named unless it is chaining, the table's own.
    const Kind& kind = kind_of(scheme);
    const bool named = &kind != &chaining_kind;
    return std::to_string(buckets) + " " + std::string(table_words(kind).row) +
           (buckets == 1 ? "" : "s") +
           (hash == Hash::sum ? "" : ", hash " + std::string(hash_name(hash))) +
           (named ? ", scheme " + std::string(kind.name) : "") + rules_named(scheme, rules);
}

std::string dialogue_replay(const std::string& name, Hash hash, Scheme scheme,
                            const Table_rules& rules, const std::vector<std::string>& commands) {
    for (const std::string& command : commands) {
        if (command[0] == caption_mark) return {};
    }
    // The rules as options: ", no-mtf, quadratic 1,3" is "--no-mtf --quadratic 1,3".
    std::string options;
    const std::string named = rules_named(scheme, rules);
    for (std::size_t at = 0; at < named.size();) {
        const std::size_t next = std::min(named.find(", ", at + 2), named.size());
        options += "--" + named.substr(at + 2, next - at - 2) + " ";
        at = next;
    }
    return "hashchain " +
           (hash == Hash::sum ? std::string() : "--hash " + std::string(hash_name(hash)) + " ") +
           (&kind_of(scheme) == &chaining_kind
                ? std::string()
                : "--scheme " + std::string(scheme_name(scheme)) + " ") +
           options + "< " + name;
}

namespace {

// Takes `part` from the front of `rest` when it begins with it.
bool take(std::string_view& rest, std::string_view part) {
    if (rest.substr(0, part.size()) != part) return false;
    rest.remove_prefix(part.size());
    return true;
}

}  // namespace

bool parse_rules_named(std::string_view text, Scheme scheme, Table_rules& rules) {
    const std::string_view named = text;
    if (take(text, ", no-mtf")) rules.chain.move_to_front = false;
    if (take(text, ", insert tail")) rules.chain.at_tail = true;
    if (take(text, ", quadratic ")) {
        // The constants run to the next rule, or to the end.
        const std::size_t end = std::min(text.find(", "), text.size());
        if (!parse_probe_constants(text.substr(0, end), rules.probes.c1, rules.probes.c2)) {
            return false;
        }
        text.remove_prefix(end);
        rules.probes.constants = true;
    }
    if (take(text, ", step prime")) rules.probes.prime_step = true;
    if (take(text, ", delete shift")) rules.probes.shift_delete = true;
    if (take(text, ", grow ")) {
        // The load to the end: digits with at most one point, as the command line takes it.
        std::size_t length = 0;
        while (length < text.size() && length < 12 &&
               ((text[length] >= '0' && text[length] <= '9') || text[length] == '.')) {
            ++length;
        }
        const std::string_view load = text.substr(0, length);
        text.remove_prefix(length);
        if (!parse_load(load, rules.grow)) return false;
    }
    if (take(text, ", incremental ")) {
        std::uint32_t buckets = 0;
        std::size_t length = 0;
        while (length < text.size() && length < 4 && text[length] >= '0' && text[length] <= '9') {
            buckets = buckets * 10 + static_cast<std::uint32_t>(text[length] - '0');
            ++length;
        }
        text.remove_prefix(length);
        if (buckets == 0 || buckets > 1000 || rules.grow <= 0 || !kind_of(scheme).chain_rules) {
            return false;
        }
        rules.incremental = static_cast<std::uint16_t>(buckets);
    }
    // What is left is no rule, and a rule is only its own scheme's.
    return text.empty() && rules_named(scheme, rules) == named;
}

bool parse_size_line(const std::string& line, std::uint16_t& buckets, Hash& hash, Scheme& scheme,
                     Table_rules& rules) {
    std::size_t digits = 0;
    while (digits < line.size() && digits < 6 && line[digits] >= '0' && line[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits == 6) return false;
    const unsigned long count = std::stoul(line.substr(0, digits));
    if (count == 0 || count > most_buckets) return false;
    std::string_view rest = std::string_view(line).substr(digits);
    const bool slots = take(rest, " slot");
    if (!slots && !take(rest, " bucket")) return false;
    take(rest, "s");
    Hash said_hash = Hash::sum;
    if (take(rest, ", hash ")) {
        if (take(rest, "fnv1a")) {
            said_hash = Hash::fnv1a;
        } else if (take(rest, "mod")) {
            said_hash = Hash::mod;
        } else if (!take(rest, "sum")) {
            return false;
        }
    }
    // Chaining, the table's own, is never named.
    const Kind* said_kind = &chaining_kind;
    if (take(rest, ", scheme ")) {
        for (const Kind* kind : all_kinds()) {
            if (kind != &chaining_kind && take(rest, kind->name)) {
                said_kind = kind;
                break;
            }
        }
        if (said_kind == &chaining_kind) return false;
    }
    const Scheme said_scheme = said_kind->scheme;
    // The rules, each as size_line names it: read back by naming the rules the scheme could
    // have and matching the line's rest against them.
    Table_rules said_rules;
    if (!rest.empty() && !parse_rules_named(rest, said_scheme, said_rules)) return false;
    // The rows are what the kind calls them: slots under open addressing, buckets under chaining.
    if (slots != (said_kind->layout == Layout::slots)) return false;
    buckets = static_cast<std::uint16_t>(count);
    hash = said_hash;
    scheme = said_scheme;
    rules = said_rules;
    return true;
}

namespace {

// The next line of `bytes` from `at`, without its "\n" or a "\r" just before it, and up to its
// first NUL, as the dialogue reads a line; false at the end.
bool next_line(std::string_view bytes, std::size_t& at, std::string_view& line) {
    if (at >= bytes.size()) return false;
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r' && end < bytes.size()) line.remove_suffix(1);
    line = line.substr(0, line.find('\0'));
    return true;
}

// Limits on a file read as a lesson, so that an endless stream (a device, or a FIFO that never
// sends a line break) is refused as it comes rather than read for ever: a command line of 79
// bytes, any line of 1 MiB, and 64 MiB in all.
constexpr std::size_t longest_line = std::size_t{1} << 20;
constexpr std::size_t longest_lesson = std::size_t{64} << 20;

// What is wrong with line `number`, the line still being read at `line` (no line break yet), or
// empty while it may yet be one. `commands`: the lesson has not ended, so the line may be a
// command (after the empty line that ends it, the trace's scores may be longer).
std::string unfinished_line_problem(std::string_view line, std::size_t number, bool commands) {
    const std::string_view text = line.substr(0, line.find('\0'));
    const bool caption = !commands || (!text.empty() && text[0] == caption_mark);
    // A command's 79 bytes may still be followed by the "\r" of its line break.
    const bool command_too_long =
        text.size() > line_size || (text.size() == line_size && text.back() != '\r');
    if (!caption && command_too_long) {
        return "line " + std::to_string(number) + ": a command is longer than " +
               std::to_string(line_size - 1) + " bytes";
    }
    if (line.size() > longest_line) {
        return "line " + std::to_string(number) + ": a line is longer than 1 MiB";
    }
    return {};
}

}  // namespace

// The lesson's lines from `bytes`: the size line when it begins with one, then commands up to
// the first empty line. Empty, or what is wrong.
std::string read_lesson_bytes(std::string_view bytes, Lesson& lesson) {
    std::size_t at = 0;
    std::string_view line;
    bool first = true;
    std::string caption;             // in effect for what follows
    bool caption_open = false;       // the line before was a caption line
    bool titled = false;             // a title line has been read
    std::string first_caption_line;  // the title where no title line gives one
    std::size_t number = 0;
    // Each caption as it stands once the commands above it have run.
    auto caption_now = [&]() -> std::string& {
        return lesson.commands.empty() ? lesson.opening : lesson.captions.back();
    };
    // As the dialogue reads a script: the lesson ends at its first empty line.
    while (next_line(bytes, at, line)) {
        ++number;
        if (line.empty()) {
            // Only a line with something in it is lost by stopping here; the scores of a saved
            // history's traces are meant to follow.
            while (next_line(bytes, at, line)) {
                if (!line.empty()) {
                    if (line.substr(0, trace_report_heading.size()) != trace_report_heading) {
                        lesson.ended_at = number;
                    }
                    break;
                }
            }
            break;
        }
        if (line.substr(0, title_mark.size()) == title_mark) {
            std::string_view text = line.substr(title_mark.size());
            while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
            if (!titled) lesson.title = text;
            titled = true;
            caption_open = false;
            continue;
        }
        if (line[0] == caption_mark) {
            // "# text": the text, joined to the caption above it when it has one.
            std::string_view text = line.substr(1);
            if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
            if (!caption_open) caption.clear();
            if (first_caption_line.empty()) first_caption_line = text;
            if (!caption.empty() && !text.empty()) caption += ' ';
            caption += text;
            caption_open = true;
            caption_now() = caption;
            continue;
        }
        caption_open = false;
        if (line.size() > line_size - 1) {
            return "line " + std::to_string(number) + ": a command is longer than " +
                   std::to_string(line_size - 1) + " bytes";
        }
        std::string command(line);
        if (first &&
            parse_size_line(command, lesson.buckets, lesson.hash, lesson.scheme, lesson.rules)) {
            first = false;
            continue;
        }
        first = false;
        if (line.substr(0, escaped_caption_mark.size()) == escaped_caption_mark) {
            command.erase(0, 1);
        }
        lesson.commands.push_back(command);
        // Until a caption comes, the one above goes on being shown.
        lesson.captions.push_back(caption);
    }
    if (!titled) lesson.title = first_caption_line;
    return {};
}

namespace {

// Waits until `fd` can be read, or Esc or Ctrl-C comes from the terminal `keys` (when it is one:
// then `left` is set and false returned). A wait of more than a quarter of a second says, once,
// on standard error, that Esc leaves.
bool wait_for_file(int fd, int keys, const std::string& name, bool& said, bool& left) {
    if (keys < 0) return true;
    for (;;) {
        pollfd ready[2] = {{fd, POLLIN, 0}, {keys, POLLIN, 0}};
        const int count = ::poll(ready, 2, said ? -1 : 250);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return true;  // the read says what is wrong
        if (count == 0) {
            const std::string waiting = "hashchain: reading " + name + "... (Esc leaves)\n";
            if (::write(2, waiting.data(), waiting.size()) < 0) {
                // Nothing to do: the wait goes on unsaid.
            }
            said = true;
            continue;
        }
        if ((ready[1].revents & POLLIN) != 0) {
            char typed[64];
            const ssize_t got = ::read(keys, typed, sizeof typed);
            const std::string_view text(typed, got > 0 ? static_cast<std::size_t>(got) : 0);
            if (text.find_first_of("\x1b\x03") != std::string_view::npos) {
                left = true;
                return false;
            }
        }
        if (ready[0].revents != 0) return true;
    }
}

// The bytes of the lesson at `fd` into `bytes`, read until its end, or until what it holds is
// known: the line after the empty line that ends it, or a line too long (then what is wrong,
// naming the line). A read that fails sets `error`. With `keys` a terminal, the reading stops
// when Esc comes from it (wait_for_file).
std::string read_lesson_stream(int fd, std::string& bytes, int& error, int keys,
                               const std::string& name, bool& left) {
    bool said = false;
    std::size_t line_start = 0;  // of the line still being read
    std::size_t number = 1;      // its number
    bool ended = false;          // an empty line has ended the lesson
    bool read_enough = false;    // and a line with something in it has followed
    char block[1 << 14];
    while (!read_enough) {
        if (!wait_for_file(fd, keys, name, said, left)) return {};
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return {};
        }
        if (got == 0) return {};
        const std::size_t scanned = bytes.size();
        bytes.append(block, static_cast<std::size_t>(got));
        for (std::size_t at = bytes.find('\n', std::max(scanned, line_start));
             at != std::string::npos && !read_enough; at = bytes.find('\n', at + 1)) {
            std::string_view line = std::string_view(bytes).substr(line_start, at - line_start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.size() > longest_line) {
                return "line " + std::to_string(number) + ": a line is longer than 1 MiB";
            }
            const bool empty = line.substr(0, line.find('\0')).empty();
            read_enough = ended && !empty;
            ended = ended || empty;
            line_start = at + 1;
            ++number;
        }
        const std::string problem =
            unfinished_line_problem(std::string_view(bytes).substr(line_start), number, !ended);
        if (!problem.empty()) return problem;
        if (bytes.size() > longest_lesson) return "the file is longer than 64 MiB";
    }
    return {};
}

}  // namespace

bool read_lesson(const std::string& name, Lesson& lesson) {
    bool left = false;
    return read_lesson(name, lesson, -1, left);
}

bool read_lesson(const std::string& name, Lesson& lesson, int keys, bool& left) {
    left = false;
    // A FIFO with no writer yet is waited for as its reads are, Esc still read.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (keys >= 0 ? O_NONBLOCK : 0));
    if (fd < 0) {
        complain(name, errno);
        return false;
    }
    if (keys >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    int error = 0;
    std::string problem = read_lesson_stream(fd, bytes, error, keys, name, left);
    ::close(fd);
    if (left) return false;
    if (error != 0) {
        complain(name, error);
        return false;
    }
    if (problem.empty()) problem = read_lesson_bytes(bytes, lesson);
    if (!problem.empty()) {
        complain(name + ": " + problem);
        return false;
    }
    return true;
}

void queue_lesson(Session_model& model, Lesson& lesson) {
    model.queued = std::move(lesson.commands);
    model.queued_captions = std::move(lesson.captions);
    model.captions.resize(model.history.size());
    if (model.history.empty()) {
        model.opening_caption = std::move(lesson.opening);
    } else {
        model.captions.back() = std::move(lesson.opening);
    }
}

std::string lesson_opened(const std::string& name, const Lesson& lesson) {
    const std::size_t count = lesson.commands.size();
    std::string said = "Opened " + name + ": " + std::to_string(count) +
                       (count == 1 ? " command" : " commands") + " queued";
    if (lesson.ended_at == 0) return said + "; Enter on an empty line runs the next.";
    return said + "; the empty line at line " + std::to_string(lesson.ended_at) +
           " ends it, as it ends the dialogue, and what follows is not read.";
}

namespace {

// Whether `place` is the view's own terminal, where it draws, by any name: standard output or
// error when it is a terminal, another node of the same device, or /dev/tty while the terminal
// drawn on is the one this session controls. A history written there would be lost in the
// screen and garble it.
bool draws_on(const Output_place& place) {
    if (place.kind == Output_place::standard_output) return ::isatty(1) != 0;
    if (place.kind == Output_place::standard_error) return ::isatty(2) != 0;
    struct stat named {};
    if (place.kind != Output_place::in_place || ::stat(place.path.c_str(), &named) != 0 ||
        !S_ISCHR(named.st_mode)) {
        return false;
    }
    for (const int descriptor : {0, 1, 2}) {
        struct stat open {};
        if (::isatty(descriptor) && ::fstat(descriptor, &open) == 0 &&
            open.st_rdev == named.st_rdev) {
            return true;
        }
    }
    // /dev/tty is the controlling terminal; the view draws on it when standard output is that
    // terminal, the one of this session.
    return named.st_rdev == makedev(5, 0) && ::isatty(1) && ::tcgetsid(1) == ::getsid(0);
}

}  // namespace

std::string history_text(std::uint16_t buckets, Hash hash, Scheme scheme, const Table_rules& rules,
                         const std::vector<std::string>& commands,
                         const std::string& trace_report) {
    std::string text = size_line(buckets, hash, scheme, rules) + "\n";
    for (const std::string& command : commands) {
        // A key that begins with "#" would read back as a caption, and one that ends with "\r"
        // would lose it to the line break, as every reader takes "\r\n" for one: it is written
        // with the "\r" of a "\r\n" after it.
        text += (command[0] == caption_mark ? "\\" : "") + command +
                (command.back() == '\r' ? "\r\n" : "\n");
    }
    if (!trace_report.empty()) text += "\n" + trace_report;
    return text;
}

std::string save_history(const std::string& name, std::uint16_t buckets, Hash hash, Scheme scheme,
                         const Table_rules& rules, const std::vector<std::string>& commands,
                         const std::string& trace_report) {
    const std::string text = history_text(buckets, hash, scheme, rules, commands, trace_report);
    Output_place place;
    if (!find_output_place(name, place)) return std::strerror(errno);
    if (draws_on(place)) return std::string(the_views_terminal);
    // A FIFO that nobody reads is said at once, rather than freezing the view.
    Write_rules writing;
    writing.wait_for_reader = false;
    if (!write_output(place, text, writing)) return std::strerror(errno);
    return {};
}
