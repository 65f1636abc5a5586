// The keys of a word list: one per line, read by the dialogue's line rules.
#pragma once

#include <string>
#include <vector>

// Reads every key from `fd` until the end: a line ends at "\n" (a "\r" before it belongs to the
// ending), is cut at 79 characters and the rest dropped, and a NUL ends its text. Empty lines
// are skipped; every other line is a key, in file order, duplicates included. Returns 0, or the
// errno of a read that failed.
int read_words(int fd, std::vector<std::string>& keys);
