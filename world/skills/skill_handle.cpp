/*
 * Turns the pointer's path over the receiver into hits of one swipe skill. Pointer events set
 * state or stop the skill, except a drag event, which tests its own position; once a frame Sample
 * walks from lastPos to the current pointer and hands the points to HitTest. Pointer enter has to
 * come first, because it sets the pointer id and the start position that Sample reads. Testing and
 * stopping both go through GetSkill, which makes the skill on demand and refreshes its attack.
 */
#include "world/skills/skill_handle.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "services/analytics/analytics.h"
#include "world/skills/skill_manager.h"

namespace game {

HandleSkill* SkillHandle::GetSkill() {
    HandleSkill* s = skill.get();
    if (!s) {
        // A row or asset that failed once fails again: the factory (which logs) is asked once an id.
        if (failedId_ == skillID) return nullptr;
        s = SkillManager::Instance()->CreateHandleSkill(skillID);
        skill = s;
        if (!s) {
            failedId_ = skillID;
            engine::Debug::LogError(
                fmt::format("SkillHandle: no swipe skill {}; swipes do nothing", skillID));
            return nullptr;
        }
        s->SetSoundInterval(soundInterval);
    }
    // Worked out at every call because PassLevel can change level at any time. A level of 50000
    // with an atk of 50000 gives 2500000000, past INT_MAX, so 2147483647 is set.
    const int64_t atk = static_cast<int64_t>(level) * (s->Cfg ? s->Cfg->atk : 0);
    s->SetAtk(static_cast<int>(std::clamp<int64_t>(atk, INT_MIN, INT_MAX)));
    return s;
}

void SkillHandle::HitTest(engine::Vector2 screen) {
    HandleSkill* s = GetSkill();
    if (!s) return;
    lastTested_ = screen;
    if (flag) {
        flag = false;
        Analytics::IdleDefenseEvent(Analytics::EventType::game_slide_kill);
    }
    const engine::Camera* cam = MainCamera();
    const engine::Vector3 world =
        cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3{screen.x, screen.y, 0};
    s->Hit(world);
    if (onHit) onHit();
}

void SkillHandle::OnPointerDown(engine::PointerEventData& /*e*/) {
    flag = true;
    if (HandleSkill* s = GetSkill()) s->Stop();
}

void SkillHandle::OnPointerEnter(engine::PointerEventData& e) {
    isDrag = 1;
    pointerId_ = e.pointerId;
    lastPos = e.position;
    lastTime = 0;
}

void SkillHandle::OnPointerExit(engine::PointerEventData& e) {
    // -1 keeps Sample running for one more frame, so the stretch from lastPos to the exit is still
    // tested; Sample then sets 0.
    isDrag = -1;
    OnEndDrag(e);
}

void SkillHandle::OnBeginDrag(engine::PointerEventData& /*e*/) {
    lastTime = 0;
}

void SkillHandle::OnDrag(engine::PointerEventData& e) {
    HitTest(e.position);
}

void SkillHandle::OnEndDrag(engine::PointerEventData& /*e*/) {
    if (HandleSkill* s = GetSkill()) s->Stop();
}

const engine::Camera* SkillHandle::MainCamera() {
    const engine::Camera* c = camera_.get();
    if (!c || !c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera")) {
        camera_ = engine::Camera::main();
        c = camera_.get();
    }
    return c;
}

void SkillHandle::Update() {
    Sample();
}

void SkillHandle::Sample() {
    if (isDrag != 1 && isDrag != -1) return;
    const engine::Vector2 pointer = engine::EventSystem::Get().PointerPosition(pointerId_);
    const engine::Vector2 way = pointer - lastPos;
    const float d = way.magnitude();
    if (d > 0) {
        // With threshold 10, a move of 400 pixels gives step 40 and ten points; a move of 35 gives
        // step 10 and points at 10, 20, 30 and, clamped, 35. The d > 0 test above keeps the
        // division below defined.
        const float step = std::max(d / static_cast<float>(kMaxPoints), static_cast<float>(threshold));
        for (int k = 1; k <= kMaxPoints; ++k) {
            const float f = std::min(step * static_cast<float>(k) / d, 1.0f);
            HitTest(lastPos + way * f);
            if (f >= 1) break;
        }
    }
    if (isDrag == -1) isDrag = 0;
    lastPos = pointer;
}

void SkillHandle::OnEnable() {
    // PassLevel is only heard while enabled, so a stage passed in the meantime is caught up here.
    level = PlayerData::Instance().GetCheckpoint();
    MsgCenter::Instance().RegisterObserver(MsgType::PassLevel,
                                           EventListenerDelegate(this, &SkillHandle::PassLevel), 0);
}

void SkillHandle::OnDisable() {
    MsgCenter::Instance().RemoveObserver(MsgType::PassLevel,
                                         EventListenerDelegate(this, &SkillHandle::PassLevel));
}

void SkillHandle::OnDestroy() {
    // The skill is a root object outside the manager's registry, so SkillManager::Clear does not
    // reach it. The handle is read directly because GetSkill could make a new skill during
    // teardown.
    if (HandleSkill* s = skill.get()) engine::Object::Destroy(s->gameObject());
}

void SkillHandle::PassLevel(MsgType /*type*/, const MsgArgs& /*args*/) {
    level = PlayerData::Instance().GetCheckpoint();
}

}  // namespace game
