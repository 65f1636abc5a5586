// Tables that grow, against models told the plain way: chains as vectors and slots as a vector,
// each key with the heap blocks it holds in a first-fit heap model. Before an add that would take
// the load past the limit the model grows too: the new array allocated while the old one is held,
// the keys moved from bucket 0 up, each chain head to end, into the new array as new keys go,
// tombstones dropped, then the old array freed. Whole random sessions through the dialogue, its
// replies, growth lines and listings byte for byte; memory run out at the growth itself and at
// the add after it; the heap and the table checked after each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "replies/growth_words.h"
#include "support/capture.h"
#include "support/growth_rules.h"
#include "support/heap_model.h"
#include "support/open_model.h"
#include "table/growth.h"
#include "table/heap_check.h"
#include "table/table_check.h"
#include "table/table_rules.h"

namespace {

// Random sessions are built command by command, and a model adds the output it predicts for each
// to one expected string; the same commands then go through the real dialogue in one run, and the
// two outputs are compared whole. The chain model keeps its own heap, while the slot model wraps
// Open_model and adds only growth to it. Both decide on growth before storing a key, because
// growth changes where the key goes and which blocks are free. The heap and table checks read what
// the run has just left behind, so they come before the next run starts.
const std::string& prompt = growth_prompt;

std::uint32_t byte_sum(const std::string& key) { return model_byte_sum(key); }

std::uint32_t grown(std::uint32_t m) { return model_grown(m); }

// `rows` is "buckets" or "slots". Just a count of 1 takes the singular, so an empty table would
// report "0 keys moved."
std::string grew_line(std::uint32_t from, std::uint32_t to, std::size_t moved,
                      const std::string& rows) {
    return "The table grew from " + std::to_string(from) + " to " + std::to_string(to) + " " +
           rows + ": " + std::to_string(moved) + (moved == 1 ? " key moved.\n" : " keys moved.\n");
}

std::string no_room_line(std::uint32_t from, std::uint32_t to, const std::string& rows) {
    return "The table could not grow to " + std::to_string(to) + " " + rows +
           ": out of memory; it stays at " + std::to_string(from) + ".\n";
}

// A key's two heap blocks: its node and the copy of its text. Growth carries both numbers along
// unchanged, so moving a key allocates and frees nothing.
struct Chain_key {
    std::string key;
    std::uint32_t node;
    std::uint32_t copy;
};

struct Growing_chains {
    std::vector<std::vector<Chain_key>> chains;
    Heap_model heap;
    std::uint32_t array;
    double load;
    bool tail;

    // The order of these two allocations matters, since first fit places later blocks around them:
    // 4 bytes for the table itself, which the checks later read at heap_start + 2, then 2 bytes
    // for each bucket.
    Growing_chains(std::uint16_t size, double limit, bool at_tail)
        : chains(size), load(limit), tail(at_tail) {
        heap.allocate(4);
        array = heap.allocate(2u * size);
    }

    std::size_t keys() const {
        std::size_t n = 0;
        for (const auto& chain : chains) n += chain.size();
        return n;
    }

    // The bucket comes from the size of `into`, so this serves an array of a new size. With head
    // insertion, keys that meet again in one bucket swap their order: k12 and k21 both sum to 206,
    // so a chain [k21] [k12], walked from its head, becomes [k12] [k21]. With tail insertion the
    // order stays.
    void put(std::vector<std::vector<Chain_key>>& into, const Chain_key& key) const {
        auto& chain = into[byte_sum(key.key) % into.size()];
        chain.insert(tail ? chain.end() : chain.begin(), key);
    }

