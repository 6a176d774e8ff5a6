// The fighting objects and their buff list as templates and scenes know them.
#include "engine/anim/skeleton_animation.h"
#include "engine/core/registry.h"
#include "engine/render/renderer.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature.h"
#include "world/battle/entity_component.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/hit_effect.h"

ENGINE_REGISTRATION(GameBattle) {
    using namespace game;
    auto& r = engine::TypeRegistry::Get();
    // The strings are separate from the enumerators: renaming one leaves the other as it is,
    // "Battlefiled" included.
    r.Enum<ObjectGroup>("ObjectGroup")
        .Value("Battlefiled", ObjectGroup::Battlefiled)
        .Value("Hero", ObjectGroup::Hero)
        .Value("Monster", ObjectGroup::Monster);
    r.Component<EntityComponent>("EntityComponent")
        .Field("viewTransform", &EntityComponent::viewTransform)
        .Field("BodyPosition", &EntityComponent::BodyPosition);
    r.Component<BuffControl>("BuffControl");
    // A collider or buffControl given through these fields is kept, as BaseObject::Init fills in
    // empty handles only.
    r.Component<BaseObject>("BaseObject")
        .Field("EntityCom", &BaseObject::EntityCom)
        .Field("maxHp", &BaseObject::maxHp)
        .Field("hp", &BaseObject::hp)
        .Field("speed", &BaseObject::speed)
        .Field("buffControl", &BaseObject::buffControl)
        .Field("collider", &BaseObject::collider);
    // Nodes, skeleton and renderer set here win over the lookups in Creature::Init, while
    // IsDestroy is reset there. Injured and the spawn count are not registered.
    r.Component<Creature>("Creature")
        .Base<BaseObject>()
        .Field("IsDestroy", &Creature::IsDestroy)
        .Field("FightRange", &Creature::FightRange)
        .Field("hitEffect", &Creature::hitEffect)
        .Field("hud", &Creature::hud)
        .Field("hit", &Creature::hit)
        .Field("shoot", &Creature::shoot)
        .Field("ani", &Creature::ani)
        .Field("renderer", &Creature::renderer);
    // castleRoot and background are handles that battlefield.cpp reads but does not assign, so
    // their values have to come from outside it. UpgradeCastle overwrites castle, heroPos,
    // shakeEffect and hit, and LoadSaved the level, so values given here for those last until
    // set-up.
    r.Component<Battlefield>("Battlefield")
        .Base<BaseObject>()
        .Field("castleRoot", &Battlefield::castleRoot)
        .Field("background", &Battlefield::background)
        .Field("heroPos", &Battlefield::heroPos)
        .Field("castle", &Battlefield::castle)
        .Field("shakeEffect", &Battlefield::shakeEffect)
        .Field("hit", &Battlefield::hit)
        .Field("timerID", &Battlefield::timerID)
        .Field("battlefieldLevel", &Battlefield::battlefieldLevel);
}
