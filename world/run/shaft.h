// What the world drives on the mine without linking it: a shaft of the vertical stack and the all-shafts
// bonus. The mine's components derive from these and register them as their base, so a shaft template's
// component is found as a Shaft (GetComponent<Shaft>) and the scene's bonus as a ShaftsBonus.
//
// A Shaft, as the world drives it (the mine's contract holds the views):
//   Init(id)         once, after the stack is built (1-based id = list index + 1)
//   WaitLock()       the next shaft to open: its unlock offer, or its dead view below the revive line
//   CheckUnlockBtn() every frame for that shaft: its unlock buttons follow the gold and the video
//   Run()            unlocked and alive; the world enables the component right after
//   Reborn(clean)    reset to the locked look; clean also stores summoner level 1
//   Size()           the background's size in world units (stacking, scrolling)
//   RootCanvas()     the world-space canvas that gets the mine-yard camera
// ShaftsBonus::Init is the world's call when play begins.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Canvas;
}

namespace game {

class Shaft : public engine::Component {
public:
    virtual void Init(int id) = 0;
    virtual void WaitLock() = 0;
    virtual void CheckUnlockBtn() = 0;
    virtual void Run() = 0;
    virtual void Reborn(bool clean) = 0;
    virtual engine::Vector2 Size() const = 0;
    virtual engine::Canvas* RootCanvas() const = 0;
};

class ShaftsBonus : public engine::Component {
public:
    virtual void Init() = 0;
};

}  // namespace game
