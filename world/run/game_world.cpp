/*
 * Runs the world from its start through defeat to a revive or a rebirth. Start builds the stack of
 * shafts, but Update does nothing until the GameStart message sets isInit. From then on OnUpdate
 * compares curUnlockLevel, the number of shafts started, with TargetLevel, which comes from the
 * player data, and starts those in between. Revive and Reborn set the counter back to 0 and leave
 * it to the same loop to bring the shafts up again. Defeat plays out over several frames in the
 * coroutine held by deadSequence_, which a rebirth stops.
 */
#include "world/run/game_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/roster/task_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/save/player_prefs.h"
#include "engine/ui/canvas.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/resources_builder.h"
#include "services/analytics/analytics.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/battle/magic_property.h"
#include "world/battle/story_manager.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_help.h"
#include "world/run/guide_check.h"
#include "world/run/input_control.h"
#include "world/run/panels.h"
#include "world/run/saved_run.h"

namespace game {

namespace {

// Reborn stores this as the revive line. TargetLevel takes the lower of two limits, so a value
// this high leaves the highest unlocked level as the one that counts.
constexpr int kAllAlive = 1000;
constexpr const char* kPassPanel = "PassPanel";

}  // namespace

// ---- lookups
// ----------------------------------------------------------------------------------------------

game::Battlefield* GameWorld::Battlefield() const {
    return battlefield.get();
}

// The index starts at 0 while shaft ids start at 1, so shaft id n is Line(n - 1). An index outside
// the stack gives null, which lets callers ask for Line(LineCount() - 1) on an empty stack.
Shaft* GameWorld::Line(int index) const {
    if (index < 0 || index >= LineCount()) return nullptr;
    return lines[static_cast<size_t>(index)].get();
}

int GameWorld::TargetLevel() const {
    const PlayerData& player = PlayerData::Instance();
    // With 5 shafts unlocked and a revive line of 2 the target is 2: the rest wait until the
    // revive line rises. The clamp covers a save that has more shafts unlocked than the stack
    // holds.
    const int t = std::min(player.GetHighestUnlockLevel(), player.GetReviveLine());
    return std::clamp(t, 0, LineCount());
}

// A shaft's position is its middle, so its edges lie half its height above and below.
float GameWorld::Top(const Shaft& s) {
    return s.transform()->position().y + s.Size().y / 2;
}

float GameWorld::Bottom(const Shaft& s) {
    return s.transform()->position().y - s.Size().y / 2;
}

bool GameWorld::DeadSequenceRunning() const {
    return static_cast<bool>(deadSequence_);
}

// ---- hooks
// ------------------------------------------------------------------------------------------------

void GameWorld::Start() {
    isInit = false;
    InitWorld();
}

void GameWorld::Update() {
    if (isInit) OnUpdate();
}

void GameWorld::OnEnable() {
    const engine::Transform* marker = ground.get();
    // Enabling comes before Start, so the projection is in place when InitWorld builds the world.
    // Without a marker the ground passes through the origin, with the same factor.
    GameHelp::SetGround(marker ? marker->position() : engine::Vector3::zero(), factor);
    MsgCenter& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::Revive, EventListenerDelegate(this, &GameWorld::OnRevive), 0);
    msg.RegisterObserver(MsgType::GameStart, EventListenerDelegate(this, &GameWorld::OnGameStart), 0);
    msg.RegisterObserver(MsgType::Reborn, EventListenerDelegate(this, &GameWorld::OnReborn), 0);
    msg.RegisterObserver(MsgType::PlayerUpgrade, EventListenerDelegate(this, &GameWorld::PlayerUpgrade), 0);
    msg.RegisterObserver(MsgType::TaskEvent, EventListenerDelegate(this, &GameWorld::OnTaskEvent), 0);
    msg.RegisterObserver(MsgType::ReviveLine, EventListenerDelegate(this, &GameWorld::OnReviveLine), 0);
}

void GameWorld::OnDisable() {
    MsgCenter& msg = MsgCenter::Instance();
    msg.RemoveObserver(MsgType::Revive, EventListenerDelegate(this, &GameWorld::OnRevive));
    msg.RemoveObserver(MsgType::GameStart, EventListenerDelegate(this, &GameWorld::OnGameStart));
    msg.RemoveObserver(MsgType::Reborn, EventListenerDelegate(this, &GameWorld::OnReborn));
    msg.RemoveObserver(MsgType::PlayerUpgrade, EventListenerDelegate(this, &GameWorld::PlayerUpgrade));
    msg.RemoveObserver(MsgType::TaskEvent, EventListenerDelegate(this, &GameWorld::OnTaskEvent));
    msg.RemoveObserver(MsgType::ReviveLine, EventListenerDelegate(this, &GameWorld::OnReviveLine));
}

