// The answer to the size question.
#pragma once

#include <cstdint>
#include <string>

// Blanks and tabs, one optional sign, then decimal digits accumulated in 32 bits with
// wrap-around and negated in 32 bits for "-"; the bucket count is the low 16 bits. No digits
// gives 0. Whatever follows the digits is ignored.
std::uint16_t parse_size(const char* answer);

// How an answer was read, when its number is not the size it gives: "99999 is read as 34463 (a
// 16-bit number, taken modulo 65,536)", or empty; `size` is what parse_size gave for it.
std::string size_read_as(const std::string& answer, std::uint16_t size);
