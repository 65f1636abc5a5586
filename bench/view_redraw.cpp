// The view's work for one command: running it and laying out the whole screen again, 80 x 24,
// with no terminal. Counted by callgrind (bench/view.sh) as the difference between a run of
// ROUNDS commands and a run of none over the same filled table.
//
//   view_redraw BUCKETS KEYS ROUNDS
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "view/screen.h"
#include "view/session_model.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: view_redraw BUCKETS KEYS ROUNDS\n");
        return 2;
    }
    const auto buckets = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const int keys = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    Session_model model;
    start_model(model, buckets, Hash::sum);
    std::mt19937 random(1009);
    std::vector<std::string> stored;
    for (int i = 0; i < keys; ++i) {
        std::string key(3 + random() % 6, ' ');
        for (char& letter : key) letter = static_cast<char>('a' + random() % 26);
        run_command(model, key);
        stored.push_back(key);
    }
    View_state state;
    std::size_t drawn = 0;
    for (int i = 0; i < rounds; ++i) {
        // Finds of stored keys, and adds and deletes of a passing key, in turn.
        const int kind = i % 3;
        run_command(model, kind == 0   ? stored[random() % stored.size()]
                           : kind == 1 ? std::string("passing")
                                       : std::string("*passing"));
        bring_into_view(state, model, model.last.search.access.bucket, 80, 24);
        for (const Screen_line& line : layout_screen(model, state, 80, 24))
            drawn += line.text.size();
    }
    std::printf("%u buckets, %u keys, %d rounds, %zu bytes laid out\n",
                static_cast<unsigned>(model.buckets), static_cast<unsigned>(model.keys), rounds,
                drawn);
    return 0;
}
