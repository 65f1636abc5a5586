// The keys of the view, mode by mode. Keys that move through the history act only on an empty
// input line, so that the same keys edit a line being typed; a search is always brought on
// screen after it runs.
#include "view/controller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/line_reader.h"
#include "console/named_output.h"
#include "console/shown_text.h"
#include "replies/size_answer.h"
#include "view/history_file.h"
#include "view/screen_kind.h"

namespace {

// The searched bucket on screen; under open addressing, the slot that ended the search too, and
// last the slot that took an added key, which matters most when they are not all in view.
void show_searched(View& view) {
    const Step& last = view.model.last;
    if (view.model.shown > 0 && !last.listing) {
        bring_into_view(view.state, view.model,
                        static_cast<std::uint16_t>(row_of_search(view.model, last.search)),
                        view.width, view.height);
        if (!last.search.probes.empty()) {
            bring_into_view(view.state, view.model, last.search.probes.back().slot, view.width,
                            view.height);
        }
        if (last.search.key_probe < last.search.probes.size()) {
            bring_into_view(view.state, view.model, last.search.probes[last.search.key_probe].slot,
                            view.width, view.height);
        }
    }
}

// A step whose add grew the table says so, however it came to be shown.
void say_growth(View& view) {
    if (view.model.last.growth.empty()) return;
    view.state.notice = growth_said(view.model.last);
    view.state.notice_good = true;
}

// Where a command is cut, when it is: the line says so, and shows the key the table holds.
std::string cut_said(const std::string& command) {
    const std::size_t nul = command.find('\0');
    if (nul == 0) {
        return "A NUL first leaves the command empty: nothing was run (the dialogue would end "
               "here).";
    }
    if (nul != std::string::npos && nul < line_size - 1) {
        return "Cut at byte " + std::to_string(nul + 1) + ", a NUL: a key ends at its first NUL.";
    }
    // The messages say 79: a line holds line_size - 1 bytes and its NUL.
    static_assert(line_size - 1 == 79);
    if (command.size() > line_size - 1)
        return "Cut after byte 79: a command holds 79 bytes at most.";
    return {};
}

void run(View& view, const std::string& command) {
    Session_model& model = view.model;
    // Stepped back, the steps after the one shown give way to the command: said after as before.
    const std::size_t first_dropped = model.shown + 1;
    const std::size_t last_dropped = model.history.size();
    run_command(model, command);
    if (!model.refused.empty()) {
        view.state.notice = model.refused;
        view.state.notice_good = false;
        return;
    }
    show_searched(view);
    std::string said;
    if (!kept_command(command).empty() && first_dropped <= last_dropped) {
        said = "Dropped " +
               (first_dropped == last_dropped ? "step " + std::to_string(first_dropped)
                                              : "steps " + std::to_string(first_dropped) + "-" +
                                                    std::to_string(last_dropped)) +
               "; this command is step " + std::to_string(model.shown) + ".";
    }
    if (const std::string cut = cut_said(command); !cut.empty()) {
        said += (said.empty() ? "" : " ") + cut;
    }
    if (!model.last.growth.empty()) {
        said = growth_said(model.last) + (said.empty() ? "" : " " + said);
        view.state.notice_good = true;
    }
    if (!said.empty()) {
        view.state.notice = said;
        view.state.notice_good = false;
    }
}

// Where the character before `at` in the input line begins, and where the one at `at` ends: in
// a UTF-8 locale a valid character is one step, as it is one on screen; any other byte is one.
std::size_t character_before(const View_state& state, std::size_t at) {
    if (at == 0) return 0;
    for (std::size_t back = 2; state.utf8 && back <= 4 && back <= at; ++back) {
        char32_t code;
        if (utf8_length(state.input, at - back, code) == back) return at - back;
    }
    return at - 1;
}

std::size_t character_after(const View_state& state, std::size_t at) {
    if (at >= state.input.size()) return state.input.size();
    char32_t code;
    const std::size_t length = state.utf8 ? utf8_length(state.input, at, code) : 0;
    return at + std::max<std::size_t>(length, 1);
}

void clear_input(View_state& state) {
    state.input.clear();
    state.cursor = 0;
}

// Asks for a prediction before `command` runs; false when it is not a search. The bucket the
// key hashes to is brought on screen first, so that the question can be answered from it.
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
    view.state.mode = View_state::predicting;
    bring_into_view(view.state, view.model,
                    static_cast<std::uint16_t>(old_rows(view.model) + home_of(view.model, command)),
                    view.width, view.height);
    return true;
}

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
    state.mode = View_state::commands;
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

