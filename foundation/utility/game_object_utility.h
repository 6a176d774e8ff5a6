// Scene-object helpers.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace game {

struct GameObjectUtility {
    // The scene object of that name; when there is none, a new empty root object of that name, kept across
    // scene loads when asked.
    static engine::GameObject* FindOrNew(std::string_view name, bool keepAcrossSceneLoads = false);
};

}  // namespace game
