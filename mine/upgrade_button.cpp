/*
 * Keeps the prices for buying 1, 5 or 10 levels and derives the button's look and behaviour from
 * them. Enabling or an upgrade message reads the saved level, Refreh recomputes the prices and
 * redraws, and CheckGold then compares them with the player's gold. Taps either spend gold through
 * OnSubBtnClick or earn a level through a video. Init has to set the line first, since a line of 0
 * is ignored. Negative markers in the price array steer the branches, and the family service lets
 * one shaft's tap close another shaft's quick buttons.
 */
#include "mine/upgrade_button.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/ui/event_system.h"
#include "foundation/utility/number_convert.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "world/presentation/effect_help.h"

namespace game {

namespace {

// The two button backgrounds, loaded once a runtime.
class UpgradeSprites : public engine::RuntimeService {
public:
    explicit UpgradeSprites(engine::Runtime&) {
        const GameOtherConfig* other = GameOtherConfig::Instance();
        can = engine::Resources::Load<engine::Sprite>(other->canLineUpgrade);
        cannot = engine::Resources::Load<engine::Sprite>(other->noCanLineUpgrade);
    }
    engine::Handle<engine::Sprite> can;
    engine::Handle<engine::Sprite> cannot;
};

UpgradeSprites& Sprites() {
    return engine::Runtime::Current().Service<UpgradeSprites>();
}

// Takes a null component, so template fields left unset are skipped. It switches the whole game
// object, not just the component.
void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

UpgradeButtonFamily& UpgradeButtonFamily::Get() {
    return engine::Runtime::Current().Service<UpgradeButtonFamily>();
}

UpgradeButton* UpgradeButton::Current() {
    return UpgradeButtonFamily::Get().current.get();
}

const std::vector<engine::Handle<engine::Button>>& UpgradeButton::CurrentSub() {
    return UpgradeButtonFamily::Get().currentSub;
}

void UpgradeButton::Init(int line) {
    lineID = line;
    // Remembers the template's text colour, which CheckGold restores when the level is affordable.
    // This must run before CheckGold first paints the text white, or white would be kept as the
    // normal colour.
    if (engine::Text* t = levelText.get()) color = t->color;
}

int UpgradeButton::SavedLevel() const {
    const int rows = GameDataHelp::Instance().GetLineMaxLevel(lineID);
    // The inner max keeps the clamp bounds valid for a line without rows. With 80 rows, a saved 95
    // reads as 80 and a saved 0 as 1.
    return std::clamp(PlayerData::Instance().GetSummonerLevel(lineID), 1, std::max(1, rows));
}

void UpgradeButton::OnEnable() {
    MsgCenter::Instance().RegisterObserver(MsgType::SummonerUpgrade,
                                           EventListenerDelegate(this, &UpgradeButton::OnSummonerUpgrade));
    // Not initialised yet: the observer is registered all the same, so OnSummonerUpgrade repeats
    // this test.
    if (lineID == 0) return;
    // With no owner, the next tap on a button counts as a first tap again.
    UpgradeButtonFamily::Get().current = nullptr;
    summonerlevel = SavedLevel();
    Refreh();
}

void UpgradeButton::OnDisable() {
    MsgCenter::Instance().RemoveObserver(MsgType::SummonerUpgrade,
                                         EventListenerDelegate(this, &UpgradeButton::OnSummonerUpgrade));
    HideSubButtons();
}

void UpgradeButton::OnSummonerUpgrade(MsgType, const MsgArgs& args) {
    if (lineID == 0 || args.empty() || args[0].AsInt() != lineID) return;
    summonerlevel = SavedLevel();
    Refreh();
}

// Example at level 3 with row prices 10, 20, 30, 40, 50 and row 8 the last: j = 1 stores 10, j = 5
// stores 150, and j = 6 finds no row, so the third entry keeps -10.
void UpgradeButton::ContinuousUpgrade() {
    needGolds.fill(kMarkerNoRows);
    const GameDataHelp& help = GameDataHelp::Instance();
    const SummonerCfg* row = help.GetSummonerConfig(lineID, summonerlevel);
    double sum = 0;
    size_t k = 0;
    for (int j = 1; j <= 10 && row && k < needGolds.size(); ++j) {
        const SummonerCfg* next = help.GetSummonerConfig(lineID, summonerlevel + j);
        // Tested before the advert mark, so the top row ends the walk as "no rows" even if it
        // carries an upgradeAd.
        if (!next) break;
        if (row->upgradeAd != 0) {
            // An advert on the third step gives {price, -2, -10}: one level can be bought, but no
            // bulk purchase can jump over the advert level.
            needGolds[k] = kMarkerAdvert;
            break;
        }
        sum += row->upgradeGold;
        if (j == multilCfg[k]) needGolds[k++] = sum;
        row = next;
    }
}

void UpgradeButton::Refreh() {
    ContinuousUpgrade();
    const std::string level = fmt::format("等级.{}", summonerlevel);
    if (engine::Text* t = levelText.get()) t->text = level;
    if (engine::Text* t = adLvText.get()) t->text = level;
    // The tests tell three cases apart: a price, -10 for the top, and -2 for an advert. A gold
    // step therefore needs a price above 0 to be sold.
    if (needGolds[0] > 0) {
        SetShown(gg_btn.get(), false);
        SetShown(mainBtn.get(), true);
        if (engine::Text* t = goldText.get()) t->text = NumberConvert::ConvertNumberToUnit(needGolds[0]);
    } else if (needGolds[0] < -5) {
        if (engine::Text* t = goldText.get()) t->text = "Max";
        if (engine::Button* b = gg_btn.get()) {
            b->SetInteractable(false);
            SetShown(b, false);
        }
        SetShown(mainBtn.get(), true);
        if (engine::Image* image = upgradeBtnImage.get()) image->sprite = Sprites().cannot;
    } else {
        SetShown(gg_btn.get(), true);
        SetShown(mainBtn.get(), false);
        const SummonerCfg* row = GameDataHelp::Instance().GetSummonerConfig(lineID, summonerlevel);
        if (engine::Text* t = adText.get()) t->text = fmt::format("0/{}", row ? row->upgradeAd : 0);
    }
}

// Clears only the shown list; family.current stays, and callers that end the selection reset it
// themselves.
void UpgradeButton::HideSubButtons() {
    auto& family = UpgradeButtonFamily::Get();
    for (const auto& b : family.currentSub)
        SetShown(b.get(), false);
    family.currentSub.clear();
}

void UpgradeButton::RefreshSub() {
    HideSubButtons();
    auto& family = UpgradeButtonFamily::Get();
    const double gold = PlayerData::Instance().GetGold2();
    for (size_t k = 1; k < needGolds.size(); ++k) {
        // Stopping at the first price out of reach keeps currentSub a prefix: its entry i belongs
        // to needGolds[i + 1], which CheckGold relies on. With 500 gold and prices 40, 200, 600,
        // only the x5 button opens.
        if (!(needGolds[k] > 0 && gold >= needGolds[k])) break;
        engine::Button* b = k - 1 < subBtns.size() ? subBtns[k - 1].get() : nullptr;
        if (!b) break;
        SetShown(b, true);
        if (k - 1 < subGolds.size()) {
            if (engine::Text* t = subGolds[k - 1].get())
                t->text = NumberConvert::ConvertNumberToUnit(needGolds[k]);
        }
        family.currentSub.emplace_back(b);
    }
}

void UpgradeButton::CheckGold(bool visible) {
    if (engine::GameObject* extra = up_ad_btn.get()) extra->SetActive(false);
    if (!visible) return;
    auto& family = UpgradeButtonFamily::Get();
    const int frame = engine::Time::frameCount();
    // The first visible button checked in a frame handles the pointer release for the whole
    // family; the others find preFrame already set.
    if (family.preFrame != frame) {
        family.preFrame = frame;
        // The tap handlers set down, which marks the release as belonging to one of these buttons.
        // It is cleared below once it has been consulted.
        if (engine::EventSystem::Get().PointerReleasedThisFrame() && !family.down) {
            family.current = nullptr;
            HideSubButtons();
        }
        family.down = false;
    }
    if (needGolds[0] < -5) {
        if (engine::Button* b = mainBtn.get()) b->SetInteractable(false);
    }
    // The top's -10 passes this test too. Without the return, the comparison below would find -10
    // <= gold and make the main button pressable again.
    if (needGolds[0] < -1) {
        static const std::string key = AD::video_LineUpgrade;  // made once: the check runs every frame
        if (engine::Button* b = gg_btn.get()) b->SetInteractable(AD::Instance()->CanVideoAd(key));
        return;
    }
    const double gold = PlayerData::Instance().GetGold2();
    const bool affordable = needGolds[0] <= gold;
    if (engine::Button* b = mainBtn.get()) b->SetInteractable(affordable);
    if (engine::Image* image = upgradeBtnImage.get())
        image->sprite = affordable ? Sprites().can : Sprites().cannot;
    if (engine::Text* t = levelText.get()) t->color = affordable ? color : engine::Color::white();

    // The open quick buttons follow their own shaft's prices.
    UpgradeButton* owner = family.current.get();
    if (!owner) return;
    for (size_t i = 0; i < family.currentSub.size(); ++i) {
        const size_t k = i + 1;
        const double price = k < owner->needGolds.size() ? owner->needGolds[k] : kMarkerNoRows;
        // If gold falls from 650 to 300 with prices 200 and 600, i = 1 fails: x10 is hidden and
        // the list shrinks to the x5 button.
        if (price > gold) {
            for (size_t j = i; j < family.currentSub.size(); ++j)
                SetShown(family.currentSub[j].get(), false);
            family.currentSub.resize(i);
            break;
        }
    }
}

void UpgradeButton::OnBtnCklick() {
    auto& family = UpgradeButtonFamily::Get();
    family.down = true;
    if (family.current.get() != this) {
        HideSubButtons();
        RefreshSub();
        // Quick buttons opened, so this tap buys nothing; a second tap buys one level. When five
        // levels are out of reach, nothing opens and the first tap buys at once.
        if (!family.currentSub.empty()) {
            family.current = this;
            return;
        }
    }
    OnSubBtnClick(0);
}

void UpgradeButton::OnBtnX5Cklick() {
    UpgradeButtonFamily::Get().down = true;
    OnSubBtnClick(1);
}

void UpgradeButton::OnBtnX10Cklick() {
    UpgradeButtonFamily::Get().down = true;
    OnSubBtnClick(2);
}

void UpgradeButton::OnSubBtnClick(int k) {
    if (k < 0 || k >= static_cast<int>(needGolds.size())) return;
    const double price = needGolds[static_cast<size_t>(k)];
    PlayerData& player = PlayerData::Instance();
    // Requiring a price above 0 rejects both markers. Gold is checked again because it may have
    // changed since the button was shown.
    if (!(price > 0 && player.GetGold2() >= price)) return;
    const int old = summonerlevel;
    summonerlevel += multilCfg[static_cast<size_t>(k)];
    player.AddGold(-price);
    // Saved before the message goes out, because OnSummonerUpgrade reads the level back from the
    // save and recomputes needGolds. That is also why price was copied beforehand.
    player.SetSummonerLevel(lineID, summonerlevel);
    MsgCenter& msg = MsgCenter::Instance();
    msg.SendMsg(MsgType::SummonerUpgrade, {MsgArg(lineID)});
    msg.SendMsg(MsgType::GoldChange);
    msg.SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::UpMine), MsgArg(multilCfg[static_cast<size_t>(k)])});
    Refreh();
    // Comes after Refreh, so the quick buttons open at the prices of the new level.
    RefreshSub();
    // Entry 0 is the main button; entries 1 and 2 map to subBtns 0 and 1.
    engine::Component* pressed =
        k == 0 ? static_cast<engine::Component*>(mainBtn.get())
               : (static_cast<size_t>(k - 1) < subBtns.size() ? subBtns[k - 1].get() : nullptr);
    if (pressed) EffectHelp::Instance()->PlayEffect(kLevelUpEffect, pressed->transform(), 1.5f);
    Analytics::IdleDefenseEvent(Analytics::EventType::game_upmine, 0, {},
                                fmt::format("{}-{}", old, summonerlevel));
}

