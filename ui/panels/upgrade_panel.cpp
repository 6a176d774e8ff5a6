/*
 * Shows one shaft's current values beside those after an upgrade, and sells the upgrade.
 * ChangeLine picks the shaft and caches its level in summonerLevel; Refresh then runs
 * ContinuousUpgrade for the costs and Compare for the rows and the buy button. multilCfg holds the
 * level steps, needGolds their costs, and multil the chosen slot; slot 3 is recomputed as the most
 * levels the gold can buy. Compare leaves the price in upgradeGold, which CanBuy tests and
 * OnGoldUpgrade spends. Changes of level, shaft or multiplier must therefore end in Refresh.
 */
#include "ui/panels/upgrade_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "foundation/utility/number_convert.h"
#include "foundation/utility/text_format.h"
#include "services/analytics/analytics.h"
#include "world/presentation/effect_help.h"

namespace game {

namespace {

// Adapts a method without arguments to the registry's callback signature; the method is a template
// argument, so each use is a plain function, and the string arguments are ignored.
template <void (UpgradePanel::*M)()>
void Call(UpgradePanel& p, const std::vector<std::string>&) {
    (p.*M)();
}

// A percentage that can be shown: finite and above 0, as a whole number (ceiling taken by the caller).
// An infinite or not-a-number quotient (a current value of 0) has no int, so it shows nothing.
std::string Gain(double ceiled) {
    if (!std::isfinite(ceiled) || ceiled <= 0) return {};
    // Capped before the cast, because converting a double beyond the int range is undefined: 3e9
    // shows as 2147483647%.
    const double capped = std::min(ceiled, static_cast<double>(std::numeric_limits<int>::max()));
    return fmt::format("{}%", static_cast<int>(capped));
}

void SetSprite(engine::Image* image, const std::string& path) {
    if (image) image->sprite = path.empty() ? nullptr : engine::Resources::Load<engine::Sprite>(path);
}

}  // namespace

ENGINE_REGISTRATION(UpgradePanel) {
    auto& r = engine::TypeRegistry::Get();
    using Item = UpgradePanel::Item;
    r.Record<Item>("UpgradePanel.Item")
        .Field("curValue", &Item::curValue)
        .Field("up", &Item::up)
        .Field("arrow", &Item::arrow);
    r.Component<UpgradePanel>("UpgradePanel")
        .Base<Vessmark::BaseUI>()
        .Field("title", &UpgradePanel::title)
        .Field("summonerImage", &UpgradePanel::summonerImage)
        .Field("minerImage", &UpgradePanel::minerImage)
        .Field("Level", &UpgradePanel::Level)
        .Field("minerLevel", &UpgradePanel::minerLevel)
        .Field("goldText", &UpgradePanel::goldText)
        .Field("goldBtn", &UpgradePanel::goldBtn)
        .Field("multilBtn", &UpgradePanel::multilBtn)
        .Field("multilInfo", &UpgradePanel::multilInfo)
        .Field("summonerCD", &UpgradePanel::summonerCD)
        .Field("summonerMax", &UpgradePanel::summonerMax)
        .Field("minerCapacity", &UpgradePanel::minerCapacity)
        .Field("minerSpeed", &UpgradePanel::minerSpeed)
        .Method("OnPre", 0, &Call<&UpgradePanel::OnPre>)
        .Method("OnNext", 0, &Call<&UpgradePanel::OnNext>)
        .Method("OnMultilBtn", 0, &Call<&UpgradePanel::OnMultilBtn>)
        .Method("OnGoldUpgrade", 0, &Call<&UpgradePanel::OnGoldUpgrade>)
        .Method("OnClose", 0, &Call<&UpgradePanel::OnClose>);
}

// ---- comparison rows -----------------------------------------------------------------------------------

void UpgradePanel::Item::ShowGain(const std::string& gain) {
    // An empty string means no gain and hides both text and arrow; the old text stays in the
    // disabled component.
    const bool on = !gain.empty();
    if (engine::Text* t = up.get()) {
        t->SetEnabled(on);
        if (on) t->text = gain;
    }
    if (engine::Image* a = arrow.get()) a->SetEnabled(on);
}

bool UpgradePanel::Item::GainShown() const {
    const engine::Text* t = up.get();
    return t && t->enabled();
}

void UpgradePanel::Item::SetValue(const std::string& value) {
    if (engine::Text* t = curValue.get()) t->text = value;
    ShowGain({});
}

// For values where smaller is better: 8 to 7 is 12.5, shown as 13%. A rise gives a negative
// quotient and no gain.
void UpgradePanel::Item::SetCD(float cur, float next) {
    if (engine::Text* t = curValue.get()) t->text = FormatText("{0:G7}", cur);
    const float quotient = (cur - next) / cur * 100.0f;
    ShowGain(Gain(std::ceil(quotient)));
}

void UpgradePanel::Item::Set(int cur, int next) {
    if (engine::Text* t = curValue.get()) t->text = std::to_string(cur);
    if (next <= cur) {
        ShowGain({});
        return;
    }
    // Cast before dividing, as int division would drop the fraction: 8 to 9 gives 12.5, shown as
    // 13%. From 0 the quotient is infinite and Gain hides it.
    const float quotient = static_cast<float>(next - cur) / static_cast<float>(cur) * 100.0f;
    ShowGain(Gain(std::ceil(quotient)));
}

void UpgradePanel::Item::SetGold(double cur, double next) {
    if (engine::Text* t = curValue.get()) t->text = NumberConvert::ConvertNumberToUnit(cur);
    ShowGain(Gain(std::ceil((next - cur) / cur * 100.0)));
}

// ---- life cycle ----------------------------------------------------------------------------------------

void UpgradePanel::OnEnable() {
    MsgCenter::Instance().RegisterObserver(MsgType::GoldChange,
                                           EventListenerDelegate(this, &UpgradePanel::OnGoldChange));
}

void UpgradePanel::OnDisable() {
    MsgCenter::Instance().RemoveObserver(MsgType::GoldChange,
                                         EventListenerDelegate(this, &UpgradePanel::OnGoldChange));
}

void UpgradePanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // The pointer form of any_cast gives null instead of throwing; only an exact int is accepted,
    // and anything else reopens the last shaft, with 1 as the lowest.
    if (const int* line = std::any_cast<int>(&arg)) {
        ChangeLine(*line);
    } else {
        engine::Debug::LogError("UpgradePanel: no shaft number");
        ChangeLine(std::max(1, curLine));
    }
}

