/*
 * Offers a revive for free or for a watched video, and lets one of the two happen per show. OnShow
 * starts a new offer in `popup_`, which clears its paid mark; OnReviveBtn and a watched
 * OnADComplate set the mark, hide the panel and send `Revive` with a flag telling which road was
 * taken.
 */
#include "ui/panels/resurrection_panel.h"

#include <utility>

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "foundation/messaging/msg_center.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "world/battle/battlefield.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_world.h"

namespace game {

ENGINE_REGISTRATION(ResurrectionPanel) {
    engine::TypeRegistry::Get()
        .Component<ResurrectionPanel>("ResurrectionPanel")
        .Base<Vessmark::BaseUI>()
        .Field("AdButton", &ResurrectionPanel::AdButton)
        .Field("reviveBtn", &ResurrectionPanel::reviveBtn)
        .Field("buffID", &ResurrectionPanel::buffID)
        .Method("OnReviveBtn", 0,
                [](ResurrectionPanel& p, const std::vector<std::string>&) { p.OnReviveBtn(); });
}

void ResurrectionPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    const PlayerData& pd = PlayerData::Instance();
    playerLevel = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    RewardPopup::Offer offer;
    offer.panel = this;
    offer.adBtn = AdButton.get();
    // The bare `this` holds up because RewardPopup tests its handle to the panel before it calls
    // this. No plain button is put in the offer, so no delayed call is scheduled.
    offer.onResult = [this](bool watched) { OnADComplate(watched); };
    offer.scene = "ResurrectionPanel";
    offer.readyKey = AD::video_Resurrection;
    offer.level = playerLevel;
    offer.shaft = historyHighestUnlockLevel;
    popup_.Begin(std::move(offer));
}

void ResurrectionPanel::OnReviveBtn() {
    if (popup_.paid()) return;
    // Marked before the send, so a video result that comes in while observers run is already
    // dropped.
    popup_.MarkPaid();
    Hide();
    MsgCenter::Instance().SendMsg(MsgType::Revive, {MsgArg(false)});
    Analytics::IdleDefenseEvent(Analytics::EventType::game_revive);
}

void ResurrectionPanel::OnADComplate(bool watched) {
    if (watched) {
        popup_.MarkPaid();
        Hide();
        // Synchronous: every observer, the world's revive among them, has run when the send returns.
        MsgCenter::Instance().SendMsg(MsgType::Revive, {MsgArg(true)});
        GameWorld* world = GameWorld::Instance();
        // Any link of this chain may be null. Then the buff is skipped, while the analytics below
        // are still sent.
        Battlefield* castle = world ? world->Battlefield() : nullptr;
        if (BuffControl* buffs = castle ? castle->BuffControl() : nullptr) {
            buffs->AddBuff(buffID, castle, nullptr, {});
        }
        popup_.AdComplete();
        Analytics::IdleDefenseEvent(Analytics::EventType::game_video_revive);
    }
    popup_.BtnClick();
}

}  // namespace game
