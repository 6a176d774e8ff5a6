/*
 * Implements the recording backend, which lays items out and logs them as calls, and the host that
 * runs the drawers. Draw puts all drawers between one BeginFrame and one EndFrame on the current
 * backend. In the recorder, an item gets its rectangle from Place and is added to the frame in
 * progress, which EndFrame copies for readers. The grid cursor is shared by the item calls and is
 * not reset by BeginFrame, so BeginWindow has to come before the items of a window.
 */
#include "engine/ui/gui.h"

#include <algorithm>

namespace engine {

namespace {
// Characters of UTF-8 text (a Chinese character is one).
float CodePoints(std::string_view text) {
    float n = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
        // count as one.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}
}  // namespace

// Uses up sameLine_, so a continued row lasts for one item unless asked for again. After a 40 by
// 20 item at (10, 10), the next goes to (50, 10) on the same line, or else to (10, 30).
Rect RecordingGui::Place(float width, float height) {
    if (!sameLine_) {
        rowY_ = nextRowY_;
        rowX_ = left_;
    }
    sameLine_ = false;
    Rect r{rowX_, rowY_, width, height};
    rowX_ += width;
    // The tallest item of a row decides where the next row starts.
    nextRowY_ = std::max(nextRowY_, rowY_ + height);
    lastRect_ = r;
    return r;
}

bool RecordingGui::BeginWindow(std::string_view title, Rect rect) {
    windowRect_ = rect;
    left_ = rowX_ = rect.x;
    rowY_ = nextRowY_ = rect.y;
    sameLine_ = false;
    Add("Window", title, true, {}, rect);
    return true;
}

// "ab\nabcd" takes 32 by 40 pixels: four characters at the widest, two rows. A trailing newline
// adds an empty row.
void RecordingGui::Label(std::string_view text, Color color) {
    float lines = 1;
    float widest = 0, current = 0;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        current = CodePoints(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        widest = std::max(widest, current);
        if (end == std::string_view::npos) break;
        ++lines;
        start = end + 1;
    }
    Add("Label", text, false, color, Place(widest * kCharWidth, lines * kRowHeight));
}

bool RecordingGui::SizedButton(std::string_view label, float width, Color tint) {
    auto it = std::find(presses_.begin(), presses_.end(), label);
    bool pressed = it != presses_.end();
    // One entry is removed per answer, so two presses of a label serve two buttons; a press nobody
    // draws stays queued for later frames.
    if (pressed) presses_.erase(it);
    float w = width > 0 ? width : CodePoints(label) * kCharWidth + 8;
    Add("Button", label, pressed, tint, Place(w, kRowHeight));
    return pressed;
}

bool RecordingGui::Toggle(std::string_view label, bool value) {
    auto it = std::find_if(toggles_.begin(), toggles_.end(), [&](const auto& t) { return t.first == label; });
    if (it != toggles_.end()) {
        value = it->second;
        toggles_.erase(it);
    }
    Add("Toggle", label, value, {}, Place(CodePoints(label) * kCharWidth + kRowHeight, kRowHeight));
    return value;
}

void RecordingGui::BeginScrollView(std::string_view id, float maxWidth, float height) {
    Rect area = Place(maxWidth > 0 ? maxWidth : windowRect_.width, height);
    scrollRect_ = area;
    Add("Scroll", id, false, {}, area);
    // Items inside start at the area's top.
    nextRowY_ = area.y;
    left_ = area.x;
}

void RecordingGui::EndScrollArea() {
    // Continues below the area whatever height its contents took: after an area at y 30 of height
    // 100, the next row is at 130.
    nextRowY_ = scrollRect_.y + scrollRect_.height;
    left_ = windowRect_.x;
    sameLine_ = false;
    Add("EndScroll", {}, false, {}, {});
}

void RecordingGui::Space(float pixels) {
    // At the start of a row, an empty item opens the new row first; otherwise the gap would be
    // added to the previous one. Place clears sameLine_, hence setting it afterwards.
    if (!sameLine_) Place(0, 0);
    rowX_ += pixels;
    sameLine_ = true;
}

void RecordingGui::Separator() {
    Add("Separator", {}, false, {}, Place(windowRect_.width, 1));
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
        // The entry is only emptied, because a drawer may call this while Draw is walking the
        // list. One not yet reached is then skipped in the same frame.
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
    // The count is taken before the loop, so a drawer added by another drawer first runs in the
    // next pass.
    size_t n = drawers_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, since AddDrawer may reallocate the list and RemoveDrawer may empty this entry
        // while the function is running.
        auto fn = drawers_[i].second;
        if (fn) rt_.Guard(nullptr, "immediate-mode drawer", [&] { fn(g); });
    }
    g.EndFrame();
    std::erase_if(drawers_, [](const auto& d) { return d.second == nullptr; });
}

}  // namespace engine