void GameWorld::OnApplicationPause(bool paused) {
    if (!paused) return;
    game::Battlefield* castle = Battlefield();
    // A pause that comes before the castle or its buff control exists skips the save as well.
    // SerializeBuff goes first so that the save follows the writing of the buffs.
    if (!castle || !castle->BuffControl()) return;
    castle->BuffControl()->SerializeBuff();
    PlayerData::Instance().SaveAllData();
}

// ---- start
// ------------------------------------------------------------------------------------------------

void GameWorld::InitWorld() {
    const int count = GameDataHelp::Instance().LineCount();
    for (int id = 1; id <= count; ++id) {
        Shaft* line = CreateLine(id);
        if (!line) break;  // later shafts would take the wrong places
        lines.emplace_back(line);
    }
    // The crust and the scroll range are measured on the last shaft, so both steps wait until the
    // stack is complete.
    SetShaft();
    Panels::Show(kPassPanel, 2, false);
    SetInputControl();
    for (int i = 0; i < LineCount(); ++i)
        lines[static_cast<size_t>(i)]->Init(i + 1);
    curUnlockLevel = 0;
    if (game::Battlefield* castle = Battlefield()) castle->Init();
    // A run saved after a defeat starts with a target of 0, so OnUpdate starts no shaft until the
    // revive line is raised. OnUpdate does not play the defeat again either, as it needs the
    // standing state.
    if (SavedRun::Instance().PlayerState() == SavedRun::kFallen) PlayerData::Instance().SetReviveLine(0);
}

// Takes a shaft from the pool and hangs it below the stack. The caller adds it to lines
// afterwards, so Line(LineCount() - 1) is still the previous shaft in here.
Shaft* GameWorld::CreateLine(int id) {
    const ProduceLineCfg* row = GameDataHelp::Instance().GetLineConfig(id);
    engine::GameObject* go = row ? ResourcesBuilder::Instance()->GetGameObject(row->res) : nullptr;
    auto* line = go ? go->GetComponent<Shaft>() : nullptr;
    if (!line) {
        engine::Debug::LogError(
            fmt::format("GameWorld: shaft {} has no shaft template ({}); the stack ends at {}", id,
                        row ? row->res : std::string("no row"), id - 1));
        // An object that came without a Shaft component goes back to the pool instead of staying
        // in the scene.
        if (go) ResourcesBuilder::Instance()->Recycle(go);
        return nullptr;
    }
    if (engine::Canvas* canvas = line->RootCanvas()) canvas->worldCamera = worldCamera.get();
    engine::Vector3 pos = lineBeginPos;
    if (const Shaft* prev = Line(LineCount() - 1)) {
        // The centres lie half of both heights apart, so the edges meet: below a shaft of height 4
        // at y 10, one of height 6 goes to y 5, and both edges are at 8.
        pos = prev->transform()->position() - engine::Vector3{0, (prev->Size().y + line->Size().y) / 2, 0};
    }
    go->transform()->SetPosition(pos);
    go->SetName("produceLine" + std::to_string(id));
    go->transform()->SetParent(transform(), true);
    // Disabled before the object is activated, so the shaft is visible but its component stays off
    // until OnUpdate starts it.
    line->SetEnabled(false);
    go->SetActive(true);
    return line;
}

void GameWorld::SetShaft() {
    engine::SpriteRenderer* band = crust.get();
    const Shaft* last = Line(LineCount() - 1);
    if (!band || !last) return;
    engine::Transform* t = band->transform();
    engine::Vector3 p = t->position();
    // The top edge stays fixed and the band grows downwards. With the top at 0 and a last shaft of
    // height 4 at y -20, the height becomes 20 + 2 = 22 and the centre -11.
    const float top = p.y + band->size.y / 2;
    const float height = std::fabs(last->transform()->position().y - top) + last->Size().y / 2;
    band->size.y = height;
    p.y = top - height / 2;
    t->SetPosition(p);
}

void GameWorld::SetInputControl() {
    const Shaft* first = Line(0);
    const Shaft* last = Line(LineCount() - 1);
    if (!first || !last) return;
    InputControl::Instance()->SetRange(Top(*first), Bottom(*last));
}

// ---- play
// -------------------------------------------------------------------------------------------------

void GameWorld::OnGameStart(MsgType /*type*/, const MsgArgs& /*args*/) {
    isInit = true;
    OnBegin();
    // Sent after OnBegin, so listeners get the castle's health as it stands after Play.
    SendHpChange();
}

