// The quiz's question: how many tests a search will take, asked before it runs. Enter answers
// (a number), Esc skips the question; the search runs either way.
#include "console/shown_text.h"
#include "view/screens/screen_actions.h"

namespace {

// Only a number is an answer: digits, and blanks around them.
bool parse_answer(const std::string& text, long& number) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    const std::size_t end = text.find_last_not_of(' ') + 1;
    const std::string digits = text.substr(start, end - start);
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stol(digits);
    return true;
}

void answer(View& view, const std::string& text) {
    View_state& state = view.state;
    long guess = 0;
    if (!parse_answer(text, guess)) {
        state.notice_good = false;
        state.notice = "Answer with a number of tests, such as 2 (Esc skips the question).";
        return;
    }
    state.screen = &commands_screen;
    run(view, state.pending);
    const Step& last = view.model.last;
    const std::uint32_t took = static_cast<std::uint32_t>(last.search.tests);
    ++state.asked;
    const bool right = guess == static_cast<long>(took);
    if (right) ++state.right;
    state.notice_good = right;
    const std::string how =
        last.search.access.outcome == Access::deleted
            ? " (" + std::to_string(last.search.access.tests) + " to find, 1 to delete)"
            : "";
    const std::string said =
        right ? "Right: it took " : "No: you said " + std::to_string(guess) + "; it took ";
    const std::string took_text = std::to_string(took) + (took == 1 ? " test" : " tests");
    const std::string score =
        ".   Score " + std::to_string(state.right) + " of " + std::to_string(state.asked);
    // The score is kept whole; the parts of a delete go first when the line is short.
    state.notice = said + took_text + how + score;
    if (static_cast<int>(state.notice.size()) + 1 > view.width)
        state.notice = said + took_text + score;
}

void on_key(View& view, const Key_press& press) { press_on_question(view, press, answer); }

// The bucket the key hashes to, back in sight.
void resized(View& view) { ask(view, view.state.pending); }

std::string prompt(const View_state& state) {
    return " how many tests will " + shown_text(state.pending, state.utf8) + " take? ";
}

std::string footer(const Session_model&, const View_state&, int, bool) {
    return " Enter answer (a number)   Esc skip the question";
}

}  // namespace

bool ask(View& view, const std::string& command) {
    if (command.empty() || command[0] == '?') return false;
    // A key the table refuses is not asked about: run, it says why.
    std::string kept;
    if (!runnable(view.model, command, kept)) return false;
    // A growth the add makes comes first, a step of its own: the question is about the add, in
    // the grown table.
    if (grow_before(view.model, kept)) {
        view.state.notice_good = true;
        view.state.notice = growth_said(view.model.last) + " Now its add:";
    }
    view.state.pending = command;
    view.state.screen = &prediction_screen;
    show_home(view, command);
    return true;
}

const View_screen prediction_screen = {
    .name = "prediction",
    .press = on_key,
    .resized = resized,
    .page = nullptr,
    .body = table_lines,
    .prompt = prompt,
    .footer = footer,
    .help = nullptr,
};
