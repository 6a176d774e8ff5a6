// The spawning summoner: after the common step, while it has fewer miners than the level's maxNum and the
// game clock is past nextCreateTime, it makes one miner (at most one a frame) and waits the level's cd.
// Begin sets nextCreateTime 0, so the first miner comes on the first running frame.
//
// CreateMiner: miner k (k = the count at its spawn) starts at bornPos[k mod count] with the template
// skins[k mod count] when skins are given, else the miner data's own; no spawn points, no miner. A missing
// template makes nothing that time (the resource builder reports it) and the wait still starts.
#pragma once

#include <string>
#include <vector>

#include "mine/base_summoner.h"

namespace game {

class CommonSummoner : public BaseSummoner {
public:
    std::vector<engine::Handle<engine::Transform>> bornPos;
    std::vector<std::string> skins;

    void Begin(const SummonerCfg* config, int level) override;
    void Running() override;
    void CreateMiner();

    float NextCreateTime() const { return nextCreateTime; }

protected:
    float nextCreateTime = 0;
};

}  // namespace game
