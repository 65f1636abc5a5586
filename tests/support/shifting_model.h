// Tables that delete by shifting, told another way, for the tests: the keys present kept in the
// order they went in, and the slots built afresh from that list before each command, by linear
// probing or by Robin Hood's rule. A delete that shifts must leave the table as if the key had
// never been entered, so a model that never shifts anything predicts every table, every test and
// every reply of a session; the heap is a list of blocks, as for the other models.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/heap_model.h"

struct Shifting_model {
    struct Stored {
        std::string key;
        std::uint32_t copy;
    };
    std::uint32_t size;
    bool robin_hood;           // Robin Hood hashing, else linear probing
    std::vector<Stored> keys;  // the keys present, in the order they went in
    Heap_model heap;

    Shifting_model(std::uint16_t slots, bool robin) : size(slots), robin_hood(robin) {
        heap.allocate(4);          // the table record
        heap.allocate(2u * size);  // the slot array
    }

    static std::uint32_t sum(const std::string& key) {
        std::uint16_t total = 0;
        for (const char c : key)
            total = static_cast<std::uint16_t>(total + static_cast<signed char>(c));
        return total;
    }
    std::uint32_t home(const std::string& key) const { return sum(key) % size; }
    std::uint32_t distance(const std::string& key, std::uint32_t slot) const {
        return (slot + size - home(key)) % size;
    }

    // The slots, each key of `keys` entered in turn into an empty table.
    std::vector<std::optional<std::string>> slots() const {
        std::vector<std::optional<std::string>> table(size);
        for (const Stored& stored : keys) {
            std::string carried = stored.key;
            std::uint32_t at = home(carried);
            std::uint32_t gone = 0;  // the carried key's distance at `at`
            bool entering = true;
            for (std::uint32_t i = 0; i < size; ++i, at = (at + 1) % size, ++gone) {
                if (!table[at]) {
                    table[at] = carried;
                    break;
                }
                // Robin Hood: the entering key takes the place of one nearer its home, which goes
                // on in its stead and takes the place of the next one no farther from its home.
                const std::uint32_t there = distance(*table[at], at);
                if (robin_hood && (there < gone || (!entering && there == gone))) {
                    std::swap(carried, *table[at]);
                    gone = there;
                    entering = false;
                }
            }
        }
        return table;
    }

    // What a search for `item` makes of the table: the tests, and whether it found the key.
    std::pair<int, bool> search(const std::vector<std::optional<std::string>>& table,
                                const std::string& item) const {
        int tests = 0;
        std::uint32_t at = home(item);
        for (std::uint32_t i = 0; i < size; ++i, at = (at + 1) % size) {
            if (!table[at]) break;
            if (robin_hood && distance(*table[at], at) < i) break;
            ++tests;
            if (*table[at] == item) return {tests, true};
        }
        return {tests, false};
    }

    // The dialogue's reply, and whether the run goes on.
    bool command(const std::string& line, std::string& out) {
        const bool deleting = line[0] == '*';
        const std::string item = deleting ? line.substr(1) : line;
        const auto table = slots();
        const auto [tests, found] = search(table, item);
        const auto at = std::find_if(keys.begin(), keys.end(),
                                     [&](const Stored& stored) { return stored.key == item; });
        if (deleting) {
            if (!found) {
                out += "\n" + item + " not in table.";
                return true;
            }
            heap.release(at->copy);
            keys.erase(at);
            out += item + " deleted.\n";
            return true;
        }
        if (found) {
            out +=
                "\n" + item + " found - it took " + std::to_string(tests) + " tests to find it.\n";
            return true;
        }
        out += "\nIt took " + std::to_string(tests) + " tests to learn " + item +
               " was not in the table";
        if (keys.size() == size) {
            out += " - the table is full: not added.\n";
            return true;
        }
        out += " - will add.\n";
        const std::uint32_t copy = heap.allocate(static_cast<std::uint32_t>(item.size() + 1));
        if (copy == 0) {
            out += "\nOut of memory\n";
            return false;
        }
        keys.push_back({item, copy});
        return true;
    }

    std::string listing() const {
        std::string text;
        const auto table = slots();
        for (std::size_t i = 0; i < size; ++i) {
            text += std::to_string(i) + ": " + (table[i] ? "[" + *table[i] + "] " : "") + "\n";
        }
        return text;
    }
};
