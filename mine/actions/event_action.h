// "EventAction" type (int, an EvenType): fires the event through the summoner, then completes in the same
// step. Other values fire nothing and still complete.
//   1 AddOre          experience for one ore
//   2 AddGold         one delivery, its amount shown at the summoner's gold node
//   3 AddGoldOnMiner  one delivery, shown at the miner's "hud" node
//   4 MidasTouch      the Midas figure reacts with the miner's work time (an error on another summoner)
//   5 KillMiner       the miner dies; its summoner drops it on its next step
//   6 Talk            a talk bubble at the miner's "hud" node
#pragma once

#include "mine/actions/base_action.h"

namespace game {

class EventAction : public BaseAction {
public:
    enum class EvenType {
        None = 0,
        AddOre = 1,
        AddGold = 2,
        AddGoldOnMiner = 3,
        MidasTouch = 4,
        KillMiner = 5,
        Talk = 6
    };

    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Run() override;
    std::string_view Name() const override { return "EventAction"; }

    EvenType type = EvenType::None;
};

}  // namespace game
