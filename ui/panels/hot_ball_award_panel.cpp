#include "ui/panels/hot_ball_award_panel.h"

#include <string>

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "foundation/framework/toast.h"
#include "foundation/messaging/msg_center.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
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
    paid_ = false;
    diamond = kDiamonds;
    if (engine::Text* t = diamondText.get()) t->text = std::to_string(diamond);
    const PlayerData& pd = PlayerData::Instance();
    level = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    Analytics::RewardOpportunityEvent(kScene, AD::Instance()->CanVideoAd(AD::video_HotBallAward), level,
                                      historyHighestUnlockLevel);
    if (ADButton* b = btn.get()) {
        engine::Handle<HotBallAwardPanel> self(this);
        b->onPlayed = [self](bool watched) {
            if (HotBallAwardPanel* p = self.get()) p->OnADComplate(watched);
        };
    }
}

void HotBallAwardPanel::OnADComplate(bool watched) {
    if (paid_) return;
    if (watched) {
        paid_ = true;
        PlayerData::Instance().AddDiamond(diamond);
        MsgCenter::Instance().SendMsg(MsgType::DiamondChange, {});
        Hide();
        Analytics::RewardAdCompleteEvent(kScene, level, historyHighestUnlockLevel);
        EffectHelp::Instance()->PlayEffect(kBlast, transform()->position(), 4);
    } else {
        Vessmark::Toast::Show("Please try again later!");
    }
    Analytics::RewardBtnClickEvent(kScene, true, level, historyHighestUnlockLevel);
}

void HotBallAwardPanel::OnClose() {
    Hide();
}

}  // namespace game
