// A small scene component for debug scenes: sets the frame rate and screen sleep, opens one panel, and
// offers debug operations for scene buttons. No release scene carries it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace game {

class Main : public engine::Component {
public:
    std::string panelName = "HUDPanel";
    int value = 0;

    // The castle lives in a higher layer; it registers how it takes damage.
    static void SetCastleInjury(std::function<void(int damage)> injure);

    void Clear();
    void AddGold();
    void AddEXp();
    void AddDiamond();
    void Tbo();
    void SetBExp();
    void SetPExp();
    void SetBattlefieldHP();
    void SetHeroID();
    void GetItem();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace game
