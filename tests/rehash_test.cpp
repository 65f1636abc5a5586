// Growing step by step (--grow LOAD --incremental N), against a model told the plain way: both
// arrays as vectors of chains, the first old bucket not yet moved, and a first-fit heap model
// holding each array, node and key copy. Before each command the model moves the keys of N old
// buckets that hold keys (passing over empty ones, at most 10 N buckets a step), and a search
// looks in its old bucket first when that has not moved, then in the new array. Whole random
// sessions through the dialogue, byte for byte, listings of both arrays included; memory run out
// while both arrays are held; the heap checked after each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "support/capture.h"
#include "support/growth_rules.h"
#include "support/heap_model.h"
#include "table/heap_check.h"
#include "table/rehash.h"
#include "table/table_rules.h"

namespace {

const std::string& prompt = growth_prompt;

std::uint32_t byte_sum(const std::string& key) { return model_byte_sum(key); }

std::uint32_t grown(std::uint32_t m) { return model_grown(m); }

struct Key {
    std::string key;
    std::uint32_t node;
    std::uint32_t copy;
};
using Chains = std::vector<std::vector<Key>>;

struct Stepwise_model {
    Chains chains;
    Chains old;  // empty when no growth is under way
    std::size_t next = 0;
    std::size_t moved_in_all = 0;
    std::uint32_t array;
    std::uint32_t old_array = 0;
    Heap_model heap;
    double load;
    std::uint32_t step_buckets;
    bool tail;
    bool mtf;

    Stepwise_model(std::uint16_t size, double limit, std::uint32_t n, bool at_tail,
                   bool move_to_front)
        : chains(size), load(limit), step_buckets(n), tail(at_tail), mtf(move_to_front) {
        heap.allocate(4);
        array = heap.allocate(2u * size);
    }

    std::size_t keys() const {
        std::size_t count = 0;
        for (const auto& chain : chains) count += chain.size();
        return count;
    }

    void put(const Key& key) {
        auto& chain = chains[byte_sum(key.key) % chains.size()];
        chain.insert(tail ? chain.end() : chain.begin(), key);
    }

    // One step; the line when it finishes the growth.
    std::string step() {
        if (old.empty()) return {};
        std::uint32_t moved = 0;
        std::uint32_t passed = 0;
        while (next < old.size() && moved < step_buckets && passed < 10 * step_buckets) {
            if (!old[next].empty()) ++moved;
            for (const Key& key : old[next]) put(key);
            moved_in_all += old[next].size();
            old[next].clear();
            ++next;
            ++passed;
        }
        if (next < old.size()) return {};
        heap.release(old_array);
        const std::string line = "The table has grown from " + std::to_string(old.size()) + " to " +
                                 std::to_string(chains.size()) +
                                 " buckets: " + std::to_string(moved_in_all) +
                                 (moved_in_all == 1 ? " key" : " keys") + " moved, step by step.\n";
        old.clear();
        return line;
    }

    // The started line, or why it could not start.
    std::string start() {
        const auto m = static_cast<std::uint32_t>(chains.size());
        const std::uint32_t to = grown(m);
        if (to <= m) return "The table cannot grow past " + std::to_string(m) + " buckets.\n";
        const std::uint32_t bigger = heap.allocate(2 * to);
        if (bigger == 0) {
            return "The table could not grow to " + std::to_string(to) +
                   " buckets: out of memory; it stays at " + std::to_string(m) + ".\n";
        }
        old = std::move(chains);
        chains.assign(to, {});
        old_array = array;
        array = bigger;
        next = 0;
        moved_in_all = 0;
        return "The table is growing from " + std::to_string(m) + " to " + std::to_string(to) +
               " buckets: the keys of " + std::to_string(step_buckets) +
               (step_buckets == 1 ? " bucket move" : " buckets move") + " before each command.\n";
    }

    std::vector<Key>* old_chain(const std::string& item) {
        if (old.empty()) return nullptr;
        const std::size_t bucket = byte_sum(item) % old.size();
        return bucket >= next ? &old[bucket] : nullptr;
    }

    static std::vector<Key>::iterator find_in(std::vector<Key>& chain, const std::string& item) {
        return std::find_if(chain.begin(), chain.end(),
                            [&](const Key& key) { return key.key == item; });
    }

