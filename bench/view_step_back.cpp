// The view's work for one step back: the history replayed from a fresh data space up to the step
// before the one shown. Counted by callgrind (bench/view.sh) as the difference between a run
// that steps back once and a run that does not, over the same history.
//
//   view_step_back BUCKETS STEPS BACK   (BACK: 0 or 1)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "view/session_model.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: view_step_back BUCKETS STEPS BACK\n");
        return 2;
    }
    const auto buckets = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const int steps = std::atoi(argv[2]);
    Session_model model;
    start_model(model, buckets, Hash::sum);
    // Adds, finds of keys already there, and deletes, in turn, over 400 keys.
    for (int i = 0; i < steps; ++i) {
        const std::string key = "w" + std::to_string(i % 400);
        run_command(model, i % 7 == 6 ? "*" + key : key);
    }
    if (std::atoi(argv[3]) != 0) step_back(model);
    std::printf("%zu\n", model.shown);
    return 0;
}
