// One item granted by its item id, with a rewarded video that doubles the count each time it is watched.
// Reused; no code opens it: a caller passes the item id as a boxed int.
//
// Show: `id` stored; the advert button shown and hooked; Init (the row's icon, `num` = `single` = its count,
// "×{0}", its tips); "reward_opportunity" (scene "RewardPanel", readiness of "video_Turntable"); the plain
// button shown `wait_time` s of game time later (each show replaces the pending call). An argument that is
// not a boxed int, or an id the item table lacks: one log line and the panel hides itself.
// Watched video: `num` doubles, the text follows, "reward_ad_complete"; a failed one shows the advert
// button again; every result then "reward_btn_click".
// OnGet (plain button): Get, then hidden; once per show (later presses and results do nothing).
// Get by item type: Prop: the item count, `ItemChange` [id]; Buff: `num` times the item's buff on the
// castle; Gold: the gold, `GoldChange`, "coin_produce" with amount num / single; Diamond: the diamonds,
// `DiamondChange`, "Magic_produce" with the new total; others nothing.
#pragma once

#include <any>

#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "services/adverts/ad_button.h"
#include "ui/panels/reward_popup.h"

namespace game {

class RewardPanel : public Vessmark::BaseUI {
public:
    float wait_time = RewardPopup::kWaitTime;
    engine::Handle<engine::GameObject> btn;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> numText;
    engine::Handle<engine::Text> tip;
    engine::Handle<ADButton> adBtn;
    int id = 0;
    int num = 0;
    int single = 0;
    int playerLevel = 0;
    int historyHighestUnlockLevel = 0;

    void OnShow(const std::any& arg) override;
    // False when the item table lacks `id`.
    bool Init();
    void OnADComplate(bool watched);
    void OnGet();
    void Get();

private:
    void ShowNum();
    RewardPopup popup_;
};

}  // namespace game
