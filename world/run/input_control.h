// Scrolls the mine-yard camera up and down the shaft stack by dragging its drag surface, with inertia, a
// damped glide to target heights and two jump buttons. Heights are the camera's centre y; the stack grows
// downwards, so the bottom of the range is the lower value.
//
// Set-up (the singleton's Init): CameraControl's Setting; multi-touch off; the mine-yard camera is the one
// moved; `length` = the world height of its view; `ratio` = length / the screen height in pixels (so a drag
// moves the view by its share of the whole screen, slower than the finger over the mine yard).
// SetRange(top, bottom) (top edge of shaft 1, bottom edge of the last): the view's upper edge starts at the
// top; the range runs until the view's lower edge is `rangeAdd` below the last shaft (a stack shorter than a
// view scrolls `rangeAdd`). A drag step of d pixels moves the camera down by d x ratio x speed (dragging up
// shows the shafts further down) and makes the new height the glide's target.
//
// After the frame's updates: a released view coasts (velocity x decelerationRate per second, stopped below
// 1 unit a second); the view glides towards destY by the share rollDamping x dt of the distance; while
// dragging, the coasting speed follows the drag. A frame time of 0 takes no speed sample, so heights stay
// finite.
//
// Buttons (when the up button exists): up shown at interval or more from the top; the down button's rule is
// DownButtonShown, with the highest unlocked shaft. Its target is Clamp(b + the world's unlocked length +
// length): the height at which the view's lower edge is the bottom of the first locked shaft. Without a
// world (`gameWorld`, scene-set, else the world of the scene when Init runs) the down button stays hidden
// and its target is the top.
#pragma once

#include "engine/core/camera.h"
#include "engine/ui/event_system.h"
#include "foundation/utility/singleton.h"

namespace game {

class GameWorld;

class InputControl : public MonoSingleton<InputControl>,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    float speed = 1;
    float rollDamping = 0.8f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float interval = 3;
    float rangeAdd = 1;
    engine::Handle<engine::Camera> controlCamera;
    engine::Handle<GameWorld> gameWorld;
    float disDelta = 0;
    float velocity = 0;
    float destY = 0;
    float length = 0;
    float ratio = 0;
    float b = 0;
    float e = 0;
    bool dragging = false;
    engine::Handle<engine::GameObject> upBtn;
    engine::Handle<engine::GameObject> downBtn;

    void SetRange(float top, float bottom);
    float Clamp(float y) const;
    void MoveCamera(float d);
    void Top();
    void ToLine(float height) { destY = height; }
    void ToLineNoWait(float height);
    void OnUpBtn() { destY = b; }
    void OnDownBtn() { destY = DownTarget(); }
    void SetButton(engine::GameObject* up, engine::GameObject* down);
    void CheckButton();
    // The down button's target height.
    float DownTarget() const;
    // The camera's height (0 without a camera).
    float Height() const;

    // The down button shows when the target is `interval` or more away, the view is near the top or above
    // the target, and more than two shafts are open.
    static bool DownButtonShown(float top, float target, float height, float interval, int highestUnlocked);
    static bool UpButtonShown(float top, float height, float interval);

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void Init() override;
    void LateUpdate() override;

private:
    void SetHeight(float y);
};

}  // namespace game
