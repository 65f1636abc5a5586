// Writes the throughput workload to standard output: a whole scripted session.
//
//   make_workload [commands]     (default 1,000,000)
//
// A table of 1,009 buckets is filled with 2,500 keys; then, until the count of commands is
// reached, about 70% of the commands find a present key, skewed towards keys added recently,
// 15% add a new key and 15% delete a random present key, so that about 2,500 keys stay live. A
// "?" listing stands at every 100,000th command, and an empty line ends the session. The same
// arguments always give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Keys of 4 to 9 characters, all different: a letter for variety, then the number in base 36.
std::string key_for(unsigned long number) {
    std::string key(1, static_cast<char>('A' + number % 26));
    std::string digits;
    for (unsigned long rest = number; rest != 0 || digits.empty(); rest /= 36) {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36]);
    }
    key += digits;
    while (key.size() < 4 + number % 6) key += '-';
    return key;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned long commands = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    constexpr unsigned long live_target = 2500;
    std::mt19937 random(20261222);
    std::geometric_distribution<unsigned long> recent(1.0 / 200);  // distance from the newest key
    std::uniform_int_distribution<int> percent(0, 99);

    std::string out = "1009\n";
    std::vector<std::string> live;  // oldest first
    unsigned long next_key = 0;
    for (unsigned long done = 0; done < commands; ++done) {
        if (done > 0 && done % 100000 == 0) {
            out += "?\n";
            continue;
        }
        const int roll = percent(random);
        if (live.size() < live_target && done < live_target) {
            live.push_back(key_for(next_key++));
            out += live.back();
        } else if (roll < 70) {
            const unsigned long back = recent(random) % live.size();
            out += live[live.size() - 1 - back];
        } else if (roll < 85) {
            live.push_back(key_for(next_key++));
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
    return std::fflush(stdout) == 0 ? 0 : 1;
}
