// The view on a real terminal: curses draws the screen that layout_screen worked out, and keys
// are read as the terminal sends them (keypad mode), never by guessing escape sequences.
//
// What a key does is the controller's (controller.h); here keys are only translated.
//
// The terminal is restored on every way out: quitting, Ctrl-C (read as a key in raw mode),
// SIGTERM, SIGHUP, SIGINT and SIGQUIT (which set a flag the key loop sees within a tenth of a
// second), and an error (the key loop's exceptions end in endwin before they go on).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <span>
#include <utility>

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "console/complaint.h"
#include "console/shown_text.h"
#include "view/controller.h"
#include "view/history_file.h"
#include "view/lesson_files.h"
#include "view/screen.h"
#include "view/view.h"

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int signal) { stop_signal = signal; }

constexpr std::string_view cannot_start =
    "; the dialogue (hashchain, or hashchain --explain) works anywhere";

// The terminal's modes while a file is read before the view starts: keys come at once, unechoed
// and unsignalled, so that Esc or Ctrl-C can leave a file that keeps the view waiting; the modes
// before are restored on every way out, a fatal signal's too.
termios modes_before{};
volatile std::sig_atomic_t modes_changed = 0;
constexpr int reading_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

extern "C" void restore_modes_and_die(int signal) {
    if (modes_changed != 0) ::tcsetattr(0, TCSANOW, &modes_before);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

// read_lesson, with Esc read from the terminal meanwhile when standard input is one.
bool read_lesson_leaving(const std::string& file, Lesson& lesson, bool& left) {
    left = false;
    if (!::isatty(0) || ::tcgetattr(0, &modes_before) != 0) return read_lesson(file, lesson);
    termios reading = modes_before;
    reading.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    reading.c_cc[VMIN] = 1;
    reading.c_cc[VTIME] = 0;
    struct sigaction before[std::size(reading_signals)]{};
    struct sigaction restoring {};
    restoring.sa_handler = restore_modes_and_die;
    for (std::size_t i = 0; i < std::size(reading_signals); ++i)
        ::sigaction(reading_signals[i], &restoring, &before[i]);
    modes_changed = 1;
    ::tcsetattr(0, TCSANOW, &reading);
    const bool read = read_lesson(file, lesson, 0, left);
    ::tcsetattr(0, TCSANOW, &modes_before);
    modes_changed = 0;
    for (std::size_t i = 0; i < std::size(reading_signals); ++i)
        ::sigaction(reading_signals[i], &before[i], nullptr);
    return read;
}

// Why the view cannot run here, or empty when it can.
std::string terminal_problem() {
    if (!::isatty(0) || !::isatty(1)) return "view needs a terminal on standard input and output";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "view needs TERM set to the terminal's type";
    int error = 0;
    if (setupterm(term, 1, &error) != OK) {
        return "view does not know the terminal type '" + std::string(term) + "'";
    }
    // A terminal that cannot move the cursor (such as "dumb") would get garbage.
    const char* cup = tigetstr(const_cast<char*>("cup"));
    const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!addressable)
        return "view needs a terminal that can move the cursor, not '" + std::string(term) + "'";
    return {};
}

struct Terminal {
    bool colour = false;
    bool utf8 = false;
};

attr_t attributes_of(Style style, const Terminal& terminal) {
    const auto pair = [&](short n, attr_t fallback) -> attr_t {
        return terminal.colour ? static_cast<attr_t>(COLOR_PAIR(n)) : fallback;
    };
    switch (style) {
        case Style::title:
            return A_REVERSE | A_BOLD;
        case Style::searched:
            return pair(1, A_BOLD) | A_BOLD;
        case Style::compared:
            return pair(2, A_UNDERLINE);
        case Style::found:
            return pair(3, A_BOLD) | A_BOLD;
        case Style::added:
            return pair(3, A_BOLD) | A_BOLD;
        case Style::gone:
            return pair(4, A_BOLD);
        case Style::reply:
            return A_BOLD;
        case Style::good:
            return pair(3, A_NORMAL);
        case Style::bad:
            return pair(4, A_BOLD);
        case Style::heap_table:
            return pair(5, A_BOLD);
        case Style::heap_used:
            return pair(2, A_NORMAL);
        case Style::heap_free:
            return A_DIM;
        case Style::input:
            return A_BOLD;
        case Style::footer:
            return A_REVERSE;
        default:
            return A_NORMAL;
    }
}

