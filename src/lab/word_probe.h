// The probe, pointing at a copy of a word of a list in the key buffer. The copy is made in whole
// 16-byte pieces, so that the search's 16-byte reads of it find it in one piece each (a read
// that spans several narrower writes waits for them); the bytes copied after the word's NUL are
// the next word's, which nothing reads, since every text of the space ends at its NUL.
#pragma once

#include <cstring>

#include "lab/word_list.h"
#include "table/probe.h"

inline near_ptr<Node> probe_for(const Word_list& list, std::uint32_t number) {
    const char* from = list.text(number);
    const std::size_t length = list.starts[number + 1] - list.starts[number] - 1;
    char* to = text_at(key_buffer_at);
    // The list's 16 spare bytes at the end keep the last piece inside it.
    for (std::size_t at = 0; at <= length; at += 16) std::memcpy(to + at, from + at, 16);
    return probe_for(key_buffer_at);
}
