// lookup alone, on a table shaped like the throughput workload's: 1,009 buckets, 2,500 keys of
// 3 to 12 random letters. (Keys that differ only in a few digits would share a few byte sums and
// so a few long chains: the byte-sum hash spreads keys only as far as their sums spread.)
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>

#include "console/output.h"
#include "dialogue/fixed_data.h"
#include "table/heap.h"
#include "table/table.h"

namespace {

void set_probe(const std::string& key) {
    std::memcpy(text_at(line_at), key.c_str(), key.size() + 1);
    store_node(probe_at, {line_at, near_ptr<Node>()});
}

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
        set_probe(filled.keys.back());
        lookup(probe_at, ENTER, filled.table);
    }
    return filled;
}

void find_present(benchmark::State& state) {
    const Filled_table filled = fill(2500);
    std::size_t next = 0;
    for (auto _ : state) {
        set_probe(filled.keys[next]);
        benchmark::DoNotOptimize(lookup(probe_at, FIND, filled.table));
        next = (next + 1) % filled.keys.size();
    }
}
BENCHMARK(find_present);

void find_absent(benchmark::State& state) {
    const Filled_table filled = fill(2500);
    set_probe("not-there");
    for (auto _ : state) benchmark::DoNotOptimize(lookup(probe_at, FIND, filled.table));
}
BENCHMARK(find_absent);

void enter_then_delete(benchmark::State& state) {
    const Filled_table filled = fill(2500);
    set_probe("passing-through");
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(probe_at, ENTER, filled.table));
        lookup(probe_at, DELETE, filled.table);
    }
}
BENCHMARK(enter_then_delete);

}  // namespace
