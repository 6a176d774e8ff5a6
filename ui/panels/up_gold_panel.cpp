/*
 * Pays the award for a level-up and then raises the player level. OnShow fixes `level`, `gold` and
 * the highest unlock level for the whole show; the plain button ends in OnGetGold and the video in
 * OnADComplate. Both mark popup_ as paid, add the gold, hide the panel and call Upgrade, in that
 * order, then report. Only the plain path goes through HidePanel, which may open an interstitial
 * first.
 */
#include "ui/panels/up_gold_panel.h"

#include <string>
#include <vector>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/number_convert.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "ui/hud/hud_panel.h"
#include "world/presentation/effect_help.h"
#include "world/run/panels.h"

namespace game {

// _levelup_time, the threshold, is registered; levelup_time, the running count, is not.
ENGINE_REGISTRATION(UpGoldPanel) {
    engine::TypeRegistry::Get()
        .Component<UpGoldPanel>("UpGoldPanel")
        .Base<Vessmark::BaseUI>()
        .Field("wait_time", &UpGoldPanel::wait_time)
        .Field("btn", &UpGoldPanel::btn)
        .Field("adBtn", &UpGoldPanel::adBtn)
        .Field("gold1Text", &UpGoldPanel::gold1Text)
        .Field("gold2Text", &UpGoldPanel::gold2Text)
        .Field("_levelup_time", &UpGoldPanel::_levelup_time)
        .Method("OnGetGold", 0, [](UpGoldPanel& p, const std::vector<std::string>&) { p.OnGetGold(); });
}

double UpGoldPanel::CalculationGold(int playerLevel) {
    const LevelConfig* row = GameDataHelp::Instance().GetPlayerLevelConfig(playerLevel);
    if (!row) {
        engine::Debug::LogWarning("UpGoldPanel: no level row for level " + std::to_string(playerLevel) +
                                  ", award 0");
        return 0;
    }
    // The rebirth bonus is flat: an awardGold of 500 pays 1000 after one rebirth or after ten.
    return PlayerData::Instance().GetRebornTimes() > 0 ? row->awardGold * 2 : row->awardGold;
}

void UpGoldPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    const PlayerData& pd = PlayerData::Instance();
    level = pd.GetPlayerLevel();
    gold = CalculationGold(level);
    if (engine::Text* t = gold1Text.get()) t->text = NumberConvert::ConvertNumberToUnit(gold);
    if (engine::Text* t = gold2Text.get()) t->text = NumberConvert::ConvertNumberToUnit(gold, 12);
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    // Takes level and historyHighestUnlockLevel as arguments, so both must be set before this
    // call.
    popup_.Begin(
        RewardPopup::OfferOf(*this, "UpGoldPanel", AD::video_UpGold, level, historyHighestUnlockLevel));
    if (pd.GetPlayerLevel() > kInterstitialLevel) AD::Instance()->LoadInterstitialVideo(AD::int_UpGold);
}

void UpGoldPanel::ShowBtn() {
    if (engine::GameObject* b = btn.get()) b->SetActive(true);
}

void UpGoldPanel::OnGetGold() {
    if (popup_.paid()) return;
    popup_.MarkPaid();
    PlayerData::Instance().AddGold(gold);
    // Must come before Upgrade, since HidePanel reads the saved level: a collect at level 12 is
    // not counted, the first counted one is at level 13.
    HidePanel();
    Upgrade();
    Analytics::CoinProduceEvent("UpGoldPanel", 1, level, historyHighestUnlockLevel);
    // Reads the live data and so reports the raised level, while the coin event above carries the
    // `level` stored by OnShow.
    DrainNode();
    Analytics::IdleDefenseEvent(Analytics::EventType::game_uprole);
}

void UpGoldPanel::OnADComplate(bool watched) {
    if (watched) {
        popup_.MarkPaid();
        PlayerData::Instance().AddGold(gold * 3);
        Hide();
        Upgrade();
        Analytics::CoinProduceEvent("UpGoldPanel", 2, level, historyHighestUnlockLevel);
        popup_.AdComplete();
        DrainNode();
    }
    popup_.BtnClick();
    Analytics::IdleDefenseEvent(Analytics::EventType::game_uprole_x3);
}

void UpGoldPanel::HidePanel() {
    if (PlayerData::Instance().GetPlayerLevel() > kInterstitialLevel) {
        ++levelup_time;
        const float now = engine::Time::time();
        // With _levelup_time 10, a tenth collect at 90 s fails the time test, as lastTime starts
        // at 120; the count stays, and the first collect after 120 s opens the ad. If that is at
        // 130 s, the next one can't come until after 250 s.
        if (levelup_time >= _levelup_time && lastTime < now) {
            levelup_time = 0;
            lastTime = now + kInterstitialGap;
            Panels::Show("InterstitialAdPanel", 4, false, true,
                         std::vector<std::string>{"ShowUpGoldPanel", AD::int_UpGold});
        }
    }
    Hide();
}

void UpGoldPanel::Upgrade() {
    PlayerData& pd = PlayerData::Instance();
    // Saved first, so that CheckShow and the message listeners below read the new level.
    pd.SetPlayerLevel(pd.GetPlayerLevel() + 1);
    if (auto* hud = Vessmark::UIManager::Instance()->FindUI<HUDPanel>()) hud->CheckShow();
    pd.AddPlayerExp(0, true);
    MsgCenter& msg = MsgCenter::Instance();
    msg.SendMsg(MsgType::ExpChange);
    msg.SendMsg(MsgType::PlayerUpgrade);
    msg.SendMsg(MsgType::GoldChange);
    if (engine::Text* t = gold2Text.get()) {
        EffectHelp::Instance()->PlayEffect("Effect/UiEffect/P_Effect_GoldBlast_03",
                                           t->transform()->position(), 1.5f);
    }
}

void UpGoldPanel::DrainNode() const {
    const PlayerData& pd = PlayerData::Instance();
    Analytics::DrainNodeEvent(pd.GetRebornTimes(), pd.GetPlayerLevel(), pd.GetBattlefieldLevel(),
                              pd.GetHighestUnlockLevel(), pd.GetMonsterAllBatch(), pd.GetDiamond());
}

}  // namespace game
