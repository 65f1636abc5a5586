// Remainders by one divisor, for many values, by two multiplications: a sweep's rows take
// millions of remainders by their table's size, and a division costs several multiplications'
// time (and the processors of some machines share their dividers, so that divisions on one hold
// up the others).
#pragma once

#include <cstdint>

__extension__ using Remainder_wide = unsigned __int128;

struct Remainder_by {
    // The fraction 1 / divisor in 64 bits, rounded up (0 for a divisor of 1, whose remainders
    // are all 0). Its product with a value keeps the value's fraction of the divisor in its 64
    // bits; that times the divisor, its top 64 bits, is the remainder, exactly, for every 32-bit
    // value and divisor.
    std::uint64_t fraction;
    std::uint32_t divisor;

    explicit Remainder_by(std::uint32_t d) : fraction(~std::uint64_t{0} / d + 1), divisor(d) {}

    std::uint32_t of(std::uint32_t value) const {
        const std::uint64_t part = fraction * value;
        return static_cast<std::uint32_t>((static_cast<Remainder_wide>(part) * divisor) >> 64);
    }
};
