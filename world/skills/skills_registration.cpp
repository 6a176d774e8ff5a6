// The skills, their assets and projectiles as templates, scenes and assets know them. A derived kind
// needs its base registered first.
#include <charconv>
#include <string>

#include "engine/core/registry.h"
#include "world/skills/active_skill_handle.h"
#include "world/skills/buff_skill.h"
#include "world/skills/handle_skill.h"
#include "world/skills/main_skill.h"
#include "world/skills/skill_handle.h"
#include "world/skills/skill_manager.h"
#include "world/skills/skill_projectile.h"
#include "world/skills/sub_skill.h"

// Ties the names used in data to the enumerators, members and pointer handlers of the skill code,
// through one shared TypeRegistry. Enums come first, then asset types, skill components, the two
// handle components and the projectiles. A derived entry points to its parent with Base and lists
// just what it adds, so SkillData, SkillBase, SubSkill and SkillProjectile have to stay ahead of
// their children.
ENGINE_REGISTRATION(GameSkills) {
    using namespace game;
    auto& r = engine::TypeRegistry::Get();
    // The strings are independent of the C++ enumerators: renaming an enumerator leaves data
    // readable, while changing a string here breaks data that uses the old one.
    r.Enum<SelectTargets>("Skill.SelectTargets")
        .Value("Player", SelectTargets::Player)
        .Value("Friendly", SelectTargets::Friendly)
        .Value("Neutral", SelectTargets::Neutral)
        .Value("Hostile", SelectTargets::Hostile)
        .Value("RPG", SelectTargets::RPG);
    r.Enum<SelectShape>("Skill.SelectShape")
        .Value("Cube", SelectShape::Cube)
        .Value("Sphere", SelectShape::Sphere);
    r.Enum<EffectPos>("Skill.EffectPos").Value("Root", EffectPos::Root);
    // The value picks the projectile in SubSkill::InitProjectile: Line and LineDown both add a
    // LineProjectile, Follow a FollowProjectile, Arrow an Archery, and Static adds none.
    r.Enum<FlyMethod>("Skill.FlyMethod")
        .Value("Line", FlyMethod::Line)
        .Value("LineDown", FlyMethod::LineDown)
        .Value("Follow", FlyMethod::Follow)
        .Value("Arrow", FlyMethod::Arrow)
        .Value("Static", FlyMethod::Static);
    r.Enum<EventType>("Skill.EventType")
        .Value("Damage", EventType::Damage)
        .Value("SubSkill", EventType::SubSkill)
        .Value("SubLink", EventType::SubLink)
        .Value("MulArcher", EventType::MulArcher);
    r.Enum<AnimationType>("Skill.AnimationType")
        .Value("General", AnimationType::General)
        .Value("Continuous", AnimationType::Continuous)
        .Value("Sing", AnimationType::Sing);

    // Keys follow the spelling of the members, "shpe" and "autoDestory" included, and data has to
    // use exactly these. For a LightningChain, damageTime is its whole life and damageInterval the
    // pause between its hits; flyEnd makes a SubSkill hit once where its projectile finishes.
    r.AssetType<SkillData>("Skill.SkillData")
        .Field("info", &SkillData::info)
        .Field("range", &SkillData::range)
        .Field("targetGroup", &SkillData::targetGroup)
        .Field("damageInterval", &SkillData::damageInterval)
        .Field("damageTime", &SkillData::damageTime)
        .Field("useRepeatSelect", &SkillData::useRepeatSelect)
        .Field("obstructEnd", &SkillData::obstructEnd)
        .Field("flyEnd", &SkillData::flyEnd)
        .Field("flyMethod", &SkillData::flyMethod)
        .Field("hitEffect", &SkillData::hitEffect)
        .Field("hitSound", &SkillData::hitSound)
        .Field("hitEffectTime", &SkillData::hitEffectTime)
        .Field("shpe", &SkillData::shpe)
        .Field("autoDestory", &SkillData::autoDestory)
        .Field("type", &SkillData::type)
        .Field("subRes", &SkillData::subRes)
        .Field("subData", &SkillData::subData)
        .Field("subNum", &SkillData::subNum)
        .Field("angle", &SkillData::angle);
    // Keys such as range, targetGroup and type are reached through the SkillData base, so only the
    // additions of a main skill are listed.
    r.AssetType<MainSkillData>("Skill.MainSkillData")
        .Base<SkillData>()
        .Field("random", &MainSkillData::random)
        .Field("aniType", &MainSkillData::aniType)
        .Field("singTime", &MainSkillData::singTime)
        .Field("aniList", &MainSkillData::aniList);
    r.AssetType<BuffSkillData>("Skill.BuffSkillData")
        .Base<SkillData>()
        .Field("offset", &BuffSkillData::offset);

    // Base of the skill components below. Its keys are capitalised as the members are, so "Asset"
    // and "lastTime" differ in style.
    r.Component<SkillBase>("Skill.SkillBase")
        .Field("Asset", &SkillBase::Asset)
        .Field("Group", &SkillBase::Group)
        .Field("SelectObject", &SkillBase::SelectObject)
        .Field("SelectPos", &SkillBase::SelectPos)
        .Field("lastTime", &SkillBase::lastTime)
        .Field("time", &SkillBase::time);
    // The key is "Owner" although the member is owner; the other keys match their members letter
    // for letter.
    r.Component<MainSkill>("Skill.MainSkill")
        .Base<SkillBase>()
        .Field("Owner", &MainSkill::owner)
        .Field("atk", &MainSkill::atk)
        .Field("lastPlayTime", &MainSkill::lastPlayTime)
        .Field("runningTime", &MainSkill::runningTime)
        .Field("isPlaying", &MainSkill::isPlaying)
        .Field("curAni", &MainSkill::curAni);
    // Root and Atk are keys for the lower-case members root and atk. This entry must come before
    // LightningChain, which names SubSkill as its base.
    r.Component<SubSkill>("Skill.SubSkill")
        .Base<SkillBase>()
        .Field("Root", &SubSkill::root)
        .Field("Atk", &SubSkill::atk)
        .Field("projectile", &SubSkill::projectile);
    // LightningChain declares its own lastTime and time, which hide those of SkillBase. The
    // inherited keys are bound to the SkillBase members, so they do not reach the chain's own
    // timers.
    r.Component<LightningChain>("Skill.LightningChain")
        .Base<SubSkill>()
        .Field("end", &LightningChain::end)
        .Field("center", &LightningChain::center);
    r.Component<BuffSkill>("Skill.BuffSkill").Base<SkillBase>().Field("atk", &BuffSkill::atk);
    r.Component<HandleSkill>("Skill.HandleSkill")
        .Base<SkillBase>()
        .Field("Atk", &HandleSkill::atk)
        .Field("SoundInterval", &HandleSkill::soundInterval);
    // No fields of its own: data can set only what SkillBase registers.
    r.Component<RaySkill>("Skill.RaySkill").Base<SkillBase>();
    r.Component<SkillManager>("Skill.SkillManager");
    // Registered without the "Skill." prefix, as is ActiveSkillHandle below, so data must use the
    // bare name.
    r.Component<SkillHandle>("SkillHandle")
        .Field("skillID", &SkillHandle::skillID)
        .Field("offset", &SkillHandle::offset)
        .Field("threshold", &SkillHandle::threshold)
        .Field("soundInterval", &SkillHandle::soundInterval);

    using Item = ActiveSkillHandle::Item;
    // Item is a nested plain record, not a component, and its key carries the owner's name to keep
    // it apart from other items.
    r.Record<Item>("ActiveSkillHandle.Item")
        .Field("id", &Item::id)
        .Field("lockObj", &Item::lockObj)
        .Field("lockLv", &Item::lockLv)
        .Field("unlockObj", &Item::unlockObj)
        .Field("gold", &Item::gold)
        .Field("goldNode", &Item::goldNode)
        .Field("num", &Item::num)
        .Field("btn", &Item::btn)
        .Field("icon", &Item::icon)
        .Field("slider", &Item::slider)
        .Field("sliderText", &Item::sliderText)
        .Field("describe", &Item::describe)
        .Field("pos", &Item::pos);
    // A slot index from template text; anything else is no slot.
    auto slotOf = [](const std::vector<std::string>& a) {
        // The result when nothing can be parsed; from_chars leaves v untouched on failure.
        int v = -1;
        // The empty check must come first, as a[0] needs an element. from_chars takes an explicit
        // end, skips no leading blanks and ignores the locale: "12" gives 12, while "" and "x"
        // give -1. The number is not compared with the count of items here, so the handlers
        // receive it as parsed.
        if (!a.empty() && std::from_chars(a[0].data(), a[0].data() + a[0].size(), v).ec != std::errc())
            v = -1;
        return v;
    };
    // Both handlers take their arguments as text and convert the first one with slotOf. The lambda
    // is captured by value because it is a local of this function, and a reference would dangle in
    // any callable kept after registration.
    r.Component<ActiveSkillHandle>("ActiveSkillHandle")
        .Field("tip", &ActiveSkillHandle::tip)
        .Field("textInfo", &ActiveSkillHandle::textInfo)
        .Field("tipName", &ActiveSkillHandle::tipName)
        .Field("tipIcon", &ActiveSkillHandle::tipIcon)
        .Field("pressTime", &ActiveSkillHandle::pressTime)
        .Field("items", &ActiveSkillHandle::items)
        .Method(
            "OnPointerDown", 1,
            [slotOf](ActiveSkillHandle& h, const std::vector<std::string>& a) { h.OnPointerDown(slotOf(a)); })
        .Method("OnPointerUp", 1, [slotOf](ActiveSkillHandle& h, const std::vector<std::string>& a) {
            // Goes through the same conversion as the press, so equal text yields the same slot
            // for down and up.
            h.OnPointerUp(slotOf(a));
        });

    // Shared base of the three flight kinds below; speed, ground and destroyProjectileOnHit are
    // bound once here and inherited by them.
    r.Component<SkillProjectile>("Skill.SkillProjectile")
        .Field("Owner", &SkillProjectile::owner)
        .Field("destroyProjectileOnHit", &SkillProjectile::destroyProjectileOnHit)
        .Field("speed", &SkillProjectile::speed)
        .Field("ground", &SkillProjectile::ground);
    // Serves two fly methods; LineDown differs only in where InitProjectile places the object
    // before the flight.
    r.Component<LineProjectile>("Skill.LineProjectile")
        .Base<SkillProjectile>()
        .Field("distance", &LineProjectile::distance)
        .Field("info", &LineProjectile::info)
        .Field("curDis", &LineProjectile::curDis);
    r.Component<FollowProjectile>("Skill.FollowProjectile")
        .Base<SkillProjectile>()
        .Field("up", &FollowProjectile::up)
        .Field("factor", &FollowProjectile::factor);
    // The kind that InitProjectile adds for FlyMethod::Arrow.
    r.Component<Archery>("Skill.Archery")
        .Base<SkillProjectile>()
        .Field("g", &Archery::g)
        .Field("spdh", &Archery::spdh)
        .Field("spdv", &Archery::spdv);
}
