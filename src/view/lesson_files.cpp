// Finding the lessons that ship, and listing them with their first captions.
#include "view/lesson_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "view/history_file.h"

#ifndef HASHCHAIN_SOURCE_LESSONS
#define HASHCHAIN_SOURCE_LESSONS ""
#endif

namespace {

bool is_folder(const std::filesystem::path& path) {
    // With the error_code overload, a missing or unreadable path counts as not a folder instead of
    // throwing, so lessons_folder can go on to its next choice.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

std::string lessons_folder() {
    if (const char* named = std::getenv("HASHCHAIN_LESSONS"); named != nullptr && *named != '\0') {
        return is_folder(named) ? named : std::string();
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two parents up drop the program's name and its folder: /usr/bin/hashchain gives /usr,
        // then /usr/share/hashchain/lessons.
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
    // A folder that cannot be opened gives an end iterator, hence an empty list.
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

std::string lesson_file(const std::string& folder, const std::string& name) {
    const std::vector<std::string> names = lesson_names(folder);
    // The name must equal a listed stem before it becomes part of a path, so one such as ../notes
    // gives an empty result.
    if (std::find(names.begin(), names.end(), name) == names.end()) return {};
    return (std::filesystem::path(folder) / (name + ".txt")).string();
}

std::string lessons_listing(const std::string& folder) {
    const std::vector<std::string> names = lesson_names(folder);
    std::size_t widest = 0;
    for (const std::string& name : names) widest = std::max(widest, name.size());
    std::string listing;
    for (const std::string& name : names) {
        Lesson lesson;
        std::string caption;
        const std::string file = (std::filesystem::path(folder) / (name + ".txt")).string();
        // A lesson that cannot be read, or has no captions, still gets its line, with the name
        // alone.
        if (read_lesson(file, lesson) && !lesson.captions.empty()) {
            caption = lesson.captions.front();
        }
        // The caption's first words, as many as an 80-column line holds.
        const std::size_t room = 79 - std::min<std::size_t>(widest + 2, 40);
        // With a widest name of 10, room is 79 - 12 = 67. The cap of 40 keeps room at 39 or more,
        // so room - 3 cannot wrap around.
        if (caption.size() > room) {
            // Three characters are kept for the dots: at room 67 the last blank at or before index
            // 64 ends the text, and without one the cut falls at 64, inside a word.
            const std::size_t blank = caption.rfind(' ', room - 3);
            caption = caption.substr(0, blank == std::string::npos ? room - 3 : blank) + "...";
        }
        listing += name + std::string(widest - name.size() + 2, ' ') + caption + "\n";
    }
    return listing;
}
