/*
 * Places pooled models before a camera and passes that camera's picture through a temporary render
 * texture to a raw image. Show fills the handles and the path map that Hide and OnDisable read
 * later, so an object stays borrowed until the component is disabled, even while hidden. After
 * that the next Show takes a new texture and fetches its objects again, while the camera handle is
 * kept.
 */
#include "world/presentation/show_modle.h"

#include "engine/core/registry.h"
#include "foundation/utility/resources_builder.h"

namespace game {

void ShowModle::Show(const std::string& path, engine::Vector3 position, engine::Vector3 forward,
                     bool isLocal) {
    engine::Camera* cam = camera.get();
    if (!cam) {
        cam = GetComponent<engine::Camera>();
        if (!cam) cam = gameObject()->AddComponent<engine::Camera>();
        camera = cam;
    }
    if (!textrue) textrue = engine::RenderTexture::GetTemporary(width, height);
    cam->targetTexture = textrue;
    if (engine::RawImage* image = graphic.get()) image->texture = textrue.get();

    // A path never shown and a path whose handle no longer resolves both give null, so either one
    // fetches an object and overwrites the map entry.
    engine::GameObject* obj = GetObject(path);
    if (!obj) {
        obj = ResourcesBuilder::Instance()->GetGameObject(path);
        if (!obj) return;
        objs[path] = obj;
    }
    engine::Transform* view = cam->transform();
    // The object is not parented to the camera: local values are resolved once here, and a later
    // camera move leaves the model where it was put.
    engine::Vector3 at = isLocal ? view->TransformPoint(position) : position;
    engine::Vector3 facing = isLocal ? view->TransformDirection(forward) : forward;
    obj->transform()->SetPosition(at);
    obj->transform()->SetForward(facing);
    obj->SetActive(true);
    cam->gameObject()->SetActive(true);
}

void ShowModle::Hide(std::string_view path) {
    if (engine::GameObject* obj = GetObject(path)) obj->SetActive(false);
}

engine::GameObject* ShowModle::GetObject(std::string_view path) const {
    auto it = objs.find(path);
    return it == objs.end() ? nullptr : it->second.get();
}

void ShowModle::OnDisable() {
    if (engine::Camera* cam = camera.get()) cam->targetTexture = nullptr;
    if (engine::RenderTexture* t = textrue.get()) {
        engine::RenderTexture::ReleaseTemporary(t);
        // The image is cleared only while it still holds this texture, so a picture set on it
        // since then survives.
        if (engine::RawImage* image = graphic.get(); image && image->texture.get() == t)
            image->texture = nullptr;
    }
    textrue = nullptr;
    // At teardown the builder may be gone already: never make one just to hand objects back.
    if (ResourcesBuilder::HasInstance()) {
        for (auto& [path, obj] : objs) {
            if (engine::GameObject* go = obj.get()) ResourcesBuilder::Instance()->Recycle(go);
        }
    }
    objs.clear();
}

}  // namespace game

ENGINE_REGISTRATION(ShowModle) {
    using game::ShowModle;
    engine::TypeRegistry::Get()
        .Component<ShowModle>("ShowModle")
        .Field("width", &ShowModle::width)
        .Field("height", &ShowModle::height)
        .Field("camera", &ShowModle::camera)
        .Field("graphic", &ShowModle::graphic);
}
