/*
 * Adds timed spawning to the base summoner's frame step: Running decides when a miner is due, and
 * CreateMiner picks its spawn point and skin by counting the miners already there.
 */
#include "mine/common_summoner.h"

#include "engine/core/runtime.h"

namespace game {

void CommonSummoner::Begin(const SummonerCfg* config, int level) {
    BaseSummoner::Begin(config, level);
    nextCreateTime = 0;
}

void CommonSummoner::Running() {
    BaseSummoner::Running();
    if (!cfg || scriptBroken_) return;
    const float now = engine::Time::time();
    if (static_cast<int>(miners.size()) < cfg->maxNum && now > nextCreateTime) {
        CreateMiner();
        // The wait counts from the actual spawn: with cd 5, a miner made at 12.3 allows the next
        // after 17.3.
        nextCreateTime = now + cfg->cd;
    }
}

void CommonSummoner::CreateMiner() {
    if (bornPos.empty()) return;
    const size_t k = miners.size();
    engine::Transform* point = bornPos[k % bornPos.size()].get();
    MinerData data = GameDataHelp::Instance().GetSummonerMinerData(lineID, summonerlevel);
    if (!skins.empty()) data.res = skins[k % skins.size()];
    AddMiner(data, point);
}

}  // namespace game
