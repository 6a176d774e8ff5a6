/*
 * Takes one shaft through its states (locked, running, fallen) and shows each by switching groups
 * of objects on and off. Init comes first, since it sets the lineID that the later lookups use.
 * WaitLock shows the locked view, Run reads the stored level and starts the summoner, and Dead and
 * Reborn stop it. The unlock and revive buttons change the player's save and then announce it by
 * message; they do not start the shaft themselves. isRunning gates the frame step, while cfg and
 * summonerlevel hold what ReadLevel last found.
 */
#include "mine/produce_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/number_convert.h"
#include "mine/base_summoner.h"
#include "mine/produce_line_buff.h"
#include "mine/upgrade_button.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "world/battle/battlefield.h"
#include "world/battle/magic_property.h"
#include "world/presentation/effect_help.h"

namespace game {

namespace {

// The materials every shaft shares within one runtime.
class ShaftMaterials : public engine::RuntimeService {
public:
    explicit ShaftMaterials(engine::Runtime&) {}
    engine::Handle<engine::Material> gray;
    bool grayLoaded = false;
    engine::Handle<engine::Material> normal;
    bool normalKept = false;
};

ShaftMaterials& Materials() {
    return engine::Runtime::Current().Service<ShaftMaterials>();
}

// A null view is skipped, so callers pass handles straight from get().
void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
// Switches the whole object the component sits on, children included, not just the component.
void Show(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
void SetText(engine::Text* t, std::string text) {
    if (t) t->text = std::move(text);
}
// The row a text stands in (its parent object).
engine::GameObject* RowOf(engine::Component* c) {
    // Null for a missing component or one without a parent; Show then does nothing.
    if (!c) return nullptr;
    engine::Transform* parent = c->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

}  // namespace

engine::Material* ProduceLine::GrayMaterial() {
    ShaftMaterials& m = Materials();
    // The flag, not the handle, records that the load was tried, so a load that gives null is not
    // repeated on each call.
    if (!m.grayLoaded) {
        m.grayLoaded = true;
        m.gray = engine::Resources::Load<engine::Material>(kGrayMaterial);
    }
    return m.gray.get();
}

engine::Material* ProduceLine::NormalMaterial() {
    return Materials().normal.get();
}

BaseSummoner* ProduceLine::Summoner() const {
    return summoner.get();
}

const ProduceLineCfg* ProduceLine::LineCfg() const {
    return GameDataHelp::Instance().GetLineConfig(lineID);
}

// ---- life
// ---------------------------------------------------------------------------------------------------

void ProduceLine::Init(int id) {
    // Set before anything else, because LineCfg and the summoner's Init below depend on it.
    lineID = id;
    ShaftMaterials& m = Materials();
    if (!m.normalKept) {
        m.normalKept = true;
        // The first shaft to get here supplies the normal material for all. This has to precede
        // SetGray(true) below, or the gray material would be kept as the normal one.
        if (engine::SpriteRenderer* bg = background.get()) m.normal = bg->material;
    }
    if (engine::Button* gold = unlockGoldBtn.get()) {
        if (engine::Transform* fx = gold->transform()->Find("Effect")) unlockGoldBtnEffect = fx->gameObject();
    }
    Show(turboBtn.get(), false);
    Show(rootCanvas.get(), false);
    if (UpgradeButton* button = upgradeButton.get()) button->Init(id);
    Show(lockOre.get(), true);
    SetGray(true);
    if (BaseSummoner* s = summoner.get()) s->Init(lineID, this);
}

void ProduceLine::WaitLock() {
    // Shafts above the revive line are fallen: with a revive line of 3, shaft 5 goes to Dead and
    // shaft 3 waits for its unlock.
    if (PlayerData::Instance().GetReviveLine() < lineID) {
        Dead();
        return;
    }
    // From here on, a level gained by the player or the battlefield refreshes the conditions; the
    // UnlockCheck at the end fills them in for the first time.
    ListenForLevels(true);
    Show(lockGroup.get(), true);
    Show(rootCanvas.get(), true);
    Show(unlockGroup.get(), false);
    Show(deadGroup.get(), false);
    UnlockCheck();
}

void ProduceLine::CheckUnlockBtn() {
    const ProduceLineCfg* line = LineCfg();
    if (!line) return;
    // Sets only whether the buttons react. Whether they are shown at all depends on the levels and
    // is decided in UnlockCheck.
    const bool rich = PlayerData::Instance().GetGold2() >= line->unlockGold;
    if (engine::Button* b = unlockGoldBtn.get()) b->SetInteractable(rich);
    Show(unlockGoldBtnEffect.get(), rich);
    static const std::string key = AD::video_LineUnlock;  // made once: the check runs every frame
    if (engine::Button* b = unlockADBtn.get()) b->SetInteractable(AD::Instance()->CanVideoAd(key));
}

void ProduceLine::ReadLevel() {
    const GameDataHelp& help = GameDataHelp::Instance();
    const int rows = help.GetLineMaxLevel(lineID);
    // With 10 rows, a stored level of 12 becomes 10 and 0 becomes 1. The inner max keeps the upper
    // bound at 1 or more when the table has no rows, since std::clamp is undefined for an upper
    // bound below the lower.
    summonerlevel = std::clamp(PlayerData::Instance().GetSummonerLevel(lineID), 1, std::max(1, rows));
    cfg = help.GetSummonerConfig(lineID, summonerlevel);
}

void ProduceLine::Run() {
    // Has to come before Revive, which passes cfg and summonerlevel on to the summoner.
    ReadLevel();
    RefreshDiamodShow(PlayerData::Instance().GetDiamodLevel(lineID));
    Revive();
    ResfreshStar();
}

void ProduceLine::Reborn(bool clean) {
    // Stops the frame step and empties the summoner before the views go back to locked. Level
    // messages are dropped as well, until WaitLock asks for them again.
    isRunning = false;
    if (BaseSummoner* s = summoner.get()) s->Clear();
    ListenForLevels(false);
    Show(rootCanvas.get(), false);
    Show(deadGroup.get(), false);
    Show(unlockGroup.get(), false);
    Show(lockGroup.get(), true);
    Show(lockOre.get(), true);
    SetGray(true);
    // Only the save changes here; cfg and summonerlevel keep their old values until the next
    // ReadLevel, which Run performs.
    if (clean) PlayerData::Instance().SetSummonerLevel(lineID, 1);
}

engine::Vector2 ProduceLine::Size() const {
    const engine::SpriteRenderer* bg = background.get();
    if (!bg) return {};
    const engine::Vector3 scale = bg->transform()->lossyScale();
    // The size in world units. A mirrored shaft has a negative scale, hence fabs: width 10 at
    // scale -0.5 gives 5.
    return {bg->size.x * std::fabs(scale.x), bg->size.y * std::fabs(scale.y)};
}

void ProduceLine::OnEnable() {
    MsgCenter& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::SummonerUpgrade,
                         EventListenerDelegate(this, &ProduceLine::OnSummonerUpgrade));
    msg.RegisterObserver(MsgType::LineBuffChange,
                         EventListenerDelegate(this, &ProduceLine::OnLineBuffChange));
}

void ProduceLine::OnDisable() {
    MsgCenter& msg = MsgCenter::Instance();
    // The delegates are built anew, so removal relies on two delegates for the same object and
    // method counting as equal. Keep this list matched with OnEnable.
    msg.RemoveObserver(MsgType::SummonerUpgrade,
                       EventListenerDelegate(this, &ProduceLine::OnSummonerUpgrade));
    msg.RemoveObserver(MsgType::LineBuffChange, EventListenerDelegate(this, &ProduceLine::OnLineBuffChange));
}

void ProduceLine::Update() {
    if (!isRunning) return;
    if (UpgradeButton* button = upgradeButton.get()) {
        engine::SpriteRenderer* bg = background.get();
        // A shaft without a background counts as not visible. The summoner below is stepped either
        // way, so digging goes on off screen.
        button->CheckGold(bg && bg->isVisible());
    }
    if (BaseSummoner* s = summoner.get()) s->Running();
}

void ProduceLine::ListenForLevels(bool on) {
    // Makes repeated calls harmless: WaitLock can run twice without registering twice, and Dead or
    // Unlocked can switch off what is already off.
    if (on == listeningForLevels_) return;
    listeningForLevels_ = on;
    MsgCenter& msg = MsgCenter::Instance();
    const EventListenerDelegate listener(this, &ProduceLine::OnLevelMessage);
    for (MsgType type : {MsgType::PlayerUpgrade, MsgType::BattlefieldUpgrade}) {
        if (on) {
            msg.RegisterObserver(type, listener, 0);
        } else {
            msg.RemoveObserver(type, listener);
        }
    }
}

void ProduceLine::OnLevelMessage(MsgType, const MsgArgs&) {
    // The message's contents do not matter, as UnlockCheck reads both levels from the save.
    UnlockCheck();
}

void ProduceLine::SetGray(bool gray) {
    if (engine::SpriteRenderer* bg = background.get())
        bg->material = gray ? GrayMaterial() : NormalMaterial();
}

// ---- views
// --------------------------------------------------------------------------------------------------

void ProduceLine::UnlockCheck() {
    const ProduceLineCfg* line = LineCfg();
    if (!line) return;
    PlayerData& player = PlayerData::Instance();
    const bool playerReady = player.GetPlayerLevel() >= line->unlockLV;
    const bool castleReady = player.GetBattlefieldLevel() >= line->unlockBattleLV;
    // A requirement's row is visible only while it is unmet, so the two level rows and the gold
    // row are never shown together.
    Show(RowOf(unlockLvInfo.get()), !playerReady);
    SetText(unlockLvInfo.get(), std::to_string(line->unlockLV));
    Show(RowOf(unlockBattleLvInfo.get()), !castleReady);
    SetText(unlockBattleLvInfo.get(), std::to_string(line->unlockBattleLV));
    Show(RowOf(unlockGoldBtn.get()), playerReady && castleReady);
    // No video is offered on a shaft that could not open after it.
    const int counter = player.GetLineUnlockAdTimes();
    // With unlockAd 3 the button is offered at counts 0, 1 and 2; with unlockAd 0 it never
    // appears.
    Show(unlockADBtn.get(), playerReady && castleReady && counter < line->unlockAd);
    // A shaft that needs a single video gets a fixed label; otherwise the progress is shown, such
    // as "1/3".
    SetText(unlockADTip.get(),
            line->unlockAd == 1 ? std::string("立即解锁") : fmt::format("{}/{}", counter, line->unlockAd));
    SetText(unlockGoldInfo.get(), NumberConvert::ConvertNumberToUnit(line->unlockGold));
}

void ProduceLine::Dead() {
    isRunning = false;
    if (BaseSummoner* s = summoner.get()) s->Clear();
    // The ore cover appears only if this shaft is within the revive line. Coming from WaitLock it
    // is not, so the cover is hidden there.
    Show(lockOre.get(), PlayerData::Instance().GetReviveLine() >= lineID);
    Show(lockGroup.get(), false);
    Show(unlockGroup.get(), false);
    Show(deadGroup.get(), true);
    Show(rootCanvas.get(), true);
    SetGray(true);
    ListenForLevels(false);
}

void ProduceLine::Revive() {
    SetGray(false);
    Show(deadGroup.get(), false);
    Show(lockGroup.get(), false);
    Show(unlockGroup.get(), true);
    Show(rootCanvas.get(), true);
    Show(lockOre.get(), false);
    // Uses the config as last read and does not read it again, so a caller other than Run needs a
    // ReadLevel beforehand.
    if (BaseSummoner* s = summoner.get()) s->Begin(cfg, summonerlevel);
    RefreshInfo();
    isRunning = true;
}

void ProduceLine::RefreshInfo() {
    SetText(lineInfo.get(), std::to_string(lineID));
    // Without a config the shaft still shows its number, and the other texts keep what they had.
    if (!cfg) return;
    const MinerData data = GameDataHelp::Instance().GetSummonerMinerData(lineID, summonerlevel);
    const double output = cfg->minerOutput;
    SetText(capacityInfo.get(), NumberConvert::ConvertNumberToUnit(output));
    SetText(minerNumInfo.get(), std::to_string(cfg->maxNum));
    // One miner's cycle in seconds. With speed 3.2 and workSpeed 2 it is 2 + 2 = 4, so an output
    // of 100 gives a rate of 25, and three miners without bonuses give 75. A speed of 0 makes the
    // cycle infinite and the rate 0.
    const double cycle = 6.4 / static_cast<double>(data.speed) + static_cast<double>(data.workSpeed);
    const double rate = cycle > 0 ? output / cycle : 0;
    const float turbo = Battlefield::Turbo;
    const float miner = MagicProperty::MinerTurbo;
    float factor = 1;
    double input = 0;
    if (turbo > 0) {
        // The bonuses add up and do not multiply: turbo 1 and miner 0.5 give 2.5 times the rate,
        // not 3. The other branch leaves out a turbo of 0 or less.
        input = rate * cfg->maxNum * static_cast<double>(turbo + 1 + miner);
        factor = turbo + 1;
    } else {
        input = rate * cfg->maxNum * static_cast<double>(miner + 1);
    }
    SetText(inputInfo.get(), NumberConvert::ConvertNumberToUnit(input) + "/秒");
    SetText(digTimeInfo.get(), fmt::format("{:.2f}/秒", data.workSpeed * (miner + factor)));
}

void ProduceLine::RefreshDiamodShow(float pool) {
    // The whole part can be collected and the fraction is progress to the next one: a pool of 2.75
    // shows "2", a slider at 0.75 and "75%".
    const float whole = std::trunc(pool);
    const float fraction = pool - whole;
    // Set without notifying, so that a refresh does not trigger the slider's own change handlers.
    if (engine::Slider* s = diamodSlider.get()) s->SetValueWithoutNotify(fraction);
    SetText(diamodSliderInfo.get(), fmt::format("{}%", static_cast<int>(fraction * 100)));
    const bool collectable = whole > 0;
    if (engine::Button* b = diamodBtn.get()) b->SetInteractable(collectable);
    // Below 1 the text is emptied instead of showing a zero.
    SetText(diamod.get(), collectable ? fmt::format("{}", static_cast<int>(whole)) : std::string());
}

void ProduceLine::ResfreshStar() {
    ProduceLineBuff* buff = ProduceLineBuff::Instance();
    const int n = buff->CurLevel();
    if (engine::Transform* row = stars.get()) {
        // With level 3 and five children, the first three are lit; a level above the child count
        // lights them all.
        for (int i = 0; i < row->childCount(); ++i)
            row->GetChild(i)->gameObject()->SetActive(i < n);
    }
    if (engine::Image* image = starBG.get()) image->sprite = buff->BG();
    SetText(starInfo2.get(), buff->Text());
    SetText(starInfo1.get(), buff->Text1());
}

void ProduceLine::OnSummonerUpgrade(MsgType, const MsgArgs& args) {
    // The message reaches every enabled shaft, and its first argument names the one that was
    // upgraded.
    if (args.empty() || args[0].AsInt() != lineID) return;
    ReadLevel();
    // UpdateProperty, not Begin: Begin starts the summoner over and, for a CommonSummoner, resets
    // the spawn wait.
    if (BaseSummoner* s = summoner.get()) s->UpdateProperty(cfg, summonerlevel);
    RefreshInfo();
}

void ProduceLine::OnLineBuffChange(MsgType, const MsgArgs&) {
    ResfreshStar();
}

// ---- buttons
// ------------------------------------------------------------------------------------------------

void ProduceLine::PlayUnlockEffect() const {
    EffectHelp::Instance()->PlayEffect(kUnlockEffect, transform()->position() + engine::Vector3{0, 0, -1}, 2);
}

void ProduceLine::Unlocked(bool paidWithGold) {
    PlayUnlockEffect();
    // Callers have already written the unlock to the save, so observers of the messages below read
    // the new state. Listening ends first, since the level conditions no longer matter.
    ListenForLevels(false);
    MsgCenter& msg = MsgCenter::Instance();
    msg.SendMsg(MsgType::UnlockLine, {MsgArg(lineID)});
    if (paidWithGold) {
        msg.SendMsg(MsgType::GoldChange);
    } else {
        Analytics::IdleDefenseEvent(Analytics::EventType::game_unlock_mine, lineID);
    }
    msg.SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::UpMine)});
    msg.SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::UnlockMine)});
    // Each way of unlocking logs this event once: here when paid with gold, in the branch above
    // when unlocked by video.
    if (paidWithGold) Analytics::IdleDefenseEvent(Analytics::EventType::game_unlock_mine, lineID);
}

