// The immediate-mode drawing interface (the on-screen log console draws through it).
//
//   int id = engine::GuiHost::Get().AddDrawer([](engine::Gui& gui) {
//       if (gui.BeginWindow("Console", {10, 10, 400, 300})) {
//           gui.Label("hello");
//           if (gui.Button("Clear")) { ... }
//       }
//       gui.EndWindow();
//   });
//
// Drawers run once a frame, at the end of the frame (the window runs them inside its own frame instead).
// Headless, the recording backend keeps the last frame's calls, and tests script the answers of buttons
// and toggles with Press / SetToggle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

class Gui {
public:
    virtual ~Gui() = default;
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // A window at `rect` (screen pixels, origin top-left); false when collapsed. EndWindow always follows.
    virtual bool BeginWindow(std::string_view title, Rect rect) = 0;
    virtual void EndWindow() = 0;
    virtual void Label(std::string_view text, Color color = Color::white()) = 0;
    // True in the frame it is pressed.
    virtual bool Button(std::string_view label) = 0;
    // A button `width` pixels wide (0: its natural width) drawn in the tint; a backend without sizes draws a
    // plain button.
    virtual bool SizedButton(std::string_view label, float /*width*/, Color /*tint*/) {
        return Button(label);
    }
    // The value after this frame's input.
    virtual bool Toggle(std::string_view label, bool value) = 0;
    // A scrolled region of `height` pixels; EndScrollArea always follows.
    virtual void BeginScrollArea(std::string_view id, float height) = 0;
    // The same, at most `maxWidth` pixels wide.
    virtual void BeginScrollView(std::string_view id, float /*maxWidth*/, float height) {
        BeginScrollArea(id, height);
    }
    virtual void EndScrollArea() = 0;
    virtual void SameLine() {}
    // A gap of `pixels` on the current line; the next item follows on the same line.
    virtual void Space(float /*pixels*/) {}
    virtual void Separator() {}
    // The screen rectangle (logical pixels, origin top-left) of the item drawn last, scrolling included;
    // empty when the backend does not know it.
    virtual Rect LastItemRect() const { return {}; }
};

// Keeps what was drawn, and answers as scripted. It lays items out on a simple grid so that tests can
// find where an item was: rows 20 pixels high (a label one row a line), 8 pixels a character, buttons 8
// pixels wider than their text unless sized; SameLine and Space continue the row; nothing scrolls.
class RecordingGui : public Gui {
public:
    static constexpr float kRowHeight = 20;
    static constexpr float kCharWidth = 8;

    struct Call {
        std::string kind;  // Window, EndWindow, Label, Button, Toggle, Scroll, EndScroll, SameLine, Separator
        std::string text;
        bool value = false;
        Color color;
        Rect rect;  // where the item was laid out (empty for calls that draw nothing)
    };

    void BeginFrame() override { frame_.clear(); }
    void EndFrame() override { last_ = frame_; }
    bool BeginWindow(std::string_view title, Rect rect) override;
    void EndWindow() override { Add("EndWindow", {}, false, {}, {}); }
    void Label(std::string_view text, Color color) override;
    bool Button(std::string_view label) override { return SizedButton(label, 0, Color::white()); }
    bool SizedButton(std::string_view label, float width, Color tint) override;
    bool Toggle(std::string_view label, bool value) override;
    void BeginScrollArea(std::string_view id, float height) override { BeginScrollView(id, 0, height); }
    void BeginScrollView(std::string_view id, float maxWidth, float height) override;
    void EndScrollArea() override;
    void SameLine() override {
        sameLine_ = true;
        Add("SameLine", {}, false, {}, {});
    }
    void Space(float pixels) override;
    void Separator() override;
    Rect LastItemRect() const override { return lastRect_; }

    // The next Button with that label answers true (once).
    void Press(std::string label) { presses_.push_back(std::move(label)); }
    // The next Toggle with that label answers `value` (once).
    void SetToggle(std::string label, bool value) { toggles_.emplace_back(std::move(label), value); }
    // The calls of the last whole frame.
    const std::vector<Call>& lastFrame() const { return last_; }
    // Labels of the last frame, in order.
    std::vector<std::string> Labels() const;
    Rect lastWindowRect() const { return windowRect_; }

private:
    void Add(const char* kind, std::string_view text, bool value, Color color, Rect rect) {
        frame_.push_back({kind, std::string(text), value, color, rect});
    }
    // The next item's place on the grid.
    Rect Place(float width, float height);

    std::vector<Call> frame_, last_;
    std::vector<std::string> presses_;
    std::vector<std::pair<std::string, bool>> toggles_;
    Rect windowRect_;
    Rect lastRect_;
    float rowX_ = 0, rowY_ = 0, nextRowY_ = 0, left_ = 0;
    bool sameLine_ = false;
    Rect scrollRect_;
};

class GuiHost : public RuntimeService {
public:
    explicit GuiHost(Runtime& rt);
    ~GuiHost() override;
    static GuiHost& Get();

    // Ids start at 1.
    int AddDrawer(std::function<void(Gui&)> drawer);
    void RemoveDrawer(int id);
    int drawerCount() const;

    // The recording backend unless a window set its own.
    Gui& backend() { return backend_ ? *backend_ : recording_; }
    RecordingGui& recording() { return recording_; }
    // A window hands in its backend and then calls Draw() inside its own frame.
    void SetBackend(Gui* backend, bool drawAtEndOfFrame);
    // What SetBackend was last given (null: the recording backend), so a borrower can hand it back.
    Gui* installedBackend() const { return backend_; }
    bool drawsAtEndOfFrame() const { return autoDraw_; }
    // Runs every drawer once on the backend.
    void Draw();

private:
    Runtime& rt_;
    int hook_ = 0;
    int nextId_ = 1;
    bool autoDraw_ = true;
    Gui* backend_ = nullptr;
    RecordingGui recording_;
    std::vector<std::pair<int, std::function<void(Gui&)>>> drawers_;
};

}  // namespace engine
