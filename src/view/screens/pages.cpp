// The view's pages, scrolled a row or a page at a time: F1's help, which any other key closes,
// and F3's page of the last search (or a chain) whole, which F3, Esc and Enter close.
#include "console/shown_text.h"
#include "view/screen_kind.h"
#include "view/screens/screen_actions.h"

namespace {

// First what the screen may have had to cut: the title, and the lesson's caption, whole; then
// the help of the screen the page was opened over.
std::vector<Screen_line> help_page(const Session_model& model, const View_state& state, int width) {
    std::vector<Screen_line> lines;
    add_wrapped(lines, title_whole(model), width, Style::title);
    if (const std::string& caption = caption_shown(model); !caption.empty()) {
        add_wrapped(lines, shown_text(caption, state.utf8), width, Style::good);
    }
    for (const std::string& text : state.under->help(model))
        lines.push_back(fitted_line(text, width, state.utf8));
    return lines;
}

bool help_closes(Key) { return true; }

void press_on_help(View& view, const Key_press& press) { press_on_page(view, press, help_closes); }

std::string help_footer(const Session_model&, const View_state&, int, bool) {
    return " Up/Down PgUp/PgDn scroll   F1 or Esc return";
}

// The growth the step made before its add, whole, above what the kind's page shows.
std::vector<Screen_line> opened_page(const Session_model& model, const View_state& state,
                                     int width) {
    std::vector<Screen_line> lines;
    if (!model.last.growth.empty()) {
        add_wrapped(lines, shown_text(growth_said(model.last), state.utf8), width, Style::good);
    }
    for (Screen_line& line : screen_kind(model).page(model, state, width)) {
        lines.push_back(std::move(line));
    }
    return lines;
}

bool opened_closes(Key key) { return key == Key::f3 || key == Key::escape || key == Key::enter; }

void press_on_opened(View& view, const Key_press& press) {
    press_on_page(view, press, opened_closes);
}

std::string opened_footer(const Session_model&, const View_state&, int, bool) {
    return " Up/Down PgUp/PgDn Home/End scroll   F3 or Esc close";
}

std::string no_prompt(const View_state&) { return {}; }

}  // namespace

const View_screen help_screen = {
    .name = "help",
    .press = press_on_help,
    .resized = show_searched,
    .page = help_page,
    .body = nullptr,
    .prompt = no_prompt,
    .footer = help_footer,
    .help = nullptr,
};

const View_screen opened_screen = {
    .name = "opened search",
    .press = press_on_opened,
    .resized = show_searched,
    .page = opened_page,
    .body = nullptr,
    .prompt = no_prompt,
    .footer = opened_footer,
    .help = nullptr,
};
