// Resource paths turned into pooled instances: one GameObjectPool per path, its free copies parked switched
// off under a root object named exactly after the path. Every instance handed out is remembered (by handle)
// with its pool, so Recycle finds the pool again.
//
//   auto* fx = ResourcesBuilder::Instance()->GetGameObject("Effect/UiEffect/P_Effect_GoldBlast_03");
//   ... place it, SetActive(true) ...
//   ResourcesBuilder::Instance()->Recycle(fx);
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/utility/game_object_pool.h"
#include "foundation/utility/singleton.h"

namespace game {

class ResourcesBuilder : public MonoSingleton<ResourcesBuilder> {
public:
    using RequestCallback =
        std::function<void(engine::GameObject* instance, const std::vector<std::any>& args)>;
    struct RequestInfo {
        RequestCallback callback;
        std::string path;
        std::vector<std::any> args;
        uint32_t id = 0;
    };

    // An instance of the resource at `path`; null (and logged) when the resource does not exist or the path
    // is refused. A fresh copy comes as the template is (normally on); a reused one comes switched off.
    // `parent` matters only for the call that makes the path's pool.
    engine::GameObject* GetGameObject(std::string_view path, engine::Transform* parent = nullptr);
    // Back to its pool (parked, switched off); an object the builder did not hand out is destroyed.
    void Recycle(engine::GameObject* obj);
    void Destroy(engine::GameObject* obj);
    // The path's pool, made when missing; null when the resource does not exist.
    GameObjectPool* CreatePool(std::string_view path, int count = 0,
                               engine::Transform* parent_transfrom = nullptr);

    // Queued requests, served by the per-frame step within `time` seconds of work a frame (at least one).
    uint32_t GetRequest(std::string path, RequestCallback callback, std::vector<std::any> args = {});
    void CanceRequest(uint32_t id);

    // Seconds of work per frame for queued requests.
    float time = 0.1f;

    // For tests and tools.
    GameObjectPool* FindPool(std::string_view path) const;
    size_t RecordedCount() const { return recorder.size(); }
    size_t QueuedCount() const { return requestCall.size(); }

protected:
    void Update() override;

private:
    // The pool that handed the object out, now forgetting it; null for an object it did not hand out.
    GameObjectPool* Forget(engine::GameObject* obj);

    std::map<std::string, std::unique_ptr<GameObjectPool>, std::less<>> pools;
    std::unordered_map<engine::Handle<engine::GameObject>, GameObjectPool*> recorder;
    std::list<RequestInfo> requestCall;
    std::unordered_map<uint32_t, std::list<RequestInfo>::iterator> seek;
    uint32_t unique = 0;
    size_t pruneAt_ = 64;
};

}  // namespace game
