/*
 * Turns drags and jump requests into camera heights between b, the top of the range, and e, its
 * bottom. A drag moves the view at once, while a glide only stores destY and LateUpdate closes the
 * distance frame by frame; drag and coasting steps also write destY, so the glide does not pull
 * the view back. Init has to measure length before SetRange runs, since the range and the down
 * button's target are built from it.
 */
#include "world/run/input_control.h"

#include <cmath>

#include "data/save/player_data.h"
#include "engine/core/input.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "world/run/camera_control.h"
#include "world/run/game_world.h"

namespace game {

using engine::Mathf::Lerp;

void InputControl::Init() {
    CameraControl* control = CameraControl::Instance();
    control->Setting();
    engine::Input::SetMultiTouchEnabled(false);
    // The scene's world, else the one in the scene (never one made for the purpose).
    if (!gameWorld) gameWorld = engine::FindObjectOfType<GameWorld>();
    controlCamera = control->OreYardCam();
    dragging = false;
    if (engine::Camera* cam = controlCamera.get()) {
        length = engine::Vector3::Distance(cam->ViewportToWorldPoint({0, 1, 0}),
                                           cam->ViewportToWorldPoint({0, 0, 0}));
    }
    // A screen height of 0 gives ratio 0 instead of a division by zero. A view 10 units high on
    // 2000 pixels gives 0.005, so a 100 pixel drag moves 0.5 units at speed 1.
    const int screenHeight = engine::Screen::height();
    ratio = screenHeight > 0 ? length / static_cast<float>(screenHeight) : 0.0f;
}

float InputControl::Height() const {
    engine::Camera* cam = controlCamera.get();
    return cam ? cam->transform()->position().y : 0.0f;
}

void InputControl::SetHeight(float y) {
    engine::Camera* cam = controlCamera.get();
    if (!cam) return;
    engine::Vector3 p = cam->transform()->position();
    p.y = y;
    cam->transform()->SetPosition(p);
}

void InputControl::SetRange(float top, float bottom) {
    // s is half a view, signed towards the bottom. Top 5, bottom -20, length 10 and rangeAdd 1
    // give s = -5, b = 0, end = -15 and e = -16. With bottom 1 the end, 6, lies above b, so min
    // picks b and e = -1.
    const float s = engine::Mathf::Sign(bottom - top) * length / 2;
    b = top + s;
    const float end = bottom - s;
    e = top > bottom ? std::min(b, end) - rangeAdd : std::max(b, end) + rangeAdd;
    SetHeight(b);
    CheckButton();
}

float InputControl::Clamp(float y) const {
    return engine::Mathf::Clamp(y, std::min(b, e), std::max(b, e));
}

void InputControl::MoveCamera(float d) {
    SetHeight(Clamp(Height() - d));
    CheckButton();
}

void InputControl::Top() {
    destY = b;
    SetHeight(b);
    CheckButton();
}

void InputControl::ToLineNoWait(float height) {
    destY = height;
    SetHeight(Clamp(height));
    CheckButton();
}

void InputControl::SetButton(engine::GameObject* up, engine::GameObject* down) {
    upBtn = up;
    downBtn = down;
}

float InputControl::DownTarget() const {
    // The world's unlocked length is negative: the stack grows downwards.
    const GameWorld* world = gameWorld.get();
    // With b = 0, length = 10 and an unlocked length of -18 the target is -8, which puts the
    // view's lower edge at -13.
    return world ? Clamp(b + world->GetUnlockLineLength() + length) : Clamp(b);
}

bool InputControl::UpButtonShown(float top, float height, float interval) {
    return std::fabs(top - height) >= interval;
}

// With top 0, target -8 and interval 3, height -4 shows the button (4 away, target below), while
// height -12 hides it: the view is already past the target and far from the top.
bool InputControl::DownButtonShown(float top, float target, float height, float interval,
                                   int highestUnlocked) {
    return std::fabs(target - height) >= interval &&
           (std::fabs(top - height) < interval || target <= height) && highestUnlocked > 2;
}

void InputControl::CheckButton() {
    engine::GameObject* up = upBtn.get();
    // Without an up button the down button is left as it is, too.
    if (!up) return;
    const float c = Height();
    up->SetActive(UpButtonShown(b, c, interval));
    engine::GameObject* down = downBtn.get();
    if (!down) return;
    down->SetActive(gameWorld && DownButtonShown(b, DownTarget(), c, interval,
                                                 PlayerData::Instance().GetHighestUnlockLevel()));
}

void InputControl::OnBeginDrag(engine::PointerEventData&) {
    dragging = true;
}

void InputControl::OnDrag(engine::PointerEventData& event) {
    const float d = event.delta.y * ratio * speed;
    disDelta = d;
    MoveCamera(d);
    destY = Height();
}

void InputControl::OnEndDrag(engine::PointerEventData&) {
    dragging = false;
}

void InputControl::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    float c = Height();
    if (!dragging && inertia && !engine::Mathf::Approximately(velocity, 0)) {
        // Raising the rate to dt makes the decay independent of the frame rate. It never reaches 0
        // by itself, hence the cut-off on the next line.
        velocity *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity) < 1) velocity = 0;
        MoveCamera(dt * velocity);
        c = Height();
        destY = c;
    }
    // From height 0 to destY -10 with rollDamping 0.8 and dt 0.02 the share is 0.016, so this step
    // lowers the view by 0.16.
    if (std::fabs(c - destY) > 0.01f) MoveCamera(c - Lerp(c, destY, rollDamping * dt));
    // The speed sample divides by the frame time: none while it is 0.
    if (dragging && inertia && dt > 0) velocity = Lerp(disDelta, disDelta / dt, dt * 10);
}

}  // namespace game

ENGINE_REGISTRATION(InputControl) {
    using game::InputControl;
    engine::TypeRegistry::Get()
        .Component<InputControl>("InputControl")
        .Field("speed", &InputControl::speed)
        .Field("rollDamping", &InputControl::rollDamping)
        .Field("inertia", &InputControl::inertia)
        .Field("decelerationRate", &InputControl::decelerationRate)
        .Field("interval", &InputControl::interval)
        .Field("rangeAdd", &InputControl::rangeAdd)
        .Field("controlCamera", &InputControl::controlCamera)
        .Field("gameWorld", &InputControl::gameWorld)
        .Field("upBtn", &InputControl::upBtn)
        .Field("downBtn", &InputControl::downBtn);
}
