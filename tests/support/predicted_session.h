// A whole session's output as a model of the table predicts it: the size question, then for each
// command the model's reply (or its listing for "?") and the prompt, up to a command that ends
// the run. The model gives `listing()` and `command(line, out)`, false when the run ends there.
#pragma once

#include <string>
#include <vector>

inline const std::string dialogue_prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";

template <typename Model>
std::string predicted_session(Model& model, const std::vector<std::string>& commands, int& status) {
    std::string out = "How big do you want the table to be? \n" + dialogue_prompt;
    status = 0;
    for (const std::string& line : commands) {
        if (line[0] == '?') {
            out += model.listing() + dialogue_prompt;
            continue;
        }
        if (!model.command(line, out)) {
            status = 1;
            return out;
        }
        out += dialogue_prompt;
    }
    return out;
}
