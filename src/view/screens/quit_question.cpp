// Quitting with typed commands not saved asks first: y (or Esc again) quits, n stays, Ctrl-S
// saves as it does on the table's screen. Commands that came from a file, a lesson's, are in it.
#include "view/screens/screen_actions.h"

namespace {

void on_key(View& view, const Key_press& press) {
    View_state& state = view.state;
    const bool text = press.key == Key::text;
    if ((text && (press.text == "y" || press.text == "Y")) || press.key == Key::escape ||
        press.key == Key::ctrl_c) {
        view.done = true;
    } else if (text && (press.text == "n" || press.text == "N")) {
        state.notice.clear();
        state.screen = &commands_screen;
    } else if (press.key == Key::ctrl_s) {
        state.notice.clear();
        ask_for_file_name(view);
    } else {
        state.notice = "Answer y to quit, n to stay, or Ctrl-S to save the history first.";
        state.notice_good = false;
    }
}

std::string prompt(const View_state&) { return " quit without saving? (y/n) "; }

std::string footer(const Session_model&, const View_state&, int width, bool) {
    return first_fitting({" y or Esc quit   n stay   Ctrl-S save the history",
                          " y or Esc quit   n stay   Ctrl-S save"},
                         width);
}

}  // namespace

bool ask_before_quitting(View& view) {
    if (!view.state.unsaved || view.model.history.empty()) return false;
    view.state.screen = &quit_screen;
    view.state.notice = "The commands typed since the history was last saved are not saved.";
    view.state.notice_good = false;
    return true;
}

const View_screen quit_screen = {
    .name = "quit",
    .press = on_key,
    .resized = show_searched,
    .page = nullptr,
    .body = table_lines,
    .prompt = prompt,
    .footer = footer,
    .help = nullptr,
};
