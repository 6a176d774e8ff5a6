/*
 * Collects engine messages into entries_ while enabled and draws them as a console window. Draw
 * records where each visible entry landed, and Update matches a mouse release against those
 * rectangles to choose the entry shown with its stack trace. The log subscription and the drawer
 * are both made in OnEnable and given up in OnDisable.
 */
#include "foundation/framework/log_help.h"

#include <fmt/format.h>

#include "engine/core/files.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/application.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/gui.h"

namespace Vessmark {

namespace {
constexpr float kButtonWidth = 80;
constexpr float kGap = 20;
constexpr float kListWidth = 400;

struct FilterButton {
    const char* label;
    int filter;
};
// Each mask is 1 << level: Log is level 3, so 8, and Exception is level 4, so 16. All bits of -1
// are set, so it matches every level.
constexpr FilterButton kFilters[] = {{"全部", LogHelp::kAll},
                                     {"Log", LogHelp::kLog},
                                     {"Error", LogHelp::kError},
                                     {"Exception", LogHelp::kException}};
}  // namespace

engine::Color LogHelp::ColorOf(int type) {
    switch (static_cast<engine::LogType>(type)) {
        case engine::LogType::Error:
            return engine::Color::red();
        case engine::LogType::Warning:
            return engine::Color::yellow();
        case engine::LogType::Exception:
            return engine::Color::cyan();
        default:
            return engine::Color::white();
    }
}

// Both lambdas capture this, so OnDisable has to drop them before the component goes away. The
// filter returns to kAll, while entries from an earlier enabling stay.
void LogHelp::OnEnable() {
    showType_ = kAll;
    subscription_ = engine::LogStream::Subscribe(
        [this](const std::string& message, const std::string& stackTrace, engine::LogType type) {
            OnLog(message, stackTrace, static_cast<int>(type));
        });
    drawer_ = engine::GuiHost::Get().AddDrawer([this](engine::Gui& gui) {
        // The drawer stays registered while the console is closed and then draws nothing.
        if (drawing_) Draw(gui);
    });
}

void LogHelp::OnDisable() {
    engine::LogStream::Unsubscribe(subscription_);
    subscription_ = 0;
    // The host is reached only while the runtime exists; the log subscription is dropped either
    // way.
    if (engine::Runtime::Exists()) engine::GuiHost::Get().RemoveDrawer(drawer_);
    drawer_ = 0;
}

// Warnings and assertions are left out. New entries go at the end, so selected_ keeps pointing at
// the same entry, and their empty rectangle keeps them from being selected until drawn.
void LogHelp::OnLog(const std::string& message, const std::string& stackTrace, int type) {
    auto level = static_cast<engine::LogType>(type);
    if (level != engine::LogType::Log && level != engine::LogType::Error &&
        level != engine::LogType::Exception)
        return;
    entries_.push_back({message, message + "\n" + stackTrace, type, {}});
}

void LogHelp::Update() {
    auto& input = engine::Input::Get();
    for (const auto& e : input.frameEvents()) {
        if (e.kind == engine::InputEvent::Kind::PointerDown && e.clickCount == 2) {
            drawing_ = !drawing_;
            // What was drawn before says nothing about the console opened anew.
            ForgetRects();
        }
    }
    if (drawing_ && engine::Input::GetMouseButtonUp(0)) {
        engine::Vector3 p = engine::Input::mousePosition();
        // Mouse y grows upward while the rectangles count from the top: on a screen 1080 high, y
        // 1000 becomes 80.
        Select({p.x, static_cast<float>(engine::Screen::height()) - p.y});
    }
}

void LogHelp::Select(engine::Vector2 point) {
    selected_ = -1;
    for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i) {
        const engine::Rect& r = entries_[static_cast<size_t>(i)].rect;
        // The width test passes over entries that are filtered out or not yet drawn, whose
        // rectangle is empty.
        if (r.width >= 0.01f && r.Contains(point)) {
            selected_ = i;
            return;
        }
    }
}

void LogHelp::Clear(int filter) {
    // Erasing shifts the positions, so a kept index could point at another entry.
    selected_ = -1;
    if (filter == kAll) {
        entries_.clear();
        return;
    }
    std::erase_if(entries_, [filter](const LogMsg& m) { return Matches(filter, m.type); });
}

std::string LogHelp::Save(int filter) {
    std::string text;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (Matches(filter, it->type)) text += it->stackTrace;
    }
    // Returns before the clock is read, so no empty file is written. Past this point a running
    // runtime is required.
    if (text.empty()) return {};
    engine::LocalDateTime now = engine::Runtime::Current().wallClock().Now();
    std::string file = engine::Application::persistentDataPath().string() +
                       fmt::format("/log_{:02}{:02}{:02}{:02}{:02}.txt", now.month, now.day, now.hour,
                                   now.minute, now.second);
    std::string error;
    if (!engine::WriteFileAtomic(file, text, &error)) {
        engine::Debug::LogError("The console could not save " + file + ": " + error);
        return {};
    }
    return file;
}

void LogHelp::ForgetRects() {
    for (auto& e : entries_)
        e.rect = {};
}

void LogHelp::Draw(engine::Gui& gui) {
    const float listHeight = static_cast<float>(engine::Screen::height()) / 2;
    const engine::Rect window{0, 0, kButtonWidth * 6 + kGap * 2 + 16,
                              engine::RecordingGui::kRowHeight + listHeight + 60};
    if (gui.BeginWindow("LogHelp", window)) {
        if (gui.SizedButton("清理", kButtonWidth, engine::Color::white())) Clear(showType_);
        gui.SameLine();
        gui.Space(kGap);
        for (const auto& f : kFilters) {
            bool active = showType_ == f.filter;
            if (gui.SizedButton(f.label, active ? 0 : kButtonWidth,
                                active ? engine::Color::green() : engine::Color::white())) {
                // Takes effect at once: the save button and the list below already use the new
                // filter in this pass.
                showType_ = f.filter;
            }
            gui.SameLine();
        }
        gui.Space(kGap);
        if (gui.SizedButton("保存", kButtonWidth, engine::Color::white())) Save(showType_);

        gui.BeginScrollView("LogHelp.entries", kListWidth, listHeight);
        for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i) {
            LogMsg& m = entries_[static_cast<size_t>(i)];
            if (!Matches(showType_, m.type)) {
                // Forgets the old place, so a tap there cannot select an entry that is no longer
                // shown.
                m.rect = {};
                continue;
            }
            gui.Label(i == selected_ ? m.stackTrace : m.condition, ColorOf(m.type));
            // Must directly follow the label, as it asks for the rectangle of the item just drawn.
            m.rect = gui.LastItemRect();
        }
        gui.EndScrollArea();
    }
    // Called whatever BeginWindow answered; only the contents depend on it.
    gui.EndWindow();
}

ENGINE_REGISTRATION(LogHelp) {
    engine::TypeRegistry::Get().Component<LogHelp>("Vessmark.LogHelp");
}

}  // namespace Vessmark
