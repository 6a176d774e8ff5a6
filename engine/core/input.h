// Pointer, touch and key state, fed by queued events at the start of each frame.
#pragma once

#include <mutex>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1,
    F2
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Kind {
        PointerMove,
        PointerDown,
        PointerUp,
        KeyDown,
        KeyUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        Scroll
    };
    Kind kind = Kind::PointerMove;
    Vector2 position;  // screen pixels, origin bottom-left
    int button = 0;
    int clickCount = 1;
    KeyCode key = KeyCode::None;
    int fingerId = 0;
    float scroll = 0;
};

class Input {
public:
    // The live runtime's input.
    static Input& Get();

    // Queue from any thread; applied in the next frame's input step.
    void Queue(const InputEvent& e);
    // Called by the runtime at the start of a frame.
    void BeginFrame();

    // State of this frame.
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static int touchCount();
    static Touch GetTouch(int index);
    static float mouseScrollDelta();
    // On by default (each runtime); off, only the first finger held, until it lifts, reaches the
    // interface's event system (the others still show in touchCount / GetTouch).
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    // The events applied this frame, in order (the interface's event system reads them).
    const std::vector<InputEvent>& frameEvents() const { return frame_; }

private:
    std::mutex mutex_;
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> frame_;
    Vector2 mouse_;
    bool held_[3] = {};
    bool down_[3] = {};
    bool up_[3] = {};
    std::vector<KeyCode> keysHeld_, keysDown_, keysUp_;
    std::vector<Touch> touches_;
    float scroll_ = 0;
    bool multiTouch_ = true;
};

struct Screen {
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

}  // namespace engine
