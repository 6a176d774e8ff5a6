// The display's wheel-buff indicator: the active wheel buff's picture and time left, checked once a second
// on whole game seconds (the wheel panel's scan); `buffObj` hides while none is active.
#pragma once

#include <vector>

#include "engine/ui/graphic.h"

namespace game {

class TurnBuffShow : public engine::Component {
public:
    struct Item {
        int id = 0;
        int buffID = 0;
        engine::Handle<engine::Sprite> sprite;
        int BuffID() const { return buffID; }
        engine::Sprite* Sprite() const { return sprite.get(); }
        void Init();
    };

    std::vector<Item> items;
    engine::Handle<engine::GameObject> buffObj;
    engine::Handle<engine::Image> useBuffIcon;
    engine::Handle<engine::Text> buffTime;
    int buffID = 0;
    float lastTime = 0;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace game
