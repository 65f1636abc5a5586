// The answer to the size question.
#pragma once

#include <cstdint>

// Blanks and tabs, one optional sign, then decimal digits accumulated in 32 bits with
// wrap-around and negated in 32 bits for "-"; the bucket count is the low 16 bits. No digits
// gives 0. Whatever follows the digits is ignored.
std::uint16_t parse_size(const char* answer);