// Traces `command` before it runs: false when it is no search to trace.
bool start_tracing(View& view, const std::string& command) {
    View_state& state = view.state;
    if (!start_trace(view.trace, view.model, command)) return false;
    state.pending = view.trace.command;
    state.mode = View_state::tracing;
    state.question = "step 1, " + trace_question(view.trace);
    state.notice_good = true;
    state.notice = (view.model.growth_step ? growth_said(view.model.last) + " " : std::string()) +
                   "Trace " + shown_text(state.pending, state.utf8) +
                   " step by step, before it runs.";
    bring_into_view(
        state, view.model,
        static_cast<std::uint16_t>(old_rows(view.model) + home_of(view.model, state.pending)),
        view.width, view.height);
    return true;
}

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
    state.mode = View_state::commands;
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

void save(View& view, const std::string& name) {
    View_state& state = view.state;
    state.mode = View_state::commands;
    const Session_model& model = view.model;
    const std::string problem =
        save_history(name, model.first_buckets, model.hash, model.scheme, model.rules,
                     model.history, trace_report(view.trace.done));
    state.notice_good = problem.empty();
    if (!problem.empty()) {
        state.notice = "Could not save to " + shown_text(name, state.utf8) + ": " + problem +
                       "; no file was changed";
        return;
    }
    const std::size_t traces = view.trace.done.size();
    const std::string scores = traces == 0 ? ""
                                           : " and the scores of " + std::to_string(traces) +
                                                 (traces == 1 ? " trace" : " traces");
    state.notice = std::string("Saved ") + screen_kind(model).saved +
                   std::to_string(model.history.size()) +
                   (model.history.size() == 1 ? " command" : " commands") + scores + " to " +
                   shown_text(name, state.utf8) + "; replay: hashchain view " + name;
    const std::string dialogue =
        dialogue_replay(name, model.hash, model.scheme, model.rules, model.history);
    if (!dialogue.empty()) state.notice += ", or " + dialogue;
}

void submit_size(View& view, const std::string& text) {
    const std::uint16_t size = parse_size(text.c_str());
    const std::string how = size_read_as(text, size);
    if (size == 0) {
        view.state.notice = how + "Invalid table size";
    } else if (size > most_buckets) {
        view.state.notice = how + "Out of memory: " + std::to_string(size) +
                            " buckets do not fit in the data space";
    } else {
        start_model(view.model, size, view.model.hash, view.model.scheme, view.model.rules);
        // A table made from an answer that wrapped says how the answer was read.
        view.state.notice =
            table_read_as(text, size, view.model.words->row, view.model.words->rows);
        view.state.notice_good = true;
        view.state.mode = View_state::commands;
    }
}

void open_chain(View& view) {
    View_state& state = view.state;
    const Session_model& model = view.model;
    state.opened = model.shown > 0 && !model.last.listing
                       ? model.last.search.access.bucket
                       : static_cast<std::uint16_t>(
                             std::min<std::uint32_t>(state.first_row, row_count(model) - 1u));
    state.page_top = 0;
    state.mode = View_state::chain;
}

