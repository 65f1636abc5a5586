// The sweep as CSV: integers as they are, other figures in their shortest exact form, and the
// fields that have no value (no key stored) left empty.
#include "console/number_text.h"
#include "console/output.h"
#include "lab/report.h"

namespace {

constexpr std::string_view header =
    "buckets,words,stored,out_of_memory,load,empty,empty_expected,longest,hit_tests,hit_ideal,"
    "quality,table_bytes,stored_bytes,free_bytes,misses,miss_tests,miss_ideal";
constexpr std::string_view query_header = ",queries,mtf_tests,static_tests";

void field(const std::string& text) {
    put(",");
    put(text);
}

}  // namespace

void print_csv(const Sweep& sweep) {
    const bool by_hash = sweep.hashes.size() > 1;
    if (by_hash) put("hash,");
    put(header);
    if (sweep.has_queries) put(query_header);
    put("\n");
    for (const Row& row : sweep.rows) {
        if (by_hash) {
            put(hash_name(row.hash));
            put(",");
        }
        put(std::to_string(row.buckets));
        field(std::to_string(row.words));
        field(std::to_string(row.stored));
        field(row.out_of_memory ? "1" : "0");
        field(shortest(row.load));
        field(std::to_string(row.empty));
        field(shortest(row.empty_expected));
        field(std::to_string(row.longest));
        const bool any = row.stored > 0;
        field(any ? shortest(row.hit_tests) : "");
        field(any ? shortest(row.hit_ideal) : "");
        field(any ? shortest(row.quality) : "");
        field(std::to_string(row.table_bytes));
        field(std::to_string(row.stored_bytes));
        field(std::to_string(row.free_bytes));
        field(std::to_string(row.misses));
        field(row.misses > 0 ? shortest(row.miss_tests) : "");
        field(row.misses > 0 ? shortest(row.miss_ideal) : "");
        if (sweep.has_queries) {
            field(std::to_string(row.queries));
            field(row.queries > 0 ? shortest(row.mtf_tests) : "");
            field(row.queries > 0 ? shortest(row.static_tests) : "");
        }
        put("\n");
    }
}