void draw(const std::vector<Screen_line>& screen, const Terminal& terminal, int cursor_column) {
    erase();
    for (std::size_t row = 0; row < screen.size(); ++row) {
        const Screen_line& line = screen[row];
        const int y = static_cast<int>(row);
        if (!line.spans.empty() && line.spans[0].style == Style::rule) {
            // The rule's '-' as a line where the terminal can draw one; what it says as text.
            move(y, 0);
            for (const char c : line.text) {
                if (terminal.utf8 && c == '-') {
                    addch(ACS_HLINE);
                } else {
                    addch(static_cast<unsigned char>(c));
                }
            }
            continue;
        }
        // The text in runs between the marks: a run is drawn as the characters it encodes, an
        // ellipsis mark as the one character "…", and a wide character's filler not at all, the
        // character having taken its column.
        move(y, 0);
        std::size_t run = 0;
        for (std::size_t at = 0; at <= line.text.size(); ++at) {
            const bool end = at == line.text.size();
            if (!end && line.text[at] != ellipsis_mark && line.text[at] != wide_filler) continue;
            if (at > run) addnstr(line.text.data() + run, static_cast<int>(at - run));
            if (!end && line.text[at] == ellipsis_mark) addwstr(L"\u2026");
            run = at + 1;
        }
        for (const Span& span : line.spans) {
            const attr_t attributes = attributes_of(span.style, terminal);
            mvchgat(y, span.column, span.length, attributes & ~A_COLOR,
                    static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
        }
    }
    const int input_row = static_cast<int>(screen.size()) - 2;
    if (input_row >= 0 && cursor_column >= 0) {
        move(input_row, cursor_column);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

// The keys curses reads as codes (keypad mode) and the control bytes the view binds, as the
// controller knows them.
constexpr std::pair<int, Key> key_codes[] = {
    {KEY_F(1), Key::f1},       {KEY_F(2), Key::f2},       {KEY_F(3), Key::f3},
    {KEY_F(4), Key::f4},       {KEY_ENTER, Key::enter},   {KEY_BACKSPACE, Key::backspace},
    {KEY_DC, Key::delete_key}, {KEY_LEFT, Key::left},     {KEY_RIGHT, Key::right},
    {KEY_HOME, Key::home},     {KEY_END, Key::end},       {KEY_UP, Key::up},
    {KEY_DOWN, Key::down},     {KEY_PPAGE, Key::page_up}, {KEY_NPAGE, Key::page_down},
};
constexpr int ctrl_v = 0x16;
constexpr int escape = 27;
constexpr int ctrl_z = 0x1A;
constexpr std::pair<int, Key> bound_bytes[] = {
    {escape, Key::escape}, {3, Key::ctrl_c},      {4, Key::ctrl_d},
    {21, Key::ctrl_u},     {19, Key::ctrl_s},     {'\r', Key::enter},
    {'\n', Key::enter},    {127, Key::backspace}, {8, Key::backspace},
};

// The key that curses read (a code of keypad mode, or one byte), as the controller knows it;
// false for a code it does not use. Every byte that is not bound to a key, a tab, a control
// byte, a byte of a UTF-8 character or one that is not valid text, belongs to the line as it was
// typed, as it does in the dialogue and in lesson files; the screen shows what is not text
// escaped. After Ctrl-V (`literal`) a bound byte is typed too.
bool translate(int key, bool literal, Key_press& press) {
    press.text.clear();
    const bool is_code = key >= KEY_MIN;
    if (is_code || !literal) {
        for (const auto& [code, meaning] :
             is_code ? std::span<const std::pair<int, Key>>(key_codes)
                     : std::span<const std::pair<int, Key>>(bound_bytes)) {
            if (code == key) {
                press.key = meaning;
                return true;
            }
        }
    }
    if (is_code || key < 0 || key > 0xFF) return false;
    press.key = Key::text;
    press.text = static_cast<char>(key);
    return true;
}

// After an Esc: when "[" or "O" came with it, a key the terminal's description does not know
// (such as Home sent as "\e[1~"), whose sequence curses left unread; it is read to its end and
// ignored, so that it neither quits nor types. False for an Esc on its own, or followed by any
// other key, which is left to be read next.
bool skip_unknown_sequence() {
    nodelay(stdscr, TRUE);
    int key = getch();
    const bool sequence = key == '[' || key == 'O';
    if (key == '[') {
        // A control sequence: parameters and intermediates up to its final byte.
        do {
            key = getch();
        } while (key != ERR && !(key >= 0x40 && key <= 0x7E));
    } else if (key == 'O') {
        getch();  // the one byte after SS3
    } else if (key != ERR) {
        ungetch(key);
    }
    nodelay(stdscr, FALSE);
    timeout(100);
    return sequence;
}

// Ctrl-Z, read as a byte in raw mode: the terminal restored, the program stopped as by the
// shell's job control, and after fg the screen drawn again whole.
void suspend() {
    endwin();
    struct sigaction stop {};
    struct sigaction before {};
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, &before);
    ::raise(SIGTSTP);
    sigaction(SIGTSTP, &before, nullptr);
    clearok(curscr, TRUE);
    refresh();
}

// Whether the terminal the keys come from has hung up.
bool terminal_gone() {
    pollfd keys{0, POLLIN, 0};
    return ::poll(&keys, 1, 0) > 0 && (keys.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void restore_terminal() {
    if (!isendwin()) endwin();
}

}  // namespace

namespace {

// Curses in raw mode with the keypad read as codes, and colour where the terminal has it and
// NO_COLOR does not forbid it.
Terminal start_terminal() {
    initscr();
    std::atexit(restore_terminal);
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    timeout(100);
    Terminal terminal;
    terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const char* no_colour = std::getenv("NO_COLOR");
    if (has_colors() && (no_colour == nullptr || *no_colour == '\0')) {
        start_color();
        use_default_colors();
        init_pair(1, COLOR_YELLOW, -1);
        init_pair(2, COLOR_CYAN, -1);
        init_pair(3, COLOR_GREEN, -1);
        init_pair(4, COLOR_RED, -1);
        init_pair(5, COLOR_MAGENTA, -1);
        terminal.colour = true;
    }
    return terminal;
}

// Draws and reads keys until the view is done or a signal asks it to stop; the terminal is
// restored on the way out, an exception's too.
void key_loop(View& view, const Terminal& terminal) {
    try {
        bool changed = true;
        bool literal = false;  // Ctrl-V came: the next byte is typed as it is
        while (!view.done && stop_signal == 0) {
            if (view.width != COLS || view.height != LINES) resize(view, COLS, LINES);
            if (changed) {
                draw(layout_screen(view.model, view.state, COLS, LINES), terminal,
                     cursor_column(view.state, COLS, LINES));
            }
            const int key = getch();
            changed = key != ERR;
            if (key == ERR) {
                // A terminal that has gone away reads as ERR at once, not after the timeout: a
                // hang-up whose signal did not come (blocked, or lost with the pane) must still
                // end the view, or it would spin.
                if (terminal_gone()) stop_signal = SIGHUP;
                continue;
            }
            if (key == KEY_RESIZE) continue;
            if (!literal && key == ctrl_z) {
                suspend();
                continue;
            }
            if (!literal && key == ctrl_v) {
                literal = true;
                continue;
            }
            if (!literal && key == escape && skip_unknown_sequence()) continue;
            Key_press pressed;
            if (translate(key, literal, pressed)) press(view, pressed);
            literal = false;
        }
    } catch (...) {
        restore_terminal();
        throw;
    }
    restore_terminal();
}

}  // namespace

int run_view(const View_options& options) {
    std::setlocale(LC_ALL, "");
    View view;
    // As the lab does: a file that cannot be read is said before anything else.
    Lesson lesson;
    std::string file = options.lesson;
    if (!options.lesson_name.empty()) {
        file = lesson_file(lessons_folder(), options.lesson_name);
        if (file.empty()) {
            complain("no lesson is named '" + shown_text(options.lesson_name) +
                     "'; hashchain view --lessons lists them");
            return 2;
        }
    }
    // Esc while a file keeps the view waiting leaves, as Esc leaves the view.
    bool left = false;
    if (!file.empty() && !read_lesson_leaving(file, lesson, left)) return left ? 0 : 2;
    const std::string opened = file.empty() ? std::string()
                               : options.lesson_name.empty()
                                   ? lesson_opened(shown_text(file), lesson)
                                   : lesson_opened(shown_text(options.lesson_name), lesson);
    // A saved history names its table; the command line's --buckets, when given, comes first.
    std::uint16_t buckets = options.buckets;
    Hash hash = options.hash;
    Scheme scheme = options.scheme;
    Table_rules rules = options.rules;
    if (buckets == 0 && lesson.buckets != 0) {
        buckets = lesson.buckets;
        hash = lesson.hash;
        scheme = lesson.scheme;
        rules = lesson.rules;
    }
    if (const std::string problem = terminal_problem(); !problem.empty()) {
        complain(problem + std::string(cannot_start));
        return 2;
    }
    view.model.hash = hash;
    view.model.scheme = scheme;
    view.state.quiz = options.quiz;
    view.state.trace = options.trace;
    view.state.notice = opened;
    view.state.notice_good = lesson.ended_at == 0;
    if (buckets == 0) view.state.screen = &size_screen;
    start_model(view.model, buckets == 0 ? 1 : buckets, hash, scheme, rules);
    queue_lesson(view.model, lesson);

    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(signal, &action, nullptr);
    // A FIFO's reader that goes away while a history is saved into it is a failed save, said;
    // left to SIGPIPE it would end the view with the terminal still raw.
    std::signal(SIGPIPE, SIG_IGN);

    const Terminal terminal = start_terminal();
    view.state.utf8 = terminal.utf8;
    key_loop(view, terminal);
    return stop_signal != 0 ? 128 + stop_signal : 0;
}