    // The growth's line, when one is tried.
    std::string grow() {
        const auto m = static_cast<std::uint32_t>(chains.size());
        const std::uint32_t to = grown(m);
        // Taken while the old array is still held, so both must fit at once. On failure nothing
        // has been changed yet, and the add goes on at the old size.
        const std::uint32_t bigger = heap.allocate(2 * to);
        if (bigger == 0) return no_room_line(m, to, "buckets");
        std::vector<std::vector<Chain_key>> moved(to);
        for (const auto& chain : chains) {
            for (const Chain_key& key : chain) put(moved, key);
        }
        // The key whose add caused the growth is not stored yet and is not counted: the sixth key
        // in 5 buckets reports 5 keys moved.
        const std::size_t count = keys();
        chains = std::move(moved);
        // Freed after the new array is placed, so the hole is open to the node and copy of the key
        // about to be added.
        heap.release(array);
        array = bigger;
        return grew_line(m, to, count, "buckets");
    }

    // The dialogue's output for one command; false when the run ends.
    bool command(const std::string& line, std::string& out) {
        const bool deleting = line[0] == '*';
        const std::string item = deleting ? line.substr(1) : line;
        // A pointer, not a reference, because growth replaces the vectors and the chain must then
        // be looked up again.
        auto* chain = &chains[byte_sum(item) % chains.size()];
        auto at = std::find_if(chain->begin(), chain->end(),
                               [&](const Chain_key& key) { return key.key == item; });
        if (deleting) {
            // The reply has no line break at its end, so the next prompt follows on the same line.
            if (at == chain->end()) {
                out += "\n" + item + " not in table.";
                return true;
            }
            heap.release(at->copy);
            heap.release(at->node);
            // The program moves the key to the head and deletes it there; erasing it in place
            // leaves the same chain, as the other keys keep their order.
            chain->erase(at);
            out += item + " deleted.\n";
            return true;
        }
        if (at != chain->end()) {
            // The place is worked out before the rotation, after which `at` points at another key.
            // Finding c in [a] [b] [c] reports 3 and leaves [c] [a] [b]. This move to the head
            // happens under tail insertion too, and touches no heap block.
            const std::size_t place = static_cast<std::size_t>(at - chain->begin()) + 1;
            std::rotate(chain->begin(), at, at + 1);
            out +=
                "\n" + item + " found - it took " + std::to_string(place) + " tests to find it.\n";
            return true;
        }
        std::string grew;
        // The test counts the key to come and is strict: at limit 1, a fifth key in 5 buckets
        // gives 5/5 and stays, a sixth gives 6/5 and grows. A key already present has returned
        // above, so a search cannot cause growth. One add tries one growth, even if the load stays
        // over the limit.
        if (static_cast<double>(keys() + 1) / static_cast<double>(chains.size()) > load) {
            grew = grow();
            // The old pointer leads into vectors that a successful growth has destroyed, and the
            // key's bucket may differ at the new size. After a failed growth this finds the same
            // chain again.
            chain = &chains[byte_sum(item) % chains.size()];
        }
        // The tests are those of the chain the key will join after growth. With a to e in 5
        // buckets, f (102) shares bucket 2 with a (97); in 11 buckets f goes to the empty bucket
        // 3, so the reply says 0 tests. The growth line comes after the reply although the growth
        // is already done.
        out += "\nIt took " + std::to_string(chain->size()) + " tests to learn " + item +
               " was not in the table - will add.\n" + grew;
        // Node first, then the copy with one byte for its terminator. If the node does not fit,
        // the copy is not tried, and a copy of 0 stands for either failure.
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

    // An empty bucket still prints its number, colon and blank, and each key is followed by a
    // blank, also the last.
    std::string listing() const {
        std::string text;
        for (std::size_t b = 0; b < chains.size(); ++b) {
            text += std::to_string(b) + ": ";
            for (const Chain_key& key : chains[b]) text += "[" + key.key + "] ";
            text += "\n";
        }
        return text;
    }
};

// Plays the commands through the real dialogue with the byte-sum hash the models use. The empty
// line added at the end quits; a run that has already ended out of memory does not reach it.
Session_result run_growing(std::uint16_t size, Scheme scheme, const Table_rules& rules,
                           const std::vector<std::string>& commands) {
    std::string input = std::to_string(size) + "\n";
    for (const std::string& line : commands) input += line + "\n";
    return run_chosen_session_on(input + "\n", false, scheme, Hash::sum, rules);
}

struct Chain_growth_case {
    std::uint16_t size;
    double load;
    bool tail;
    std::size_t key_length;  // 0: short keys; else keys this long, to run the heap out
};

// GoogleTest finds this overload by argument type and uses it to describe a failing case.
void PrintTo(const Chain_growth_case& c, std::ostream* os) {
    *os << c.size << " buckets, --grow " << c.load << (c.tail ? ", --insert tail" : "")
        << (c.key_length ? ", long keys" : "");
}

class Chain_growth : public ::testing::TestWithParam<Chain_growth_case> {};

// The model and the program get the same size, limit and insertion end. The seeds are fixed and
// std::mt19937 gives the same numbers everywhere, so a failing session can be repeated.
TEST_P(Chain_growth, EqualsTheModelOnRandomSessions) {
    const Chain_growth_case& c = GetParam();
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        Growing_chains model(c.size, c.load, c.tail);
        std::vector<std::string> commands;
        std::string expected = "How big do you want the table to be? \n" + prompt;
        bool running = true;
        for (int i = 0; i < 400 && running; ++i) {
            // Sixty different keys over up to 400 commands, so that many commands meet a key seen
            // before, as a search, a delete or a second add.
            const auto number = static_cast<unsigned>(random() % 60);
            std::string key = "k" + std::to_string(number);
            // A long key keeps its number in front, so keys stay distinct although the filler
            // letter repeats every 26: number 5 gives "k5" and then a run of f.
            if (c.key_length > 0)
                key += std::string(c.key_length, static_cast<char>('a' + number % 26));
            // Of ten rolls, seven add or search, two delete and one lists the table.
            const auto roll = static_cast<unsigned>(random() % 10);
            const std::string line = roll < 7 ? key : roll < 9 ? "*" + key : "?";
            commands.push_back(line);
            if (line == "?") {
                expected += model.listing() + prompt;
            } else {
                running = model.command(line, expected);
                // No prompt follows an out-of-memory reply; the loop ends there too, so the model
                // predicts nothing beyond the end of the run.
                if (running) expected += prompt;
            }
        }
        Table_rules rules;
        rules.grow = c.load;
        rules.chain.at_tail = c.tail;
        const Session_result run = run_growing(c.size, Scheme::chain, rules, commands);
        EXPECT_EQ(run.status, running ? 0 : 1) << "seed " << seed;
        EXPECT_EQ(run.output, expected) << "seed " << seed;
        EXPECT_EQ(heap_fault(), nullptr) << "seed " << seed;
        // After a run that ended out of memory just the heap is checked, not the chains.
        if (running) {
            EXPECT_EQ(table_fault(near_ptr<Table>(heap_start + 2)), nullptr) << "seed " << seed;
        }
    }
}

// The small tables grow from a handful of short keys. The two large ones have tiny limits, so
// growth is tried early while the array fills much of the heap: the fourth key in 9,000 buckets
// (4/9000 = 0.00044) and the third in 14,000 (3/14000 = 0.00021).
INSTANTIATE_TEST_SUITE_P(
    Loads, Chain_growth,
    ::testing::Values(Chain_growth_case{1, 1, false, 0}, Chain_growth_case{5, 1, false, 0},
                      Chain_growth_case{2, 0.5, true, 0}, Chain_growth_case{3, 2, false, 0},
                      Chain_growth_case{7, 3, true, 0}, Chain_growth_case{9000, 0.0004, false, 70},
                      Chain_growth_case{14000, 0.0002, true, 70}));

// Open addressing: the model's slots grown the same way, each key into the first empty slot of
// its sequence in the new array.
struct Growing_slots {
    // Declared before `array`, which is initialized from it. From then on `array` names the block
    // held now, and growth updates it here rather than in the model.
    Open_model model;
    std::uint32_t array;
    double load;

