// Fuzz target: the lab's experiment and reports on any bytes as the word list and the queries.
//
// An input is a header of eight bytes, then the word list, then the queries:
//   bytes 0-1  the first bucket count, little-endian, taken modulo 30,607 and plus one;
//   bytes 2-3  a second bucket count modulo 30,608, none when that is 0;
//   byte 4     bit 0: the FNV-1a hash instead of the byte sum; bit 1: run the queries; bit 2:
//              the queries are also the keys to miss (otherwise the unstored words are); bit 3:
//              run the whole lab (run_lab) on the same lists as files, with a chart, and its CSV
//              must be the experiment's own; bits 4-5: the scheme, chaining (0), or open
//              addressing by linear (1) or quadratic (2) probing or double hashing (3), or
//              Robin Hood hashing (4); bit 7: a growing fill (--grow) instead of the sweep;
//   bytes 5-6  how many of the bytes after the header are the word list (the rest, the queries);
//   byte 7     the fill's limit of distinct keys, none when 0; under bit 7 of byte 4, the
//              growth's: bits 0-2 the load it keeps (0.25, 0.5, 0.7, 0.9, 1, 2, 5 or 1000),
//              bits 3-4 the buckets a step moves under chaining (all at once, 1, 2 or 7).
// Both lists are read as the lab reads a file. Each row must hold what the table can hold
// (stored no more than the distinct words, all of them when memory did not run out), its chain
// lengths must add up to the buckets and the keys, its byte columns to the heap, its mean tests
// must lie within its chains (under open addressing: its slots, its stop told by one cause); the
// table left behind must pass the full check; the row worked out from the hash values
// (lab/fast_fill.h) must be the real fill's, field for field; and the table, the CSV and the
// charts must be written whole. Each row must come back whole through the bytes the workers
// hand rows over in (lab/row_wire.h), and no cut of them, nor the input's own bytes, be taken
// for a row. A growing fill starts from a table of the first bucket count, less than 200: each
// entry's cost must add up to its tests and moves and its largest be the pause reported, a
// table whose keys passed its first size's load have grown (where no growth was refused: one
// growth may leave a low load passed still), the table left behind pass the full check, and its
// table, CSV and chart be written whole (with bit 3, the whole lab's too). The whole lab also
// prints its text table and, under the byte sum, its chart on standard output.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lab/experiment.h"
#include "lab/growth_fill.h"
#include "lab/lab.h"
#include "lab/report.h"
#include "lab/report_growth.h"
#include "lab/row_wire.h"
#include "lab/word_list.h"
#include "support/capture.h"
#include "table/kinds/kinds.h"
#include "table/table_check.h"

