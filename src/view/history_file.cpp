// Lessons and saved histories, read by the dialogue's line rules.
#include "view/history_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "console/complaint.h"
#include "console/line_reader.h"
#include "console/whole_file.h"
#include "view/session_model.h"

std::string size_line(std::uint16_t buckets, Hash hash) {
    return std::to_string(buckets) + (buckets == 1 ? " bucket" : " buckets") +
           (hash == Hash::fnv1a ? ", hash fnv1a" : "");
}

bool parse_size_line(const std::string& line, std::uint16_t& buckets, Hash& hash) {
    std::size_t digits = 0;
    while (digits < line.size() && digits < 6 && line[digits] >= '0' && line[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits == 6) return false;
    const unsigned long count = std::stoul(line.substr(0, digits));
    if (count == 0 || count > most_buckets) return false;
    const std::string rest = line.substr(digits);
    if (rest == " buckets" || rest == " bucket" || rest == " buckets, hash sum") {
        hash = Hash::sum;
    } else if (rest == " buckets, hash fnv1a" || rest == " bucket, hash fnv1a") {
        hash = Hash::fnv1a;
    } else {
        return false;
    }
    buckets = static_cast<std::uint16_t>(count);
    return true;
}

bool read_lesson(const std::string& name, Lesson& lesson) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        complain(name, errno);
        return false;
    }
    static Input input;
    open_input(input, fd);
    char line[line_size];
    std::size_t length;
    bool first = true;
    // As the dialogue reads a script: the lesson ends at its first empty line.
    while (read_line(input, line, length) && length > 0) {
        const std::string command(line, length);
        if (first && parse_size_line(command, lesson.buckets, lesson.hash)) {
            first = false;
            continue;
        }
        first = false;
        lesson.commands.push_back(command);
    }
    ::close(fd);
    if (input.error != 0) {
        complain(name, input.error);
        return false;
    }
    return true;
}

bool save_history(const std::string& name, std::uint16_t buckets, Hash hash,
                  const std::vector<std::string>& commands) {
    std::string text = size_line(buckets, hash) + "\n";
    for (const std::string& command : commands) text += command + "\n";
    Whole_file file;
    if (!open_whole_file(file, name)) return false;
    if (!write_to_whole_file(file, text)) {
        abandon_whole_file(file);
        return false;
    }
    return commit_whole_file(file);
}