    Growing_slots(std::uint16_t size, Scheme scheme, double limit)
        : model(size, scheme), array(model.array), load(limit) {}

    // Places the keys first and asks for memory second, so a key that finds no slot is reported
    // even where the new array would not fit either. Both failures put the old slots back,
    // tombstones included, and leave the heap as it was.
    std::string grow() {
        const auto m = static_cast<std::uint32_t>(model.slots.size());
        const std::uint32_t to = grown(m);
        const std::vector<Open_model::Slot> old = model.slots;
        // The new size is set before any key is placed, because the probe sequence depends on the
        // number of slots.
        model.slots.assign(to, {});
        for (const Open_model::Slot& slot : old) {
            if (slot.held != Open_model::key) continue;
            const std::uint32_t h = model.hash(slot.key);
            bool placed = false;
            // As many probes as there are slots, then it gives up: a quadratic sequence can
            // revisit slots and miss the free ones.
            for (std::uint64_t i = 0; i < to && !placed; ++i) {
                Open_model::Slot& at = model.slots[model.slot_of(h, i)];
                if (at.held == Open_model::empty) {
                    at = slot;
                    placed = true;
                }
            }
            if (!placed) {
                model.slots = old;
                return "The table could not grow to " + std::to_string(to) +
                       " slots: a key's sequence there meets no free slot; it stays at " +
                       std::to_string(m) + ".\n";
            }
        }
        const std::uint32_t bigger = model.heap.allocate(2 * to);
        if (bigger == 0) {
            model.slots = old;
            return no_room_line(m, to, "slots");
        }
        model.heap.release(array);
        array = bigger;
        std::size_t moved = 0;
        // Tombstones were dropped on the way, so the old slots are counted by keys alone.
        for (const Open_model::Slot& slot : old) moved += slot.held == Open_model::key ? 1 : 0;
        return grew_line(m, to, moved, "slots");
    }

