// Fades out the scene objects that stand between a camera and a followed object (the agent), and fades them
// in again once they no longer hide it (no game scene carries it yet).
//
// - When enabled: a fade material that is not set is made from the shader `shaderName` (the cut-out one,
//   named "cutoutMaterial", with the alpha-clip keyword on); a missing shader is named in one error line and
//   nothing is faded. Then every direct child on a layer of `layer` with a renderer and a box collider is
//   registered (`colliders`, `map`).
// - Each frame, with an agent and a camera (`AgentCamera`, else the main camera): what was hidden last frame
//   joins `showList`; `hideList` becomes the registered children whose box holds the agent's position, then
//   those the view ray (from the camera along its forward, as long as the camera's distance to the agent, on
//   `layer`) hits, as many as `hits` holds (`hitsLength`); each appears once, and a hit on an object that is
//   not registered is passed over. Those fade out and leave `showList`; the rest of `showList` fades in.
// - Fading out, an object's first frame makes its record (Data::Init, once: its own material kept, the main
//   texture with its scale and offset copied into the record's block, alpha 1, and the fade material by its
//   own render queue: below 2450 `material`, below 3000 `cutoutMaterial` with the own "_Cutout" copied into
//   it, from 3000 none: never faded, nothing written). Then alpha falls by fadeSpeed a second down to
//   minAplha, written to the block's "_OcclusionAlpha" and laid on the renderer.
// - Fading in, the alpha rises by fadeSpeed a second (never below minAplha); at 1 the renderer gets its own
//   material back and an empty block, and the record is dropped. A record keeps its alpha, so an object
//   that starts hiding again while fading in fades out from where it stands, and the other way round.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

struct HandleHash {
    template <class T>
    size_t operator()(const engine::Handle<T>& h) const {
        return h.Hash();
    }
};

class OcclusionManager : public engine::Component {
public:
    // The fade state of one object.
    struct Data {
        engine::Handle<engine::Material> mat;
        float alpha = 1;
        engine::Handle<engine::Renderer> render;
        engine::MaterialPropertyBlock properties;
        bool isComplate = false;

        // Takes the fade material by the own material's render queue (see above).
        void Init(engine::Material* fadeMaterial);
        // Whether the object is faded at all (its own queue was below 3000).
        bool fades() const { return fades_; }

    private:
        bool fades_ = false;
    };

    // The most recently created manager.
    static OcclusionManager* Current();

    engine::Transform* Agent() const { return agent_.get(); }
    void SetAgent(engine::Transform* agent) { agent_ = agent; }
    // The viewing camera: the one set, else the main camera.
    engine::Camera* AgentCamera() const;
    void SetAgentCamera(engine::Camera* camera) { agentCamera_ = camera; }

    int layer = 0;  // a layer mask
    float fadeSpeed = 1;
    float minAplha = 0.3f;
    std::string shaderName = "OcclusionFade";
    // The length of `hits`: the most view-ray hits taken in a frame.
    int hitsLength = 32;

    std::unordered_map<engine::Handle<engine::Transform>, engine::Handle<engine::Renderer>, HandleHash> map;
    std::vector<engine::Handle<engine::BoxCollider>> colliders;
    std::vector<engine::RaycastHit> hits;
    std::vector<engine::Handle<engine::Transform>> hideList;
    std::vector<engine::Handle<engine::Transform>> showList;
    std::unordered_map<engine::Handle<engine::Transform>, Data, HandleHash> record;
    engine::Handle<engine::Material> material;
    engine::Handle<engine::Material> cutoutMaterial;

    // One frame's fading (the per-frame step calls it with the frame's time).
    void Step(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void FadeOut(const engine::Handle<engine::Transform>& t, float deltaTime);
    // Answers whether the object is done fading in (its record dropped).
    bool FadeIn(const engine::Handle<engine::Transform>& t, float deltaTime);
    void AddHidden(engine::Transform* t);

    engine::Handle<engine::Transform> agent_;
    engine::Handle<engine::Camera> agentCamera_;
    // The fade materials this manager made.
    std::unique_ptr<engine::Material> madeMaterial_;
    std::unique_ptr<engine::Material> madeCutout_;
    bool shaderMissingLogged_ = false;
};

}  // namespace game
