/*
 * Hands out instances by resource path, either at once or through a queue worked off in Update.
 * Both ways end in GetGameObject, which makes the path's pool if needed, spawns from it and
 * records which pool the instance came from. Recycle and Destroy use that record to return the
 * object to the right pool. The queue is a list for order plus an id index for cancelling, and the
 * two are changed together.
 */
#include "foundation/utility/resources_builder.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "foundation/utility/util.h"

namespace game {

GameObjectPool* ResourcesBuilder::FindPool(std::string_view path) const {
    auto it = pools.find(path);
    return it == pools.end() ? nullptr : it->second.get();
}

GameObjectPool* ResourcesBuilder::CreatePool(std::string_view path, int count,
                                             engine::Transform* parent_transfrom) {
    // For a path that already has a pool, count and parent have no effect.
    if (GameObjectPool* existing = FindPool(path)) return existing;
    // Paths come from table rows: one that could leave the assets folder is refused outright.
    if (!engine::Resources::IsSafePath(path)) {
        engine::Debug::LogError(fmt::format(
            "ResourcesBuilder: refused resource path \"{}\" (absolute, or containing \"..\")", path));
        return nullptr;
    }
    const auto* prefab = engine::Resources::Load<engine::Prefab>(path);
    if (!prefab) {
        engine::Debug::LogError(std::string(path) + " 资源不存在!");
        return nullptr;
    }
    auto* root = engine::GameObject::Create(std::string(path));
    if (parent_transfrom) {
        root->transform()->SetParent(parent_transfrom, false);
        root->transform()->SetLocalPosition(engine::Vector3::zero());
        root->transform()->SetLocalScale(engine::Vector3::one());
    } else {
        root->transform()->SetParent(transform(), true);
    }
    auto pool = std::make_unique<GameObjectPool>();
    // The recorder and callers keep this raw pointer. It stays good because the map owns the pool
    // through a unique_ptr and no method here erases from the map.
    GameObjectPool* raw = pool.get();
    pools.emplace(std::string(path), std::move(pool));
    // The root may hang under a caller's parent and be destroyed with it, so the handlers hold a
    // handle and skip the reparenting once it is gone.
    engine::Handle<engine::Transform> rootHandle(root->transform());
    raw->Builded.Add(
        engine::Event<engine::GameObject*>::Handler::Bind(this, [rootHandle](engine::GameObject* go) {
            if (auto* r = rootHandle.get()) go->transform()->SetParent(r, false);
        }));
    raw->Recycled.Add(
        engine::Event<engine::GameObject*>::Handler::Bind(this, [rootHandle](engine::GameObject* go) {
            if (auto* r = rootHandle.get()) go->transform()->SetParent(r, false);
            go->SetActive(false);
        }));
    // Runs after both handlers are attached, so an event raised while the pool is being filled
    // already reaches them.
    raw->CreatePool(prefab, count);
    return raw;
}

engine::GameObject* ResourcesBuilder::GetGameObject(std::string_view path, engine::Transform* parent) {
    GameObjectPool* pool = CreatePool(path, 0, parent);
    if (!pool) return nullptr;
    engine::GameObject* obj = pool->Spawn();
    if (!obj) return nullptr;
    if (recorder.size() >= pruneAt_) {
        // Instances destroyed from outside leave their entries behind; drop them now and then.
        std::erase_if(recorder, [](const auto& entry) { return !entry.first; });
        // Doubling keeps the sweeps rare: 40 live entries move the next one to 80, while 20 leave
        // it at the minimum of 64.
        pruneAt_ = std::max<size_t>(64, recorder.size() * 2);
    }
    recorder[engine::Handle<engine::GameObject>(obj)] = pool;
    return obj;
}

GameObjectPool* ResourcesBuilder::Forget(engine::GameObject* obj) {
    auto it = recorder.find(engine::Handle<engine::GameObject>(obj));
    if (it == recorder.end()) return nullptr;
    GameObjectPool* pool = it->second;
    recorder.erase(it);
    return pool;
}

// Hand each instance back once. The first call forgets the object, so a second one finds no pool
// and destroys it.
void ResourcesBuilder::Recycle(engine::GameObject* obj) {
    if (!obj) return;
    if (GameObjectPool* pool = Forget(obj)) {
        pool->Recycle(obj);
    } else {
        engine::Object::Destroy(obj);
    }
}

void ResourcesBuilder::Destroy(engine::GameObject* obj) {
    if (!obj) return;
    if (GameObjectPool* pool = Forget(obj)) {
        pool->Destroy(obj);
    } else {
        engine::Object::Destroy(obj);
    }
}

uint32_t ResourcesBuilder::GetRequest(std::string path, RequestCallback callback,
                                      std::vector<std::any> args) {
    ++unique;
    // The id is counted up first, so the first request gets 1. List iterators survive the removal
    // of other elements, which lets seek hold them.
    requestCall.push_back(RequestInfo{std::move(callback), std::move(path), std::move(args), unique});
    seek[unique] = std::prev(requestCall.end());
    return unique;
}

// An id that is unknown, already served or already cancelled is ignored.
void ResourcesBuilder::CanceRequest(uint32_t id) {
    auto it = seek.find(id);
    if (it == seek.end()) return;
    requestCall.erase(it->second);
    seek.erase(it);
}

void ResourcesBuilder::Update() {
    if (requestCall.empty()) return;
    const float start = Util::GetCurrentTime();
    do {
        // The request leaves both the list and the index before its callback runs, so the callback
        // may queue or cancel requests. One it queues can still be served in this frame.
        RequestInfo request = std::move(requestCall.front());
        requestCall.pop_front();
        seek.erase(request.id);
        engine::GameObject* obj = GetGameObject(request.path);
        // The callback also runs when no instance could be made, with null as the object.
        if (request.callback) request.callback(obj, request.args);
    } while (!requestCall.empty() && Util::GetCurrentTime() - start < time);
}

}  // namespace game

ENGINE_REGISTRATION(GameResourcesBuilder) {
    engine::TypeRegistry::Get()
        .Component<game::ResourcesBuilder>("ResourcesBuilder")
        .Field("time", &game::ResourcesBuilder::time);
}