void UpgradePanel::ChangeLine(int line) {
    curLine = line;
    if (engine::Text* t = title.get()) t->text = fmt::format("矿层 {}", line);
    summonerLevel = PlayerData::Instance().GetSummonerLevel(line);
    Refresh();
}

// ---- the costs -----------------------------------------------------------------------------------------

void UpgradePanel::ContinuousUpgrade() {
    // Walks the rows upward from the current level, adding each row's upgradeGold, the price of
    // leaving it. At level 5 with prices 100, 200, 400 and 350 gold the sums are 100, 300, 700:
    // the last affordable level is 7, so slot 3 becomes 2 levels for 300. The walk goes on past
    // the affordable point because the fixed slots need their sums as well.
    const GameDataHelp& data = GameDataHelp::Instance();
    const double gold = PlayerData::Instance().GetGold2();
    const int level = summonerLevel;
    needGolds.fill(0);
    double sum = 0;
    double bestSum = 0;
    int best = level;
    size_t slot = 0;
    const SummonerCfg* row = data.GetSummonerConfig(curLine, level);
    for (int i = 1; row; ++i) {
        const SummonerCfg* next = data.GetSummonerConfig(curLine, level + i);
        if (!next) break;
        sum += row->upgradeGold;
        if (gold >= sum) {
            best = level + i;
            bestSum = sum;
        }
        // Matches the steps in one pass, so they must be in ascending order. A step beyond the
        // last row keeps cost 0. Once slot is 3, this compares with the count of an earlier run,
        // which has no effect as both values are overwritten after the loop.
        if (i == multilCfg[slot]) {
            needGolds[slot] = sum;
            if (slot + 1 < multilCfg.size()) ++slot;
        }
        row = next;
    }
    // With too little gold for one level this is 0 levels at cost 0; Refresh then compares the row
    // with itself and CanBuy refuses the cost.
    multilCfg[3] = best - level;
    needGolds[3] = bestSum;
}

// Both 0 and the -1 set by Compare mean that nothing is for sale.
bool UpgradePanel::CanBuy() const {
    return upgradeGold > 0 && upgradeGold <= PlayerData::Instance().GetGold2();
}

void UpgradePanel::Refresh() {
    // Must run first: the slot chosen below takes its step and cost from here.
    ContinuousUpgrade();
    const std::string levelText = fmt::format("等级.{}", summonerLevel);
    if (engine::Text* t = Level.get()) t->text = levelText;
    if (engine::Text* t = minerLevel.get()) t->text = levelText;
    const GameDataHelp& data = GameDataHelp::Instance();
    const SummonerCfg* cfg = data.GetSummonerConfig(curLine, summonerLevel);
    engine::Button* multiplier = multilBtn.get();
    if (summonerLevel >= data.GetLineMaxLevel(curLine)) {
        Compare(cfg, nullptr, 0);
        if (multiplier) multiplier->gameObject()->SetActive(false);
        return;
    }
    const auto slot = static_cast<size_t>(std::clamp(multil, 0, 3));
    // Null when the step reaches past the last row, for example a step of 10 with three levels
    // left; Compare then shows "Max", and the multiplier button stays so that a smaller step can
    // be picked.
    const SummonerCfg* next = data.GetSummonerConfig(curLine, summonerLevel + multilCfg[slot]);
    Compare(cfg, next, needGolds[slot]);
    if (engine::Text* t = multilInfo.get())
        t->text = slot == 3 ? std::string("最大") : fmt::format("×{}", multilCfg[slot]);
    if (multiplier) multiplier->gameObject()->SetActive(true);
}