    // Growth is settled first, so that Open_model then probes, counts and stores in the grown
    // table.
    bool command(const std::string& line, std::string& out) {
        std::string grew;
        if (line[0] != '*') {
            bool present = false;
            std::uint32_t used = 0;
            for (const Open_model::Slot& slot : model.slots) {
                present = present || (slot.held == Open_model::key && slot.key == line);
                // Tombstones count towards the load like keys. In 5 slots at limit 0.5, one key
                // and one tombstone make the next new key (2 + 1)/5 = 0.6, and the table grows,
                // even if that key could have reused the tombstone.
                used += slot.held != Open_model::empty ? 1 : 0;
            }
            if (!present &&
                static_cast<double>(used + 1) / static_cast<double>(model.slots.size()) > load) {
                grew = grow();
            }
        }
        std::string said;
        const bool going = model.command(line, said);
        const std::string end = "\nOut of memory\n";
        // Open_model knows nothing of growth, so its reply is collected apart and the growth line
        // put in afterwards: before the out-of-memory words if the run ends with them, otherwise
        // after the whole reply.
        if (!going && said.size() >= end.size() &&
            said.compare(said.size() - end.size(), end.size(), end) == 0) {
            out += said.substr(0, said.size() - end.size()) + grew + end;
        } else {
            out += said + grew;
        }
        return going;
    }
};

struct Open_growth_case {
    Scheme scheme;
    std::uint16_t size;
    double load;
};

void PrintTo(const Open_growth_case& c, std::ostream* os) {
    *os << static_cast<int>(c.scheme) << ", " << c.size << " slots, --grow " << c.load;
}

class Open_growth : public ::testing::TestWithParam<Open_growth_case> {};

// As for chains, but the table is checked after every run, also one that ended early.
TEST_P(Open_growth, EqualsTheModelOnRandomSessions) {
    const Open_growth_case& c = GetParam();
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        Growing_slots model(c.size, c.scheme, c.load);
        std::vector<std::string> commands;
        std::string expected = "How big do you want the table to be? \n" + prompt;
        bool running = true;
        for (int i = 0; i < 300 && running; ++i) {
            const std::string key = "k" + std::to_string(random() % 50);
            const auto roll = static_cast<unsigned>(random() % 10);
            const std::string line = roll < 7 ? key : roll < 9 ? "*" + key : "?";
            commands.push_back(line);
            if (line == "?") {
                expected += model.model.listing() + prompt;
            } else {
                running = model.command(line, expected);
                if (running) expected += prompt;
            }
        }
        Table_rules rules;
        rules.grow = c.load;
        const Session_result run = run_growing(c.size, c.scheme, rules, commands);
        EXPECT_EQ(run.status, running ? 0 : 1) << "seed " << seed;
        EXPECT_EQ(run.output, expected) << "seed " << seed;
        EXPECT_EQ(heap_fault(), nullptr) << "seed " << seed;
        EXPECT_EQ(open_table_fault(near_ptr<Table>(heap_start + 2), Hash::sum, c.scheme), nullptr)
            << "seed " << seed;
    }
}

