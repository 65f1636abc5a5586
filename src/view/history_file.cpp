// Lessons and saved histories, read by the dialogue's line rules.
#include "view/history_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "console/complaint.h"
#include "console/line_reader.h"
#include "console/named_output.h"
#include "replies/scheme_words.h"
#include "view/session_model.h"

std::string size_line(std::uint16_t buckets, Hash hash, Scheme scheme) {
    const bool open = scheme != Scheme::chain;
    return std::to_string(buckets) + (open ? " slot" : " bucket") + (buckets == 1 ? "" : "s") +
           (hash == Hash::fnv1a ? ", hash fnv1a" : "") +
           (open ? ", scheme " + std::string(scheme_name(scheme)) : "");
}

std::string dialogue_replay(const std::string& name, Hash hash, Scheme scheme,
                            const std::vector<std::string>& commands) {
    if (hash == Hash::fnv1a) return {};
    for (const std::string& command : commands) {
        if (command[0] == caption_mark) return {};
    }
    return "hashchain " +
           (scheme == Scheme::chain ? std::string()
                                    : "--scheme " + std::string(scheme_name(scheme)) + " ") +
           "< " + name;
}

namespace {

// Takes `part` from the front of `rest` when it begins with it.
bool take(std::string_view& rest, std::string_view part) {
    if (rest.substr(0, part.size()) != part) return false;
    rest.remove_prefix(part.size());
    return true;
}

}  // namespace

bool parse_size_line(const std::string& line, std::uint16_t& buckets, Hash& hash, Scheme& scheme) {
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
        } else if (!take(rest, "sum")) {
            return false;
        }
    }
    Scheme said_scheme = Scheme::chain;
    if (take(rest, ", scheme ")) {
        for (const Scheme one : {Scheme::linear, Scheme::quadratic, Scheme::double_hash}) {
            if (rest == scheme_name(one)) said_scheme = one;
        }
        if (said_scheme == Scheme::chain) return false;
        rest = {};
    }
    // Slots are open addressing's, buckets chaining's.
    if (!rest.empty() || slots != (said_scheme != Scheme::chain)) return false;
    buckets = static_cast<std::uint16_t>(count);
    hash = said_hash;
    scheme = said_scheme;
    return true;
}

namespace {

// The lesson's lines from `input`: the size line when it begins with one, then commands up to
// the first empty line.
void read_lesson_lines(Input& input, Lesson& lesson) {
    char line[line_size];
    std::size_t length;
    bool first = true;
    std::string caption;        // in effect for the commands that follow
    bool caption_open = false;  // the line before was a caption line
    std::size_t number = 0;
    // As the dialogue reads a script: the lesson ends at its first empty line.
    while (read_line(input, line, length)) {
        ++number;
        if (length == 0) {
            // Only a line with something in it is lost by stopping here.
            while (read_line(input, line, length)) {
                if (length > 0) {
                    lesson.ended_at = number;
                    break;
                }
            }
            break;
        }
        std::string command(line, length);
        if (command[0] == caption_mark) {
            // "# text": the text, joined to the caption above it when it has one.
            std::string_view text = std::string_view(command).substr(1);
            if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
            if (!caption_open) caption.clear();
            if (!caption.empty() && !text.empty()) caption += ' ';
            caption += text;
            caption_open = true;
            continue;
        }
        caption_open = false;
        if (first && parse_size_line(command, lesson.buckets, lesson.hash, lesson.scheme)) {
            first = false;
            continue;
        }
        first = false;
        if (std::string_view(command).substr(0, escaped_caption_mark.size()) ==
            escaped_caption_mark) {
            command.erase(0, 1);
        }
        lesson.commands.push_back(command);
        lesson.captions.push_back(caption);
    }
}

}  // namespace

bool read_lesson(const std::string& name, Lesson& lesson) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        complain(name, errno);
        return false;
    }
    static Input input;
    open_input(input, fd);
    read_lesson_lines(input, lesson);
    ::close(fd);
    if (input.error != 0) {
        complain(name, input.error);
        return false;
    }
    return true;
}

void read_lesson_bytes(std::string_view bytes, Lesson& lesson) {
    static Input input;
    open_input_bytes(input, bytes);
    read_lesson_lines(input, lesson);
}

std::string lesson_opened(const std::string& name, const Lesson& lesson) {
    const std::size_t count = lesson.commands.size();
    std::string said = "Opened " + name + ": " + std::to_string(count) +
                       (count == 1 ? " command" : " commands") + " queued";
    if (lesson.ended_at == 0) return said + "; Enter on an empty line runs the next.";
    return said + "; the empty line at line " + std::to_string(lesson.ended_at) +
           " ends it, as it ends the dialogue, and what follows is not read.";
}

std::string save_history(const std::string& name, std::uint16_t buckets, Hash hash, Scheme scheme,
                         const std::vector<std::string>& commands) {
    std::string text = size_line(buckets, hash, scheme) + "\n";
    for (const std::string& command : commands) {
        // A key that begins with "#" would read back as a caption.
        text += (command[0] == caption_mark ? "\\" : "") + command + "\n";
    }
    Output_place place;
    if (!find_output_place(name, place)) return std::strerror(errno);
    // The view's own terminal is where it draws: a history written there would be lost in the
    // screen and garble it.
    const int descriptor = place.kind == Output_place::standard_output  ? 1
                           : place.kind == Output_place::standard_error ? 2
                                                                        : -1;
    if (descriptor >= 0 && ::isatty(descriptor)) return std::string(the_views_terminal);
    // A FIFO that nobody reads is said at once, rather than freezing the view.
    Write_rules rules;
    rules.wait_for_reader = false;
    if (!write_output(place, text, rules)) return std::strerror(errno);
    return {};
}
