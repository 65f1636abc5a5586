// The view on a real terminal: curses draws the screen that layout_screen worked out, and keys
// are read as the terminal sends them (keypad mode), never by guessing escape sequences.
//
// The terminal is restored on every way out: quitting, Ctrl-C (read as a key in raw mode),
// SIGTERM and SIGHUP (which set a flag the key loop sees within a tenth of a second), and an
// error (the key loop's exceptions end in endwin before they go on).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "console/complaint.h"
#include "console/line_reader.h"
#include "table/size_answer.h"
#include "view/screen.h"
#include "view/view.h"

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int signal) { stop_signal = signal; }

constexpr std::string_view cannot_start =
    "; the dialogue (hashchain, or hashchain --explain) works anywhere";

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

bool read_lesson(const std::string& name, std::vector<std::string>& commands) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        complain(name, errno);
        return false;
    }
    static Input input;
    open_input(input, fd);
    char line[line_size];
    std::size_t length;
    // As the dialogue reads a script: the lesson ends at its first empty line.
    while (read_line(input, line, length) && length > 0) commands.emplace_back(line, length);
    ::close(fd);
    if (input.error != 0) {
        complain(name, input.error);
        return false;
    }
    return true;
}

struct Terminal {
    bool colour = false;
    bool utf8 = false;
};

