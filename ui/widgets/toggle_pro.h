// A toggle that shows its child "True" while on and its child "False" while off (the settings switches).
//
// The children are found by name when the toggle wakes; a missing one is made as an empty child at local
// position 0 and scale 1 (a made "False" starts hidden). They follow the state at wake, at enable and at
// every change, also one made without notification.
#pragma once

#include "engine/ui/selectable.h"

namespace game {

class TogglePro : public engine::Toggle {
public:
    engine::Handle<engine::GameObject> _true;
    engine::Handle<engine::GameObject> _false;

protected:
    void Awake() override;
    void OnStateShown() override;

private:
    engine::GameObject* Child(const char* name, bool hiddenWhenMade);
};

}  // namespace game
