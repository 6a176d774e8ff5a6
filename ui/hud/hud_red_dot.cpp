/*
 * Keeps the dots on the display's buttons in step with the player's progress without working them
 * out at every change. OnChange and OnEnable only raise needCheck; Update, about once per second
 * of game time, passes a raised flag to Evaluate, which reads PlayerData, the task manager and the
 * hero roster and switches the dots. BattlefieldCheck and CheckHero only compare stored levels,
 * prices and currencies; they spend nothing.
 */
#include "ui/hud/hud_red_dot.h"

#include <cmath>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/roster/task_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "ui/panels/reborn_panel.h"

namespace game {

ENGINE_REGISTRATION(HUDRedDot) {
    engine::TypeRegistry::Get()
        .Component<HUDRedDot>("HUDRedDot")
        .Field("battlefieldRedDot", &HUDRedDot::battlefieldRedDot)
        .Field("turntableRedDot", &HUDRedDot::turntableRedDot)
        .Field("rebornRedDot", &HUDRedDot::rebornRedDot)
        .Field("tastRedDot", &HUDRedDot::tastRedDot)
        .Field("heroRedDot", &HUDRedDot::heroRedDot)
        .Field("lastTime", &HUDRedDot::lastTime)
        .Field("needCheck", &HUDRedDot::needCheck);
}

namespace {

// OnEnable and OnDisable both walk this list, so a type added here is registered and removed as a
// pair.
constexpr MsgType kObserved[] = {MsgType::UpHeroStar, MsgType::GoldChange, MsgType::DiamondChange};

void Show(const engine::Handle<engine::GameObject>& dot, bool on) {
    if (engine::GameObject* go = dot.get()) go->SetActive(on);
}

}  // namespace

void HUDRedDot::OnEnable() {
    // Changes made while the component was disabled may have gone unseen, so enabling asks for an
    // evaluation in any case.
    needCheck = true;
    for (MsgType t : kObserved)
        MsgCenter::Instance().RegisterObserver(t, EventListenerDelegate(this, &HUDRedDot::OnChange), 0);
}

void HUDRedDot::OnDisable() {
    for (MsgType t : kObserved)
        MsgCenter::Instance().RemoveObserver(t, EventListenerDelegate(this, &HUDRedDot::OnChange));
}

void HUDRedDot::OnChange(MsgType /*type*/, const MsgArgs& /*args*/) {
    needCheck = true;
}

void HUDRedDot::Update() {
    const float now = engine::Time::time();
    // At 12.3 lastTime becomes 13, so the next pass is the first frame after 13.0. The mark moves
    // on even when nothing is flagged, so a change at 12.5 waits for that frame too.
    if (now <= static_cast<float>(lastTime)) return;
    lastTime = static_cast<int>(std::floor(now)) + 1;
    if (needCheck) Evaluate();
}

bool HUDRedDot::BattlefieldCheck() {
    const GameDataHelp& data = GameDataHelp::Instance();
    const int level = PlayerData::Instance().GetBattlefieldLevel();
    // The top level has no further step to buy. CastlePanel::OnUp charges the gold of the current
    // level's row as well, so both places must keep the same rule.
    if (level >= data.GetBattlefieldMaxLevel()) return false;
    const BattlefieldCfg* row = data.GetBattlefieldModelConfig(level);
    return row && PlayerData::Instance().GetDiamond() >= row->gold;
}

void HUDRedDot::Evaluate() {
    if (!needCheck) return;
    // Cleared before the work, so a message arriving during the evaluation raises the flag again
    // instead of being lost.
    needCheck = false;
    ++evaluations_;
    PlayerData& pd = PlayerData::Instance();
    Show(battlefieldRedDot, BattlefieldCheck());
    const int highest = pd.GetPlayerHighestLevel();
    if (highest > 4) {
        Show(turntableRedDot, pd.GetTurntabTimes() <= 0);
        if (highest > 9) Show(rebornRedDot, RebornPanel::Check());
    }
    const TaskManager& tasks = TaskManager::Instance();
    Show(tastRedDot, tasks.HasDailyComplate() || tasks.HasAchievementComplate());
    CheckHero();
}

bool HUDRedDot::CheckHero() {
    const GameDataHelp& data = GameDataHelp::Instance();
    PlayerData& pd = PlayerData::Instance();
    bool pass = false;
    // pass is false whenever a new hero is looked at, because a true value ends the loop. A
    // skipped hero therefore carries nothing over, and an empty roster hides the dot.
    for (const HeroData& hero : HeroDataManager::Instance().LoadHeroList()) {
        const HeroConfig* cfg = data.GetHeroConfig(hero.hero_id);
        if (!cfg) continue;  // the facade has named it
        if (!hero.is_unlock) {
            pass = hero.unlock_debris >= cfg->itemNum;
        } else {
            const int s = hero.star;
            const int l = hero.hero_level;
            // Stars and levels count from 1, so star 2 reads starConfig[1]; 0 or a value past the
            // list gives null instead of a read outside it.
            const StarConfig* star =
                s >= 1 && s <= static_cast<int>(cfg->starConfig.size()) ? cfg->starConfig[s - 1] : nullptr;
            const GrowthConfig* growth = l >= 1 && l <= static_cast<int>(cfg->growthConfig.size())
                                             ? cfg->growthConfig[l - 1]
                                             : nullptr;
            if (!star || !growth) {
                engine::Debug::LogWarning("HUDRedDot: hero " + std::to_string(hero.hero_id) + " at star " +
                                          std::to_string(s) + ", level " + std::to_string(l) +
                                          " has no star or growth row; skipped");
                continue;
            }
            // At level 9 with levelLimit 10, 500 gold and a price of 400, the hero passes; at
            // level 10 only star_debris can make it pass.
            pass =
                (l < star->levelLimit && pd.GetGold2() >= growth->gold) || hero.star_debris >= star->itemNum;
        }
        if (pass) break;
    }
    Show(heroRedDot, pass);
    return pass;
}

}  // namespace game
