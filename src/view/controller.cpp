// The view's keys go to the screen shown: each screen's record (view/view_screen.h, the screens
// in view/screens/) says what they do.
#include "view/controller.h"

void resize(View& view, int width, int height) {
    view.width = width;
    view.height = height;
    view.state.screen->resized(view);
}

void press(View& view, const Key_press& press) { view.state.screen->press(view, press); }