void GameWorld::OnBegin() {
    MagicProperty::Instance()->Begin();
    // OnUpdate makes the next shaft wait only when it has just started the one before it. With
    // nothing unlocked there is no such step, so the first shaft is told here.
    if (TargetLevel() == 0) {
        if (Shaft* first = Line(0)) first->WaitLock();
    }
    StoryManager::Instance().CheckStory();
    GuideCheck::Run();
    if (game::Battlefield* castle = Battlefield()) castle->Play();
    if (auto* bonus = engine::FindObjectOfType<ShaftsBonus>()) bonus->Init();
}

void GameWorld::SendHpChange() {
    const game::Battlefield* castle = Battlefield();
    if (!castle) return;
    MsgCenter::Instance().SendMsg(MsgType::HpChange, {MsgArg(castle->HP()), MsgArg(castle->MaxHP())});
}

void GameWorld::OnUpdate() {
    MagicProperty::Instance()->Run();
    const int count = LineCount();
    const int target = TargetLevel();
    // Catches up within one frame: from 0 to a target of 3 it starts indexes 0, 1 and 2, and only
    // the last pass makes index 3 wait. The target never exceeds the stack's size, so Line(a) is
    // within range.
    while (curUnlockLevel < target) {
        const int a = curUnlockLevel;
        Shaft* shaft = Line(a);
        shaft->Run();
        shaft->SetEnabled(true);
        curUnlockLevel = a + 1;
        if (a + 1 == target && curUnlockLevel < count) Line(target)->WaitLock();
        // The creatures start along with the first shaft, which happens again whenever the counter
        // has been set back to 0.
        if (a == 0) CreatureManager::Instance()->Play();
    }
    // The shaft at the target index is the one waiting to be unlocked; when the whole stack is
    // open there is none.
    if (target < count) Line(target)->CheckUnlockBtn();
    const game::Battlefield* castle = Battlefield();
    if (castle && castle->HP() <= 0 && SavedRun::Instance().PlayerState() == SavedRun::kStanding) {
        // The state changes before the sequence starts, so the next frame, with the health still
        // at 0, does not start it again.
        PlayerData::Instance().SetPlayerState(SavedRun::kFallen);
        Dead();
    }
}

void GameWorld::OnReviveLine(MsgType /*type*/, const MsgArgs& /*args*/) {
    const int target = TargetLevel();
    // If the counter is still below the target, the loop in OnUpdate makes the next shaft wait
    // when it gets there. This covers the case in which that loop has nothing left to do.
    if (curUnlockLevel == target && target < LineCount()) Line(target)->WaitLock();
}

// ---- end of run
// -------------------------------------------------------------------------------------------

void GameWorld::Dead() {
    // Only one sequence may run, as deadSequence_ can hold and stop just one.
    if (deadSequence_) StopCoroutine(deadSequence_);
    deadSequence_ = StartCoroutine(DeadSequence());
}

engine::Coroutine GameWorld::DeadSequence() {
    PlayerData& player = PlayerData::Instance();
    Vessmark::UIManager* panels = Vessmark::UIManager::Instance();
    panels->HideAllExcept({"HUDPanel", "GuidePanel"});
    if (Vessmark::BaseUI* hud = panels->FindUI("HUDPanel")) {
        if (engine::Transform* dollar = hud->transform()->Find("dollar"))
            dollar->gameObject()->SetActive(false);
    }
    Analytics::DeathEvent(player.GetRebornTimes(), player.GetPlayerLevel(), player.GetBattlefieldLevel(),
                          player.GetHighestUnlockLevel(), player.GetMonsterAllBatch(), player.GetDiamond());
    const int reset = std::min(curUnlockLevel + 1, LineCount());
    // Covers the started shafts and the one waiting behind them: with 3 of 10 started, indexes 0
    // to 3. With all 10 started the count stays at 10.
    for (int i = 0; i < reset; ++i)
        Line(i)->Reborn(false);
    CreatureManager* creatures = CreatureManager::Instance();
    creatures->Pause();
    co_await engine::WaitForSeconds(GameOtherConfig::Instance()->castleDeadChangeInterval);

    creatures->MonsterWin();
    // The defeat is not reported until the field is empty, however many frames that takes.
    while (creatures->Count() > 0)
        co_await engine::NextFrame();
    // PrepareReborn sets isReborning_, so a rebirth already booked while this sequence runs keeps
    // the message from going out.
    if (!isReborning_) MsgCenter::Instance().SendMsg(MsgType::DeadComplete);
    co_await engine::NextFrame();

    // Cleared before the end, so that DeadSequenceRunning turns false and neither Dead nor Reborn
    // tries to stop a finished coroutine.
    deadSequence_ = {};
    InputControl::Instance()->Top();
    Analytics::IdleDefenseEvent(Analytics::EventType::game_over);
}

