/*
 * Runs spawned skills: a SubSkill that may carry a projectile, and a LightningChain that hits and
 * links several targets. Init prepares the base, places the root effect and attaches the
 * projectile, whose finish callback leads to an optional hit and then Complete. The chain replaces
 * the per-frame step with its own timer, hit round and link drawing. Release gives the root back
 * to ResourcesBuilder, so whatever was added for one cast has to be gone by then.
 */
#include "world/skills/sub_skill.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "foundation/utility/resources_builder.h"
#include "world/run/game_help.h"
#include "world/skills/skill_projectile.h"

namespace game {

// Set root before this call, since it is placed only here; with an empty handle the skill runs
// without a root effect. InitProjectile goes last because it reads the asset and the selected
// target.
void SubSkill::Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) {
    SkillBase::Init(cfg, asset, group);
    if (engine::GameObject* r = root.get())
        r->transform()->SetPosition(GameHelp::ConvertCoord3To2(transform()->position()));
    InitProjectile();
}

void SubSkill::InitProjectile() {
    const SkillData* a = Asset.get();
    if (!a) return;
    SkillProjectile* p = nullptr;
    switch (a->flyMethod) {
        case FlyMethod::Line:
            p = gameObject()->AddComponent<LineProjectile>();
            break;
        // Starts above the target, or above SelectPos if there is none: a target at (1, 2, 3) puts
        // the object at (1, 7, 3).
        case FlyMethod::LineDown: {
            const BaseObject* target = SelectObject.get();
            const engine::Vector3 below = target ? target->transform()->position() : SelectPos;
            transform()->SetPosition(below + engine::Vector3{0, kLineDownHeight, 0});
            p = gameObject()->AddComponent<LineProjectile>();
            break;
        }
        case FlyMethod::Follow:
            p = gameObject()->AddComponent<FollowProjectile>();
            break;
        case FlyMethod::Arrow:
            p = gameObject()->AddComponent<Archery>();
            break;
        case FlyMethod::Static:
        default:
            break;
    }
    // Stored even when null, so a handle from an earlier Init does not survive a Static one.
    projectile = p;
    if (!p) return;
    p->Init(this);
    p->SetEnabled(true);
    // Captures a raw this; the projectile is a component on the same game object as the skill.
    p->FinishCallback = [this](SkillProjectile* finished) { OnProjectileComplete(finished); };
}

void SubSkill::OnProjectileComplete(SkillProjectile* /*finished*/) {
    if (destroyed()) return;
    if (const SkillData* a = Asset.get(); a && a->flyEnd) {
        BoxSelect(tempSelect);
        Hit(tempSelect);
    }
    // Asked again because the hit above may have ended this skill.
    if (!destroyed()) Complete();
}

void SubSkill::Complete() {
    SkillBase::Complete();
    if (SkillProjectile* p = projectile.get()) p->SetEnabled(false);
}

// Clearing the handle makes a second call harmless to a root that has already been handed back.
void SubSkill::Release() {
    if (engine::GameObject* r = root.get()) ResourcesBuilder::Instance()->Recycle(r);
    root = nullptr;
}

void LightningChain::Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) {
    SubSkill::Init(cfg, asset, group);
    lastTime = 0;
    // Zero without an asset, which leaves Update idle.
    time = asset ? asset->damageTime : 0;
    engine::GameObject* r = root.get();
    engine::Transform* beam = r ? r->transform()->Find("Lighting") : nullptr;
    engine::Transform* glow = transform()->Find("Glow");
    // The chain's own child wins; the root effect is only the fallback.
    if (!glow && r) glow = r->transform()->Find("Glow");
    center = beam ? beam->gameObject() : nullptr;
    end = glow ? glow->gameObject() : nullptr;
    // The templates are cloned for each link; they do not show themselves.
    if (auto* c = center.get()) c->SetActive(false);
    if (auto* e = end.get()) e->SetActive(false);
    // The flag sits on the asset, so later chains using it stay quiet. If both templates are
    // missing, the message names "Lighting".
    if ((!beam || !glow) && asset && !asset->reportedChain) {
        asset->reportedChain = true;
        engine::Debug::LogWarning(fmt::format("Chain \"{}\": its effect \"{}\" has no {}; {}", asset->path(),
                                              asset ? asset->subRes : std::string(),
                                              beam ? "\"Glow\"" : "\"Lighting\"",
                                              beam ? "beams only" : "no beams"));
    }
}

