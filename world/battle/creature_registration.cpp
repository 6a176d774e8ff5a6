// The registry, the monsters and the heroes as templates and scenes know them.
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "world/battle/creature_manager.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"

// The quoted names are what templates and scenes refer to, independent of the C++ names; changing
// one breaks the match with data that uses it.
ENGINE_REGISTRATION(GameCreatures) {
    using namespace game;
    auto& r = engine::TypeRegistry::Get();
    r.Component<Monster>("Monster")
        .Base<Creature>()
        .Field("exp", &Monster::exp)
        .Field("lastTime", &Monster::lastTime);
    r.Component<Boss>("Boss").Base<Monster>().Field("audio", &Boss::audio);
    r.Component<Hero>("Hero").Base<Creature>().Field("id", &Hero::id).Field("type", &Hero::type);
    // Only the placement settings are registered. Wave progress and counts are run-time state,
    // which Init, Play and Update maintain.
    r.Component<CreatureManager>("CreatureManager")
        .Field("startPoint", &CreatureManager::startPoint)
        .Field("spacing", &CreatureManager::spacing)
        .Field("fightRange", &CreatureManager::fightRange);
}
