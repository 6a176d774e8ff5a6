/*
 * Runs a cast as a small state machine: Play starts the first animation, then the skeleton's
 * completion and keyed-event callbacks, together with the timer in Update, carry it to Finish.
 * `isPlaying` gates the callbacks and the timer, and `stage_` tells Update whether a Sing cast is
 * in its loop. The callbacks capture this skill, so the entries carrying them stay in `tracks`
 * until RemoveHandlers detaches them.
 */
#include "world/skills/main_skill.h"

#include <fmt/format.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "world/battle/creature.h"
#include "world/presentation/rig_animation_tool.h"
#include "world/run/game_help.h"

namespace game {

void MainSkill::Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) {
    SkillBase::Init(cfg, asset, group);
    data = dynamic_cast<MainSkillData*>(asset);
    atk = -1;
    isPlaying = false;
    runningTime = 0;
}

bool MainSkill::IsReady() const {
    // Init leaves lastPlayTime alone, and it starts at 0, so a new skill with cd 5 first becomes
    // ready once game time passes 5.
    return !isPlaying && lastPlayTime + (Cfg ? Cfg->cd : 0) < engine::Time::time();
}

void MainSkill::Play(BaseObject* target) {
    if (!target) return;
    engine::Transform* r = target->Root();
    // The position is copied when the cast starts; the cast does not follow a target that moves
    // afterwards.
    Play(target, r ? r->position() : target->transform()->position());
}

void MainSkill::Play(BaseObject* target, engine::Vector3 point) {
    if (destroyed() || !IsReady()) return;
    // Must be set before StartCycle, which may call Finish at once; set afterwards, it would leave
    // a failed cast marked as playing.
    isPlaying = true;
    runningTime = 0;
    SelectObject = target;
    SelectPos = point;
    StartCycle();
}

// Unlike Finish, this leaves lastPlayTime as it was, so an interrupted cast starts no new
// cooldown.
void MainSkill::Stop() {
    isPlaying = false;
    RemoveHandlers();
}

void MainSkill::Release() {
    Stop();
}

const std::string& MainSkill::Name(size_t index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    const MainSkillData* d = data.get();
    return d && index < d->aniList.size() ? d->aniList[index] : none;
}

void MainSkill::StartCycle() {
    const MainSkillData* d = data.get();
    const AnimationType type = d ? d->aniType : AnimationType::General;
    bool started = false;
    switch (type) {
        case AnimationType::Continuous:
            started = PlayAnimation(Name(0), true, true, Stage::Single);
            break;
        case AnimationType::Sing:
            started = PlayAnimation(Name(0), false, false, Stage::WindUp);
            break;
        case AnimationType::General:
        default:
            started = PlayAnimation(Name(0), false, true, Stage::Single);
            break;
    }
    if (!started) {
        engine::Debug::LogWarning(fmt::format(
            "{}: its owner has no skeleton to play on; the cast ends at once", gameObject()->name()));
        Finish();
    }
}

bool MainSkill::PlayAnimation(const std::string& name, bool loop, bool hits, Stage stage) {
    BaseObject* o = owner.get();
    engine::SkeletonAnimation* skeleton = o ? o->Animation() : nullptr;
    if (!skeleton) return false;
    RigAnimationTool::PlayAnimation(skeleton, name, false, 1, kMix, false);
    engine::AnimationState* state = skeleton->state();
    engine::TrackEntryPtr entry = state ? state->GetCurrent(0) : nullptr;
    if (!entry) return false;
    entry->loop = loop;
    Track track{entry, 0, 0};
    track.complete = entry->AddComplete([this, stage](engine::TrackEntry& e) { OnEntryComplete(e, stage); });
    if (hits)
        track.event =
            entry->AddEvent([this](engine::TrackEntry&, const engine::SkeletonEvent&) { OnHitEvent(); });
    // A Sing cast gathers up to three entries here; older ones are kept so that RemoveHandlers can
    // still reach their callbacks.
    tracks.push_back(std::move(track));
    curAni = name;
    stage_ = stage;
    return true;
}

void MainSkill::OnEntryComplete(engine::TrackEntry& entry, Stage stage) {
    // This loop has to be over before PlayAnimation below adds to `tracks`, which could move the
    // elements.
    for (Track& t : tracks) {
        if (t.entry.get() == &entry && t.complete) {
            entry.RemoveComplete(t.complete);
            // Zero marks the token as spent, so RemoveHandlers does not remove it again; the event
            // token stays in place.
            t.complete = 0;
        }
    }
    if (!isPlaying) return;
    const MainSkillData* d = data.get();
    const AnimationType type = d ? d->aniType : AnimationType::General;
    if (type == AnimationType::General) {
        Finish();
    } else if (type == AnimationType::Sing) {
        if (stage == Stage::WindUp) {
            if (!PlayAnimation(Name(1), true, false, Stage::Loop)) Finish();
        } else if (stage == Stage::Release) {
            Finish();
        }
    }
}

void MainSkill::OnHitEvent() {
    if (!isPlaying) return;
    BaseObject* o = owner.get();
    auto* creature = dynamic_cast<Creature*>(o);
    // The object is moved first because both BoxSelect and CreateSub work from its position. The
    // shoot node is in drawn space and needs converting, while the owner's own position is used as
    // it is.
    if (engine::Transform* shootNode = creature ? creature->Shoot() : nullptr) {
        transform()->SetPosition(GameHelp::ConvertCoord2To3(shootNode->position()));
    } else if (o) {
        transform()->SetPosition(o->transform()->position());
    }
    const SkillData* a = Asset.get();
    if (a && a->type == EventType::Damage) {
        BoxSelect(tempSelect);
        Hit(tempSelect);
    } else {
        CreateSub();
    }
}

void MainSkill::Update() {
    if (destroyed() || !isPlaying) return;
    const MainSkillData* d = data.get();
    // Without data StartCycle falls back to General, which ends on its animation and needs no
    // timer.
    if (!d) return;
    if (d->aniType == AnimationType::Continuous) {
        runningTime += engine::Time::deltaTime();
        if (runningTime >= d->damageTime) Finish();
    } else if (d->aniType == AnimationType::Sing && stage_ == Stage::Loop) {
        runningTime += engine::Time::deltaTime();
        // Starting the release sets `stage_` to Release, so this branch runs once per cast. Only
        // loop time was counted, so a long wind-up does not shorten the singing.
        if (runningTime >= d->singTime && !PlayAnimation(Name(2), false, true, Stage::Release)) Finish();
    }
}

void MainSkill::Finish() {
    isPlaying = false;
    RemoveHandlers();
    lastPlayTime = engine::Time::time();
}

void MainSkill::RemoveHandlers() {
    for (Track& t : tracks) {
        if (!t.entry) continue;
        if (t.complete) t.entry->RemoveComplete(t.complete);
        if (t.event) t.entry->RemoveEvent(t.event);
    }
    tracks.clear();
}

}  // namespace game
