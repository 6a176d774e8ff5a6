// The widget gallery (tests/assets/Widgets/Gallery) built in a fresh runtime, and a clock to step it on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

class GalleryTest : public GameTest {
public:  // tables of cases reach these
    GalleryTest() {
        auto* prefab = engine::Resources::Load<engine::Prefab>("Widgets/Gallery");
        if (prefab) gallery = engine::Instantiate(*prefab);
    }

    // The component of type T on the gallery's object at `path` ("Guide/Cover").
    template <class T>
    T* At(const std::string& path) const {
        engine::Transform* t = gallery ? gallery->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    engine::RectTransform* Rect(const std::string& path) const {
        engine::Transform* t = gallery ? gallery->transform()->Find(path) : nullptr;
        return dynamic_cast<engine::RectTransform*>(t);
    }

    // Steps frames of `dt` until the real clock reads `seconds` (within a hair).
    void RunTo(double seconds, double dt = 1.0 / 60.0) {
        while (runtime().unscaledTime() < seconds - 1e-9)
            Step(1, dt);
    }

    engine::GameObject* gallery = nullptr;
    engine::EventSystem& events = engine::EventSystem::Get();
};

}  // namespace testing_support
