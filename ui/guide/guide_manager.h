// The tutorial's starter (a scene singleton with no state of its own).
//
// CheckGuide: "GuidePanel" on layer 10 without the dim mask, a live one reused, then shown; a missing
// template is an error line and nothing more (Panels::Create). The world calls it at each GameStart
// through GuideCheck, which every runtime gets registered when it starts.
// Running: the behaviour trees' global "guideRunning" (bt::GlobalVariables), false while undeclared or
// not a bool.
#pragma once

#include "foundation/utility/singleton.h"

namespace game {

class GuideManager : public MonoSingleton<GuideManager> {
public:
    static constexpr const char* kRunningVariable = "guideRunning";
    static constexpr const char* kPanel = "GuidePanel";
    static constexpr int kLayer = 10;

    void CheckGuide();
    static bool Running();
};

}  // namespace game
