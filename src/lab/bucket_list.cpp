// Parsing bucket lists, and the default sweep.
#include "lab/bucket_list.h"

#include <charconv>
#include <cmath>

#include "table/table.h"

namespace {

// A count of 1 to most_buckets written as plain decimal digits.
bool parse_count(std::string_view text, std::uint32_t& count, std::string& problem) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // from_chars stops at the first character that is no digit, so "12x" reads as 12 and is caught
    // by comparing end with the end of the text. The empty test stands first because text[0] is
    // read after it.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        text[0] == '+' || text[0] == '-') {
        problem = "'" + std::string(text) + "' is not a bucket count";
        return false;
    }
    if (count < 1 || count > most_buckets) {
        problem = "bucket count " + std::string(text) + " is outside 1 to " +
                  std::to_string(most_buckets);
        return false;
    }
    return true;
}

}  // namespace

bool parse_bucket_list(std::string_view list, std::vector<std::uint16_t>& counts,
                       std::string& problem) {
    counts.clear();
    // An empty list or a trailing comma leaves an empty item, which parse_count refuses. On
    // failure, counts still holds the items read before the bad one.
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        if (const std::size_t dots = item.find(".."); dots != std::string_view::npos) {
            if (!parse_count(item.substr(0, dots), first, problem) ||
                !parse_count(item.substr(dots + 2), last, problem)) {
                return false;
            }
            if (first > last) {
                problem = "the range " + std::string(item) + " runs backwards";
                return false;
            }
        } else {
            if (!parse_count(item, first, problem)) return false;
            last = first;
        }
        // The cast loses nothing, since parse_count has capped last at most_buckets. "1..3,2"
        // gives 1, 2, 3, 2: repeats are kept.
        for (std::uint32_t count = first; count <= last; ++count) {
            counts.push_back(static_cast<std::uint16_t>(count));
        }
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

std::vector<std::uint16_t> default_sweep() {
    std::vector<std::uint16_t> counts;
    for (int k = 0; k < 90; ++k) {
        const auto count = static_cast<std::uint16_t>(std::lround(std::pow(10.0, k / 20.0)));
        // The powers never fall as k grows, so comparing with the last entry finds every repeat: k
        // = 0 to 3 all round to 1, k = 4 to 7 to 2.
        if (counts.empty() || counts.back() != count) counts.push_back(count);
    }
    counts.push_back(most_buckets);
    return counts;
}

bool every_step_reaches_every_slot(std::uint16_t slots) {
    if (slots < 2) return true;
    // d is 32 bits wide, so d * d cannot wrap for a 16-bit slots.
    for (std::uint32_t d = 2; d * d <= slots; ++d) {
        if (slots % d == 0) return false;
    }
    return true;
}

std::vector<std::uint16_t> prime_sweep(const std::vector<std::uint16_t>& counts) {
    std::uint16_t largest = most_buckets;
    while (!every_step_reaches_every_slot(largest)) --largest;
    std::vector<std::uint16_t> primes;
    for (std::uint16_t count : counts) {
        // Capping comes before raising: 30,607 is 127 times 241, and raising it would pass
        // most_buckets. Since largest is itself prime, the climb below stops there at the latest.
        if (count > largest) count = largest;
        while (!every_step_reaches_every_slot(count)) ++count;
        // Only neighbours are compared, which is enough for ascending counts: 8, 9 and 10 all
        // become 11, kept once.
        if (primes.empty() || primes.back() != count) primes.push_back(count);
    }
    return primes;
}
