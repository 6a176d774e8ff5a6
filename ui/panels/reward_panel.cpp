/*
 * Shows one item and grants it when the plain button is pressed, with videos raising the count
 * beforehand. OnShow checks the argument, lets Init load the table row, and starts the offer in
 * `popup_`. OnADComplate only changes `num` and its text; nothing reaches the save or the castle
 * until OnGet calls Get. The paid mark in `popup_` closes the offer, both after a collect and when
 * the panel could not be filled.
 */
#include "ui/panels/reward_panel.h"

#include <fmt/format.h>

#include <limits>
#include <string>
#include <vector>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "foundation/messaging/msg_center.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "world/battle/battlefield.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_world.h"

namespace game {

ENGINE_REGISTRATION(RewardPanel) {
    engine::TypeRegistry::Get()
        .Component<RewardPanel>("RewardPanel")
        .Base<Vessmark::BaseUI>()
        .Field("wait_time", &RewardPanel::wait_time)
        .Field("btn", &RewardPanel::btn)
        .Field("icon", &RewardPanel::icon)
        .Field("numText", &RewardPanel::numText)
        .Field("tip", &RewardPanel::tip)
        .Field("adBtn", &RewardPanel::adBtn)
        .Method("OnGet", 0, [](RewardPanel& p, const std::vector<std::string>&) { p.OnGet(); });
}

void RewardPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    const int* boxed = std::any_cast<int>(&arg);
    if (!boxed) {
        engine::Debug::LogWarning("RewardPanel: opened without an item id");
        // This path never reaches Begin, so the state of the previous show has to be closed by
        // hand: Cancel stops its delayed button, and MarkPaid makes OnGet and late video results
        // do nothing.
        popup_.Cancel();
        popup_.MarkPaid();
        Hide();
        return;
    }
    id = *boxed;
    if (ADButton* ad = adBtn.get()) ad->gameObject()->SetActive(true);
    if (!Init()) {
        engine::Debug::LogWarning(fmt::format("RewardPanel: no item {}", id));
        popup_.Cancel();
        popup_.MarkPaid();
        Hide();
        return;
    }
    const PlayerData& pd = PlayerData::Instance();
    playerLevel = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    // OfferOf reads `btn`, `adBtn` and `wait_time` from this panel by name. There is no ShowBtn
    // here, so Begin falls back to activating `btn` itself.
    popup_.Begin(RewardPopup::OfferOf(*this, "RewardPanel", AD::video_Turntable, playerLevel,
                                      historyHighestUnlockLevel));
}

bool RewardPanel::Init() {
    const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(id);
    if (!row) return false;
    if (engine::Image* i = icon.get()) i->sprite = engine::Resources::Load<engine::Sprite>(row->icon);
    // Both start at the row's count. Videos raise `num` alone, and `single` stays as the base that
    // Get divides by.
    num = single = row->num;
    ShowNum();
    if (engine::Text* t = tip.get()) t->text = row->tips;
    return true;
}

void RewardPanel::ShowNum() {
    if (engine::Text* t = numText.get()) t->text = fmt::format("×{}", num);
}

// The offer is not marked paid here, so another video can double again: a count of 5 becomes 10,
// then 20. Results after a collect are filtered out in RewardPopup before they get here.
void RewardPanel::OnADComplate(bool watched) {
    if (watched) {
        // Saturates: the advert button's daily limit keeps the count small, a long day must not wrap it.
        num = num > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : num * 2;
        ShowNum();
        popup_.AdComplete();
    } else if (ADButton* ad = adBtn.get()) {
        ad->gameObject()->SetActive(true);
    }
    popup_.BtnClick();
}

void RewardPanel::OnGet() {
    if (popup_.paid()) return;
    // Marked before Get, because Get sends messages synchronously and a press or video result
    // arriving meanwhile must not grant the item twice.
    popup_.MarkPaid();
    Get();
    Hide();
}

// Relies on `id` and `num` as Init and the videos left them, and does not check the paid mark;
// OnGet does that. Balances are changed before their message goes out, so observers read the new
// amount.
void RewardPanel::Get() {
    const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(id);
    if (!row) return;
    PlayerData& pd = PlayerData::Instance();
    MsgCenter& msg = MsgCenter::Instance();
    switch (row->type) {
        case ItemType::Prop:
            pd.AddItem(id, num);
            msg.SendMsg(MsgType::ItemChange, {MsgArg(id)});
            break;
        case ItemType::Buff: {
            GameWorld* world = GameWorld::Instance();
            Battlefield* castle = world ? world->Battlefield() : nullptr;
            BuffControl* buffs = castle ? castle->BuffControl() : nullptr;
            // One AddBuff call per counted item, so a count of 4 makes four calls. The test of
            // `buffs` in the condition makes the loop do nothing when there is no world or castle.
            for (int i = 0; buffs && i < num; ++i)
                buffs->AddBuff(row->value, castle, nullptr, {});
            break;
        }
        case ItemType::Gold:
            // The player gets the full `num`, while analytics gets the multiplier: a base of 5
            // doubled twice adds 20 gold and reports 20 / 5 = 4.
            pd.AddGold(num);
            msg.SendMsg(MsgType::GoldChange);
            // A row of count 0 has no base to divide by.
            Analytics::CoinProduceEvent("RewardPanel", single > 0 ? num / single : 0, playerLevel,
                                        historyHighestUnlockLevel);
            break;
        case ItemType::Diamond: {
            const int total = pd.AddDiamond(num);
            msg.SendMsg(MsgType::DiamondChange);
            Analytics::MagicProduceEvent("RewardPanel", num, total);
            break;
        }
        default:
            break;
    }
}

}  // namespace game
