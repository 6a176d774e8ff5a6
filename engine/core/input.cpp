/*
 * Turns queued input events into a per-frame state that game code can poll. Queue may be called
 * from other threads and only stores events under a lock; BeginFrame takes the whole batch once
 * per frame, clears the one-frame results and applies the events in order. The static getters then
 * read that state without locking, so they belong on the thread that runs BeginFrame. Screen
 * forwards size queries and changes to the runtime.
 */
#include "engine/core/input.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

namespace {
bool Has(const std::vector<KeyCode>& keys, KeyCode k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}
}  // namespace

Input& Input::Get() {
    return Runtime::Current().input();
}

void Input::Queue(const InputEvent& e) {
    std::lock_guard lock(mutex_);
    queued_.push_back(e);
}

void Input::BeginFrame() {
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and reuses both buffers. Afterwards queued_ holds the
        // previous frame's events, so it must be cleared before new ones arrive.
        frame_.swap(queued_);
        queued_.clear();
    }
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    keysDown_.clear();
    keysUp_.clear();
    scroll_ = 0;
    // Ended touches leave; the rest stand still unless moved this frame.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_)
        t.phase = TouchPhase::Stationary;
    for (const auto& e : frame_) {
        // Keeps the index within the three button slots: -1 counts as button 0 and 7 as button 2.
        int b = std::clamp(e.button, 0, 2);
        switch (e.kind) {
            case InputEvent::Kind::PointerMove:
                mouse_ = e.position;
                break;
            case InputEvent::Kind::PointerDown:
                mouse_ = e.position;
                held_[b] = true;
                // Down and up are recorded apart from held, so a press and release within one
                // frame still reports both, although held_ ends up false.
                down_[b] = true;
                break;
            case InputEvent::Kind::PointerUp:
                mouse_ = e.position;
                held_[b] = false;
                up_[b] = true;
                break;
            case InputEvent::Kind::KeyDown:
                // A repeated KeyDown adds no second held entry, but it does count as a new press
                // for this frame.
                if (!Has(keysHeld_, e.key)) keysHeld_.push_back(e.key);
                keysDown_.push_back(e.key);
                break;
            case InputEvent::Kind::KeyUp:
                std::erase(keysHeld_, e.key);
                keysUp_.push_back(e.key);
                break;
            case InputEvent::Kind::TouchBegin:
                touches_.push_back({e.fingerId, e.position, TouchPhase::Began});
                break;
            case InputEvent::Kind::TouchMove:
                for (auto& t : touches_) {
                    if (t.fingerId == e.fingerId) {
                        t.position = e.position;
                        // A touch that began this frame stays Began even if it also moved, so
                        // readers do not miss its start.
                        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                    }
                }
                break;
            case InputEvent::Kind::TouchEnd:
                for (auto& t : touches_) {
                    if (t.fingerId == e.fingerId) {
                        t.position = e.position;
                        // The touch stays in the list with this phase until the next BeginFrame
                        // removes it, giving readers one frame to see the end.
                        t.phase = TouchPhase::Ended;
                    }
                }
                break;
            case InputEvent::Kind::Scroll:
                // Several scroll events in a frame add up: 1 and 2 read as 3.
                scroll_ += e.scroll;
                break;
        }
    }
}

Vector3 Input::mousePosition() {
    return Get().mouse_;
}
bool Input::GetMouseButton(int button) {
    // The range test comes first, so an unknown button reads as not pressed and never indexes the
    // array.
    return button >= 0 && button < 3 && Get().held_[button];
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && Get().down_[button];
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && Get().up_[button];
}
bool Input::GetKey(KeyCode key) {
    return Has(Get().keysHeld_, key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Has(Get().keysDown_, key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Has(Get().keysUp_, key);
}
bool Input::multiTouchEnabled() {
    return Get().multiTouch_;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    Get().multiTouch_ = enabled;
}

int Input::touchCount() {
    return static_cast<int>(Get().touches_.size());
}
Touch Input::GetTouch(int index) {
    auto& t = Get().touches_;
    // An index out of range gives a default Touch; otherwise the caller gets a copy, which later
    // frames do not change.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}
float Input::mouseScrollDelta() {
    return Get().scroll_;
}

int Screen::width() {
    return Runtime::Current().screenWidth();
}
int Screen::height() {
    return Runtime::Current().screenHeight();
}
void Screen::SetResolution(int width, int height) {
    Runtime::Current().SetScreenSize(width, height);
}

}  // namespace engine
