// The revive offer after the castle has fallen (layer 4, mask, opened by the head-up display; reused).
//
// Show: the advert button's result goes to OnADComplate; the player level and the highest shaft ever
// unlocked are read; "reward_opportunity" (scene "ResurrectionPanel", readiness of "video_Resurrection").
// OnReviveBtn (free): hide, `Revive` [false], `game_revive`; no buff.
// OnADComplate (watched): hide, `Revive` [true]; once every `Revive` observer has run, buff `buffID` on the
// castle through its buff control; "reward_ad_complete", `game_video_revive`. Every result then sends
// "reward_btn_click"; a failed video leaves the panel open.
// One revive per show: after either road later results are dropped, so a video answer that arrives
// after the free revive revives nothing twice.
#pragma once

#include <any>

#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "services/adverts/ad_button.h"
#include "ui/panels/reward_popup.h"

namespace game {

class ResurrectionPanel : public Vessmark::BaseUI {
public:
    engine::Handle<ADButton> AdButton;
    engine::Handle<engine::Button> reviveBtn;
    int buffID = 5;
    int playerLevel = 0;
    int historyHighestUnlockLevel = 0;

    void OnShow(const std::any& arg) override;
    void OnReviveBtn();
    void OnADComplate(bool watched);

private:
    RewardPopup popup_;
};

}  // namespace game
