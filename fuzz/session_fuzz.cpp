// Fuzz target: one input is a whole session, the size answer and the commands, any bytes at all.
//
// Two rules of the target's own shape what an input means:
// - an input that begins with "~L", "~Q" or "~D" runs it on open addressing, linear, quadratic or
//   double hashing (checked as such), on the bytes after them;
// - then an input that begins with "~R" and three bytes F, A, B runs it with the table's rules of
//   the flags in F: 1 whole-number keys (--hash mod), 2 no move-to-front, 4 new keys at the
//   tail, 8 double hashing's prime step, 16 quadratic probing's constants A % 8 and B % 8 (not
//   both 0), 32 growth at the load (1 + B % 4) / 2, 64 (with 32, under chaining) growth step by
//   step, 1 + A % 3 buckets a step; the rules a scheme lacks are dropped, as the command line
//   refuses them;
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
                 : session[1] == 'H' ? Scheme::robin_hood
                                     : Scheme::chain;
        if (scheme == Scheme::chain) return -1;
        session.remove_prefix(2);
    }
    bool chosen = false;
    Hash hash = Hash::sum;
    Table_rules rules;
    if (session.size() >= 5 && session.substr(0, 2) == "~R") {
        const auto flags = static_cast<unsigned char>(session[2]);
        hash = (flags & 1) != 0 ? Hash::mod : Hash::sum;
        if (scheme == Scheme::chain) {
            rules.chain.move_to_front = (flags & 2) == 0;
            rules.chain.at_tail = (flags & 4) != 0;
        }
        rules.probes.prime_step = scheme == Scheme::double_hash && (flags & 8) != 0;
        rules.probes.shift_delete = scheme == Scheme::linear && (flags & 64) != 0;
        const auto c1 = static_cast<std::uint32_t>(static_cast<unsigned char>(session[3]) % 8);
        const auto c2 = static_cast<std::uint32_t>(static_cast<unsigned char>(session[4]) % 8);
        if (scheme == Scheme::quadratic && (flags & 16) != 0 && (c1 != 0 || c2 != 0)) {
            rules.probes = {true, c1, c2, false};
        }
        if ((flags & 32) != 0) rules.grow = (1 + static_cast<unsigned char>(session[4]) % 4) / 2.0;
        if ((flags & 96) == 96 && scheme == Scheme::chain) {
            rules.incremental =
                static_cast<std::uint16_t>(1 + static_cast<unsigned char>(session[3]) % 3);
        }
        chosen = true;
        session.remove_prefix(5);
    }
    const bool explain = !session.empty() && session.front() == '!';
    if (explain) session.remove_prefix(1);
    if (explain && session.size() > 1024) return -1;  // not run, and not kept in the corpus
    if (listed_buckets(session) > 30607) return -1;   // not run, and not kept in the corpus
    const auto [status, output] = chosen
                                      ? run_chosen_session_on(session, explain, scheme, hash, rules)
                                      : run_session_on(session, explain, scheme);
    const near_ptr<Table> table(heap_start + 2);  // the first block of a fresh heap
    const auto table_fault = [&](near_ptr<Table> t) {
        // The check walks the probe sequences under the rules the table was made with.
        return scheme == Scheme::chain ? ::table_fault(t, hash) : open_table_fault(t, hash, scheme);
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
