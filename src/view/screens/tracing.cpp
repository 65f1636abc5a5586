// The trace's questions: a search's path asked step by step before it runs (view/trace.h).
// Enter answers a step, or on an empty line shows it; Esc stops the trace, and the search runs.
#include "console/shown_text.h"
#include "view/screens/screen_actions.h"

namespace {

// The step answered (or shown, for an empty answer); the command runs once its path is given.
void trace_step(View& view, const std::string& text) {
    View_state& state = view.state;
    Trace& trace = view.trace;
    const std::string said = text.empty() ? trace_show(trace) : trace_answer(trace, text);
    const bool right = said.rfind("Right", 0) == 0;
    state.notice_good = right;
    state.notice = said;
    if (tracing(trace)) {
        state.question = "step " + std::to_string(trace.at + 1) + ", " + trace_question(trace);
        if (right || text.empty()) state.notice += "  So far: " + trace_so_far(trace);
        return;
    }
    state.screen = &commands_screen;
    run(view, trace.command);
    const Trace_score& score = trace.done.back();
    std::uint32_t right_in_all = 0;
    std::uint32_t steps_in_all = 0;
    for (const Trace_score& one : trace.done) {
        right_in_all += one.right;
        steps_in_all += one.steps;
    }
    state.notice_good = score.right == score.steps;
    state.notice = said + "  " + std::to_string(score.right) + " of " +
                   std::to_string(score.steps) + " right the first time; in all " +
                   std::to_string(right_in_all) + " of " + std::to_string(steps_in_all) + ".";
}

void on_key(View& view, const Key_press& press) { press_on_question(view, press, trace_step); }

std::string prompt(const View_state& state) { return " " + state.question + ": "; }

std::string footer(const Session_model&, const View_state&, int width, bool) {
    return first_fitting({" Enter answer   Enter on an empty line: show me   Esc stop tracing",
                          " Enter answer   empty Enter: show me   Esc stop"},
                         width);
}

}  // namespace

bool start_tracing(View& view, const std::string& command) {
    View_state& state = view.state;
    if (!start_trace(view.trace, view.model, command)) return false;
    state.pending = view.trace.command;
    state.screen = &trace_screen;
    state.question = "step 1, " + trace_question(view.trace);
    state.notice_good = true;
    state.notice = (view.model.growth_step ? growth_said(view.model.last) + " " : std::string()) +
                   "Trace " + shown_text(state.pending, state.utf8) +
                   " step by step, before it runs.";
    show_home(view, state.pending);
    return true;
}

const View_screen trace_screen = {
    .name = "trace",
    .press = on_key,
    .resized = show_searched,
    .page = nullptr,
    .body = table_lines,
    .prompt = prompt,
    .footer = footer,
    .help = nullptr,
};
