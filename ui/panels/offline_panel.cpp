/*
 * Works out what the summoners earned while the player was away, shows the amount and pays it
 * once, plain or tripled. OnShow stores the amount in `gold` and hands the offer to `popup_`;
 * OnGetBtn and a watched video in OnADComplate then both end in Pay, which adds the gold and
 * destroys the panel. Since both read the stored `gold`, OnShow has to run before either result is
 * handled.
 */
#include "ui/panels/offline_panel.h"

#include <fmt/format.h>

#include <vector>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/number_convert.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "world/presentation/effect_help.h"

namespace game {

ENGINE_REGISTRATION(OfflinePanel) {
    engine::TypeRegistry::Get()
        .Component<OfflinePanel>("OfflinePanel")
        .Base<Vessmark::BaseUI>()
        .Field("info", &OfflinePanel::info)
        .Field("goldInfo", &OfflinePanel::goldInfo)
        .Field("adBtn", &OfflinePanel::adBtn)
        .Field("wait_time", &OfflinePanel::wait_time)
        .Field("btn", &OfflinePanel::btn)
        .Method("OnGetBtn", 0, [](OfflinePanel& p, const std::vector<std::string>&) { p.OnGetBtn(); });
}

double OfflinePanel::OfflineGold(int seconds) {
    const PlayerData& pd = PlayerData::Instance();
    const GameDataHelp& data = GameDataHelp::Instance();
    const int line = pd.GetHighestUnlockLevel();
    const int level = pd.GetSummonerLevel(line);
    const SummonerCfg* cfg = data.GetSummonerConfig(line, level);
    if (!cfg) {
        engine::Debug::LogWarning(
            fmt::format("OfflinePanel: no summoner row for shaft {} at level {}, gold 0", line, level));
        return 0;
    }
    const MinerData m = data.GetSummonerMinerData(line, level);
    // Whole minutes only: 119 s counts as 1, and anything under 60 s gives 0 gold.
    const int minutes = seconds / 60;
    // The division comes first and in double, so the products with maxNum and minutes are not int
    // arithmetic. With minerOutput 100, speed 3.2, workSpeed 2 and maxNum 3 the divisor is 6.4 /
    // 3.2 + 2 = 4, and 10 minutes give 100 / 4 x 3 x 10 = 750.
    return cfg->minerOutput / (6.4 / m.speed + m.workSpeed) * cfg->maxNum * minutes;
}

std::string OfflinePanel::TimeText(int seconds) {
    // From 3,600 to 3,659 s the short form still applies and reads 60 minutes; 3,725 s gives 1
    // hour and 62 - 60 = 2 minutes.
    if (seconds >= 3660) {
        const int hours = seconds / 3600;
        return fmt::format("{} 小时 {} 分钟", hours, seconds / 60 - hours * 60);
    }
    return fmt::format("{} 分钟", seconds / 60);
}

void OfflinePanel::OnShow(const std::any&) {
    // The base show step is not run here (the panel has always shown so).
    const PlayerData& pd = PlayerData::Instance();
    gold = OfflineGold(pd.OfflineTime);
    if (engine::Text* t = goldInfo.get()) t->text = NumberConvert::ConvertNumberToUnit(gold);
    if (engine::Text* t = info.get()) t->text = TimeText(pd.OfflineTime);
    playerLevel = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    popup_.Begin(RewardPopup::OfferOf(*this, "OfflinePanel", AD::video_Offline, playerLevel,
                                      historyHighestUnlockLevel));
}

void OfflinePanel::ShowBtn() {
    if (engine::GameObject* b = btn.get()) b->SetActive(true);
}

void OfflinePanel::Pay(double amount) {
    // Marked before the gold is added, because the object lives on until the end of the frame and
    // OnGetBtn relies on this mark to refuse a second press.
    popup_.MarkPaid();
    PlayerData::Instance().AddGold(amount);
    if (engine::Text* t = goldInfo.get()) {
        EffectHelp::Instance()->PlayEffect("Effect/UiEffect/P_Effect_GoldBlast_03",
                                           t->transform()->position(), 1.5f);
    }
    MsgCenter::Instance().SendMsg(MsgType::GoldChange);
    DestroySelf();
}

void OfflinePanel::OnGetBtn() {
    if (popup_.paid()) return;
    Pay(gold);
}

void OfflinePanel::OnADComplate(bool watched) {
    if (watched) {
        Pay(gold * 3);
        Analytics::CoinProduceEvent("OfflinePanel", 2, playerLevel, historyHighestUnlockLevel);
        popup_.AdComplete();
    }
    popup_.BtnClick();
}

}  // namespace game
