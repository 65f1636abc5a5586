// Running a command, moving between screens, and the keys of input lines and pages. Keys that
// move through the history act only on an empty input line (commands.cpp), so that the same keys
// edit a line being typed.
#include "view/screens/screen_actions.h"

#include <algorithm>

#include "console/line_reader.h"
#include "console/shown_text.h"

namespace {

// Where a command is cut, when it is: the line says so, and shows the key the table holds.
std::string cut_said(const std::string& command) {
    // The order of the tests decides the message. For "ab", a NUL and "c", the NUL is at index 2
    // and the text says byte 3. A NUL at index 79 or later lies past the length limit, so the line
    // is reported as too long instead.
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

// Where the character before `at` in the input line begins, and where the one at `at` ends: in
// a UTF-8 locale a valid character is one step, as it is one on screen; any other byte is one.
std::size_t character_before(const View_state& state, std::size_t at) {
    if (at == 0) return 0;
    // Tries lengths of 2, 3 and 4 bytes, accepting only a character that ends exactly at `at`.
    // After "a" and a three-byte character, `at` is 4: two bytes back does not fit, three bytes
    // back does, and the result is 1. With no match, or without UTF-8, the step is one byte.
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
    // A length of 0 still moves by one byte, so the cursor can pass a byte that begins no valid
    // character.
    return at + std::max<std::size_t>(length, 1);
}

// Changes the line at the cursor, which has to stay within 0 and input.size(). Backspace at the
// start and Delete at the end erase zero bytes. File names and quiz answers are edited here too,
// so the 79 byte limit holds for them as well.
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
            // A piece that does not fit is refused whole, so no character is split: with 78 bytes
            // typed, a two-byte character would make 80 and is not inserted.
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

// Up, Down, PgUp, PgDn: the chains by a row or a screen.
void scroll(View& view, Key key) {
    // A page is counted anew at each key, since it depends on the window's size and on what the
    // rows hold.
    const int page = chains_shown(view.model, view.width, view.height, view.state.utf8);
    const int rows = key == Key::up        ? -1
                     : key == Key::down    ? 1
                     : key == Key::page_up ? -page
                                           : page;
    scroll_chains(view.state, view.model, rows, view.width, view.height);
}

}  // namespace

// Moves the view in up to three steps: to the row the search began at, to the last slot probed,
// then to the slot key_probe points at. The key's slot comes last so that the earlier moves cannot
// push it out of sight. At step 0, or after a listing, there is no search to show and the view
// stays.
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
        // An index at or past the number of probes names no slot and is passed over, which also
        // covers a search without probes.
        if (last.search.key_probe < last.search.probes.size()) {
            bring_into_view(view.state, view.model, last.search.probes[last.search.key_probe].slot,
                            view.width, view.height);
        }
    }
}

// Serves a command that has not run yet, so the row comes from the key and not from model.last.
// The home is counted after the old rows: with 4 of them, home 2 is row 6.
void show_home(View& view, const std::string& command) {
    bring_into_view(view.state, view.model,
                    static_cast<std::uint16_t>(old_rows(view.model) + home_of(view.model, command)),
                    view.width, view.height);
}

// Leaves the notice alone when the step made no growth, so a caller that wants no stale text
// clears it beforehand.
void say_growth(View& view) {
    if (view.model.last.growth.empty()) return;
    view.state.notice = growth_said(view.model.last);
    view.state.notice_good = true;
}

void run(View& view, const std::string& command) {
    Session_model& model = view.model;
    // Stepped back, the steps after the one shown give way to the command: said after as before.
    const std::size_t first_dropped = model.shown + 1;
    // Both ends are read before run_command changes the history. With 3 of 5 steps shown they are
    // 4 and 5, and the notice says steps 4-5; at the latest step they are 6 and 5, an empty range,
    // and no drop is reported.
    const std::size_t last_dropped = model.history.size();
    run_command(model, command);
    // A refused command shows only its reason: the view does not move, and nothing is said of
    // dropped steps.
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

// Text and cursor are reset together, because edit inserts and erases at the cursor, and a
// position past the end of the string would throw.
void clear_input(View_state& state) {
    state.input.clear();
    state.cursor = 0;
}

void open_page(View& view, const View_screen& screen) {
    // The present screen is stored before it is replaced; the other way round, closing the page
    // would return to the page itself.
    view.state.under = view.state.screen;
    view.state.screen = &screen;
    view.state.page_top = 0;
}

// The keys that input lines share. A screen handles its own keys first and passes on the rest, so
// on the table's screen the arrows, Home and End arrive here only with text on the line.
void press_on_line(View& view, const Key_press& press) {
    View_state& state = view.state;
    switch (press.key) {
        case Key::f2:
            state.quiz = !state.quiz;
            state.notice_good = true;
            state.notice = state.quiz ? "Quiz on: predict the tests of each search." : "Quiz off.";
            return;
        case Key::left:
            if (!state.input.empty()) state.cursor = character_before(state, state.cursor);
            return;
        case Key::right:
            if (!state.input.empty()) state.cursor = character_after(state, state.cursor);
            return;
        case Key::home:
            if (!state.input.empty()) state.cursor = 0;
            return;
        case Key::end:
            if (!state.input.empty()) state.cursor = state.input.size();
            return;
        case Key::up:
        case Key::down:
        case Key::page_up:
        case Key::page_down:
            scroll(view, press.key);
            return;
        case Key::ctrl_c:
            // Ctrl-C ends the view at once, without the question about unsaved commands.
            view.done = true;
            return;
        case Key::ctrl_d:
            if (state.input.empty()) view.done = true;
            return;
        default:
            edit(state, press);
            return;
    }
}

void press_on_question(View& view, const Key_press& press,
                       void (*answer)(View& view, const std::string& text)) {
    View_state& state = view.state;
    if (press.key == Key::enter) {
        const std::string text = state.input;
        clear_input(state);
        // The answer function decides whether the question is over. The quiz leaves the screen as
        // it is when the text is no number, so the question stands with an emptied line.
        answer(view, text);
    } else if (press.key == Key::escape) {
        // Skipping drops only the question: the pending command still runs, and the quiz's score
        // does not change.
        run(view, state.pending);
        state.screen = &commands_screen;
        clear_input(state);
    } else {
        press_on_line(view, press);
    }
}

void press_on_page(View& view, const Key_press& press, bool (*closes)(Key key)) {
    View_state& state = view.state;
    const auto lines = static_cast<long>(page_lines(view.model, state, view.width).size());
    const long rows = page_rows(view.height);
    // The furthest top that still fills the window: 50 lines in 20 rows give 30, and a page that
    // fits whole gives 0.
    const long most = std::max(0L, lines - rows);
    // A resize may have left page_top beyond the new end. Without this cut, the first presses of
    // Up would only work off the excess and seem to do nothing.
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
        default:
            // Help closes on whatever key gets this far, the opened search on F3, Esc or Enter;
            // other keys leave the page where it is.
            if (closes(press.key)) state.screen = state.under;
            return;
    }
    // The sums are signed so that top may pass either end before it is cut: Up at 0 gives -1 and
    // then 0, and PgDn from 20 in the example of 50 lines gives 40 and then 30.
    state.page_top = static_cast<std::uint32_t>(std::clamp(top, 0L, most));
}
