#include "engine/ui/gui.h"

#include <algorithm>

namespace engine {

bool RecordingGui::BeginWindow(std::string_view title, Rect rect) {
    windowRect_ = rect;
    frame_.push_back({"Window", std::string(title), true, {}});
    return true;
}

bool RecordingGui::Button(std::string_view label) {
    auto it = std::find(presses_.begin(), presses_.end(), label);
    bool pressed = it != presses_.end();
    if (pressed) presses_.erase(it);
    frame_.push_back({"Button", std::string(label), pressed, {}});
    return pressed;
}

bool RecordingGui::Toggle(std::string_view label, bool value) {
    auto it = std::find_if(toggles_.begin(), toggles_.end(), [&](const auto& t) { return t.first == label; });
    if (it != toggles_.end()) {
        value = it->second;
        toggles_.erase(it);
    }
    frame_.push_back({"Toggle", std::string(label), value, {}});
    return value;
}

std::vector<std::string> RecordingGui::Labels() const {
    std::vector<std::string> out;
    for (const auto& c : last_) {
        if (c.kind == "Label") out.push_back(c.text);
    }
    return out;
}

GuiHost::GuiHost(Runtime& rt) : rt_(rt) {
    hook_ = rt.AddPhaseHook(Phase::EndOfFrame, [this] {
        if (autoDraw_) Draw();
    });
}

GuiHost::~GuiHost() {
    if (Runtime::Exists()) rt_.RemovePhaseHook(hook_);
}

GuiHost& GuiHost::Get() {
    return Runtime::Current().Service<GuiHost>();
}

int GuiHost::AddDrawer(std::function<void(Gui&)> drawer) {
    int id = nextId_++;
    drawers_.emplace_back(id, std::move(drawer));
    return id;
}

void GuiHost::RemoveDrawer(int id) {
    for (auto& d : drawers_) {
        if (d.first == id) d.second = nullptr;
    }
}

int GuiHost::drawerCount() const {
    return static_cast<int>(
        std::count_if(drawers_.begin(), drawers_.end(), [](const auto& d) { return d.second != nullptr; }));
}

void GuiHost::SetBackend(Gui* backend, bool drawAtEndOfFrame) {
    backend_ = backend;
    autoDraw_ = drawAtEndOfFrame;
}

void GuiHost::Draw() {
    Gui& g = backend();
    g.BeginFrame();
    size_t n = drawers_.size();
    for (size_t i = 0; i < n; ++i) {
        auto fn = drawers_[i].second;
        if (fn) rt_.Guard(nullptr, "immediate-mode drawer", [&] { fn(g); });
    }
    g.EndFrame();
    std::erase_if(drawers_, [](const auto& d) { return d.second == nullptr; });
}

}  // namespace engine
