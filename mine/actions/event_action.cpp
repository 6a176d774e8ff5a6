/*
 * Fires one summoner or miner event picked by a number in the script. Init reads the number, and
 * the first Run fires the event and completes, so the step never spans several frames.
 */
#include "mine/actions/event_action.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "mine/base_summoner.h"
#include "mine/midas_touch_summoner.h"
#include "mine/miner.h"

namespace game {

void EventAction::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    // The cast accepts any number; one outside the enum, such as 9, ends in the default branch.
    type = static_cast<EvenType>(Require(parameters, "type").intVal);
}

void EventAction::Run() {
    BaseSummoner* summoner = Summoner();
    // Without a summoner nothing fires, but the step still completes, so the script moves on.
    if (summoner) {
        switch (type) {
            case EvenType::AddOre:
                summoner->OnAddOre(miner);
                break;
            case EvenType::AddGold:
                summoner->AddGold(miner);
                break;
            case EvenType::AddGoldOnMiner:
                summoner->AddGold(miner, miner->HUD());
                break;
            case EvenType::MidasTouch:
                if (auto* midas = dynamic_cast<MidasTouchSummoner*>(summoner)) {
                    midas->PlayAnimation(miner->Data().workSpeed);
                } else {
                    engine::Debug::LogError(fmt::format("MidasTouch on \"{}\", which has no Midas figure",
                                                        summoner->gameObject()->name()));
                }
                break;
            case EvenType::KillMiner:
                // Complate still runs on this action afterwards, so Dead must not destroy the
                // miner's actions on the spot.
                miner->Dead();
                break;
            case EvenType::Talk:
                summoner->AddTalk(miner, miner->HUD());
                break;
            default:
                break;
        }
    }
    Complate();
}

}  // namespace game
