// The game's page in the device's app store, opened from the settings panel.
#pragma once

#include <string>

#include "foundation/utility/singleton.h"

namespace game {

class Comment : public MonoSingleton<Comment> {
public:
    // "market://details?id=" + the application identifier, opened with a view intent.
    static std::string StoreLink();
    // False (with the error logged) when the Android side cannot open it.
    bool Send();
};

}  // namespace game
