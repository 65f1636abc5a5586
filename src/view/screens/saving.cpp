// Saving the history (Ctrl-S): the file's name asked, then, when the file exists, whether to
// replace it. Enter saves, Esc cancels; y replaces, n or Esc goes back to the name.
#include "console/named_output.h"
#include "console/shown_text.h"
#include "view/history_file.h"
#include "view/screen_kind.h"
#include "view/screens/screen_actions.h"

namespace {

// Reached with a name no file has yet, or after y on the replace question. The table's screen is
// set before the write, so a failed save also ends there, with the reason as its notice.
void save(View& view, const std::string& name) {
    View_state& state = view.state;
    state.screen = &commands_screen;
    const Session_model& model = view.model;
    const std::string problem =
        save_history(name, model.first_buckets, model.hash, model.scheme, model.rules,
                     model.history, trace_report(view.trace.done));
    state.notice_good = problem.empty();
    // An empty problem means the file was written. On a failure unsaved keeps its value, so
    // quitting still asks about the commands typed.
    if (!problem.empty()) {
        state.notice = "Could not save to " + shown_text(name, state.utf8) + ": " + problem +
                       "; no file was changed";
        return;
    }
    state.unsaved = false;
    const std::size_t traces = view.trace.done.size();
    const std::string scores = traces == 0 ? ""
                                           : " and the scores of " + std::to_string(traces) +
                                                 (traces == 1 ? " trace" : " traces");
    state.notice = std::string("Saved ") + screen_kind(model).saved +
                   std::to_string(model.history.size()) +
                   (model.history.size() == 1 ? " command" : " commands") + scores + " to " +
                   shown_text(name, state.utf8) + "; replay: hashchain view " + name;
    // An empty result means there is no dialogue replay to offer, and the notice ends with the
    // view's own replay command.
    const std::string dialogue =
        dialogue_replay(name, model.hash, model.scheme, model.rules, model.history);
    if (!dialogue.empty()) state.notice += ", or " + dialogue;
}

void press_on_name(View& view, const Key_press& press) {
    View_state& state = view.state;
    if (press.key == Key::enter) {
        // Copied first, because clear_input empties state.input and the name is still needed
        // below.
        const std::string text = state.input;
        clear_input(state);
        // Enter on an empty name saves nothing and goes back to the table, as Esc does.
        if (text.empty()) {
            state.screen = &commands_screen;
        } else if (file_exists(text)) {
            // The input line is already empty here, so the name is kept in save_name for the
            // question, for save, and for putting it back on n.
            state.save_name = text;
            state.screen = &replace_screen;
        } else {
            save(view, text);
        }
    } else if (press.key == Key::escape) {
        state.screen = &commands_screen;
        clear_input(state);
    } else {
        press_on_line(view, press);
    }
}

std::string name_prompt(const View_state&) { return " save the history to: "; }

std::string name_footer(const Session_model&, const View_state&, int, bool) {
    return " Enter save   Esc cancel";
}

// No other key answers.
void press_on_question(View& view, const Key_press& press) {
    View_state& state = view.state;
    const bool text = press.key == Key::text;
    if (text && (press.text == "y" || press.text == "Y")) {
        state.notice.clear();
        save(view, state.save_name);
    } else if (press.key == Key::ctrl_c) {
        // Ctrl-C quits from the question with the existing file left as it is.
        view.done = true;
    } else if ((text && (press.text == "n" || press.text == "N")) || press.key == Key::escape) {
        state.notice.clear();
        state.screen = &file_name_screen;
        // The refused name goes back on the line with the cursor at its end, so it can be changed
        // rather than typed again.
        state.input = state.save_name;
        state.cursor = state.input.size();
    } else {
        state.notice = "Answer y to replace the file, or n (or Esc) to choose another name.";
        state.notice_good = false;
    }
}

std::string question_prompt(const View_state& state) {
    return " " + shown_text(state.save_name, state.utf8) + " exists; replace it? (y/n) ";
}

std::string question_footer(const Session_model&, const View_state&, int, bool) {
    return " y replace   n or Esc choose another name";
}

}  // namespace

// Overwrites whatever the input line held with the default name, cursor at its end. The quit
// question calls this too, and from there Esc on the name leads to the table, not back to that
// question.
void ask_for_file_name(View& view) {
    view.state.screen = &file_name_screen;
    view.state.input = std::string(history_file_name);
    view.state.cursor = view.state.input.size();
}

const View_screen file_name_screen = {
    .name = "file name",
    .press = press_on_name,
    .resized = show_searched,
    .page = nullptr,
    .body = table_lines,
    .prompt = name_prompt,
    .footer = name_footer,
    .help = nullptr,
};

// Like the name's screen, it has no help: neither press function opens a page, so help_page is not
// asked to call this null pointer.
const View_screen replace_screen = {
    .name = "replace",
    .press = press_on_question,
    .resized = show_searched,
    .page = nullptr,
    .body = table_lines,
    .prompt = question_prompt,
    .footer = question_footer,
    .help = nullptr,
};
