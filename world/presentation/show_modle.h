// A model preview for the interface: models taken from the pooled resource builder are placed before a
// camera of their own, which draws into a temporary render texture that a raw image shows.
//
// Show(path, position, forward, isLocal): the camera on the component's object (added when there is
// none) draws into the temporary texture (width x height, made at the first Show) and `graphic` shows it;
// the path's object (kept in `objs`, taken from the builder the first time) is placed at the position with
// its forward axis along `forward` (both in the camera's local frame with isLocal, else world values), and
// it and the camera's object are switched on. A path without a resource shows nothing. Hide(path) switches
// the path's object off. Disabling: the camera stops drawing into the texture, the texture is released
// (once), every object goes back to its pool and `objs` is emptied. Nothing in the game calls it yet.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/camera.h"
#include "engine/core/texture.h"
#include "engine/ui/graphic.h"

namespace game {

class ShowModle : public engine::Component {
public:
    int width = 800;
    int height = 600;
    engine::Handle<engine::Camera> camera;
    engine::Handle<engine::RawImage> graphic;
    engine::Handle<engine::RenderTexture> textrue;
    std::map<std::string, engine::Handle<engine::GameObject>, std::less<>> objs;

    void Show(const std::string& path, engine::Vector3 position, engine::Vector3 forward, bool isLocal);
    void Hide(std::string_view path);
    engine::GameObject* GetObject(std::string_view path) const;
    engine::RenderTexture* Texture() const { return textrue.get(); }

protected:
    void OnDisable() override;
};

}  // namespace game
