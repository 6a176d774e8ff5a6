/*
 * Turns the running game into a record of what happened, without changing the game. The watch
 * keeps last frame's figures from the player data and compares them after each frame, passing
 * differences to the event recorder; panels and toasts are compared by instance id in the same
 * way. The timeline subscribes to that recorder and writes its events between the minute lines, so
 * both kinds share one stream in the order they occur. The watch needs its starting point taken
 * before the first comparison, and the timeline's gold reading must bracket each frame's step.
 */
#include "app/sim/run_timeline.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "mine/produce_line.h"

namespace game::sim {

namespace {

bool Contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Sums count times scaled hit points over the groups: 10 monsters with 50 hit points at this stage
// add 500. A stage without a row gives 0, and a group or monster without a row is skipped.
double StageDifficulty(int stage) {
    const GameDataHelp& tables = GameDataHelp::Instance();
    const CheckpointConfig* row = tables.GetCheckpointConfig(stage);
    if (!row) return 0;
    double total = 0;
    for (int position : row->monsterGroup) {
        const MonsterCreateCfg* group = tables.GetCreateConfig(position);
        if (!group) continue;
        // The two lists are paired by index, so the shorter one sets the limit: 3 ids with 2
        // counts use the first 2 pairs.
        const size_t kinds = std::min(group->monsterIds.size(), group->monsterNums.size());
        for (size_t i = 0; i < kinds; ++i) {
            const MonsterCfg* monster = tables.GetMonsterConfig(group->monsterIds[i]);
            if (!monster) continue;
            total += static_cast<double>(group->monsterNums[i]) * GameDataHelp::GetHp(monster->baseHP, stage);
        }
    }
    return total;
}

int64_t PlacedHeroAttack() {
    int64_t total = 0;
    for (int id : PlayerData::Instance().LoadHeroUseList()) {
        // Id 0 is a slot without a hero.
        if (id == 0) continue;
        if (const HeroData* hero = HeroDataManager::Instance().GetHero(id))
            total += GameDataHelp::Instance().GetHeroAtk(id, hero->hero_level, hero->star);
    }
    return total;
}

int RunningShaftCount() {
    int running = 0;
    for (const ProduceLine* line : engine::Runtime::Current().FindObjectsOfType<ProduceLine>(true)) {
        if (line->IsRunning()) ++running;
    }
    return running;
}

void RunWatch::Start() {
    const PlayerData& data = PlayerData::Instance();
    highest_ = data.GetHighestUnlockLevel();
    bossLevel_ = data.GetChallengeBossLevel();
    rebirths_ = data.GetRebornTimes();
    state_ = data.GetPlayerState();
    guides_ = data.GetGuides();
    shownPanels_.clear();
    shownToasts_.clear();
    // Panels already up at the start count as opened: the boot's own show is part of the run.
}

void RunWatch::AfterFrame(double time) {
    const PlayerData& data = PlayerData::Instance();
    const int rebirths = data.GetRebornTimes();
    if (rebirths > rebirths_) events_.Record(time, RunEventKind::Rebirth, std::to_string(rebirths));
    const int highest = data.GetHighestUnlockLevel();
    // Several shafts opened in one frame each get an event: from 3 to 5 records 4 and 5. After a
    // drop the loop does not run, and the lower value becomes the new base, so reopened shafts are
    // recorded again.
    for (int shaft = highest_ + 1; shaft <= highest; ++shaft)
        events_.Record(time, RunEventKind::ShaftOpened, std::to_string(shaft));
    highest_ = highest;
    const int boss = data.GetChallengeBossLevel();
    // The detail is the level beaten, not the next one: a rise from 4 to 6 records 4 and 5.
    for (int level = bossLevel_; level < boss; ++level)
        events_.Record(time, RunEventKind::BossWon, std::to_string(level));
    bossLevel_ = boss;
    const int state = data.GetPlayerState();
    if (state != state_) {
        if (state == -1) {
            ++falls_;
            events_.Record(time, RunEventKind::Fall, std::to_string(data.GetCheckpoint()));
        } else if (state_ == -1 && rebirths == rebirths_) {
            events_.Record(time, RunEventKind::Revive, std::to_string(data.GetCheckpoint()));
        }
        state_ = state;
    }
    // Updated only after the state check, which compares against the old count to tell a revive
    // from a rebirth that also leaves state -1.
    rebirths_ = rebirths;
    const int guides = data.GetGuides();
    if (guides != guides_) {
        // Stops at bit 30, since bit 31 is the sign of the int. From 5 to 13 only bit 3 is new;
        // cleared bits record nothing.
        for (int bit = 0; bit < 31; ++bit) {
            if ((guides & (1 << bit)) && !(guides_ & (1 << bit)))
                events_.Record(time, RunEventKind::GuideBit, std::to_string(bit));
        }
        guides_ = guides;
    }
    WatchPanels(time);
    WatchToasts(time);
}

void RunWatch::WatchPanels(double time) {
    // Looked up, never made: the watch changes nothing.
    if (!panels_) panels_ = engine::FindObjectOfType<Vessmark::UIManager>();
    const Vessmark::UIManager* panels = panels_.get();
    if (!panels) return;
    spare_.clear();
    for (Vessmark::BaseUI* ui : panels->LivePanels()) {
        if (!ui->gameObject()->activeInHierarchy() || dynamic_cast<Vessmark::Toast*>(ui)) continue;
        const int64_t id = ui->GetInstanceID();
        spare_.push_back(id);
        if (!Contains(shownPanels_, id)) events_.Record(time, RunEventKind::PanelOpened, ui->UIName());
    }
    // The lists trade places, so the old one's storage is refilled next frame. A panel hidden for
    // even one checked frame drops out and counts as opened when it returns.
    shownPanels_.swap(spare_);
}

void RunWatch::WatchToasts(double time) {
    Vessmark::Toast* toast = Vessmark::Toast::Current();
    if (!toast) {
        shownToasts_.clear();
        return;
    }
    spare_.clear();
    for (const auto& handle : toast->list) {
        engine::GameObject* copy = handle.get();
        if (!copy || !copy->activeInHierarchy()) continue;
        // Added before the check below, so a copy that stays up remains in the list and is not
        // recorded again.
        spare_.push_back(copy->GetInstanceID());
        if (Contains(shownToasts_, copy->GetInstanceID())) continue;
        const auto* label = copy->GetComponentInChildren<engine::Text>(true);
        events_.Record(time, RunEventKind::Toast, label ? label->text : std::string());
    }
    shownToasts_.swap(spare_);
}

void RunTimeline::Listen(RunEvents& events) {
    // The callback holds this object's address, so the timeline must neither move nor be destroyed
    // while the events can still call it.
    events.Listen([this](const RunEvent& event) { Write(event.ToLine()); });
}

void RunTimeline::BeforeFrame() {
    goldBefore_ = PlayerData::Instance().GetGold2();
}

void RunTimeline::AfterFrame() {
    const double gold = PlayerData::Instance().GetGold2();
    // Only a frame's net rise counts: earning 30 and spending 50 in the same frame adds nothing.
    // Gold that changes between one frame's end reading and the next start reading is left out
    // too.
    if (gold > goldBefore_) income_ += gold - goldBefore_;
}

nlohmann::json RunTimeline::Minute(double time, int falls) {
    PlayerData& data = PlayerData::Instance();
    nlohmann::json j;
    // Rounded to milliseconds: 1.23456 becomes 1.235.
    j["t"] = std::round(time * 1000) / 1000;
    j["gold"] = data.GetGold2();
    j["income"] = income_;
    j["diamonds"] = data.GetDiamond();
    j["level"] = data.GetPlayerLevel();
    j["castle"] = data.GetBattlefieldLevel();
    j["stage"] = data.GetCheckpoint();
    j["difficulty"] = StageDifficulty(data.GetCheckpoint());
    j["attack"] = PlacedHeroAttack();
    j["running"] = RunningShaftCount();
    j["highest"] = data.GetHighestUnlockLevel();
    j["rebirths"] = data.GetRebornTimes();
    j["falls"] = falls;
    // Cleared once the figure is in the line, so an extra call within a minute would split that
    // minute's income over two lines.
    income_ = 0;
    Write(j.dump());
    return j;
}

void RunTimeline::Write(const std::string& line) {
    if (out_) *out_ << line << '\n';
}

}  // namespace game::sim