// ---- revive
// -----------------------------------------------------------------------------------------------

void GameWorld::OnRevive(MsgType /*type*/, const MsgArgs& args) {
    const bool watched = args.at(0).AsBool();
    PlayerData& player = PlayerData::Instance();
    if (watched) {
        player.ResetHeroUseList();
    } else {
        // With the revive line at 0 the target is 0 too, so no shaft starts by itself after this
        // kind of revive.
        player.SetReviveLine(0);
        // Takes half of the gold: a balance of 300 changes by -150.
        player.AddGold(-(player.GetGold2() * 0.5));
        player.SetBattlefieldLevel(1);
        player.SetMonsterGroup(1);
        const int highest = player.GetHighestUnlockLevel();
        // The highest shaft is locked again, but the first is kept: a highest level of 4 resets
        // summoner 4 to level 1 and becomes 3, while 1 or 0 stays as it is.
        if (highest > 1) {
            player.SetSummonerLevel(highest, 1);
            player.SetHighestUnlockLevel(highest - 1, true);
        }
        // The list must be read before ResetHeroUseList below, or the heroes in it would keep
        // their health. Entries of 0 name no hero and are skipped.
        for (int id : player.LoadHeroUseList()) {
            if (id != 0) HeroDataManager::Instance().SetHeroHP(id, 0);
        }
        player.ResetHeroUseList();
        MsgCenter::Instance().SendMsg(MsgType::GoldChange);
    }
    Revive();
}

void GameWorld::Revive() {
    // Standing again arms the defeat check in OnUpdate. The castle is revived within this same
    // call, before that check can run.
    PlayerData::Instance().SetPlayerState(SavedRun::kStanding);
    // The next OnUpdate starts the shafts again from the top, up to whatever TargetLevel allows by
    // then.
    curUnlockLevel = 0;
    if (Shaft* first = Line(0)) first->WaitLock();
    if (game::Battlefield* castle = Battlefield()) castle->Revive();
    CreatureManager::Instance()->Play();
    Panels::Show(kPassPanel, 2, false);
}

// ---- rebirth
// ----------------------------------------------------------------------------------------------

bool GameWorld::PrepareReborn(int diamonds) {
    // A second booking is refused until Reborn has used up the first, so a pending payment cannot
    // be overwritten.
    if (pendingReborn_ || isReborning_) return false;
    pendingReborn_ = diamonds;
    isReborning_ = true;
    return true;
}

void GameWorld::OnReborn(MsgType /*type*/, const MsgArgs& /*args*/) {
    Reborn();
}

void GameWorld::Reborn() {
    PlayerData& player = PlayerData::Instance();
    const std::optional<int> payment = pendingReborn_;
    // Cleared at once, so a further Reborn message does not pay out twice. A booked amount of 0
    // still counts as a payment, since the optional holds a value; a rebirth without a booking
    // skips both the diamonds and the save at the end.
    pendingReborn_.reset();
    if (payment) {
        player.AddDiamond(*payment);
        player.SetRebornBuffTime(player.GetRebornBuffTime() + 1);
        MsgCenter::Instance().SendMsg(MsgType::DiamondChange);
    }
    // 1. the end-of-run sequence stops
    if (deadSequence_) {
        // Left running, the sequence could still call MonsterWin and report the old defeat in the
        // new life.
        StopCoroutine(deadSequence_);
        deadSequence_ = {};
    }
    InputControl::Instance()->Top();
    // 2. castle and field
    game::Battlefield* castle = Battlefield();
    if (castle) castle->Reborn();
    CreatureManager* creatures = CreatureManager::Instance();
    creatures->Reborn();
    // 3. the shafts of this life, cleanly
    const int reset = std::min(LineCount() - 1, std::max(player.GetHighestUnlockLevel(), 0));
    // The bound is an index and is included: with 4 of 10 unlocked, 0 to 4 are the open shafts and
    // the waiting one; with all 10 it stops at 9. An empty stack gives -1 and no pass. The level
    // has to be read before step 4 sets it to 0.
    for (int i = 0; i <= reset; ++i)
        Line(i)->Reborn(true);
    // 4. progress
    player.ResetHeroUseList();
    // Adding the negative of the current count brings it to 0.
    player.AddLineUnlockAdTimes(-player.GetLineUnlockAdTimes());
    player.SetHighestUnlockLevel(0, true);
    player.SetPlayerLevel(1);
    player.AddPlayerExp(0, true);
    player.SetReviveLine(kAllAlive);
    player.SetPlayerState(SavedRun::kStanding);
    // 5. the store empties the balance on a payment above it, then the new run's gold
    player.AddGold(-(player.GetGold2() + 10000));
    // With the balance emptied just before, a new run starts at 1000 whatever the old one held.
    player.AddGold(1000);
    // 6. the run's counters
    player.AddRebornTimes(1);
    player.SetCheckpoint(1);
    player.SetMonsterGroup(1);
    player.SetChallengeBossLevel(1);
    // 7. play again
    isReborning_ = false;
    curUnlockLevel = 0;
    // The target is 0 now, so OnUpdate has no step that would make the first shaft wait.
    if (Shaft* first = Line(0)) first->WaitLock();
    if (castle) castle->Play();
    creatures->Play();
    SendHpChange();
    // Comes last, so the diamonds are saved together with the reset progress and not with the old
    // run's.
    if (payment) player.SaveAllData();
}

