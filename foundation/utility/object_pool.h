// Pools of copies of one template: a copy is free (queued, parked by the owner) -> handed out -> free again
// after Recycle, or destroyed. The pools never switch copies on or off; they raise Builded (a new copy),
// Spawned (handed out) and Recycled (came back), and the owner decides. Copies are kept by handle, so a
// copy destroyed from outside is skipped, never touched.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

namespace detail {
// The scene object a pooled thing lives on.
inline engine::GameObject* PooledObject(engine::GameObject* go) {
    return go;
}
inline engine::GameObject* PooledObject(engine::Component* c) {
    return c ? c->gameObject() : nullptr;
}
}  // namespace detail

template <class T>
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool() = default;

    // Hands out a free copy (skipping ones destroyed meanwhile), or a new one.
    T* Spawn() {
        T* obj = nullptr;
        while (!freePool.empty() && !obj) {
            engine::Handle<T> h = freePool.front();
            freePool.pop_front();
            if (!Gone(h)) obj = h.get();
        }
        if (!obj) {
            obj = BuildGameObject();
            if (!obj) return nullptr;
            freePool.pop_back();
        }
        usedPool.insert(engine::Handle<T>(obj));
        Spawned.Invoke(obj);
        return obj;
    }

    // Takes a handed-out copy back; false (and logged) for anything this pool did not hand out.
    bool Recycle(T* obj) {
        auto it = obj ? usedPool.find(engine::Handle<T>(obj)) : usedPool.end();
        if (it == usedPool.end()) {
            engine::Debug::LogError((obj ? obj->name() : std::string("null")) + " not belong to pool!");
            return false;
        }
        usedPool.erase(it);
        freePool.emplace_back(obj);
        Recycled.Invoke(obj);
        return true;
    }

    // Destroys one handed-out copy and forgets it.
    void Destroy(T* obj, bool /*force*/ = false) {
        auto it = obj ? usedPool.find(engine::Handle<T>(obj)) : usedPool.end();
        if (it == usedPool.end()) return;
        usedPool.erase(it);
        engine::Object::Destroy(detail::PooledObject(obj));
    }

    // Destroys every free copy and, with force, every handed-out one. The template stays.
    void Destroy(bool force = false) {
        if (force) {
            for (const auto& h : usedPool) {
                if (T* o = h.get()) engine::Object::Destroy(detail::PooledObject(o));
            }
            usedPool.clear();
        }
        for (const auto& h : freePool) {
            if (T* o = h.get()) engine::Object::Destroy(detail::PooledObject(o));
        }
        freePool.clear();
    }

    bool HasTemplate() const { return created_; }
    size_t FreeCount() const { return freePool.size(); }
    size_t UsedCount() const { return usedPool.size(); }
    bool IsHandedOut(T* obj) const { return obj && usedPool.count(engine::Handle<T>(obj)) > 0; }

    engine::Event<T*> Spawned;
    engine::Event<T*> Recycled;
    engine::Event<T*> Builded;

protected:
    // Sets the way copies are made (once) and makes `count` of them.
    bool Create(const std::string& templateName, std::function<T*()> make, int count) {
        if (created_) {
            engine::Debug::LogError(templateName + " has already been created!");
            return false;
        }
        created_ = true;
        make_ = std::move(make);
        for (int i = 0; i < count; ++i)
            BuildGameObject();
        return true;
    }

private:
    static bool Gone(const engine::Handle<T>& h) {
        T* o = h.get();
        if (!o || o->IsPendingDestroy()) return true;
        engine::GameObject* go = detail::PooledObject(o);
        return !go || go->IsPendingDestroy();
    }

    // A new copy at the end of the free queue.
    T* BuildGameObject() {
        T* copy = make_ ? make_() : nullptr;
        if (!copy) return nullptr;
        freePool.emplace_back(copy);
        Builded.Invoke(copy);
        return copy;
    }

    bool created_ = false;
    std::function<T*()> make_;
    std::deque<engine::Handle<T>> freePool;
    std::unordered_set<engine::Handle<T>> usedPool;
};

}  // namespace game
