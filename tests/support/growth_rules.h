// What the models of growing tables share: the dialogue's prompt, the byte sum a bucket is
// chosen by, and the size a table grows to, each told the plain way.
#pragma once

#include <cstdint>
#include <string>

inline const std::string growth_prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";

inline std::uint32_t model_byte_sum(const std::string& key) {
    std::uint16_t total = 0;
    for (const char c : key)
        total = static_cast<std::uint16_t>(total + static_cast<signed char>(c));
    return total;
}

// The smallest prime at least 2m + 1, by trial division, at most 30607.
inline std::uint32_t model_grown(std::uint32_t m) {
    for (std::uint32_t n = 2 * m + 1; n < 30607; ++n) {
        bool prime = n >= 2;
        for (std::uint32_t d = 2; d < n && prime; ++d) prime = n % d != 0;
        if (prime) return n;
    }
    return 30607;
}