// ---- level-up and tasks
// -----------------------------------------------------------------------------------

void GameWorld::PlayerUpgrade(MsgType /*type*/, const MsgArgs& /*args*/) {
    if (SavedRun::Instance().PlayerState() != SavedRun::kStanding) return;
    PlayerData& player = PlayerData::Instance();
    const int next = player.GetHighestUnlockLevel() + 1;
    if (next > LineCount()) {
        engine::Debug::LogError("Line MAX");
        return;
    }
    const ProduceLineCfg* row = GameDataHelp::Instance().GetLineConfig(next);
    // The view moves only at the exact level that opens the next shaft; level-ups past it leave
    // the player's scrolling alone.
    if (row && player.GetPlayerLevel() == row->unlockLV) ToLine(next);
}

void GameWorld::OnTaskEvent(MsgType /*type*/, const MsgArgs& args) {
    const TaskType type = args.at(0).AsTaskType();
    // The count is optional in the message: without a second argument the event counts once.
    const int count = args.size() > 1 ? args[1].AsInt() : 1;
    TaskManager::Instance().AddTaskData(type, count);
}

// ---- the mine view
// --------------------------------------------------------------------------------------------

bool GameWorld::ToLine(int id) {
    // An id without a shaft moves nothing, yet the result is true as well, so it does not tell
    // whether the view moved.
    if (const Shaft* shaft = Line(id - 1)) InputControl::Instance()->ToLine(Top(*shaft));
    return true;
}

bool GameWorld::ToLineNoWait(int id) {
    if (const Shaft* shaft = Line(id - 1)) InputControl::Instance()->ToLineNoWait(Top(*shaft));
    return true;
}

float GameWorld::GetUnlockLineLength() const {
    const Shaft* first = Line(0);
    if (!first) return 0;
    // Picks the first shaft still locked, or the last one if all are open: 3 unlocked of 10 gives
    // index 3. The check above guarantees at least one shaft, which std::clamp needs for its upper
    // bound not to fall below 0.
    const int i = std::clamp(std::min(PlayerData::Instance().GetHighestUnlockLevel(), LineCount() - 1), 0,
                             LineCount() - 1);
    // The stack grows downwards, so the result is negative: four shafts of height 4 give -16.
    return Bottom(*Line(i)) - Top(*first);
}

// ---- panels and preferences
// -----------------------------------------------------------------------------------

void GameWorld::CloseUIPanel() {
    Vessmark::UIManager* panels = Vessmark::UIManager::Instance();
    for (const char* name : {"UpgradePanel", "UpSkillPanel", "OfflinePanel", "SettingPanel", "UpGoldPanel"})
        panels->Hide(name);
}

void GameWorld::Clear() {
    engine::PlayerPrefs::Get().DeleteAll();
}

}  // namespace game

ENGINE_REGISTRATION(GameWorld) {
    using game::GameWorld;
    auto& r = engine::TypeRegistry::Get();
    // The world's views of the mine's components (the mine registers them as their bases).
    r.Component<game::Shaft>("Shaft");
    r.Component<game::ShaftsBonus>("ShaftsBonus");
    // Clear erases every preference: it stays off the text-callable methods.
    r.Component<GameWorld>("GameWorld")
        .Field("crust", &GameWorld::crust)
        .Field("lineBeginPos", &GameWorld::lineBeginPos)
        .Field("worldCamera", &GameWorld::worldCamera)
        .Field("battlefield", &GameWorld::battlefield)
        .Field("ground", &GameWorld::ground)
        .Field("factor", &GameWorld::factor)
        .Method("CloseUIPanel", 0, [](GameWorld& w, const std::vector<std::string>&) { w.CloseUIPanel(); });
}
