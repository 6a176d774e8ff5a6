/*
 * Offers a fixed diamond award for a watched video. OnShow fills in the amount and hands the
 * advert button, the player's progress and a result callback to the shared RewardPopup. The
 * callback leads to OnADComplate, which pays or shows a toast, using the popup's paid mark to drop
 * repeats.
 */
#include "ui/panels/hot_ball_award_panel.h"

#include <string>
#include <utility>

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "foundation/framework/toast.h"
#include "foundation/messaging/msg_center.h"
#include "services/adverts/ad.h"
#include "world/presentation/effect_help.h"

namespace game {

ENGINE_REGISTRATION(HotBallAwardPanel) {
    engine::TypeRegistry::Get()
        .Component<HotBallAwardPanel>("HotBallAwardPanel")
        .Base<Vessmark::BaseUI>()
        .Field("btn", &HotBallAwardPanel::btn)
        .Field("diamondText", &HotBallAwardPanel::diamondText)
        .Method("OnClose", 0, [](HotBallAwardPanel& p, const std::vector<std::string>&) { p.OnClose(); });
}

void HotBallAwardPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // The text and the payout both read this field, so the player receives the number shown.
    diamond = kDiamonds;
    if (engine::Text* t = diamondText.get()) t->text = std::to_string(diamond);
    const PlayerData& pd = PlayerData::Instance();
    level = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    RewardPopup::Offer offer;
    offer.panel = this;
    offer.adBtn = btn.get();
    offer.onResult = [this](bool watched) { OnADComplate(watched); };
    offer.scene = kScene;
    offer.readyKey = AD::video_HotBallAward;
    offer.level = level;
    offer.shaft = historyHighestUnlockLevel;
    offer_.Begin(std::move(offer));
}

void HotBallAwardPanel::OnADComplate(bool watched) {
    if (offer_.paid()) return;
    if (watched) {
        // Marked before anything is paid or sent, so a second result arriving during those calls
        // is dropped at the top. A failed video leaves the mark unset, and a later success can
        // still pay.
        offer_.MarkPaid();
        PlayerData::Instance().AddDiamond(diamond);
        MsgCenter::Instance().SendMsg(MsgType::DiamondChange, {});
        Hide();
        offer_.AdComplete();
        EffectHelp::Instance()->PlayEffect(kBlast, transform()->position(), 4);
    } else {
        Vessmark::Toast::Show("Please try again later!");
    }
    offer_.BtnClick();
}

void HotBallAwardPanel::OnClose() {
    Hide();
}

}  // namespace game
