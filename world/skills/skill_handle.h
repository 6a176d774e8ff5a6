// The swipe component on a full-screen receiver over the battle strip: it turns the finger's path into
// hit tests of the swipe skill.
//
// GetSkill makes the swipe skill once (CreateHandleSkill(skillID), SoundInterval = soundInterval) and
// holds it by a weak handle, making it again when it is gone; at every call its Atk = the stage x the
// row's atk (in 64 bits, saturated). Without a skill nothing is tested (logged once).
// A press: `flag` set, the skill's Stop. Enter: isDrag 1, lastPos = the pointer position. Exit: isDrag
// -1 (one more sampled frame), then as a drag end (Stop). A drag event tests its own position.
// A hit test at a screen point p: the first after a press reports "game_slide_kill"; p goes to the main
// camera's ScreenToWorldPoint and the skill's Hit there; then OnHit.
// Each frame while isDrag is 1 or -1: with the pointer (EventSystem::PointerPosition of the pointer that
// entered) D pixels from lastPos, step = max(D / 10, threshold); the points at step x k / D of the segment
// (clamped to 1), stopping at the end and after 10. So a fast swipe is sampled at no more than 10 points,
// at least threshold apart, ending at the pointer.
// The stage: the saved checkpoint when enabled and at each PassLevel (observed at priority 0 while
// enabled).
#pragma once

#include <functional>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "foundation/messaging/msg_center.h"
#include "world/skills/handle_skill.h"

namespace game {

class SkillHandle : public engine::Component,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler,
                    public engine::IPointerDownHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    static constexpr int kMaxPoints = 10;

    std::function<void()> onHit;
    int skillID = 0;
    float offset = 0;  // not used
    int threshold = 10;
    float soundInterval = 0.2f;
    engine::Handle<engine::Component> trailRenderer;  // not used
    engine::Handle<HandleSkill> skill;
    int level = 0;
    engine::Vector2 lastPos;
    int isDrag = 0;
    bool flag = false;
    float lastTime = 0;

    const std::function<void()>& OnHit() const { return onHit; }
    void SetOnHit(std::function<void()> action) { onHit = std::move(action); }
    HandleSkill* GetSkill();
    // One hit test at a screen point.
    void HitTest(engine::Vector2 screen);
    // The screen point of the last hit test (what OnHit follows).
    engine::Vector2 lastTested() const { return lastTested_; }

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    // The per-frame sampling of the finger's path (what Update runs).
    void Sample();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PassLevel(MsgType type, const MsgArgs& args);
    // The main camera, kept while it stays the enabled "MainCamera" (looking it up walks the scene).
    const engine::Camera* MainCamera();

    int pointerId_ = -1;
    engine::Vector2 lastTested_;
    engine::Handle<engine::Camera> camera_;
    int failedId_ = 0;  // the skill id whose swipe skill could not be made (0: none)
};

}  // namespace game
