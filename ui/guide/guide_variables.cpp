/*
 * Keeps a pooled monster reference tied to one spawn, and registers the camera and monster
 * variable types for tree data.
 */
#include "ui/guide/guide_variables.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "world/battle/monster.h"

namespace game {

MonsterRef::MonsterRef(Monster* monster) : monster_(monster), spawn_(monster ? monster->SpawnCount() : 0) {}

Monster* MonsterRef::get() const {
    Monster* m = monster_.get();
    // The null test must come first, as the other two read the monster.
    if (!m || m->SpawnCount() != spawn_ || !m->gameObject()->activeInHierarchy()) return nullptr;
    return m;
}

Monster* MonsterRef::stored() const {
    return monster_.get();
}

}  // namespace game

namespace engine {

void FieldCodec<game::MonsterRef>::Read(game::MonsterRef& out, const Json& v, ReadContext& ctx) {
    Handle<game::Monster> monster;
    FieldCodec<Handle<game::Monster>>::Read(monster, v, ctx);
    // The constructor records the spawn count at load time, so a later respawn makes the loaded
    // reference read null.
    out = game::MonsterRef(monster.get());
}

Json FieldCodec<game::MonsterRef>::Write(const game::MonsterRef& v, WriteContext& ctx) {
    // Uses stored(), since get() would lose a monster that is merely switched off.
    return FieldCodec<Handle<game::Monster>>::Write(Handle<game::Monster>(v.stored()), ctx);
}

}  // namespace engine

ENGINE_REGISTRATION(GuideVariables) {
    engine::bt::RegisterVariableType<engine::Handle<engine::Camera>>("SharedCamera");
    engine::bt::RegisterVariableType<game::MonsterRef>("SharedMonster");
}
