// A pool of copies of one template scene object: a live object (copies go under its parent) or a template
// resource (copies go to the scene root; the owner moves them).
#pragma once

#include "engine/resources/prefab.h"
#include "foundation/utility/object_pool.h"

namespace game {

class GameObjectPool : public ObjectPool<engine::GameObject> {
public:
    void CreatePool(engine::GameObject* prefab, int count = 0);
    void CreatePool(const engine::Prefab* prefab, int count = 0);

    // The live template, when the pool was made from one.
    engine::GameObject* Template() const { return template_.get(); }
    const engine::Prefab* TemplateResource() const { return resource_.get(); }

private:
    engine::Handle<engine::GameObject> template_;
    engine::Handle<engine::Prefab> resource_;
};

}  // namespace game
