// The world's two cameras, their boundary, the camera control and the mine yard's drag surface, laid out as
// assets/Scenes/World.json has them (720 x 1280 screen).
#pragma once

#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "world/run/camera_control.h"
#include "world/run/input_control.h"

namespace testing_support {

// The pointers refer to components that belong to the game objects, so the rig can be copied
// freely but must not be used after those objects are gone. `input` stays null when Build is
// called without it.
struct CameraRig {
    engine::Camera* main = nullptr;
    engine::Camera* yard = nullptr;
    engine::Transform* boundary = nullptr;
    game::CameraShake* shake = nullptr;
    game::CameraControl* control = nullptr;
    game::InputControl* input = nullptr;

    // Main camera at (0, 30, -10) showing 17.78 units; the boundary at its viewport height 0.4.
    static CameraRig Build(bool withInput = true) {
        CameraRig rig;
        auto* root = engine::GameObject::Create("CameraControl");
        // The root stays inactive until everything is wired. Otherwise the control and the shake
        // would wake before their cameras and boundary are set.
        root->SetActive(false);
        auto* mainGo = engine::GameObject::Create("Main Camera", root->transform());
        mainGo->SetTag("MainCamera");
        mainGo->transform()->SetPosition({0, 30, -10});
        rig.main = mainGo->AddComponent<engine::Camera>();
        rig.main->orthographicSize = 80.0f / 9.0f;
        // The main camera leaves out layers 8 and 5, and the yard camera draws layer 8 alone, so
        // what lies on layer 8 appears in the yard's picture and not in the main one.
        rig.main->cullingMask = ~((1 << 8) | (1 << 5));
        auto* yardGo = engine::GameObject::Create("OreYardCamera", root->transform());
        yardGo->transform()->SetPosition({0, 0, -10});
        rig.yard = yardGo->AddComponent<engine::Camera>();
        rig.yard->depth = 1;
        rig.yard->cullingMask = 1 << 8;
        rig.shake = yardGo->AddComponent<game::CameraShake>();
        rig.shake->camera = rig.yard;
        auto* b = engine::GameObject::Create("boundary", root->transform());
        // The view's lower edge is 30 - 8.89 = 21.11, and 0.4 of its 17.78 units is 7.11, which
        // puts the boundary at about y = 28.22.
        b->transform()->SetPosition({0, 30 - 80.0f / 9.0f + 0.4f * 160.0f / 9.0f, 0});
        rig.boundary = b->transform();
        rig.control = root->AddComponent<game::CameraControl>();
        rig.control->main = rig.main;
        rig.control->oreYardCam = rig.yard;
        rig.control->boundary = rig.boundary;
        rig.control->shake = rig.shake;
        if (withInput) {
            engine::Canvas* canvas = engine::CreateCanvas("MineYardCanvas", -10);
            canvas->gameObject()->SetLayer(8);
            canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
            canvas->worldCamera = rig.yard;
            // Moved under the inactive root before the surface is built, so InputControl also
            // waits for the final activation.
            canvas->transform()->SetParent(root->transform(), false);
            auto* surface = engine::CreateUIObject("DragSurface", canvas->transform());
            surface->SetLayer(8);
            auto* rt = static_cast<engine::RectTransform*>(surface->transform());
            // Anchors at opposite corners with no extra size stretch the surface over the whole
            // canvas.
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({1, 1});
            rt->SetSizeDelta({0, 0});
            surface->AddComponent<engine::EmptyGraphic>();
            rig.input = surface->AddComponent<game::InputControl>();
        }
        root->SetActive(true);
        return rig;
    }
};

}  // namespace testing_support
