// Word lists for the lab, read through the same line reader as the dialogue's commands.
#include "lab/word_list.h"

#include <memory>

#include "console/line_reader.h"

int read_words(int fd, std::vector<std::string>& keys) {
    const auto input = std::make_unique<Input>();
    open_input(*input, fd);
    char line[line_size];
    while (read_line(*input, line)) {
        if (line[0] != '\0') keys.emplace_back(line);
    }
    return input->error;
}
