// Finding the lessons that ship, and listing them with their titles.
#include "view/lesson_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "view/history_file.h"

#ifndef HASHCHAIN_SOURCE_LESSONS
#define HASHCHAIN_SOURCE_LESSONS ""
#endif

namespace {

// The error_code overload makes a path that is missing or cannot be examined count as no folder
// instead of throwing.
bool is_folder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

// The first folder that exists wins, but a HASHCHAIN_LESSONS that is set and not empty settles it
// alone: if it names no folder the result is empty, and the later places are not tried.
std::string lessons_folder() {
    if (const char* named = std::getenv("HASHCHAIN_LESSONS"); named != nullptr && *named != '\0') {
        return is_folder(named) ? named : std::string();
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two parents up from the program: /usr/bin/hashchain looks in
        // /usr/share/hashchain/lessons.
        const std::filesystem::path installed =
            program.parent_path().parent_path() / "share" / "hashchain" / "lessons";
        if (is_folder(installed)) return installed.string();
    }
    if (is_folder(HASHCHAIN_SOURCE_LESSONS)) return HASHCHAIN_SOURCE_LESSONS;
    return {};
}

std::vector<std::string> lesson_names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives the end iterator, so the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".txt" && entry.is_regular_file(error)) {
            names.push_back(path.stem().string());
        }
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

// Only a name that lesson_names lists is joined to the folder, so one holding a path separator
// matches nothing and gives an empty result.
std::string lesson_file(const std::string& folder, const std::string& name) {
    const std::vector<std::string> names = lesson_names(folder);
    if (std::find(names.begin(), names.end(), name) == names.end()) return {};
    return (std::filesystem::path(folder) / (name + ".txt")).string();
}

std::string lessons_listing(const std::string& folder) {
    const std::vector<std::string> names = lesson_names(folder);
    std::size_t widest = 0;
    for (const std::string& name : names) widest = std::max(widest, name.size());
    // The cap keeps `room` at 39 or more; a widest name of 10 gives indent 12 and room 67.
    const std::size_t indent = std::min<std::size_t>(widest + 2, 40);
    // The title after the name, wrapped at its blanks onto lines of their own under it when it
    // is longer than an 80-column line holds: nothing of it is cut.
    const std::size_t room = 79 - indent;
    std::string listing;
    for (const std::string& name : names) {
        Lesson lesson;
        const std::string file = (std::filesystem::path(folder) / (name + ".txt")).string();
        std::string_view title;
        // `title` views into `lesson`, which outlives it within this pass. A lesson that cannot be
        // read is still listed, by name alone.
        if (read_lesson(file, lesson)) title = lesson.title;
        listing += name;
        std::size_t column = name.size();
        // The body runs once even for an empty title, which ends the name's line.
        do {
            std::size_t cut = title.size();
            if (cut > room) {
                // The search includes index `room`, so a piece of exactly `room` bytes before a
                // blank stays whole; without a usable blank the word is split.
                const std::size_t blank = title.rfind(' ', room);
                cut = blank == std::string_view::npos || blank == 0 ? room : blank;
            }
            if (!title.empty()) {
                listing += std::string(column < indent ? indent - column : 2, ' ');
                listing += title.substr(0, cut);
            }
            listing += '\n';
            title.remove_prefix(cut);
            while (!title.empty() && title[0] == ' ') title.remove_prefix(1);
            column = 0;
        } while (!title.empty());
    }
    return listing;
}
