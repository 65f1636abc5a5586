// One experiment over a word list.
//
// The lab drives the table exactly as the dialogue does, through a probe record in the fixed
// data whose key points at a copy of the word there, so every figure is one the dialogue would
// show: the fill is ENTER for each word, a query is FIND then ENTER (or ENTER alone), and a
// test is a node that lookup visited. Running out of memory ends the fill, not the program.
#include "lab/experiment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/line_reader.h"
#include "table/heap.h"

namespace {

// The lab's records in the fixed data: a key of at most 79 characters and its probe.
constexpr near_ptr<char> key_at{fixed_data_start};
constexpr near_ptr<Node> probe_at{fixed_data_start + line_size};
static_assert(probe_at.at + 4 <= heap_start);

near_ptr<Node> probe(const std::string& key) {
    const std::size_t length = std::min(key.size(), line_size - 1);
    std::memcpy(text_at(key_at), key.data(), length);
    text_at(key_at)[length] = '\0';
    store_node(probe_at, {key_at, near_ptr<Node>()});
    return probe_at;
}

// A fresh data space and a table of `buckets` holding the words entered in order, up to the
// first that does not fit. Returns the table; `stopped` tells whether a word did not fit.
near_ptr<Table> fill(const std::vector<std::string>& words, std::uint16_t buckets, bool& stopped) {
    reset_data_space();
    const near_ptr<Table> table = make_table(buckets);
    stopped = false;
    for (const std::string& word : words) {
        if (!enter_if_room(probe(word), table)) {
            stopped = true;
            break;
        }
    }
    return table;
}

// Runs the queries on `table`; the mean tests the dialogue would report, and how many counted.
double run_queries(near_ptr<Table> table, const std::vector<std::string>& queries,
                   bool move_to_front, std::uint32_t& counted) {
    std::uint64_t tests = 0;
    counted = 0;
    for (const std::string& query : queries) {
        test_count = 0;
        if (move_to_front) {
            if (!lookup(probe(query), FIND, table)) {
                const std::int16_t reported = test_count;
                if (!enter_if_room(probe_at, table)) break;
                test_count = reported;
            }
        } else if (!enter_if_room(probe(query), table)) {
            break;
        }
        tests += static_cast<std::uint64_t>(test_count);
        ++counted;
    }
    return counted == 0 ? 0.0 : static_cast<double>(tests) / counted;
}

}  // namespace

Row measure(const std::vector<std::string>& words, std::uint16_t buckets,
            const std::vector<std::string>* queries) {
    Row row{};
    row.buckets = buckets;
    row.words = static_cast<std::uint32_t>(words.size());
    const near_ptr<Table> table = fill(words, buckets, row.out_of_memory);

    const Table t = load_table(table);
    row.table_bytes = block_bytes(near_cast<void>(table)) + block_bytes(near_cast<void>(t.buckets));
    std::uint64_t places = 0;  // the sum, over stored keys, of their place in their chain
    for (std::uint16_t bucket = 0; bucket < buckets; ++bucket) {
        std::uint32_t length = 0;
        for (near_ptr<Node> node = load_head(chain_head_at(t, bucket)); node;
             node = load_node(node).next) {
            ++length;
            places += length;
            row.stored_bytes += block_bytes(near_cast<void>(node)) +
                                block_bytes(near_cast<void>(load_node(node).key));
        }
        if (length >= row.chain_lengths.size()) row.chain_lengths.resize(length + 1);
        ++row.chain_lengths[length];
        row.stored += length;
        row.longest = std::max(row.longest, length);
    }
    row.free_bytes = free_bytes();
    row.empty = row.chain_lengths[0];
    const double m = buckets;
    row.load = row.stored / m;
    row.empty_expected = m * std::pow(1.0 - 1.0 / m, row.stored);
    if (row.stored > 0) {
        row.hit_tests = static_cast<double>(places) / row.stored;
        row.hit_ideal = 1.0 + (row.stored - 1.0) / (2.0 * m);
        row.quality = row.hit_tests / row.hit_ideal;
    }

    if (queries != nullptr) {
        row.has_queries = true;
        // The figures above are taken, so the first fill can serve the first run.
        row.mtf_tests = run_queries(table, *queries, true, row.queries);
        bool stopped;
        std::uint32_t counted;
        row.static_tests = run_queries(fill(words, buckets, stopped), *queries, false, counted);
    }
    return row;
}