void UpgradePanel::Compare(const SummonerCfg* cfg, const SummonerCfg* next, double cost) {
    ButtonEx* buy = goldBtn.get();
    if (!cfg) {
        // A shaft without a row at its level (locked): nothing to compare or sell.
        upgradeGold = -1;
        if (buy) buy->SetInteractable(false);
        return;
    }
    const GameDataHelp& data = GameDataHelp::Instance();
    const MinerData miner = data.GetMinerData(cfg->minerID);
    SetSprite(summonerImage.get(), cfg->icon);
    SetSprite(minerImage.get(), miner.icon);
    if (next) {
        upgradeGold = cost;
        summonerCD.SetCD(cfg->cd, next->cd);
        summonerMax.Set(cfg->maxNum, next->maxNum);
        minerCapacity.SetGold(cfg->minerOutput, next->minerOutput);
        minerSpeed.SetCD(miner.workSpeed, data.GetMinerData(next->minerID).workSpeed);
        if (engine::Text* t = goldText.get()) t->text = NumberConvert::ConvertNumberToUnit(cost, 3);
        if (buy) buy->SetInteractable(CanBuy());
        return;
    }
    upgradeGold = -1;
    if (buy) buy->SetInteractable(false);
    if (engine::Text* t = goldText.get()) t->text = "Max";
    summonerCD.SetValue(FormatText("{0:G7}", cfg->cd));
    summonerMax.SetValue(std::to_string(cfg->maxNum));
    minerCapacity.SetValue(NumberConvert::ConvertNumberToUnit(cfg->minerOutput));
    minerSpeed.SetValue(FormatText("{0:G7}", miner.workSpeed));
}

// ---- buttons -------------------------------------------------------------------------------------------

void UpgradePanel::OnPre() {
    if (curLine > 1) {
        ChangeLine(curLine - 1);
    } else {
        Hide();
    }
}

void UpgradePanel::OnNext() {
    // OnPre and OnNext keep the shaft between 1 and the highest unlocked one; a step past either
    // end closes the panel.
    if (curLine < PlayerData::Instance().GetHighestUnlockLevel()) {
        ChangeLine(curLine + 1);
    } else {
        Hide();
    }
}

void UpgradePanel::OnMultilBtn() {
    multil = (multil + 1) % static_cast<int>(multilCfg.size());
    Refresh();
}

void UpgradePanel::OnClose() {
    Hide();
}

void UpgradePanel::OnGoldChange(MsgType, const MsgArgs&) {
    // Only the button is tested again; step, price and rows stay as the last Refresh left them.
    if (ButtonEx* buy = goldBtn.get()) buy->SetInteractable(CanBuy());
}

void UpgradePanel::OnGoldUpgrade() {
    if (!CanBuy()) return;
    PlayerData& player = PlayerData::Instance();
    const int line = curLine;
    const int old = summonerLevel;
    // Read before Refresh, which rewrites slot 3: buying 2 levels for 300 out of 350 gold leaves
    // 50, and the slot drops to 0 if the next level costs 400.
    const int bought = multilCfg[static_cast<size_t>(std::clamp(multil, 0, 3))];
    player.AddGold(-upgradeGold);
    summonerLevel += bought;
    player.SetSummonerLevel(line, summonerLevel);
    Refresh();
    if (ButtonEx* buy = goldBtn.get()) {
        if (engine::Transform* fx =
                EffectHelp::Instance()->PlayEffect(kLevelUpEffect, buy->transform(), 1.5f)) {
            fx->SetParent(buy->transform(), false);
            fx->SetLocalPosition({0, 0, 0});
            fx->SetLocalScale({1, 1, 1});
        }
    }
    MsgCenter& msg = MsgCenter::Instance();
    // Sent after the new level and gold are stored. GoldChange also comes back to this panel's
    // OnGoldChange while it is enabled.
    msg.SendMsg(MsgType::SummonerUpgrade, {MsgArg(line)});
    msg.SendMsg(MsgType::GoldChange, {});
    // Carries the number of levels bought, not the number of presses.
    msg.SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::UpMine), MsgArg(bought)});
    Analytics::IdleDefenseEvent(Analytics::EventType::game_upmine, 0, {},
                                fmt::format("{}-{}", old, summonerLevel));
}

}  // namespace game
