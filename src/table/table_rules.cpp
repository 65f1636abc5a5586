// The run's table rules, and the prime that double hashing's other step is taken from.
#include "table/table_rules.h"

#include "table/open_table.h"

Table_rules table_rules;

std::uint32_t prime_below(std::uint32_t size) {
    for (std::uint32_t q = size - 1; q >= 2 && size >= 3; --q) {
        bool prime = true;
        for (std::uint32_t d = 2; d * d <= q && prime; ++d) prime = q % d != 0;
        if (prime) return q;
    }
    return 1;
}

std::uint64_t prime_step(std::uint32_t h, std::uint32_t size) {
    // The prime is the same for every key of a table: found once per size.
    static std::uint32_t primed_size = 0;
    static std::uint32_t prime = 1;
    if (size != primed_size) {
        prime = prime_below(size);
        primed_size = size;
    }
    return prime - h % prime;
}
