// A screen of the view, one record each: what its keys do, what it draws, its prompt, its footer
// and its help. The controller and the layout call through the record of the screen shown
// (View_state::screen) and ask nothing else, so that a new screen is one file of view/screens/
// and a line here.
#pragma once

#include <string>
#include <vector>

struct View;
struct Key_press;
struct View_state;
struct Session_model;
struct Screen_line;

struct View_screen {
    const char* name;  // as a test's message names it
    // What a key does on this screen.
    void (*press)(View& view, const Key_press& press);
    // The screen is now view.width x view.height: what must be in sight is brought back.
    void (*resized)(View& view);
    // A page (the help, the opened search): its rows, all of them, scrolled from page_top under
    // the title, with no input line. Null on a screen with an input line.
    std::vector<Screen_line> (*page)(const Session_model& model, const View_state& state,
                                     int width);
    // On a screen with an input line, everything above the rule over it; true when the
    // lesson's caption shown is cut.
    bool (*body)(std::vector<Screen_line>& screen, const Session_model& model,
                 const View_state& state, int width, int height);
    // What the input line asks, before what is typed.
    std::string (*prompt)(const View_state& state);
    // The keys in use, as the last line names them; `caption_cut`: F1's page has the caption.
    std::string (*footer)(const Session_model& model, const View_state& state, int width,
                          bool caption_cut);
    // The help F1 opens over this screen, a line each; null where F1 opens none.
    std::vector<std::string> (*help)(const Session_model& model);
};

// The screens, in view/screens/.
extern const View_screen commands_screen;    // the table, and a command typed
extern const View_screen prediction_screen;  // the quiz asks a search's tests before it runs
extern const View_screen trace_screen;       // a search's path asked step by step (view/trace.h)
extern const View_screen file_name_screen;   // the history's file named, to save it
extern const View_screen replace_screen;     // the file named exists: replace it?
extern const View_screen quit_screen;        // quitting with typed commands not saved
extern const View_screen size_screen;        // the table's size asked, with no size given
extern const View_screen help_screen;        // F1's page
extern const View_screen opened_screen;      // F3's page: the last search, or a chain, whole
