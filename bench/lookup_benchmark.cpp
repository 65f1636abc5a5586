// The table's operations alone, the ones the dialogue runs (find or enter, find and delete), on a
// table shaped like the throughput workload's: 1,009 buckets, 2,500 keys of
// 3 to 12 random letters. (Keys that differ only in a few digits would share a few byte sums and
// so a few long chains: the byte-sum hash spreads keys only as far as their sums spread.)
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>

#include "console/output.h"
#include "table/heap.h"
#include "table/probe.h"
#include "table/table.h"

namespace {

struct Filled_table {
    near_ptr<Table> table;
    std::vector<std::string> keys;
};

Filled_table fill(std::size_t count) {
    static const int nowhere = ::open("/dev/null", O_WRONLY);
    open_console(nowhere);
    reset_data_space();
    Filled_table filled{make_table(1009), {}};
    std::mt19937 random(1009);
    for (std::size_t i = 0; i < count; ++i) {
        std::string key(3 + random() % 10, ' ');
        for (char& letter : key) letter = static_cast<char>('a' + random() % 26);
        filled.keys.push_back(key);
        try_find_or_enter(probe_for(filled.keys.back()), filled.table);
    }
    return filled;
}

void find_present(benchmark::State& state) {
    const Filled_table filled = fill(2500);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(try_find_or_enter(probe_for(filled.keys[next]), filled.table));
        next = (next + 1) % filled.keys.size();
    }
}
BENCHMARK(find_present);

void delete_absent(benchmark::State& state) {
    const Filled_table filled = fill(2500);
    probe_for("not-there");
    // Deleting an absent key searches its whole chain and changes nothing.
    for (auto _ : state) benchmark::DoNotOptimize(find_and_delete(probe_at, filled.table));
}
BENCHMARK(delete_absent);

void add_then_delete(benchmark::State& state) {
    const Filled_table filled = fill(2500);
    probe_for("passing-through");
    for (auto _ : state) {
        benchmark::DoNotOptimize(try_find_or_enter(probe_at, filled.table));
        benchmark::DoNotOptimize(find_and_delete(probe_at, filled.table));
    }
}
BENCHMARK(add_then_delete);

}  // namespace