// Order matters: time is reduced first, then come hits and links, so the frame that uses up the
// time still hits if due and draws before completing.
void LightningChain::Update() {
    if (destroyed() || time < 0.0001f) return;
    time -= engine::Time::deltaTime();
    const float now = engine::Time::time();
    if (lastTime < now) {
        // With an interval of 0.5, a hit at 2.0 sets 2.5, and the next falls on the first frame
        // later than that. Starting from 0 makes the first round come at once.
        lastTime = now + (Asset ? Asset->damageInterval : 0);
        BoxSelect(select);
        for (size_t i = 0; i < record.size(); ++i) {
            if (BaseObject* target = record[i].get()) HitObject(target);
        }
    }
    // Rebuilt each frame because these are raw pointers, while record holds handles that turn null
    // when a target is gone. With three caught and one no longer attackable, two links remain and
    // the chain passes over the missing one.
    points.clear();
    points.push_back(transform());
    for (const auto& h : record) {
        const BaseObject* target = h.get();
        if (!target || !target->CanBeAttacked()) continue;
        if (engine::Transform* node = target->AttackedNode()) points.push_back(node);
    }
    DrawLinks();
    if (time <= 0 && !destroyed()) Complete();
}

engine::GameObject* LightningChain::Clone(const engine::Handle<engine::GameObject>& original) {
    engine::GameObject* o = original.get();
    if (!o) return nullptr;
    return engine::Instantiate(*o, o->transform()->parent(), true);
}

void LightningChain::DrawLinks() {
    // The empty check keeps the unsigned subtraction from wrapping. Three points give two links.
    const size_t n = points.empty() ? 0 : points.size() - 1;
    // Links only grow and are reused: after four, a frame needing two hides the last two. A
    // missing template still adds an entry, with a null handle, so the loop ends.
    while (links.size() < n)
        links.push_back({Clone(end), Clone(center)});
    for (size_t i = 0; i < links.size(); ++i) {
        engine::GameObject* glow = links[i].end.get();
        engine::GameObject* beam = links[i].center.get();
        if (i >= n) {
            if (glow) glow->SetActive(false);
            if (beam) beam->SetActive(false);
            continue;
        }
        const engine::Vector3 a = GameHelp::ConvertCoord3To2(points[i]->position());
        const engine::Vector3 b = GameHelp::ConvertCoord3To2(points[i + 1]->position());
        const engine::Vector3 d = b - a;
        const float length = d.magnitude();
        if (beam) {
            // For a from (0, 0) to b (3, 4), x scale becomes 5, the centre (1.5, 2) and the turn
            // about 53 degrees. Only x is replaced, so the template's thickness stays.
            if (length > kMinBeam) {
                engine::Transform* t = beam->transform();
                const engine::Vector3 s = t->localScale();
                t->SetLocalScale({length, s.y, s.z});
                t->SetPosition((a + b) * 0.5f);
                const float degrees = std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
                t->SetRotation(engine::Quaternion::AngleAxis(degrees, {0, 0, 1}));
                beam->SetActive(true);
            } else {
                beam->SetActive(false);
            }
        }
        if (glow) {
            glow->transform()->SetPosition(b);
            glow->SetActive(true);
        }
    }
}

// Clones share their template's parent, which may lie under the root, so they are destroyed before
// the base recycles it.
void LightningChain::Release() {
    for (const Link& link : links) {
        if (engine::GameObject* g = link.end.get()) engine::Object::Destroy(g);
        if (engine::GameObject* c = link.center.get()) engine::Object::Destroy(c);
    }
    links.clear();
    SubSkill::Release();
}

}  // namespace game
