// The table's size asked, when the view starts with none: Enter makes the table, Esc quits.
#include "replies/size_answer.h"
#include "view/screens/screen_actions.h"

namespace {

// Tests the answer as a 16-bit size before a table is made. A refusal leaves state.screen alone,
// so the question stands for another try; most_buckets itself is accepted, one more is refused.
void submit_size(View& view, const std::string& text) {
    const std::uint16_t size = parse_size(text.c_str());
    const std::string how = size_read_as(text, size);
    if (size == 0) {
        view.state.notice = how + "Invalid table size";
    } else if (size > most_buckets) {
        view.state.notice = how + "Out of memory: " + std::to_string(size) +
                            " buckets do not fit in the data space";
    } else {
        // The hash, scheme and rules already in the model are handed back unchanged, so they must
        // be set before this screen is answered; only the size is new.
        start_model(view.model, size, view.model.hash, view.model.scheme, view.model.rules);
        // A table made from an answer that wrapped says how the answer was read.
        view.state.notice =
            table_read_as(text, size, view.model.words->row, view.model.words->rows);
        view.state.notice_good = true;
        view.state.screen = &commands_screen;
    }
}

void on_key(View& view, const Key_press& press) {
    if (press.key == Key::enter) {
        // Copied before the line is cleared, or there would be nothing left to parse.
        const std::string text = view.state.input;
        clear_input(view.state);
        submit_size(view, text);
    } else if (press.key == Key::escape) {
        // Quits without ask_before_quitting, as no command has run before there is a table.
        view.done = true;
    } else {
        press_on_line(view, press);
    }
}

// The question, the sizes that fit, and what was wrong with the last answer.
bool body(std::vector<Screen_line>& screen, const Session_model& model, const View_state& state,
          int width, int height) {
    screen.push_back(whole(" hashchain view", width, Style::title));
    screen.push_back(rule(width));
    // Reads model.words before start_model is called from here, so it must already be set.
    screen.push_back(fitted_line(" The table's " + std::string(model.words->rows) + ": 1 to " +
                                     std::to_string(most_buckets) +
                                     " (the 64 KiB data space holds no more).",
                                 width, state.utf8));
    // Styled bad without a look at notice_good, since a good answer moves on to commands_screen.
    screen.push_back(fitted_line(" " + state.notice, width, state.utf8, Style::bad));
    while (static_cast<int>(screen.size()) < height - 3) screen.push_back({});
    return false;
}

std::string prompt(const View_state&) { return " How big do you want the table to be? "; }

// Names just the keys on_key handles itself; the others go to press_on_line.
std::string footer(const Session_model&, const View_state&, int, bool) {
    return " Enter answer   Esc quit";
}

}  // namespace

const View_screen size_screen = {
    .name = "size",
    .press = on_key,
    .resized = show_searched,
    .page = nullptr,
    .body = body,
    .prompt = prompt,
    .footer = footer,
    .help = nullptr,
};