void ProduceLine::OnUnlockBtn() {
    const ProduceLineCfg* line = LineCfg();
    if (!line) return;
    PlayerData& player = PlayerData::Instance();
    // Checked again at the click, because the button reflects the last refresh and gold or levels
    // may have changed since.
    if (player.GetGold2() < line->unlockGold || player.GetPlayerLevel() < line->unlockLV ||
        player.GetBattlefieldLevel() < line->unlockBattleLV)
        return;
    // The payment and the new unlock level are both stored before Unlocked sends any message.
    player.AddGold(-line->unlockGold);
    player.SetHighestUnlockLevel(lineID, false);
    Unlocked(true);
}

void ProduceLine::OnAdUnlockBtn() {
    PlayerData& player = PlayerData::Instance();
    const int level = player.GetPlayerLevel();
    // The callback can run after this shaft is gone, so it holds a handle, which then gives null,
    // and not the bare pointer.
    engine::Handle<ProduceLine> self(this);
    AD::Instance()->ShowVideo(AD::video_LineUnlock, [self, level](bool watched) {
        if (!watched) return;
        PlayerData& p = PlayerData::Instance();
        ProduceLine* shaft = self.get();
        const ProduceLineCfg* line = shaft ? shaft->LineCfg() : nullptr;
        // A result that arrives after an unlock, a rebirth or a fall no longer belongs to this shaft.
        const bool current =
            line && p.GetHighestUnlockLevel() + 1 == shaft->lineID && p.GetPlayerState() == 0;
        if (current) {
            // The counter belongs to the player, not to the shaft, which is why it is brought back
            // to 0 at the unlock below; the next shaft then starts afresh.
            p.AddLineUnlockAdTimes(1);
            const int counter = p.GetLineUnlockAdTimes();
            // With unlockAd 3 the first two videos show "1/3" and "2/3", and the third unlocks if
            // both levels suffice.
            if (counter < line->unlockAd) {
                SetText(shaft->unlockADTip.get(), fmt::format("{}/{}", counter, line->unlockAd));
            } else if (p.GetPlayerLevel() >= line->unlockLV &&
                       p.GetBattlefieldLevel() >= line->unlockBattleLV) {
                p.SetHighestUnlockLevel(shaft->lineID, false);
                p.AddLineUnlockAdTimes(-p.GetLineUnlockAdTimes());
                shaft->Unlocked(false);
            }
        }
        // Reported for every video watched to the end, even one that no longer counts here. The
        // level is the one at the click, the highest unlock the one at completion.
        Analytics::RewardAdCompleteEvent("LineAdUnlock", level, p.GetHistoryHighestUnlockLevel());
    });
    Analytics::RewardBtnClickEvent("LineAdUnlock", true, level, player.GetHistoryHighestUnlockLevel());
}