int attributes_of(Style style, const Terminal& terminal) {
    const auto pair = [&](int n, int fallback) {
        return terminal.colour ? COLOR_PAIR(n) : fallback;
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
            move(y, 0);
            if (terminal.utf8) {
                hline(ACS_HLINE, line.spans[0].length);
            } else {
                addstr(line.text.c_str());
            }
            continue;
        }
        mvaddstr(y, 0, line.text.c_str());
        for (const Span& span : line.spans) {
            const int attributes = attributes_of(span.style, terminal);
            mvchgat(y, span.column, span.length, static_cast<attr_t>(attributes) & ~A_COLOR,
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

struct View {
    Session_model model;
    View_state state;
    Terminal terminal;
    bool done = false;

    int height() const { return LINES; }

    void show_searched() {
        if (model.shown > 0 && !model.last.listing) {
            bring_into_view(state, model, model.last.access.bucket, height());
        }
    }

    void run(const std::string& command) {
        run_command(model, command);
        show_searched();
    }

    void submit() {
        const std::string text = state.input;
        state.input.clear();
        state.cursor = 0;
        switch (state.mode) {
            case View_state::asking_size: {
                const std::uint16_t size = parse_size(text.c_str());
                if (size == 0) {
                    state.notice = "Invalid table size";
                } else if (size > most_view_buckets) {
                    state.notice = "Out of memory: " + std::to_string(size) +
                                   " buckets do not fit in the data space";
                } else {
                    start_model(model, size, model.hash);
                    state.notice.clear();
                    state.mode = View_state::commands;
                }
                return;
            }
            case View_state::naming_file:
                save(text);
                state.mode = View_state::commands;
                return;
            case View_state::predicting:
                answer(text);
                return;
            default:
                break;
        }
        if (text.empty()) {
            if (!model.queued.empty() || model.shown < model.history.size()) {
                // The next queued command is predicted too, when the quiz is on.
                if (state.quiz && model.shown == model.history.size() &&
                    ask(model.queued.front())) {
                    model.queued.erase(model.queued.begin());
                    return;
                }
                step_forward(model);
                show_searched();
                state.notice.clear();
            }
            return;
        }
        state.notice.clear();
        if (state.quiz && ask(text)) return;
        run(text);
    }

    // Asks for a prediction before `command` runs; false when it is not a search.
    bool ask(const std::string& command) {
        if (command.empty() || command[0] == '?') return false;
        state.pending = command;
        state.mode = View_state::predicting;
        return true;
    }

    void answer(const std::string& text) {
        state.mode = View_state::commands;
        run(state.pending);
        const int took = model.last.access.tests;
        ++state.asked;
        char* end = nullptr;
        const long guess = std::strtol(text.c_str(), &end, 10);
        const bool right = end != text.c_str() && *end == '\0' && guess == took;
        if (right) ++state.right;
        state.notice_good = right;
        state.notice =
            (right ? "Right: it took " : "Not quite: you said " + text + ", and it took ") +
            std::to_string(took) + (took == 1 ? " test" : " tests") + ".   Score " +
            std::to_string(state.right) + " of " + std::to_string(state.asked);
    }

    void save(const std::string& name) {
        if (name.empty()) return;
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        for (const std::string& command : model.history) file << command << '\n';
        file.close();
        state.notice_good = !file.fail();
        state.notice = file.fail() ? "Could not save to " + name + ": " + std::strerror(errno)
                                   : "Saved " + std::to_string(model.history.size()) +
                                         " commands to " + name +
                                         "; replay: view FILE, or the bucket count then FILE "
                                         "into the dialogue";
    }

    void key(wint_t key, bool is_code) {
        if (state.mode == View_state::help) {
            state.mode = View_state::commands;
            return;
        }
        const bool empty = state.input.empty();
        if (is_code) {
            switch (key) {
                case KEY_F(1):
                    if (state.mode == View_state::commands) state.mode = View_state::help;
                    return;
                case KEY_F(2):
                    state.quiz = !state.quiz;
                    state.notice_good = true;
                    state.notice =
                        state.quiz ? "Quiz on: predict the tests of each search." : "Quiz off.";
                    return;
                case KEY_ENTER:
                    submit();
                    return;
                case KEY_BACKSPACE:
                    if (state.cursor > 0) state.input.erase(--state.cursor, 1);
                    return;
                case KEY_DC:
                    if (state.cursor < state.input.size()) state.input.erase(state.cursor, 1);
                    return;
                case KEY_LEFT:
                    if (!empty) {
                        if (state.cursor > 0) --state.cursor;
                    } else if (state.mode == View_state::commands && step_back(model)) {
                        show_searched();
                    }
                    return;
                case KEY_RIGHT:
                    if (!empty) {
                        if (state.cursor < state.input.size()) ++state.cursor;
                    } else if (state.mode == View_state::commands &&
                               model.shown < model.history.size()) {
                        step_forward(model);
                        show_searched();
                    }
                    return;
                case KEY_HOME:
                    if (!empty) {
                        state.cursor = 0;
                    } else if (state.mode == View_state::commands) {
                        show_step(model, 0);
                    }
                    return;
                case KEY_END:
                    if (!empty) {
                        state.cursor = state.input.size();
                    } else if (state.mode == View_state::commands) {
                        show_step(model, model.history.size());
                        show_searched();
                    }
                    return;
                case KEY_UP:
                    scroll_by(-1);
                    return;
                case KEY_DOWN:
                    scroll_by(1);
                    return;
                case KEY_PPAGE:
                    scroll_by(-chain_rows(height()));
                    return;
                case KEY_NPAGE:
                    scroll_by(chain_rows(height()));
                    return;
                default:
                    return;
            }
        }
        switch (key) {
            case 27:  // Esc
                if (state.mode == View_state::predicting || state.mode == View_state::naming_file) {
                    if (state.mode == View_state::predicting) run(state.pending);
                    state.mode = View_state::commands;
                    state.input.clear();
                    state.cursor = 0;
                } else {
                    done = true;
                }
                return;
            case 3:  // Ctrl-C
                done = true;
                return;
            case 4:  // Ctrl-D
                if (empty) done = true;
                return;
            case 21:  // Ctrl-U
                state.input.clear();
                state.cursor = 0;
                return;
            case 19:  // Ctrl-S
                if (state.mode == View_state::commands) {
                    state.mode = View_state::naming_file;
                    state.input = "hashchain-session.txt";
                    state.cursor = state.input.size();
                }
                return;
            case '\r':
            case '\n':
                submit();
                return;
            case 127:
            case 8:
                if (state.cursor > 0) state.input.erase(--state.cursor, 1);
                return;
            default:
                break;
        }
        if (key < 0x20) return;
        std::string bytes;
        if (key < 0x80) {
            bytes = static_cast<char>(key);
        } else {
            char encoded[MB_LEN_MAX];
            std::mbstate_t shift{};
            const std::size_t length = std::wcrtomb(encoded, static_cast<wchar_t>(key), &shift);
            if (length == static_cast<std::size_t>(-1)) return;
            bytes.assign(encoded, length);
        }
        if (state.input.size() + bytes.size() > line_size - 1) return;
        state.input.insert(state.cursor, bytes);
        state.cursor += bytes.size();
    }

    void scroll_by(int rows) {
        const long most = std::max(0L, static_cast<long>(model.buckets) - chain_rows(height()));
        const long top = std::clamp(static_cast<long>(state.first_row) + rows, 0L, most);
        state.first_row = static_cast<std::uint32_t>(top);
    }
};

void restore_terminal() {
    if (!isendwin()) endwin();
}

}  // namespace

int run_view(const View_options& options) {
    std::setlocale(LC_ALL, "");
    View view;
    // As the lab does: a file that cannot be read is said before anything else.
    if (!options.lesson.empty() && !read_lesson(options.lesson, view.model.queued)) return 2;
    if (const std::string problem = terminal_problem(); !problem.empty()) {
        complain(problem + std::string(cannot_start));
        return 2;
    }
    view.model.hash = options.hash;
    view.state.quiz = options.quiz;
    if (options.buckets == 0) {
        view.state.mode = View_state::asking_size;
        start_model(view.model, 1, options.hash);
    } else {
        start_model(view.model, options.buckets, options.hash);
    }

    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    initscr();
    std::atexit(restore_terminal);
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    timeout(100);
    view.terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const char* no_colour = std::getenv("NO_COLOR");
    if (has_colors() && (no_colour == nullptr || *no_colour == '\0')) {
        start_color();
        use_default_colors();
        init_pair(1, COLOR_YELLOW, -1);
        init_pair(2, COLOR_CYAN, -1);
        init_pair(3, COLOR_GREEN, -1);
        init_pair(4, COLOR_RED, -1);
        init_pair(5, COLOR_MAGENTA, -1);
        view.terminal.colour = true;
    }

    int status = 0;
    try {
        bool changed = true;
        while (!view.done && stop_signal == 0) {
            if (changed) {
                draw(layout_screen(view.model, view.state, COLS, LINES), view.terminal,
                     cursor_column(view.state, COLS, LINES));
            }
            wint_t key = 0;
            const int got = get_wch(&key);
            changed = got != ERR;
            if (got == ERR) continue;
            if (got == KEY_CODE_YES && key == KEY_RESIZE) continue;
            view.key(key, got == KEY_CODE_YES);
        }
    } catch (...) {
        restore_terminal();
        throw;
    }
    restore_terminal();
    if (stop_signal != 0) status = 128 + stop_signal;
    return status;
}
