// The publishing channel's account settings: the advert placement ids by placement key, the placements
// kept loaded in the background, and the analytics application key and channel id. They live in the data
// asset "Settings/Channel" (assets/Settings/Channel.asset.json), never in code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/resources/resources.h"

namespace game {

class ChannelSettings : public engine::Asset {
public:
    static constexpr const char* kPath = "Settings/Channel";

    struct AutoLoad {
        std::string type = "Reward";  // "Banner", "Native", "Reward" or "Interstitial"
        std::string id;               // a placement key
    };

    std::map<std::string, std::string> idsMap;
    std::vector<AutoLoad> autoLoad;
    std::string analyticsKey;
    std::string analyticsChannel = "brisko";

    // The settings asset; null, with an error on the log, when it is missing.
    static const ChannelSettings* Load();
};

}  // namespace game
