// A pool of copies of one template component, each with its own copy of the component's object (made
// under the template's parent).
#pragma once

#include "engine/resources/prefab.h"
#include "foundation/utility/object_pool.h"

namespace game {

template <class T>
class ComponentPool : public ObjectPool<T> {
public:
    void CreatePool(T* prefab, int count = 0) {
        if (!prefab) return;
        engine::Handle<T> source(prefab);
        auto make = [source]() -> T* {
            T* t = source.get();
            if (!t) return nullptr;
            return engine::Instantiate(*t, t->transform()->parent());
        };
        if (!this->HasTemplate()) template_ = source;
        this->Create(prefab->gameObject()->name(), make, count);
    }

    T* Template() const { return template_.get(); }

private:
    engine::Handle<T> template_;
};

}  // namespace game