void ProduceLine::OnRevive() {
    PlayerData& player = PlayerData::Instance();
    // Fallen shafts come back strictly in order, one above the revive line at a time.
    if (lineID != player.GetReviveLine() + 1) return;
    // With a highest unlocked shaft of 6, reviving 5 stores 5, and reviving 6 stores kAllAlive,
    // which ends the sequence.
    player.SetReviveLine(lineID < player.GetHighestUnlockLevel() ? lineID : kAllAlive);
    PlayUnlockEffect();
    MsgCenter::Instance().SendMsg(MsgType::ReviveLine);
}

void ProduceLine::OnGetDiamodBtn() {
    PlayerData& player = PlayerData::Instance();
    const float pool = player.GetDiamodLevel(lineID);
    const int whole = static_cast<int>(std::trunc(pool));
    if (whole <= 0) return;
    // The store refuses earnings while they are stopped: take from the pool only what it accepted.
    const int before = player.GetDiamond();
    // The store's total after the call minus the total before it: from 100 with 2 offered, 102
    // means 2 accepted and 100 means none. The max keeps a lower total from adding to the pool.
    const int accepted = std::max(0, player.AddDiamond(whole) - before);
    // The fraction stays: 2.75 with 2 accepted leaves 0.75, and with none accepted the pool
    // remains 2.75.
    const float left = pool - static_cast<float>(accepted);
    player.SetDiamodLevel(lineID, left);
    RefreshDiamodShow(left);
    // Nothing was collected, so there is no effect and no message about a change.
    if (accepted == 0) return;
    if (engine::Button* b = diamodBtn.get())
        EffectHelp::Instance()->PlayEffect(kCollectEffect, b->transform(), 3);
    MsgCenter::Instance().SendMsg(MsgType::DiamondChange);
}

void ProduceLine::OnUpgradeBtn() {
    try {
        Vessmark::UIManager::Instance()->Show("UpgradePanel", 4, true, true, lineID);
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
    Analytics::IdleDefenseEvent(Analytics::EventType::game_upmine_click, 0,
                                fmt::format("{}_{}", lineID, summonerlevel));
}

void ProduceLine::OnTurboBtn() {
    // Hidden before the turbo starts, so one appearance of the button gives one turbo. RefreshInfo
    // comes last, to compute the figures after OnTurbo has run.
    Show(turboBtn.get(), false);
    if (BaseSummoner* s = summoner.get()) s->OnTurbo();
    RefreshInfo();
}

}  // namespace game
