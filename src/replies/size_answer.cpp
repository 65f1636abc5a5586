// The answer to the size question, read in the table's 16-bit integers: a 32-bit value whose
// low half is the bucket count, so -1 asks for 65,535 buckets and 65,546 for 10.
#include "replies/size_answer.h"

#include <algorithm>

#include "console/number_text.h"

// Reads the size answer and explains it when the number typed is not the size it gives. parse_size
// does the arithmetic, wrapping in 32 bits and keeping the low 16; the other two take its result
// and work on the answer's digits as text, so a number too long for 32 bits is still quoted in
// full.
std::uint16_t parse_size(const char* answer) {
    while (*answer == ' ' || *answer == '\t') ++answer;
    bool negative = false;
    if (*answer == '+' || *answer == '-') {
        negative = *answer == '-';
        ++answer;
    }
    std::uint32_t value = 0;
    for (; *answer >= '0' && *answer <= '9'; ++answer) {
        value = value * 10 + static_cast<std::uint32_t>(*answer - '0');
    }
    if (negative) value = 0 - value;
    return static_cast<std::uint16_t>(value);
}

std::string size_read_as(const std::string& answer, std::uint16_t size) {
    std::size_t at = answer.find_first_not_of(" \t");
    if (at == std::string::npos) return {};
    const bool negative = answer[at] == '-';
    if (answer[at] == '+' || negative) ++at;
    const std::size_t end = answer.find_first_not_of("0123456789", at);
    std::string digits = answer.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Drops leading zeros but keeps one digit: "007" becomes "7" and "000" becomes "0". Without
    // digits, size() - 1 wraps round and erasing from the empty string does nothing.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // A negative answer with digits is explained even when its value is 0.
    if (digits.empty() || (!negative && digits == std::to_string(size))) return {};
    return (negative ? "-" : "") + digits + " is read as " + std::to_string(size) +
           " (a 16-bit number, taken modulo 65,536): ";
}

std::string table_read_as(const std::string& answer, std::uint16_t size, std::string_view row,
                          std::string_view rows) {
    const std::string how = size_read_as(answer, size);
    if (how.empty()) return how;
    return how + "a table of " + plural(size, std::string(row).c_str(), std::string(rows).c_str()) +
           ".";
}