namespace {

[[noreturn]] void fail(const char* what, std::uint16_t buckets) {
    std::fprintf(stderr, "lab_fuzz: %s (at %u buckets)\n", what, static_cast<unsigned>(buckets));
    std::abort();
}

// A file holding `bytes`, by a name run_lab can open: the first or the second of two.
std::string file_holding(std::string_view bytes, int which) {
    static const int fds[2] = {memfd_create("lab-words", MFD_CLOEXEC),
                               memfd_create("lab-queries", MFD_CLOEXEC)};
    const int fd = fds[which];
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::fprintf(stderr, "lab_fuzz: cannot write an in-memory file\n");
        std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

// A folder of the target's own for the charts run_lab writes, removed when the target ends.
char chart_folder_name[] = "/tmp/lab-fuzz-XXXXXX";

const std::string& chart_folder() {
    static const std::string folder = [] {
        if (mkdtemp(chart_folder_name) == nullptr) std::abort();
        std::atexit([] {
            std::remove((std::string(chart_folder_name) + "/chart.svg").c_str());
            rmdir(chart_folder_name);
        });
        return std::string(chart_folder_name);
    }();
    return folder;
}

// The keys of `bytes`, read through a file as the lab reads one.
std::vector<std::string> words_of(std::string_view bytes) {
    static const int fd = memfd_create("words", MFD_CLOEXEC);
    std::vector<std::string> keys;
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        lseek(fd, 0, SEEK_SET) != 0 || read_words(fd, keys) != 0) {
        std::fprintf(stderr, "lab_fuzz: cannot read the words through an in-memory file\n");
        std::abort();
    }
    return keys;
}

void check_row(const Row& row, const std::vector<std::string>& words,
               const std::vector<std::string>* queries, const std::vector<std::string>& misses,
               std::uint32_t key_limit) {
    const std::uint16_t m = row.buckets;
    const std::size_t distinct = std::set<std::string>(words.begin(), words.end()).size();
    const std::size_t reachable =
        key_limit == 0 ? distinct : std::min<std::size_t>(distinct, key_limit);
    if (row.words != words.size()) fail("words is not the list's length", m);
    if (row.stored > reachable) fail("more keys stored than distinct words or the limit", m);
    if (!row.out_of_memory && row.stored != reachable) fail("a distinct word not stored", m);
    const std::size_t candidates = std::set<std::string>(misses.begin(), misses.end()).size();
    if (row.misses > candidates) fail("more misses than distinct keys to miss", m);
    if (&misses == &words && row.misses != distinct - row.stored) {
        fail("the misses are not the distinct words left unstored", m);
    }
    if (row.misses > 0 && (row.miss_tests < 0 || row.miss_tests > row.longest)) {
        fail("the mean tests of a miss lie outside the chains", m);
    }

    const std::vector<std::uint32_t>& lengths = row.chain_lengths;
    if (lengths.size() != row.longest + 1u || (row.longest > 0 && lengths.back() == 0)) {
        fail("the histogram does not end at the longest chain", m);
    }
    std::uint64_t buckets = 0;
    std::uint64_t keys = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        buckets += lengths[k];
        keys += k * lengths[k];
    }
    if (buckets != m || keys != row.stored || lengths[0] != row.empty) {
        fail("the chain lengths do not add up to the buckets and the keys", m);
    }

    const std::uint32_t heap = space_size - heap_start;
    const std::uint32_t bytes = row.table_bytes + row.stored_bytes + row.free_bytes;
    // A node whose key copy did not fit stays held: a block of 6 bytes, or a free block of 8
    // taken whole.
    const std::uint32_t held = heap - bytes;
    if (bytes != heap &&
        !(row.out_of_memory && (held == 2 + node_bytes || held == 4 + node_bytes))) {
        fail("the byte columns do not add up to the heap", m);
    }
    if (row.stored > 0 && (row.hit_tests < 1 || row.hit_tests > (row.longest + 1) / 2.0)) {
        fail("the mean tests lie outside the chains", m);
    }
    if (queries != nullptr) {
        if (row.queries > queries->size()) fail("more queries counted than given", m);
        if (row.mtf_tests < 0 || row.static_tests < 0) fail("negative tests for queries", m);
    }
}

void check_open_row(const Row& row, const std::vector<std::string>& words,
                    const std::vector<std::string>* queries, std::uint32_t key_limit) {
    const std::uint16_t m = row.buckets;
    const std::size_t distinct = std::set<std::string>(words.begin(), words.end()).size();
    const std::size_t reachable =
        key_limit == 0 ? distinct : std::min<std::size_t>(distinct, key_limit);
    if (row.stored > reachable || row.stored > m) fail("more keys stored than can be", m);
    if (row.out_of_memory && row.full) fail("a fill stopped for two causes", m);
    if (!row.out_of_memory && !row.full && row.stored != reachable) {
        fail("a distinct word not stored, and no cause given", m);
    }
    if (row.empty != m - row.stored) fail("the empty slots are not the slots without keys", m);
    if (row.longest_cluster > m || (row.stored > 0 && row.longest_cluster == 0)) {
        fail("the longest cluster is not within the slots", m);
    }
    if (row.stored == m && row.longest_cluster != m) fail("a full table is not one cluster", m);
    if (!row.chain_lengths.empty() || row.longest != 0) fail("chains under open addressing", m);
    if (row.table_bytes + row.stored_bytes + row.free_bytes != space_size - heap_start) {
        fail("the byte columns do not add up to the heap", m);
    }
    if (row.stored > 0 && (row.hit_tests < 1 || row.hit_tests > row.stored)) {
        fail("the mean tests of a hit lie outside the keys", m);
    }
    if (row.misses > 0 && (row.miss_tests < 0 || row.miss_tests > m)) {
        fail("the mean tests of a miss lie outside the slots", m);
    }
    if (row.load >= 1 &&
        (std::isfinite(row.hit_ideal) || (row.misses > 0 && std::isfinite(row.miss_ideal)))) {
        fail("a full table has an ideal", m);
    }
    if (queries != nullptr && row.queries > queries->size()) fail("more queries than given", m);
}

