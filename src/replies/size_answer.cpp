// The answer to the size question, read in the table's 16-bit integers: a 32-bit value whose
// low half is the bucket count, so -1 asks for 65,535 buckets and 65,546 for 10.
#include "replies/size_answer.h"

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
