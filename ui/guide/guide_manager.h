// The tutorial guide's state as the interface reads it.
//
// Running: the behaviour trees' global "guideRunning" (bt::GlobalVariables), false while undeclared.
#pragma once

namespace game {

struct GuideManager {
    static constexpr const char* kRunningVariable = "guideRunning";
    static bool Running();
};

}  // namespace game
