/*
 * Drives the X server's pointer over a connection of its own, separate from the one SDL holds, and
 * finds where an SDL window lies on the screen. Open has to succeed first: until then the stored
 * connection is null, both sizes read 0, WindowOrigin returns false, and moves and presses do
 * nothing. A click on a window is put together from WindowOrigin for its corner, MoveTo with that
 * corner plus an offset, then Press and Release, which act wherever the pointer stands.
 */
#include "tests/window/xtest_pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testing_support {

namespace {

Display* AsDisplay(void* d) {
    return static_cast<Display*>(d);
}

}  // namespace

XTestPointer::~XTestPointer() {
    if (display_) XCloseDisplay(AsDisplay(display_));
}

bool XTestPointer::Open(std::string* why) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        if (why) *why = "no X server to connect to";
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        // display_ is not set yet, so the destructor would not close this connection.
        XCloseDisplay(d);
        if (why) *why = "the X server has no XTest extension";
        return false;
    }
    display_ = d;
    return true;
}

int XTestPointer::screenWidth() const {
    Display* d = AsDisplay(display_);
    return d ? DisplayWidth(d, DefaultScreen(d)) : 0;
}

int XTestPointer::screenHeight() const {
    Display* d = AsDisplay(display_);
    return d ? DisplayHeight(d, DefaultScreen(d)) : 0;
}

bool XTestPointer::WindowOrigin(const std::string& title, int* x, int* y) const {
    Display* d = AsDisplay(display_);
    if (!d) return false;
    // SDL numbers its windows from 1 and never reuses a number; earlier tests may have had some.
    SDL_Window* window = nullptr;
    // The lowest-numbered window wins when two share a title.
    for (Uint32 id = 1; id < 4096 && !window; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w && title == SDL_GetWindowTitle(w)) window = w;
    }
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL reads this version to learn which struct layout the caller was built with, so it must be
    // filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // Where the server has it, whatever a window manager did with the place SDL asked for.
    ::Window child = 0;
    return XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, x, y, &child) != 0;
}

void XTestPointer::MoveTo(int x, int y) {
    Display* d = AsDisplay(display_);
    if (!d) return;
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
}

void XTestPointer::Press() {
    Button(true);
}

void XTestPointer::Release() {
    Button(false);
}

void XTestPointer::Button(bool down) {
    Display* d = AsDisplay(display_);
    if (!d) return;
    XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
    XSync(d, False);
}

}  // namespace testing_support
