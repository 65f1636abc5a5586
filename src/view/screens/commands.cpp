// The table's screen, where a command is typed: Enter runs it, or on an empty line takes the
// next step; Left, Right, Home and End step through the history on an empty line; F1 opens the
// help, F3 the last search, F2 and F4 turn the quiz and the trace on or off, Ctrl-S saves; Esc
// (and Ctrl-D on an empty line) quits, asking first when typed commands are not saved.
#include <algorithm>

#include "console/named_output.h"
#include "view/screen_kind.h"
#include "view/screens/screen_actions.h"

namespace {

void open_search(View& view) {
    View_state& state = view.state;
    const Session_model& model = view.model;
    state.opened = model.shown > 0 && !model.last.listing
                       ? model.last.search.access.bucket
                       : static_cast<std::uint16_t>(
                             std::min<std::uint32_t>(state.first_row, row_count(model) - 1u));
    open_page(view, opened_screen);
}

void step(View& view) {
    Session_model& model = view.model;
    step_forward(model);
    view.state.notice.clear();
    show_searched(view);
    say_growth(view);
}

// Enter: the typed command runs (asked or traced first when the quiz or the trace is on); on an
// empty line, the next step, or the next queued command; with none, the last search opens.
void submit(View& view) {
    View_state& state = view.state;
    Session_model& model = view.model;
    const std::string text = state.input;
    clear_input(state);
    if (!text.empty()) {
        state.notice.clear();
        state.unsaved = true;
        if (state.quiz && ask(view, text)) return;
        if (state.trace && start_tracing(view, text)) return;
        run(view, text);
        return;
    }
    if (model.queued.empty() && model.shown == model.history.size()) {
        open_search(view);
        return;
    }
    // The next queued command is predicted too, when the quiz is on.
    const bool live = model.shown == model.history.size();
    if (live && state.quiz && ask(view, model.queued.front())) {
        take_queued(model);
    } else if (live && state.trace && start_tracing(view, model.queued.front())) {
        take_queued(model);
    } else {
        step(view);
    }
}

// Left, Right, Home and End on an empty line: a step back or forward, the first, the latest.
void step_to(View& view, Key key) {
    Session_model& model = view.model;
    if (key == Key::left) {
        if (step_back(model)) show_searched(view);
    } else if (key == Key::right) {
        if (model.shown < model.history.size()) step(view);
    } else if (key == Key::home) {
        show_step(model, 0);
    } else {
        show_step(model, model.history.size());
        show_searched(view);
    }
}

void on_key(View& view, const Key_press& press) {
    View_state& state = view.state;
    switch (press.key) {
        case Key::f1:
            open_page(view, help_screen);
            return;
        case Key::f3:
            open_search(view);
            return;
        case Key::f4:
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
            if (state.input.empty()) {
                step_to(view, press.key);
                return;
            }
            break;
        case Key::escape:
            if (!ask_before_quitting(view)) view.done = true;
            return;
        case Key::ctrl_d:
            if (state.input.empty() && !ask_before_quitting(view)) view.done = true;
            return;
        case Key::ctrl_s:
            ask_for_file_name(view);
            return;
        default:
            break;
    }
    press_on_line(view, press);
}

std::string prompt(const View_state&) { return " item> "; }

std::string footer(const Session_model& model, const View_state&, int width, bool caption_cut) {
    // Stepped back, a command drops the steps after the one shown: said before it is typed.
    if (model.shown < model.history.size()) {
        const std::string dropped =
            "a command here drops " + steps_text(model.shown + 1, model.history.size());
        return first_fitting({" Enter next step   " + dropped + "   Left/Right step  Esc quit",
                              " Enter next   " + dropped + "  Left/Right step",
                              " " + dropped + "  Left/Right step", " " + dropped},
                             width);
    }
    const std::string f3 = std::string("F3 ") + screen_kind(model).f3_name;
    const std::string f1 = caption_cut ? "F1 caption" : "F1 help";
    return first_fitting(
        {" Enter run  Left/Right step  Up/Dn PgUp/Dn scroll  " + f3 + "  " + f1 + "  Esc quit",
         " Enter run  Left/Right step  PgUp/Dn scroll  " + f3 + "  " + f1 + "  Esc quit",
         " Enter run  Left/Right step  " + f3 + "  " + f1 + "  Esc quit",
         " Enter run  Left/Right  " + f3 + "  " + f1 + "  Esc quit"},
        width);
}

// The keys, what is typed, the kind's paragraphs on its rows and strip, and the heap.
std::vector<std::string> help(const Session_model& model) {
    const Help_words& words = screen_kind(model).help;
    const std::string heap = std::to_string(heap_bytes);
    std::vector<std::string> texts = {
        " hashchain view - keys",
        "",
        "  item         find item, and add it when it is absent",
        "  *item        delete item",
        "  ?            accepted; the table is always on screen",
        "",
        "  Enter        run the typed command; on an empty line the",
        words.enter_line,
        "  Left/Right   on an empty line: a step back or forward",
        "  Home/End     on an empty line: the first step, the latest",
        words.scroll_line,
        words.f3_line,
        "               the whole explanation; F3 or Esc closes it",
        "  F2           quiz: predict the tests of each search",
        "  F4           trace: give each search's path, step by step",
        words.save_line,
        "  Backspace, Delete, Left/Right, Home/End, Ctrl-U: edit",
        "  Ctrl-V       type the next byte as it is, Esc too",
        "  Ctrl-Z       suspend; fg in the shell brings it back",
        "  Esc, Ctrl-D on an empty line, Ctrl-C: quit",
        "",
        " Every byte typed is part of the key and saved as typed;",
        " what is not valid text shows as \\xNN. A NUL ends a key.",
        "",
    };
    const auto append = [&texts](const std::vector<std::string>& lines) {
        texts.insert(texts.end(), lines.begin(), lines.end());
    };
    append(words.rows_paragraphs(model));
    texts.emplace_back(" Heap bar, in address order, a cell the bytes its legend");
    append(words.heap_legend());
    append({
        " The heap is " + heap + " bytes of the 64 KiB data space: the",
        " first " + std::to_string(heap_start) + " bytes hold the fixed data (the key buffer",
        " and the search's probe) and the 2 KiB stack.",
        "",
    });
    append(words.delete_lines(model));
    return texts;
}

}  // namespace

const View_screen commands_screen = {
    .name = "commands",
    .press = on_key,
    .resized = show_searched,
    .page = nullptr,
    .body = table_lines,
    .prompt = prompt,
    .footer = footer,
    .help = help,
};