void UpgradeButton::OnBtnAD() {
    UpgradeButtonFamily::Get().down = true;
    PlayerData& player = PlayerData::Instance();
    // Read before the video, so both analytics events report the same state even if the player
    // advances meanwhile.
    const int playerLevel = player.GetPlayerLevel();
    const int highest = player.GetHistoryHighestUnlockLevel();
    // The button may be gone when the video ends; the handle then yields null and no level is
    // granted.
    engine::Handle<UpgradeButton> self(this);
    AD::Instance()->ShowVideo(AD::video_LineUpgrade, [self, playerLevel, highest](bool watched) {
        UpgradeButton* button = self.get();
        if (!watched || !button) return;
        // Read from the save at this moment, not at the tap, so levels bought during the video are
        // built upon.
        const int level = button->SavedLevel();
        // A level bought meanwhile may have reached the top: no row, no level.
        if (!GameDataHelp::Instance().GetSummonerConfig(button->lineID, level + 1)) return;
        button->summonerlevel = level + 1;
        PlayerData::Instance().SetSummonerLevel(button->lineID, button->summonerlevel);
        MsgCenter::Instance().SendMsg(MsgType::SummonerUpgrade, {MsgArg(button->lineID)});
        button->Refreh();
        HideSubButtons();
        if (engine::Button* b = button->gg_btn.get())
            EffectHelp::Instance()->PlayEffect(kLevelUpEffect, b->transform(), 1.5f);
        Analytics::RewardAdCompleteEvent("UpgradeButton", playerLevel, highest);
    });
    Analytics::RewardOpportunityEvent("UpgradeButton", true, playerLevel, highest);
}

}  // namespace game
