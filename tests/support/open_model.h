// Open addressing told the plain way, for the tests: slots as a vector, probe sequences from
// their definitions, the heap as a list of blocks; the dialogue's replies for a command, the
// listing, and the figures the view shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/heap_model.h"
#include "table/open_table.h"

struct Open_model {
    enum Held { empty, deleted, key };
    struct Slot {
        Held held = empty;
        std::string key;
        std::uint32_t copy = 0;
    };
    std::vector<Slot> slots;
    Scheme scheme;
    // The run's rules for the sequences, and whole-number keys (h(k) = k) in place of the sum.
    Probe_rules rules{};
    bool whole = false;
    Heap_model heap;
    // What the last command did: the slots it probed, in order, and the slot that held the key
    // (found or deleted) or took it (added); -1 when none did.
    std::vector<std::uint32_t> last_probes;
    long key_slot = -1;

    std::uint32_t array = 0;  // the slot array's payload in the heap

    Open_model(std::uint16_t size, Scheme kind) : slots(size), scheme(kind) {
        heap.allocate(4);                  // the table record
        array = heap.allocate(2u * size);  // the slot array
    }

    static std::uint32_t sum(const std::string& key) {
        std::uint16_t total = 0;
        for (const char c : key)
            total = static_cast<std::uint16_t>(total + static_cast<signed char>(c));
        return total;
    }

    std::uint32_t hash(const std::string& text) const {
        return whole ? static_cast<std::uint32_t>(std::stoul(text)) : sum(text);
    }

    // The largest prime below m, by trial division of every number up to it; 1 when none.
    static std::uint64_t prime_under(std::uint64_t m) {
        for (std::uint64_t q = m; q-- > 2;) {
            std::uint64_t divisors = 0;
            for (std::uint64_t d = 2; d < q; ++d) divisors += q % d == 0;
            if (divisors == 0) return q;
        }
        return 1;
    }

    // The definitions: linear h + i, quadratic h + i(i+1)/2 (or c1·i + c2·i²), double
    // h + i(1 + h mod (m-1)) (or h + i(q - h mod q), q the largest prime below m).
    std::uint32_t slot_of(std::uint32_t h, std::uint64_t i) const {
        const std::uint64_t m = slots.size();
        std::uint64_t offset = i;
        if (scheme == Scheme::quadratic) {
            offset = rules.constants ? rules.c1 * i + rules.c2 * i * i : i * (i + 1) / 2;
        }
        if (scheme == Scheme::double_hash) {
            const std::uint64_t q = prime_under(m);
            offset = i * (rules.prime_step ? q - h % q : m >= 2 ? 1 + h % (m - 1) : 1);
        }
        return static_cast<std::uint32_t>((h % m + offset) % m);
    }

    // The dialogue's reply, and whether the run goes on.
    bool command(const std::string& line, std::string& out) {
        const bool deleting = line[0] == '*';
        const std::string item = deleting ? line.substr(1) : line;
        const std::uint32_t h = hash(item);
        int tests = 0;
        long found = -1;
        long tombstone = -1;
        long empty_at = -1;
        last_probes.clear();
        key_slot = -1;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const std::uint32_t at = slot_of(h, i);
            last_probes.push_back(at);
            const Slot& slot = slots[at];
            if (slot.held == empty) {
                empty_at = at;
                break;
            }
            if (slot.held == deleted) {
                if (tombstone < 0) tombstone = at;
                continue;
            }
            ++tests;
            if (slot.key == item) {
                found = at;
                break;
            }
        }
        if (deleting) {
            if (found < 0) {
                out += "\n" + item + " not in table.";
                return true;
            }
            key_slot = found;
            heap.release(slots[static_cast<std::size_t>(found)].copy);
            slots[static_cast<std::size_t>(found)] = {deleted, "", 0};
            out += item + " deleted.\n";
            return true;
        }
        if (found >= 0) {
            key_slot = found;
            out +=
                "\n" + item + " found - it took " + std::to_string(tests) + " tests to find it.\n";
            return true;
        }
        out += "\nIt took " + std::to_string(tests) + " tests to learn " + item +
               " was not in the table";
        const long target = tombstone >= 0 ? tombstone : empty_at;
        if (target < 0) {
            // Every slot taken, or only those of the key's sequence.
            bool any_free = false;
            for (const Slot& slot : slots) any_free = any_free || slot.held != key;
            out += any_free ? " - no free slot on its sequence: not added.\n"
                            : " - the table is full: not added.\n";
            return true;
        }
        out += " - will add.\n";
        const std::uint32_t copy = heap.allocate(static_cast<std::uint32_t>(item.size() + 1));
        if (copy == 0) {
            out += "\nOut of memory\n";
            return false;
        }
        key_slot = target;
        slots[static_cast<std::size_t>(target)] = {key, item, copy};
        return true;
    }

    // The figures the view shows, worked out from the slots: the keys, the tombstones, the
    // longest run of slots not empty (round the end; the whole table when none is), the tests to
    // find every key once, and the tests of a miss from every home slot h = 0 .. m - 1.
    std::uint32_t count(Held what) const {
        std::uint32_t n = 0;
        for (const Slot& slot : slots) n += slot.held == what ? 1 : 0;
        return n;
    }
    std::uint32_t longest_cluster() const {
        const std::size_t m = slots.size();
        std::uint32_t longest = 0;
        for (std::size_t start = 0; start < m; ++start) {
            std::uint32_t run = 0;
            while (run < m && slots[(start + run) % m].held != empty) ++run;
            longest = std::max(longest, run);
        }
        return longest;
    }
    std::uint64_t place_sum() const {
        std::uint64_t sum = 0;
        for (std::size_t at = 0; at < slots.size(); ++at) {
            if (slots[at].held != key) continue;
            const std::uint32_t h = hash(slots[at].key);
            for (std::uint64_t i = 0; i < slots.size(); ++i) {
                const Slot& probed = slots[slot_of(h, i)];
                sum += probed.held == key ? 1 : 0;
                if (slot_of(h, i) == at) break;
            }
        }
        return sum;
    }
    std::uint64_t miss_sum() const {
        std::uint64_t sum = 0;
        for (std::uint32_t h = 0; h < slots.size(); ++h) {
            for (std::uint64_t i = 0; i < slots.size(); ++i) {
                const Slot& probed = slots[slot_of(h, i)];
                if (probed.held == empty) break;
                sum += probed.held == key ? 1 : 0;
            }
        }
        return sum;
    }

    std::string listing() const {
        std::string text;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            text += std::to_string(i) + ": ";
            if (slots[i].held == deleted) text += "(deleted)";
            if (slots[i].held == key) text += "[" + slots[i].key + "] ";
            text += "\n";
        }
        return text;
    }
};
