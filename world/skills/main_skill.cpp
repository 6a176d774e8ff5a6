#include "world/skills/main_skill.h"

#include <algorithm>
#include <array>
#include <span>

#include "data/tables/config_records.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "world/battle/creature.h"
#include "world/presentation/rig_animation_tool.h"
#include "world/run/game_help.h"
#include "world/skills/skill_manager.h"

namespace game {

namespace {
std::array<engine::Collider*, MainSkill::kSelectCount> selectResults{};
}

void MainSkill::Init(const SkillConfig* cfg, const MainSkillData* asset, ObjectGroup group) {
    Cfg = cfg;
    data = asset;
    Group = group;
    atk = -1;
    isPlaying = false;
}

int MainSkill::Atk() const {
    if (atk != -1) return atk;
    return Cfg ? Cfg->atk : 0;
}

float MainSkill::Distance() const {
    return Cfg ? Cfg->distance : 0;
}

bool MainSkill::IsReady() const {
    const float cd = Cfg ? Cfg->cd : 0;
    return !isPlaying && lastPlayTime + cd < engine::Time::time();
}

void MainSkill::Play(BaseObject* target) {
    if (!target) return;
    const engine::Transform* root = target->Root();
    Play(target, root ? root->position() : target->transform()->position());
}

void MainSkill::Play(BaseObject* target, engine::Vector3 point) {
    if (!IsReady()) return;
    auto* caster = dynamic_cast<Creature*>(owner.get());
    engine::SkeletonAnimation* skeleton = caster ? caster->Animation() : nullptr;
    if (!skeleton) return;
    isPlaying = true;
    SelectObject = target;
    SelectPos = point;
    const std::string name = data && !data->aniList.empty() ? data->aniList.front() : "attack";
    RigAnimationTool::PlayAnimation(skeleton, name, false, 1, 0.2f, false);
    engine::TrackEntryPtr entry = skeleton->state() ? skeleton->state()->GetCurrent(0) : nullptr;
    if (!entry) {
        Finish();
        return;
    }
    curAni = name;
    engine::Handle<MainSkill> self(this);
    const int onEvent = entry->AddEvent([self](engine::TrackEntry&, const engine::SkeletonEvent&) {
        if (MainSkill* s = self.get()) s->OnHit();
    });
    const int onComplete = entry->AddComplete([self](engine::TrackEntry&) {
        if (MainSkill* s = self.get()) s->Finish();
    });
    tracks.push_back({entry, {onEvent, onComplete}});
}

int MainSkill::GetMask() const {
    const int targets = data ? data->targetGroup : static_cast<int>(SelectTargets::Hostile);
    const bool hostile = targets == static_cast<int>(SelectTargets::Hostile);
    const bool friendly = targets == static_cast<int>(SelectTargets::Friendly);
    const bool castleSide = Group == ObjectGroup::Battlefiled || Group == ObjectGroup::Hero;
    const int monsters = LayerMaskOf(ObjectGroup::Monster);
    const int defenders = LayerMaskOf(ObjectGroup::Battlefiled) | LayerMaskOf(ObjectGroup::Hero);
    if (Group != ObjectGroup::Monster && !castleSide) return 0;
    if (hostile) return castleSide ? monsters : defenders;
    if (friendly) return castleSide ? defenders : monsters;
    return 0;
}

void MainSkill::OnHit() {
    auto* caster = dynamic_cast<Creature*>(owner.get());
    if (caster && caster->Shoot())
        transform()->SetPosition(GameHelp::ConvertCoord2To3(caster->Shoot()->position()));
    const int atkNow = Atk();
    if (data && data->type != static_cast<int>(SkillEventType::Damage)) {
        if (BaseObject* target = SelectObject.get(); target && target->CanBeAttacked())
            target->OnInjured(atkNow);
        return;
    }
    const engine::Vector3 range = data ? data->range : engine::Vector3{1, 1, 1};
    const int found = engine::Physics::OverlapBoxNonAlloc(transform()->position(), range,
                                                          std::span(selectResults), GetMask());
    const int wanted = Cfg ? Cfg->num : 0;
    // Targets are taken first, then hit, so a death during the hits changes nothing in the walk.
    std::array<engine::Handle<BaseObject>, kSelectCount> taken;
    int n = 0;
    for (int i = 0; i < found && n < wanted; ++i) {
        BaseObject* candidate = BaseObject::OwnerOf(selectResults[static_cast<size_t>(i)]);
        if (candidate && candidate->CanBeAttacked()) taken[static_cast<size_t>(n++)] = candidate;
    }
    for (int i = 0; i < n; ++i)
        if (BaseObject* t = taken[static_cast<size_t>(i)].get()) t->OnInjured(atkNow);
}

void MainSkill::RemoveHandlers() {
    for (auto& [entry, tokens] : tracks) {
        entry->RemoveEvent(tokens.first);
        entry->RemoveComplete(tokens.second);
    }
    tracks.clear();
}

void MainSkill::Finish() {
    isPlaying = false;
    RemoveHandlers();
    lastPlayTime = engine::Time::time();
}

void MainSkill::Stop() {
    isPlaying = false;
    RemoveHandlers();
}

void MainSkill::OnDestroy() {
    Stop();
}

}  // namespace game
