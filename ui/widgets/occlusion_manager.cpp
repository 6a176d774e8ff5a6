/*
 * Each frame sorts the registered children into those hiding the agent and those that no longer
 * do, and moves each one's alpha a step accordingly. OnEnable has to run first, since it fills
 * `map` and `colliders` and provides the fade materials that Step needs. Step passes handles
 * between `hideList` and `showList`; FadeOut creates an object's entry in `record` and FadeIn
 * erases it. Many renderers can share one fade material, so each object's alpha travels in the
 * property block of its own record.
 */
#include "ui/widgets/occlusion_manager.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/shader.h"

namespace game {

using engine::Handle;
using engine::Material;
using engine::Transform;

namespace {
constexpr int kAlphaTestQueue = 2450;
constexpr int kTransparentQueue = 3000;
constexpr int kMaxHits = 4096;
constexpr const char* kAlphaProperty = "_OcclusionAlpha";
constexpr const char* kCutoutProperty = "_Cutout";
constexpr const char* kAlphaClipKeyword = "_ALPHATEST_ON";

// Held in a function so the handle is built on the first call, whatever the order in which static
// objects are set up.
Handle<OcclusionManager>& CurrentHandle() {
    static Handle<OcclusionManager> current;
    return current;
}

bool Contains(const std::vector<Handle<Transform>>& list, const Handle<Transform>& t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}
}  // namespace

// Expects `mat` and `render` to be filled already, as FadeOut does. Either may be null: without an
// own material the texture copy is skipped.
void OcclusionManager::Data::Init(Material* fadeMaterial) {
    Material* own = mat.get();
    engine::Renderer* r = render.get();
    if (own && own->mainTexture.get()) {
        properties.SetTexture("_MainTex", own->mainTexture.get());
        properties.SetVector("_MainTex_ST", {own->mainTextureScale.x, own->mainTextureScale.y,
                                             own->mainTextureOffset.x, own->mainTextureOffset.y});
    }
    alpha = 1;
    // A renderer without a material counts as opaque.
    int queue = own ? own->renderQueue : 2000;
    // The renderer's material is not replaced here, so there is none to give back and `mat` is let
    // go. The record stays as a marker until FadeIn drops it. By queue: 2449 takes `material`,
    // 2450 and 2999 take `cutoutMaterial`, 3000 ends here.
    if (queue >= kTransparentQueue) {
        mat = nullptr;
        isComplate = true;
        fades_ = false;
        return;
    }
    fades_ = true;
    if (r) r->material = fadeMaterial;
    if (queue >= kAlphaTestQueue && fadeMaterial && own)
        fadeMaterial->SetFloat(kCutoutProperty, own->GetFloat(kCutoutProperty));
}

OcclusionManager* OcclusionManager::Current() {
    return CurrentHandle().get();
}

engine::Camera* OcclusionManager::AgentCamera() const {
    if (engine::Camera* c = agentCamera_.get()) return c;
    return engine::Camera::main();
}

void OcclusionManager::Awake() {
    CurrentHandle() = this;
}

void OcclusionManager::OnEnable() {
    if (!material.get() || !cutoutMaterial.get()) {
        engine::Shader* shader = engine::Shader::Find(shaderName);
        if (!shader) {
            // The flag outlives this call, so enabling the object again does not repeat the error.
            if (!shaderMissingLogged_) {
                engine::Debug::LogError(
                    fmt::format("OcclusionManager on '{}': no shader \"{}\"; nothing is faded",
                                gameObject()->name(), shaderName));
                shaderMissingLogged_ = true;
            }
        } else {
            if (!material.get()) {
                // The unique_ptr owns the material and the public handle only refers to it; a
                // material assigned from elsewhere is used but not owned.
                madeMaterial_ = Material::Create(*shader);
                material = madeMaterial_.get();
            }
            if (!cutoutMaterial.get()) {
                madeCutout_ = Material::Create(*shader);
                madeCutout_->SetName("cutoutMaterial");
                madeCutout_->EnableKeyword(kAlphaClipKeyword);
                cutoutMaterial = madeCutout_.get();
            }
        }
    }
    // Rebuilt at each enable to match the present children. `record` and the two lists are kept,
    // so a fade under way goes on from its alpha.
    colliders.clear();
    map.clear();
    for (const auto& child : gameObject()->children()) {
        engine::GameObject* go = child.get();
        if (!go) continue;
        int l = go->layer();
        // The range test comes before the shift, because shifting a 32-bit int by a negative count
        // or by 32 and more is undefined. With a mask of 256, layer 8 passes and layer 9 does not;
        // a mask of 0 registers nothing.
        if (l < 0 || l > 31 || ((layer >> l) & 1) == 0) continue;
        auto* renderer = go->GetComponent<engine::Renderer>();
        auto* box = go->GetComponent<engine::BoxCollider>();
        if (!renderer || !box) continue;
        colliders.emplace_back(box);
        map.emplace(go->transform(), renderer);
    }
}

void OcclusionManager::Update() {
    Step(static_cast<float>(engine::Runtime::Current().deltaTime()));
}

void OcclusionManager::AddHidden(Transform* t) {
    Handle<Transform> h(t);
    // Only registered children have a renderer to fade; each fades once a frame.
    if (map.find(h) == map.end() || Contains(hideList, h)) return;
    hideList.push_back(h);
}

void OcclusionManager::Step(float deltaTime) {
    Transform* agent = agent_.get();
    engine::Camera* cam = AgentCamera();
    // Returning here leaves lists and alphas as they are, so running fades stand still until both
    // are back.
    if (!agent || !cam) return;
    // Without both fade materials (the shader was missing) nothing fades.
    if (!material.get() || !cutoutMaterial.get()) return;
    engine::Vector3 target = agent->position();
    engine::Vector3 eye = cam->transform()->position();
    float d = engine::Vector3::Distance(target, eye);

    // Whatever is not found hidden again below stays in `showList` and so fades in. One entry for
    // each object matters: a double would raise its alpha twice in a frame.
    for (const auto& t : hideList) {
        if (!Contains(showList, t)) showList.push_back(t);
    }
    hideList.clear();
    for (const auto& c : colliders) {
        engine::BoxCollider* box = c.get();
        if (box && box->bounds().Contains(target)) AddHidden(box->transform());
    }
    // Clamped before use as a size, since a negative int would turn into a huge size_t: -5 gives 0
    // and 10000 gives 4096.
    auto length = static_cast<size_t>(std::clamp(hitsLength, 0, kMaxHits));
    if (hits.size() != length) hits.resize(length);
    int n = engine::Physics::RaycastNonAlloc(eye, cam->transform()->forward(), std::span(hits), d, layer);
    // Only the first n entries belong to this cast; `hits` is reused between frames.
    for (int i = 0; i < n; ++i) {
        if (engine::Collider* c = hits[static_cast<size_t>(i)].collider) AddHidden(c->transform());
    }

    // Taken out of `showList` before the fade-in pass, or the same object would be lowered and
    // raised in one frame.
    for (const auto& t : hideList) {
        showList.erase(std::remove(showList.begin(), showList.end(), t), showList.end());
        FadeOut(t, deltaTime);
    }
    // The predicate changes state, which works because erase_if calls it exactly once for each
    // element.
    std::erase_if(showList, [&](const Handle<Transform>& t) { return FadeIn(t, deltaTime); });
}

void OcclusionManager::FadeOut(const Handle<Transform>& t, float deltaTime) {
    auto it = record.find(t);
    if (it == record.end()) {
        Data data;
        auto found = map.find(t);
        data.render = found == map.end() ? nullptr : found->second.get();
        // The own material must be saved before Init puts the fade material on the renderer, as
        // FadeIn restores it from here.
        if (engine::Renderer* r = data.render.get()) data.mat = r->material;
        it = record.emplace(t, std::move(data)).first;
        Data& made = it->second;
        Material* own = made.mat.get();
        int queue = own ? own->renderQueue : 2000;
        made.Init(queue < kAlphaTestQueue ? material.get() : cutoutMaterial.get());
    }
    Data& data = it->second;
    engine::Renderer* r = data.render.get();
    if (!data.fades() || !r) return;
    // With the default speed 1 and floor 0.3, a fade from 1 takes 0.7 s; a frame of 0.1 s goes
    // from 1 to 0.9.
    data.alpha = std::max(minAplha, data.alpha - fadeSpeed * deltaTime);
    data.properties.SetFloat(kAlphaProperty, data.alpha);
    r->SetPropertyBlock(&data.properties);
    data.isComplate = false;
}

bool OcclusionManager::FadeIn(const Handle<Transform>& t, float deltaTime) {
    auto it = record.find(t);
    // Nothing of it to bring back.
    if (it == record.end()) return true;
    Data& data = it->second;
    engine::Renderer* r = data.render.get();
    if (!data.fades() || !r) {
        record.erase(it);
        return true;
    }
    // The cap makes the end exact: 0.95 + 0.1 becomes 1, which the next test takes as done.
    data.alpha = std::max(minAplha, std::min(1.0f, data.alpha + fadeSpeed * deltaTime));
    if (data.alpha >= 1) {
        r->material = data.mat;
        data.properties.Clear();
        r->SetPropertyBlock(&data.properties);
        data.isComplate = true;
        // Erasing destroys what `data` refers to, so it follows the last use of the block.
        record.erase(it);
        return true;
    }
    data.properties.SetFloat(kAlphaProperty, data.alpha);
    r->SetPropertyBlock(&data.properties);
    return false;
}

}  // namespace game
