// The kinds of table by their code, in the order of the list of kinds (kinds.h): separate
// chaining, open addressing by one of three probe sequences, and linear probing that keeps the
// keys of a run in the order of their homes (robin_hood.cpp).
#pragma once

#include <cstdint>

enum class Scheme : std::uint8_t { chain, linear, quadratic, double_hash, robin_hood };
