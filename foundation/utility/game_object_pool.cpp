/*
 * Gives the pool its template, a live object or a resource, by handing Create a function that
 * instantiates one copy per call.
 */
#include "foundation/utility/game_object_pool.h"

namespace game {

void GameObjectPool::CreatePool(engine::GameObject* prefab, int count) {
    if (!prefab) return;
    engine::Handle<engine::GameObject> source(prefab);
    // The handle is resolved on each call, so a template that is gone gives null instead of a
    // dangling pointer.
    auto make = [source]() -> engine::GameObject* {
        engine::GameObject* t = source.get();
        if (!t) return nullptr;
        return engine::Instantiate(*t, t->transform()->parent());
    };
    if (!HasTemplate()) template_ = prefab;
    Create(prefab->name(), make, count);
}

void GameObjectPool::CreatePool(const engine::Prefab* prefab, int count) {
    if (!prefab) return;
    engine::Handle<engine::Prefab> source(const_cast<engine::Prefab*>(prefab));
    auto make = [source]() -> engine::GameObject* {
        const engine::Prefab* p = source.get();
        return p ? engine::Instantiate(*p) : nullptr;
    };
    if (!HasTemplate()) resource_ = source;
    Create(prefab->root().name, make, count);
}

}  // namespace game
