// The lessons that ship, found by name: in $HASHCHAIN_LESSONS when it is set, else in
// share/hashchain/lessons beside the installed program (its folder's ../share), else in the
// source tree's lessons/ that the program was built from.
#pragma once

#include <string>
#include <vector>

// The folder the lessons are read from; empty when none of the three is a folder (and when
// $HASHCHAIN_LESSONS is set to something that is not).
std::string lessons_folder();

// The lessons in `folder`: the names of its .txt files without the suffix, in order.
std::vector<std::string> lesson_names(const std::string& folder);

// The lesson's file for `name` in `folder`, or empty when there is no such lesson.
std::string lesson_file(const std::string& folder, const std::string& name);

// What `hashchain view --lessons` prints: a line per lesson, its name and its title (its title
// line, else its first caption's first line), within 79 columns: a longer title is wrapped onto
// the lines under it, beneath the titles' column.
std::string lessons_listing(const std::string& folder);
