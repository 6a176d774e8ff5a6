// The X server's own pointer, moved and pressed through the XTest extension, so that a test's click reaches a
// window the way a person's does: the server makes the events, SDL reads them from its connection, the
// window hands them to the engine. Every call waits until the server has handled it, so the events are
// queued for the window's next pump. X's types stay in the source file (its macros clash with ours).
#pragma once

#include <string>

namespace testing_support {

class XTestPointer {
public:
    XTestPointer() = default;
    ~XTestPointer();
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    // Connects to $DISPLAY; false with the reason when there is no X server or it lacks XTest.
    bool Open(std::string* why);
    int screenWidth() const;
    int screenHeight() const;
    // The top-left corner on the screen of the SDL window with that title; false when there is none.
    bool WindowOrigin(const std::string& title, int* x, int* y) const;

    // Screen pixels from the top-left.
    void MoveTo(int x, int y);
    void Press();
    void Release();

private:
    void Button(bool down);

    void* display_ = nullptr;
};

}  // namespace testing_support
