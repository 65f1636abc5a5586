// The bucket counts of a sweep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Parses "--buckets LIST": comma-separated counts and inclusive ranges A..B (A <= B), each count
// from 1 to 30,607, kept in the order given. On a malformed list, returns false and says why in
// `problem`.
bool parse_bucket_list(std::string_view list, std::vector<std::uint16_t>& counts,
                       std::string& problem);

// The sweep without --buckets: 10^(k/20) rounded for k = 0 to 89, each count once (1, 2, 3, ...,
// 25119, 28184), and then 30,607, the largest table: twenty counts to a decade, evenly spaced on
// a logarithmic axis.
std::vector<std::uint16_t> default_sweep();

// Whether every step of double hashing reaches every one of `slots` slots: the step is 1 +
// (h mod (m - 1)), from 1 to m - 1, and one reaches all m slots only when it shares no factor
// with m, as every step does exactly when m is prime (or 1).
bool every_step_reaches_every_slot(std::uint16_t slots);

// The default sweep for double hashing: each count of `counts` raised to the smallest prime at or
// above it (1 stays 1), no higher than the largest prime table, 30,593; each count once.
std::vector<std::uint16_t> prime_sweep(const std::vector<std::uint16_t>& counts);
