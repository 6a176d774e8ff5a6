// The tutorial's starter. For now it answers whether a guide sequence is running: the behaviour trees keep
// the global variable "guideRunning" true while one runs; an undeclared variable reads false.
#pragma once

#include "foundation/utility/singleton.h"

namespace game {

class GuideManager : public MonoSingleton<GuideManager> {
public:
    static constexpr const char* kRunningVariable = "guideRunning";

    bool Running() const;
};

}  // namespace game
