// Fuzz target: one input is a whole session, the size answer and the commands, any bytes at all.
//
// Two rules of the target's own shape what an input means:
// - an input that begins with "~L", "~Q" or "~D" runs it on open addressing, linear, quadratic or
//   double hashing (checked as such), on the bytes after them;
// - an input that begins with "!" runs the session with --explain, on the bytes after the "!",
//   when they are no more than 1,024: an explanation names every key its search compared, so a
//   long explained session costs the square of its length, and at 1,024 bytes chains already
//   reach a few hundred keys;
// - an input whose listings would print more bucket lines in all than one listing of the largest
//   table (30,607) is not run: listing is linear and checked by the tests, and such inputs would
//   take most of the fuzzer's time printing empty buckets.
//
// Each run starts from a fresh data space. Afterwards the run must have ended with status 0 or
// 1, its output must end as a run can end (at the prompt, or with one of the two fatal messages),
// and the heap, and the table when the run got that far, must pass the full check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replies/size_answer.h"
#include "support/capture.h"
#include "table/heap_check.h"
#include "table/table_check.h"

namespace {

void fail(const char* what, const std::string& output) {
    std::fprintf(stderr, "session_fuzz: %s\n--- output (last 300 bytes) ---\n%s\n", what,
                 output.substr(output.size() > 300 ? output.size() - 300 : 0).c_str());
    std::abort();
}

bool ends_with(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An upper bound on the bucket lines the session's listings print: the size answered (its first
// 79 bytes, as the line reader takes them) times the lines that begin with "?" (every listing is
// such a line, though not every such line lists).
std::uint64_t listed_buckets(std::string_view session) {
    const std::string first_line(session.substr(0, session.find('\n')).substr(0, 79));
    std::uint64_t listings = 0;
    for (std::size_t at = session.find('\n'); at != std::string_view::npos;
         at = session.find('\n', at + 1)) {
        if (at + 1 < session.size() && session[at + 1] == '?') ++listings;
    }
    return listings * parse_size(first_line.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view session(reinterpret_cast<const char*>(data), size);
    Scheme scheme = Scheme::chain;
    if (session.size() >= 2 && session[0] == '~') {
        scheme = session[1] == 'L'   ? Scheme::linear
                 : session[1] == 'Q' ? Scheme::quadratic
                 : session[1] == 'D' ? Scheme::double_hash
                                     : Scheme::chain;
        if (scheme == Scheme::chain) return -1;
        session.remove_prefix(2);
    }
    const bool explain = !session.empty() && session.front() == '!';
    if (explain) session.remove_prefix(1);
    if (explain && session.size() > 1024) return -1;  // not run, and not kept in the corpus
    if (listed_buckets(session) > 30607) return -1;   // not run, and not kept in the corpus
    const auto [status, output] = run_session_on(session, explain, scheme);
    const near_ptr<Table> table(heap_start + 2);  // the first block of a fresh heap
    const auto table_fault = [&](near_ptr<Table> t) {
        return scheme == Scheme::chain ? ::table_fault(t) : open_table_fault(t, Hash::sum, scheme);
    };

    if (status == 0) {
        if (!ends_with(output, "\nSupply an item:  ")) fail("status 0 not at the prompt", output);
        if (const char* fault = table_fault(table)) fail(fault, output);
    } else if (status == 1) {
        if (!ends_with(output, "\nOut of memory\n") &&
            !ends_with(output, "\nInvalid table size\n")) {
            fail("status 1 without a fatal message", output);
        }
        // Once the first prompt is out the table exists, and a failed add must not have hurt it.
        const bool table_made = output.find("\nSupply an item:  ") != std::string::npos;
        const char* fault = table_made ? table_fault(table) : heap_fault();
        if (fault != nullptr) fail(fault, output);
    } else {
        fail("an exit status other than 0 and 1", output);
    }
    return 0;
}
