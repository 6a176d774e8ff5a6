// The game's shared-variable types for the tutorial's trees: a camera and a monster.
//
// SharedCamera holds a camera handle. SharedMonster holds a MonsterRef: the monster weakly, with the spawn
// it was taken from. Monsters come from pools, so a kept monster can be handed out again as another one;
// the reference reads null once its monster is destroyed, switched off, or spawned again since it was
// stored. Both wrap a plain value (a Camera* or a Monster*), and in tree data both are "SharedCamera" and
// "SharedMonster" variables (a value of null or a template reference).
#pragma once

#include "engine/bt/variable.h"
#include "engine/core/camera.h"
#include "engine/core/object.h"

namespace game {

class Monster;

class MonsterRef {
public:
    MonsterRef() = default;
    MonsterRef(Monster* monster);  // NOLINT(google-explicit-constructor): a plain monster wraps

    // The monster while it is the same spawn and on screen; null otherwise.
    Monster* get() const;
    explicit operator bool() const { return get() != nullptr; }
    // The stored monster whatever became of it (for saving the tree as data).
    Monster* stored() const;
    int spawn() const { return spawn_; }

private:
    engine::Handle<Monster> monster_;
    int spawn_ = 0;
};

using SharedCamera = engine::bt::Shared<engine::Handle<engine::Camera>>;
using SharedMonster = engine::bt::Shared<MonsterRef>;

}  // namespace game

namespace engine {

template <>
struct FieldCodec<game::MonsterRef> {
    static const char* Name() { return "monster"; }
    static void Read(game::MonsterRef& out, const Json& v, ReadContext& ctx);
    static Json Write(const game::MonsterRef& v, WriteContext& ctx);
};

}  // namespace engine