// One slot at limit 0.5 grows before its first key is stored (1/1). Seven slots at 0.9 take six
// keys (6/7 = 0.86) and grow at the seventh, so double hashing also runs in a nearly full table.
INSTANTIATE_TEST_SUITE_P(Schemes, Open_growth,
                         ::testing::Values(Open_growth_case{Scheme::linear, 1, 0.5},
                                           Open_growth_case{Scheme::linear, 5, 0.5},
                                           Open_growth_case{Scheme::quadratic, 4, 0.7},
                                           Open_growth_case{Scheme::double_hash, 3, 0.6},
                                           Open_growth_case{Scheme::double_hash, 7, 0.9}));

// The README's session: 5 buckets, --grow 1, keys added until the table grows twice; under linear
// probing at --grow 0.5; and a table that cannot grow.
TEST(Growth_cases, TheTableGrowsTwiceAndATableTooFullCannot) {
    // At limit 1 the sixth key, f, takes 5 buckets past the limit, and the twelfth, l, takes 11
    // past it.
    Table_rules rules;
    rules.grow = 1;
    const std::vector<std::string> keys = {"a", "b", "c", "d", "e", "f", "g",
                                           "h", "i", "j", "k", "l", "m"};
    const Session_result run = run_growing(5, Scheme::chain, rules, keys);
    EXPECT_NE(run.output.find("learn f was not in the table - will add.\n"
                              "The table grew from 5 to 11 buckets: 5 keys moved.\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("learn l was not in the table - will add.\n"
                              "The table grew from 11 to 23 buckets: 11 keys moved.\n"),
              std::string::npos)
        << run.output;
    // 15,000 buckets hold 30,000 bytes: the 30,011-bucket array does not fit beside them.
    rules.grow = 0.0001;
    // The first key stays under the limit (1/15000 = 0.00007) and b passes it (2/15000 = 0.00013).
    // The add of b is still answered as usual, with the failed growth told after it.
    const Session_result full = run_growing(15000, Scheme::chain, rules, {"a", "b"});
    EXPECT_NE(full.output.find("learn b was not in the table - will add.\n"
                               "The table could not grow to 30011 buckets: out of memory; it "
                               "stays at 15000.\n"),
              std::string::npos)
        << full.output;
    // The largest table can grow no more (and its slots leave no room for a key).
    rules.grow = 0.00001;
    // The very first key is over this limit (1/30607 = 0.00003), so the refusal comes at once.
    const Session_result largest = run_growing(30607, Scheme::linear, rules, {"a"});
    EXPECT_NE(largest.output.find("The table cannot grow past 30607 slots.\n"), std::string::npos)
        << largest.output;
}

}  // namespace