void submit(View& view) {
    View_state& state = view.state;
    Session_model& model = view.model;
    const std::string text = state.input;
    clear_input(state);
    switch (state.mode) {
        case View_state::asking_size:
            submit_size(view, text);
            return;
        case View_state::naming_file:
            if (text.empty()) {
                state.mode = View_state::commands;
            } else if (file_exists(text)) {
                state.save_name = text;
                state.mode = View_state::confirming_replace;
            } else {
                save(view, text);
            }
            return;
        case View_state::predicting:
            answer(view, text);
            return;
        case View_state::tracing:
            trace_step(view, text);
            return;
        default:
            break;
    }
    if (text.empty()) {
        if (!model.queued.empty() || model.shown < model.history.size()) {
            // The next queued command is predicted too, when the quiz is on.
            if (state.quiz && model.shown == model.history.size() &&
                ask(view, model.queued.front())) {
                take_queued(model);
                return;
            }
            if (state.trace && model.shown == model.history.size() &&
                start_tracing(view, model.queued.front())) {
                take_queued(model);
                return;
            }
            step_forward(model);
            state.notice.clear();
            show_searched(view);
            say_growth(view);
        } else {
            open_chain(view);
        }
        return;
    }
    state.notice.clear();
    if (state.quiz && ask(view, text)) return;
    if (state.trace && start_tracing(view, text)) return;
    run(view, text);
}

// The help and the opened chain: pages scrolled by rows, any other key back to the table.
void press_on_page(View& view, const Key_press& press) {
    View_state& state = view.state;
    const auto lines = static_cast<long>(page_lines(view.model, state, view.width).size());
    const long rows = page_rows(view.height);
    const long most = std::max(0L, lines - rows);
    long top = std::min(static_cast<long>(state.page_top), most);
    switch (press.key) {
        case Key::up:
            --top;
            break;
        case Key::down:
            ++top;
            break;
        case Key::page_up:
            top -= rows;
            break;
        case Key::page_down:
            top += rows;
            break;
        case Key::home:
            top = 0;
            break;
        case Key::end:
            top = most;
            break;
        case Key::ctrl_c:
            view.done = true;
            return;
        case Key::f3:
        case Key::f1:
        case Key::escape:
        default:
            // The help returns on any other key; the chain closes on its own keys only.
            if (state.mode == View_state::chain && press.key != Key::f3 &&
                press.key != Key::escape && press.key != Key::enter) {
                return;
            }
            state.mode = View_state::commands;
            return;
    }
    state.page_top = static_cast<std::uint32_t>(std::clamp(top, 0L, most));
}

void edit(View_state& state, const Key_press& press) {
    switch (press.key) {
        case Key::backspace: {
            const std::size_t from = character_before(state, state.cursor);
            state.input.erase(from, state.cursor - from);
            state.cursor = from;
            return;
        }
        case Key::delete_key:
            state.input.erase(state.cursor, character_after(state, state.cursor) - state.cursor);
            return;
        case Key::ctrl_u:
            clear_input(state);
            return;
        case Key::text:
            if (state.input.size() + press.text.size() > line_size - 1) {
                state.notice = "A command holds 79 bytes at most: no more can be typed.";
                state.notice_good = false;
                return;
            }
            state.input.insert(state.cursor, press.text);
            state.cursor += press.text.size();
            return;
        default:
            return;
    }
}

// The file named exists: y replaces it; n or Esc goes back to the name. No other key answers.
void press_on_confirm(View& view, const Key_press& press) {
    View_state& state = view.state;
    const bool text = press.key == Key::text;
    if (text && (press.text == "y" || press.text == "Y")) {
        state.notice.clear();
        save(view, state.save_name);
    } else if (press.key == Key::ctrl_c) {
        view.done = true;
    } else if ((text && (press.text == "n" || press.text == "N")) || press.key == Key::escape) {
        state.notice.clear();
        state.mode = View_state::naming_file;
        state.input = state.save_name;
        state.cursor = state.input.size();
    } else {
        state.notice = "Answer y to replace the file, or n (or Esc) to choose another name.";
        state.notice_good = false;
    }
}