bool ends_with(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A row through the workers' bytes and back, and a sample of its cuts refused.
void check_wire(const Row& row, std::uint16_t m) {
    const std::string bytes = row_bytes(row);
    Row back{};
    if (!row_from_bytes(bytes, back) || row_bytes(back) != bytes) {
        fail("a row does not come back whole through its bytes", m);
    }
    for (std::size_t cut = 0; cut < bytes.size(); cut += 1 + cut / 3) {
        if (row_from_bytes(std::string_view(bytes).substr(0, cut), back)) {
            fail("a row cut short was taken for one", m);
        }
    }
    if (row_from_bytes(bytes + '\0', back)) fail("a row with bytes after it was taken", m);
}

// A growing fill of the words from a table of `start`, its entries' costs and its reports.
void check_growth(const std::vector<std::string>& words, Hash hash, Scheme scheme,
                  std::uint16_t start, std::uint8_t setting) {
    constexpr double loads[] = {0.25, 0.5, 0.7, 0.9, 1, 2, 5, 1000};
    constexpr std::uint16_t steps[] = {0, 1, 2, 7};
    const Kind& kind = kind_of(scheme);
    const double load = loads[setting & 7];
    const std::uint16_t step = kind.layout == Layout::chains ? steps[(setting >> 3) & 3] : 0;
    Experiment experiment = make_experiment(words, nullptr, nullptr, 0);
    experiment.rules.grow = load;
    experiment.rules.incremental = step;
    const Growth_fill fill = growing_fill(experiment, kind, hash, start, load, step);
    if (fill.costs.size() != fill.entered)
        fail("a growing fill's costs are not one an entry", start);
    const std::uint64_t costs = std::accumulate(fill.costs.begin(), fill.costs.end(), 0ull);
    // The moves of a growth made for a key that then did not fit count in the fill's moves, but
    // that key is no entry.
    const bool stopped = fill.out_of_memory || fill.full;
    if (stopped ? costs > fill.tests + fill.moved : costs != fill.tests + fill.moved) {
        fail("the costs are not the tests and the moves", start);
    }
    const auto largest = std::max_element(fill.costs.begin(), fill.costs.end());
    if (fill.entered > 0 && (*largest != fill.pause ||
                             (fill.pause > 0 && fill.costs[fill.pause_at - 1] != fill.pause))) {
        fail("the pause is not the largest entry's cost", start);
    }
    if (fill.stored > experiment.distinct_words || fill.stored > fill.entered) {
        fail("a growing fill stored more keys than it was given", start);
    }
    if (!fill.out_of_memory && !fill.full && fill.entered != words.size()) {
        fail("a growing fill stopped with no cause", start);
    }
    if (fill.final_size < start) fail("a growing table ended smaller than it started", start);
    // An add that would take the load past the limit grows the table once, to the smallest
    // prime at least 2m + 1, which may leave it past a low limit still (1 key in 3 slots at
    // 0.25, as the README says): a table whose keys passed the limit of its first size grew.
    if (fill.refused == 0 && fill.stored > load * start && fill.grows == 0) {
        fail("a table filled past its load never grew", start);
    }
    const near_ptr<Table> table(heap_start + 2);
    const char* fault = kind.layout == Layout::chains ? table_fault(table, hash)
                                                      : open_table_fault(table, hash, scheme);
    if (fault != nullptr) fail(fault, start);
    Growth_sweep sweep;
    sweep.words_name = "words";
    sweep.words = static_cast<std::uint32_t>(words.size());
    sweep.distinct_words = experiment.distinct_words;
    sweep.load = load;
    sweep.start = start;
    sweep.fills = {fill};
    capture_console();
    print_growth_table(sweep);
    if (!ends_with(captured_output(), "\n")) fail("the growth table does not end its line", start);
    capture_console();
    print_growth_csv(sweep);
    const std::string csv = captured_output();
    if (std::count(csv.begin(), csv.end(), '\n') != 2)
        fail("the growth CSV is not two lines", start);
    if (!ends_with(growth_chart(sweep), "</svg>\n")) fail("the growth chart is not whole", start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return -1;
    const auto word16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at] | (data[at + 1] << 8));
    };
    std::vector<std::uint16_t> counts{static_cast<std::uint16_t>(word16(0) % most_buckets + 1)};
    if (const int second = word16(2) % (most_buckets + 1); second != 0) {
        counts.push_back(static_cast<std::uint16_t>(second));
    }
    const Hash hash = (data[4] & 1) != 0 ? Hash::fnv1a : Hash::sum;
    const bool with_queries = (data[4] & 2) != 0;
    const bool misses_given = (data[4] & 4) != 0;
    const auto scheme = static_cast<Scheme>(((data[4] >> 4) & 7) % 5);
    const std::uint32_t key_limit = data[7];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 8, size - 8);
    const std::size_t words_size = std::min<std::size_t>(word16(5), rest.size());
    const std::vector<std::string> words = words_of(rest.substr(0, words_size));
    const std::vector<std::string> queries = words_of(rest.substr(words_size));
    const std::vector<std::string>* query_list = with_queries ? &queries : nullptr;
    // The input's own bytes are no row, or one that comes back as it came.
    if (Row any{}; row_from_bytes(rest, any) && row_bytes(any) != rest) {
        fail("bytes taken for a row do not come back as they came", counts[0]);
    }
    if ((data[4] & 0x80) != 0) {
        const auto start = static_cast<std::uint16_t>(counts[0] % 200 + 1);
        check_growth(words, hash, scheme, start, data[7]);
        if ((data[4] & 8) != 0 && !words.empty()) {
            // The whole lab's growing fill, its chart written.
            Lab_options options;
            options.words = file_holding(rest.substr(0, words_size), 0);
            options.hashes = {hash};
            if (scheme != Scheme::chain) options.schemes = {scheme};
            options.rules.grow = 1;
            options.start = start;
            options.plot = Plot::growth;
            options.svg = chart_folder() + "/chart.svg";
            options.jobs = 1;
            capture_console();
            if (run_lab(options) != 0 || !ends_with(captured_output(), "\n")) {
                fail("run_lab's growing fill is not reported whole", start);
            }
        }
        return 0;
    }

    Experiment experiment =
        make_experiment(words, query_list, misses_given ? &queries : nullptr, key_limit);
    Sweep sweep{"words", {hash}, with_queries, misses_given ? "queries" : "", key_limit, {}};
    if (scheme != Scheme::chain) sweep.schemes = {scheme};
    // As the lab does: a kind that displaces keys has the spread of its hits reported.
    sweep.spread = kind_of(scheme).displaces;
    experiment.spread = sweep.spread;
    for (const std::uint16_t buckets : counts) {
        // The row worked out from hash values, where it can be, against a real fill, which then
        // leaves its table in the data space to check.
        experiment.real_tables = false;
        const Row worked_out = measure(experiment, buckets, hash, scheme);
        experiment.real_tables = true;
        sweep.rows.push_back(measure(experiment, buckets, hash, scheme));
        if (row_bytes(worked_out) != row_bytes(sweep.rows.back())) {
            fail("the row from the hash values is not the real fill's", buckets);
        }
        check_wire(sweep.rows.back(), buckets);
        const near_ptr<Table> table(heap_start + 2);
        if (scheme == Scheme::chain) {
            check_row(sweep.rows.back(), words, query_list, misses_given ? queries : words,
                      key_limit);
            if (const char* fault = table_fault(table, hash)) fail(fault, buckets);
        } else {
            check_open_row(sweep.rows.back(), words, query_list, key_limit);
            if (const char* fault = open_table_fault(table, hash, scheme)) fail(fault, buckets);
        }
    }

    capture_console();
    print_csv(sweep);
    const std::string csv = captured_output();
    if (static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) != counts.size() + 1) {
        fail("the CSV is not a header and a line per row", counts[0]);
    }
    capture_console();
    print_table(sweep, false);
    if (!ends_with(captured_output(), "\n"))
        fail("the table does not end its last line", counts[0]);
    for (const Plot plot : {Plot::tests, Plot::load}) {
        if (!ends_with(chart_svg(sweep, plot), "</svg>\n")) {
            fail("the chart is not written whole", counts[0]);
        }
    }

    if ((data[4] & 8) != 0) {
        // The whole lab on the same lists as files: its CSV is the experiment's, its chart whole.
        Lab_options options;
        options.words = file_holding(rest.substr(0, words_size), 0);
        if (with_queries || misses_given) {
            const std::string name = file_holding(rest.substr(words_size), 1);
            if (with_queries) options.queries = name;
            if (misses_given) options.misses = name;
        }
        options.buckets = counts;
        options.hashes = {hash};
        options.schemes = sweep.schemes;
        options.keys = key_limit;
        options.csv = true;
        options.svg = chart_folder() + "/chart.svg";
        // In the target's own process: a worker would be a copy of the fuzzer, its threads and
        // all (the workers are tested as processes of the program itself).
        options.jobs = 1;
        capture_console();
        print_csv(sweep);
        const std::string expected = captured_output();
        capture_console();
        const int status = run_lab(options);
        // A list with no words is refused, status 2, with nothing written.
        if (sweep.rows.empty() || sweep.rows[0].words == 0) {
            if (status != 2) fail("a list with no words was not refused", counts[0]);
            if (!captured_output().empty()) fail("a list with no words wrote a report", counts[0]);
            return 0;
        }
        if (status != 0) fail("run_lab did not succeed", counts[0]);
        if (captured_output() != expected) fail("run_lab's CSV is not the experiment's", counts[0]);
        std::FILE* chart = std::fopen(options.svg.c_str(), "rb");
        if (chart == nullptr) fail("run_lab wrote no chart", counts[0]);
        std::string svg;
        char block[4096];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, chart)) > 0;) {
            svg.append(block, got);
        }
        std::fclose(chart);
        if (!ends_with(svg, "</svg>\n")) fail("run_lab's chart is not whole", counts[0]);
        // The text table the lab prints by default (wide under fnv1a), and the chart on
        // standard output alone under the byte sum.
        options.csv = false;
        options.wide = hash == Hash::fnv1a;
        options.svg.clear();
        capture_console();
        if (run_lab(options) != 0 || !ends_with(captured_output(), "\n")) {
            fail("run_lab's text table is not written whole", counts[0]);
        }
        if (hash == Hash::sum) {
            options.wide = false;
            options.svg = "-";
            options.plot = Plot::misses;
            capture_console();
            if (run_lab(options) != 0 || !ends_with(captured_output(), "</svg>\n")) {
                fail("run_lab's chart on standard output is not whole", counts[0]);
            }
        }
    }
    return 0;
}