    // The dialogue's output for one command; false when the run ends.
    bool command(const std::string& line, std::string& out) {
        const bool deleting = line[0] == '*';
        const std::string item = deleting ? line.substr(1) : line;
        std::string started;
        std::string done;
        const auto held = [&] {
            std::vector<Key>* in_old = old_chain(item);
            auto& chain = chains[byte_sum(item) % chains.size()];
            return (in_old != nullptr && find_in(*in_old, item) != in_old->end()) ||
                   find_in(chain, item) != chain.end();
        };
        // A step of the growth under way; with none under way, or once that step has ended it,
        // an add that would take the load past the limit starts one.
        if (!old.empty()) done = step();
        if (old.empty() && !deleting && !held() &&
            static_cast<double>(keys() + 1) / static_cast<double>(chains.size()) > load) {
            started = done + start();
            done = step();
        }
        // The old bucket first, when it has not moved; then the new array.
        std::size_t tests = 0;
        std::vector<Key>* chain = old_chain(item);
        auto at = chain != nullptr ? find_in(*chain, item) : std::vector<Key>::iterator{};
        if (chain == nullptr || at == chain->end()) {
            tests = chain != nullptr ? chain->size() : 0;
            chain = &chains[byte_sum(item) % chains.size()];
            at = find_in(*chain, item);
        }
        if (deleting) {
            if (at == chain->end()) {
                out += "\n" + item + " not in table." + started + (done.empty() ? "" : "\n" + done);
                return true;
            }
            heap.release(at->copy);
            heap.release(at->node);
            chain->erase(at);
            out += item + " deleted.\n" + started + done;
            return true;
        }
        if (at != chain->end()) {
            tests += static_cast<std::size_t>(at - chain->begin()) + 1;
            if (mtf) std::rotate(chain->begin(), at, at + 1);
            out += "\n" + item + " found - it took " + std::to_string(tests) +
                   " tests to find it.\n" + started + done;
            return true;
        }
        tests += chain->size();
        out += "\nIt took " + std::to_string(tests) + " tests to learn " + item +
               " was not in the table - will add.\n" + started + done;
        const std::uint32_t node = heap.allocate(4);
        const std::uint32_t copy =
            node == 0 ? 0 : heap.allocate(static_cast<std::uint32_t>(item.size() + 1));
        if (copy == 0) {
            out += "\nOut of memory\n";
            return false;
        }
        chain->insert(tail ? chain->end() : chain->begin(), {item, node, copy});
        return true;
    }

    std::string listing() const {
        std::string text;
        const auto list = [&](const Chains& of, std::size_t first, const std::string& label) {
            for (std::size_t b = first; b < of.size(); ++b) {
                text += label + std::to_string(b) + ": ";
                for (const Key& key : of[b]) text += "[" + key.key + "] ";
                text += "\n";
            }
        };
        if (old.empty()) {
            list(chains, 0, "");
        } else {
            list(old, next, "old ");
            list(chains, 0, "new ");
        }
        return text;
    }
};

struct Stepwise_case {
    std::uint16_t size;
    double load;
    std::uint16_t step;
    bool tail;
    bool mtf;
    std::size_t key_length;  // 0: short keys; else keys this long, to run the heap out
};

void PrintTo(const Stepwise_case& c, std::ostream* os) {
    *os << c.size << " buckets, --grow " << c.load << " --incremental " << c.step
        << (c.tail ? ", --insert tail" : "") << (c.mtf ? "" : ", --no-mtf")
        << (c.key_length ? ", long keys" : "");
}

class Stepwise_growth : public ::testing::TestWithParam<Stepwise_case> {};

TEST_P(Stepwise_growth, EqualsTheModelOnRandomSessions) {
    const Stepwise_case& c = GetParam();
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        Stepwise_model model(c.size, c.load, c.step, c.tail, c.mtf);
        std::string input = std::to_string(c.size) + "\n";
        std::string expected = "How big do you want the table to be? \n" + prompt;
        bool running = true;
        for (int i = 0; i < 500 && running; ++i) {
            const auto number = static_cast<unsigned>(random() % 80);
            std::string key = "k" + std::to_string(number);
            if (c.key_length > 0)
                key += std::string(c.key_length, static_cast<char>('a' + number % 26));
            const auto roll = static_cast<unsigned>(random() % 10);
            const std::string line = roll < 7 ? key : roll < 9 ? "*" + key : "?";
            input += line + "\n";
            if (line == "?") {
                expected += model.listing() + prompt;
            } else {
                running = model.command(line, expected);
                if (running) expected += prompt;
            }
        }
        Table_rules rules;
        rules.grow = c.load;
        rules.incremental = c.step;
        rules.chain.at_tail = c.tail;
        rules.chain.move_to_front = c.mtf;
        const Session_result run =
            run_chosen_session_on(input + "\n", false, Scheme::chain, Hash::sum, rules);
        EXPECT_EQ(run.status, running ? 0 : 1) << "seed " << seed;
        EXPECT_EQ(run.output, expected) << "seed " << seed;
        EXPECT_EQ(heap_fault(), nullptr) << "seed " << seed;
        EXPECT_EQ(rehash_under_way(), !model.old.empty()) << "seed " << seed;
    }
}

// The step that ends a growth comes before an add that would take the grown table past the
// load, and the next growth starts with that add: c, the third key in 5 buckets at --grow 0.5.
TEST(Stepwise_cases, TheAddAfterAGrowthEndsIsWeighedAgainstTheGrownTable) {
    Table_rules rules;
    rules.grow = 0.5;
    rules.incremental = 1;
    const Session_result run =
        run_chosen_session_on("2\nb\na\nc\n?\n\n", false, Scheme::chain, Hash::sum, rules);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(
        run.output.find("learn c was not in the table - will add.\n"
                        "The table has grown from 2 to 5 buckets: 1 key moved, step by step.\n"
                        "The table is growing from 5 to 11 buckets: the keys of 1 bucket "
                        "move before each command.\n"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("new 0: [c] \n"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Stepwise_growth,
    ::testing::Values(Stepwise_case{1, 1, 1, false, true, 0},
                      Stepwise_case{5, 1, 1, false, true, 0}, Stepwise_case{3, 2, 2, true, true, 0},
                      Stepwise_case{2, 0.5, 1, false, false, 0},
                      Stepwise_case{7, 3, 3, true, false, 0},
                      // Large and sparse: most of a step's buckets are empty, so the 10 N bound
                      // ends it; long keys run the heap out while both arrays are held.
                      Stepwise_case{9000, 0.0004, 1, false, true, 70},
                      Stepwise_case{14000, 0.0002, 2, true, true, 70}));

}  // namespace
