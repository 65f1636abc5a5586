// The answer to the size question.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Blanks and tabs, one optional sign, then decimal digits accumulated in 32 bits with
// wrap-around and negated in 32 bits for "-"; the bucket count is the low 16 bits. No digits
// gives 0. Whatever follows the digits is ignored.
std::uint16_t parse_size(const char* answer);

// How an answer was read, when its number is not the size it gives, as the start of what is
// said of it: "99999 is read as 34463 (a 16-bit number, taken modulo 65,536): ", or empty; `size`
// is what parse_size gave for it.
std::string size_read_as(const std::string& answer, std::uint16_t size);

// What is said when a wrapped answer gives a table: "65546 is read as 10 (a 16-bit number, taken
// modulo 65,536): a table of 10 buckets." (`row` and `rows` name the table's rows); empty for an
// answer read as typed.
std::string table_read_as(const std::string& answer, std::uint16_t size, std::string_view row,
                          std::string_view rows);
