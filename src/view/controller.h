// The view's controller: what each key does to the session and to what the learner sees, with no
// terminal in it. The terminal turns what it reads into a Key_press; the tests press keys
// directly.
#pragma once

#include <cstdint>
#include <string>

#include "view/screen.h"
#include "view/session_model.h"
#include "view/trace.h"

enum class Key : std::uint8_t {
    text,  // `Key_press::text`: a character typed, or a control byte to keep in the line
    enter,
    escape,
    backspace,
    delete_key,
    left,
    right,
    home,
    end,
    up,
    down,
    page_up,
    page_down,
    f1,
    f2,
    f3,
    f4,
    ctrl_c,
    ctrl_d,
    ctrl_s,
    ctrl_u,
};

struct Key_press {
    Key key;
    std::string text;  // for Key::text: its bytes (one character, UTF-8 when it is wider)
};

struct View {
    Session_model model;
    View_state state;
    Trace trace;  // the search being traced (on trace_screen), and every score
    int width = 80;
    int height = 24;
    bool done = false;
};

// Does what `press` asks for, the screen's size taken as view.width x view.height.
void press(View& view, const Key_press& press);

// The screen is now `width` x `height`: the searched (or quizzed) row is brought on screen.
void resize(View& view, int width, int height);

// The same for a key that is typed text.
inline void type(View& view, const std::string& text) {
    for (const char c : text) press(view, {Key::text, std::string(1, c)});
}
