// Writes a benchmark workload to standard output: a whole scripted session. The same arguments
// always give the same bytes.
//
//   make_workload [commands]                     the throughput workload (default 1,000,000)
//   make_workload items commands                 keys item-N, about 100 live
//   make_workload words buckets file commands    2,500 live words of a word list
//
// Every shape starts by adding keys until its live set is full; then about 70% of the commands
// find a present key, skewed towards keys added recently (the distance back from the newest key
// is geometric), 15% add a new key and 15% delete a random present key, so the live set keeps
// its size (in the throughput workload on average; in the others by adding when the set is below
// its size and deleting when it is not). An empty line ends the session.
//
// The throughput workload: 1,009 buckets, 2,500 live keys of 4 to 9 characters (a letter, then
// the key's number in base 36), finds with a mean distance of 200, and a "?" listing at every
// 100,000th command. "items": 1,009 buckets, keys "item-" and a number, 100 live, mean distance
// 20. "words": the given bucket count, words taken from the file in a fixed shuffled order,
// 2,500 live, mean distance 200.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Keys of 4 to 9 characters, all different: a letter for variety, then the number in base 36.
std::string throughput_key(unsigned long number) {
    std::string key(1, static_cast<char>('A' + number % 26));
    std::string digits;
    for (unsigned long rest = number; rest != 0 || digits.empty(); rest /= 36) {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36]);
    }
    key += digits;
    while (key.size() < 4 + number % 6) key += '-';
    return key;
}

struct Shape {
    std::string size;  // the answer to the size question
    unsigned long live_target;
    double mean_distance;
    bool listings;
    bool balanced;  // adds and deletes alternate around the live target, so the set never empties
    std::vector<std::string> pool;  // keys in the order they are added; empty: made as needed
};

void write_session(const Shape& shape, unsigned long commands) {
    std::mt19937 random(20261222);
    std::geometric_distribution<unsigned long> recent(1.0 / shape.mean_distance);
    std::uniform_int_distribution<int> percent(0, 99);
    unsigned long next_key = 0;
    const auto new_key = [&] {
        if (shape.pool.empty()) return throughput_key(next_key++);
        return shape.pool[next_key++ % shape.pool.size()];
    };

    std::string out = shape.size + "\n";
    std::vector<std::string> live;  // oldest first
    for (unsigned long done = 0; done < commands; ++done) {
        if (shape.listings && done > 0 && done % 100000 == 0) {
            out += "?\n";
            continue;
        }
        const int roll = percent(random);
        if (live.size() < shape.live_target && done < shape.live_target) {
            live.push_back(new_key());
            out += live.back();
        } else if (roll < 70) {
            const unsigned long back = recent(random) % live.size();
            out += live[live.size() - 1 - back];
        } else if (shape.balanced ? live.size() < shape.live_target : roll < 85) {
            live.push_back(new_key());
            out += live.back();
        } else {
            const auto pick =
                std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random);
            out += '*';
            out += live[pick];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int usage() {
    std::fputs("usage: make_workload [commands] | items commands | words buckets file commands\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    Shape shape{"1009", 2500, 200, true, false, {}};
    unsigned long commands = 1000000;
    if (first == "items") {
        if (argc != 3) return usage();
        shape = {"1009", 100, 20, false, true, {}};
        for (unsigned long n = 0; n < 200000; ++n)
            shape.pool.push_back("item-" + std::to_string(n));
        commands = std::strtoul(argv[2], nullptr, 10);
    } else if (first == "words") {
        if (argc != 5) return usage();
        shape = {argv[2], 2500, 200, false, true, {}};
        std::ifstream file(argv[3]);
        for (std::string word; std::getline(file, word);) {
            if (!word.empty() && word.size() < 80) shape.pool.push_back(word);
        }
        if (shape.pool.size() < 2 * shape.live_target) return usage();
        std::mt19937 shuffle(7);
        std::shuffle(shape.pool.begin(), shape.pool.end(), shuffle);
        commands = std::strtoul(argv[4], nullptr, 10);
    } else if (!first.empty()) {
        commands = std::strtoul(argv[1], nullptr, 10);
    }
    write_session(shape, commands);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