// Left, Right, Home and End: on an empty line, through the history; on a typed one, the cursor.
void step_or_move(View& view, Key key) {
    View_state& state = view.state;
    Session_model& model = view.model;
    const bool stepping = state.input.empty() && state.mode == View_state::commands;
    if (!state.input.empty()) {
        if (key == Key::left) state.cursor = character_before(state, state.cursor);
        if (key == Key::right) state.cursor = character_after(state, state.cursor);
        if (key == Key::home) state.cursor = 0;
        if (key == Key::end) state.cursor = state.input.size();
        return;
    }
    if (!stepping) return;
    if (key == Key::left) {
        if (step_back(model)) show_searched(view);
    } else if (key == Key::right) {
        if (model.shown < model.history.size()) {
            step_forward(model);
            show_searched(view);
            say_growth(view);
        }
    } else if (key == Key::home) {
        show_step(model, 0);
    } else if (key == Key::end) {
        show_step(model, model.history.size());
        show_searched(view);
    }
}

// Up, Down, PgUp, PgDn: the chains by a row or a screen.
void scroll(View& view, Key key) {
    const int page = chains_shown(view.model, view.width, view.height, view.state.utf8);
    const int rows = key == Key::up        ? -1
                     : key == Key::down    ? 1
                     : key == Key::page_up ? -page
                                           : page;
    scroll_chains(view.state, view.model, rows, view.width, view.height);
}

void escape(View& view) {
    View_state& state = view.state;
    if (state.mode == View_state::predicting || state.mode == View_state::naming_file ||
        state.mode == View_state::tracing) {
        // A question skipped, or a trace stopped, still runs its command.
        if (state.mode != View_state::naming_file) run(view, state.pending);
        state.mode = View_state::commands;
        clear_input(state);
    } else {
        view.done = true;
    }
}

}  // namespace

void resize(View& view, int width, int height) {
    view.width = width;
    view.height = height;
    if (view.state.mode == View_state::predicting) {
        ask(view, view.state.pending);
    } else {
        show_searched(view);
    }
}

// 62 lines: one case per key of the command line, so that the keys' map is read in one place.
void press(View& view, const Key_press& press) {
    View_state& state = view.state;
    if (state.mode == View_state::help || state.mode == View_state::chain) {
        press_on_page(view, press);
        return;
    }
    if (state.mode == View_state::confirming_replace) {
        press_on_confirm(view, press);
        return;
    }
    const bool commanding = state.mode == View_state::commands;
    switch (press.key) {
        case Key::f1:
            if (commanding) {
                state.mode = View_state::help;
                state.page_top = 0;
            }
            return;
        case Key::f2:
            state.quiz = !state.quiz;
            state.notice_good = true;
            state.notice = state.quiz ? "Quiz on: predict the tests of each search." : "Quiz off.";
            return;
        case Key::f3:
            if (commanding) open_chain(view);
            return;
        case Key::f4:
            if (!commanding) return;
            state.trace = !state.trace;
            state.notice_good = true;
            state.notice =
                state.trace ? "Trace on: give each search's path before it runs." : "Trace off.";
            return;
        case Key::enter:
            submit(view);
            return;
        case Key::left:
        case Key::right:
        case Key::home:
        case Key::end:
            step_or_move(view, press.key);
            return;
        case Key::up:
        case Key::down:
        case Key::page_up:
        case Key::page_down:
            scroll(view, press.key);
            return;
        case Key::escape:
            escape(view);
            return;
        case Key::ctrl_c:
            view.done = true;
            return;
        case Key::ctrl_d:
            if (state.input.empty()) view.done = true;
            return;
        case Key::ctrl_s:
            if (commanding) {
                state.mode = View_state::naming_file;
                state.input = std::string(history_file_name);
                state.cursor = state.input.size();
            }
            return;
        default:
            edit(state, press);
            return;
    }
}
