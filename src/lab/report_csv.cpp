// The sweep as CSV: integers as they are, other figures in their shortest exact form, and the
// fields that have no value (no key stored) left empty.
#include <cmath>

#include "console/number_text.h"
#include "console/output.h"
#include "lab/report.h"

namespace {

constexpr std::string_view header =
    "buckets,words,stored,out_of_memory,load,empty,empty_expected,longest,hit_tests,hit_ideal,"
    "quality,table_bytes,stored_bytes,free_bytes,misses,miss_tests,miss_ideal";
constexpr std::string_view open_header = ",full,longest_cluster,step_coprime,homes,homes_ideal";
constexpr std::string_view query_header = ",queries,mtf_tests,static_tests";

void field(const std::string& text) {
    put(",");
    put(text);
}

// A figure in its shortest exact form, or empty when it has no value.
std::string figure(double value, bool meaningful) {
    return meaningful && std::isfinite(value) ? shortest(value) : "";
}

}  // namespace

void print_csv(const Sweep& sweep) {
    const bool by_hash = sweep.hashes.size() > 1;
    const bool by_scheme = !sweep.schemes.empty();
    if (by_scheme) put("scheme,");
    if (by_hash) put("hash,");
    put(header);
    if (by_scheme) put(open_header);
    if (sweep.has_queries) put(query_header);
    if (sweep.shuffled) put(",seed");
    put("\n");
    for (const Row& row : sweep.rows) {
        const bool open = row.scheme != Scheme::chain;
        if (by_scheme) {
            put(scheme_name(row.scheme));
            put(",");
        }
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
        field(open ? "" : std::to_string(row.longest));
        const bool any = row.stored > 0;
        field(figure(row.hit_tests, any));
        field(figure(row.hit_ideal, any));
        field(figure(row.quality, any));
        field(std::to_string(row.table_bytes));
        field(std::to_string(row.stored_bytes));
        field(std::to_string(row.free_bytes));
        field(std::to_string(row.misses));
        field(figure(row.miss_tests, row.misses > 0));
        field(figure(row.miss_ideal, row.misses > 0));
        if (by_scheme) {
            field(row.full ? "1" : "0");
            field(open ? std::to_string(row.longest_cluster) : "");
            // Only double hashing has a step; 0 where some steps share a factor with the count.
            field(row.scheme == Scheme::double_hash ? (row.step_coprime ? "1" : "0") : "");
            field(std::to_string(row.homes));
            field(shortest(row.homes_ideal));
        }
        if (sweep.has_queries) {
            field(std::to_string(row.queries));
            field(figure(row.mtf_tests, row.queries > 0));
            field(figure(row.static_tests, row.queries > 0));
        }
        if (sweep.shuffled) field(std::to_string(sweep.seed));
        put("\n");
    }
}
