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
    // The value after this frame's input.
    virtual bool Toggle(std::string_view label, bool value) = 0;
    // A scrolled region of `height` pixels; EndScrollArea always follows.
    virtual void BeginScrollArea(std::string_view id, float height) = 0;
    virtual void EndScrollArea() = 0;
    virtual void SameLine() {}
    virtual void Separator() {}
};

// Keeps what was drawn, and answers as scripted.
class RecordingGui : public Gui {
public:
    struct Call {
        std::string kind;  // Window, EndWindow, Label, Button, Toggle, Scroll, EndScroll, SameLine, Separator
        std::string text;
        bool value = false;
        Color color;
    };

    void BeginFrame() override { frame_.clear(); }
    void EndFrame() override { last_ = frame_; }
    bool BeginWindow(std::string_view title, Rect rect) override;
    void EndWindow() override { frame_.push_back({"EndWindow", {}, false, {}}); }
    void Label(std::string_view text, Color color) override {
        frame_.push_back({"Label", std::string(text), false, color});
    }
    bool Button(std::string_view label) override;
    bool Toggle(std::string_view label, bool value) override;
    void BeginScrollArea(std::string_view id, float) override {
        frame_.push_back({"Scroll", std::string(id), false, {}});
    }
    void EndScrollArea() override { frame_.push_back({"EndScroll", {}, false, {}}); }
    void SameLine() override { frame_.push_back({"SameLine", {}, false, {}}); }
    void Separator() override { frame_.push_back({"Separator", {}, false, {}}); }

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
    std::vector<Call> frame_, last_;
    std::vector<std::string> presses_;
    std::vector<std::pair<std::string, bool>> toggles_;
    Rect windowRect_;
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
