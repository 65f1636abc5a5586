// The sweep as CSV: integers as they are, other figures in their shortest exact form, and the
// fields that have no value (no key stored) left empty.
#include <cmath>

#include "console/number_text.h"
#include "console/output.h"
#include "lab/report.h"

namespace {

// The names must keep the order in which csv_line appends its cells, since nothing else ties the
// two together. This string has no comma at either end, while the optional groups below each begin
// with one, so a group can be left out without leaving an empty column.
constexpr std::string_view header =
    "buckets,words,stored,out_of_memory,load,empty,empty_expected,longest,hit_tests,hit_ideal,"
    "quality,table_bytes,stored_bytes,free_bytes,misses,miss_tests,miss_ideal";
constexpr std::string_view open_header = ",full,longest_cluster,step_coprime,homes,homes_ideal";
constexpr std::string_view spread_header = ",hit_variance,longest_hit";
constexpr std::string_view query_header = ",queries,mtf_tests,static_tests";

// Writes the comma before the text, so it cannot write a line's first cell. The text goes in
// unquoted and must hold no comma, quote or line break.
void field(std::string& line, const std::string& text) {
    line += ',';
    line += text;
}

// A figure in its shortest exact form, or empty when it has no value.
std::string figure(double value, bool meaningful) {
    // The finite test also empties a cell whose figure came out infinite or not a number, even
    // when the row has keys.
    return meaningful && std::isfinite(value) ? shortest(value) : "";
}

}  // namespace

std::string csv_line(const Sweep& sweep, const Row& row) {
    // These conditions choose the columns and must stay the same as print_csv's, or cells would
    // stand under the wrong headings.
    const bool by_hash = sweep.hashes.size() > 1;
    const bool by_scheme = !sweep.schemes.empty();
    const bool open = kind_of(row.scheme).layout == Layout::slots;
    std::string line;
    if (by_scheme) {
        line += scheme_name(row.scheme);
        line += ',';
    }
    if (by_hash) {
        line += hash_name(row.hash);
        line += ',';
    }
    // Appended without field: it is either the first cell or follows a comma already written after
    // the scheme or the hash.
    line += std::to_string(row.buckets);
    field(line, std::to_string(row.words));
    field(line, std::to_string(row.stored));
    field(line, row.out_of_memory ? "1" : "0");
    field(line, shortest(row.load));
    field(line, std::to_string(row.empty));
    field(line, shortest(row.empty_expected));
    // Chains fill this cell and slots leave it empty; longest_cluster below does the opposite, so
    // both layouts keep the same number of cells.
    field(line, open ? "" : std::to_string(row.longest));
    const bool any = row.stored > 0;
    field(line, figure(row.hit_tests, any));
    field(line, figure(row.hit_ideal, any));
    field(line, figure(row.quality, any));
    field(line, std::to_string(row.table_bytes));
    field(line, std::to_string(row.stored_bytes));
    field(line, std::to_string(row.free_bytes));
    field(line, std::to_string(row.misses));
    // A mean over misses needs a miss, not a stored key, so these two cells depend on their own
    // count.
    field(line, figure(row.miss_tests, row.misses > 0));
    field(line, figure(row.miss_ideal, row.misses > 0));
    if (by_scheme) {
        field(line, row.full ? "1" : "0");
        field(line, open ? std::to_string(row.longest_cluster) : "");
        // Only double hashing has a step; 0 where some steps share a factor with the count.
        field(line,
              kind_of(row.scheme).step_may_share_factor ? (row.step_coprime ? "1" : "0") : "");
        field(line, std::to_string(row.homes));
        field(line, shortest(row.homes_ideal));
    }
    if (by_scheme && sweep.spread) {
        field(line, figure(row.hit_variance, row.spread_keys > 0));
        field(line, row.spread_keys > 0 ? std::to_string(row.longest_hit) : "");
    }
    if (sweep.has_queries) {
        field(line, std::to_string(row.queries));
        field(line, figure(row.mtf_tests, row.queries > 0));
        field(line, figure(row.static_tests, row.queries > 0));
    }
    if (sweep.shuffled) field(line, std::to_string(sweep.seed));
    // The line carries its own end, because print_csv adds none.
    line += '\n';
    return line;
}

void print_csv(const Sweep& sweep, const std::vector<std::string>& lines) {
    const bool by_scheme = !sweep.schemes.empty();
    if (by_scheme) put("scheme,");
    if (sweep.hashes.size() > 1) put("hash,");
    put(header);
    if (by_scheme) put(open_header);
    if (by_scheme && sweep.spread) put(spread_header);
    if (sweep.has_queries) put(query_header);
    if (sweep.shuffled) put(",seed");
    put("\n");
    // Lines already formatted replace sweep.rows altogether. They must come from csv_line with the
    // same sweep settings, as the heading above is built from this sweep.
    if (!lines.empty()) {
        for (const std::string& line : lines) put(line);
        return;
    }
    for (const Row& row : sweep.rows) put(csv_line(sweep, row));
}
