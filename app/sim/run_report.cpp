/*
 * Counts warnings and worse from the log while the report lives, and turns a run's totals and the
 * live game state into a progress line, a JSON summary and printable text. The constructor
 * subscribes to the log and the destructor unsubscribes, so lines written before the report exists
 * are not counted. ProgressLine and Summary read the game's singletons at the moment of the call,
 * so they belong before the game is torn down. SummaryLines works from the JSON alone and can
 * print a summary without a running game.
 */
#include "app/sim/run_report.h"

#include <algorithm>

#include <fmt/format.h>

#include <cmath>

#include "app/sim/run_checker.h"
#include "data/roster/hero_data_manager.h"
#include "data/roster/task_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "foundation/utility/number_convert.h"
#include "mine/produce_line.h"
#include "world/battle/battlefield.h"
#include "world/run/game_world.h"

namespace game::sim {

RunReport::RunReport() {
    // The callback holds this object's address, so the report must stay where it was built until
    // the destructor unsubscribes it.
    subscription_ =
        engine::LogStream::Subscribe([this](const std::string& message, const std::string& /*stackTrace*/,
                                            engine::LogType type) { OnLog(message, type); });
}

RunReport::~RunReport() {
    engine::LogStream::Unsubscribe(subscription_);
}

void RunReport::OnLog(const std::string& message, engine::LogType type) {
    switch (type) {
        case engine::LogType::Warning:
            ++warnings_;
            break;
        case engine::LogType::Error:
            ++errors_;
            break;
        case engine::LogType::Assert:
            ++asserts_;
            break;
        case engine::LogType::Exception:
            ++exceptions_;
            break;
        case engine::LogType::Log:
            // Plain lines leave here, before the panel test: they are neither counted nor searched
            // for a panel name.
            return;
    }
    const std::string panel = PanelNamedIn(message);
    // A panel counts as missing when its creation failed and the resources hold no UI/<name>.json.
    // A failure of a panel that does have its template shows just in the level counts above. The
    // runtime is tested first because Current() is needed for the lookup and a log line can come
    // while there is none. Each failed attempt adds one, so three tries at the same panel give 3.
    if (!panel.empty() && engine::Runtime::Exists() &&
        !engine::Runtime::Current().resources().Locate("UI/" + panel, {".json"})) {
        ++missingPanels_[panel];
    }
}

std::string RunReport::Clock(double seconds) {
    // The small addition lifts a time that summed up to a hair below a whole second: 59.9999999
    // shows as 0:01:00, not 0:00:59. Other fractions are dropped, so 161.9 gives 0:02:41. Hours
    // are not wrapped into days: 90000 seconds give 25:00:00.
    const auto whole = static_cast<int64_t>(std::floor(seconds + 1e-6));
    return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

namespace {

// Running shafts, in the order they were made.
int RunningShafts() {
    int running = 0;
    for (const ProduceLine* line : engine::Runtime::Current().FindObjectsOfType<ProduceLine>(true)) {
        if (line->IsRunning()) ++running;
    }
    return running;
}

// Gives "-" when there is no world, no castle or no positive maximum, which also keeps the
// division below from dividing by zero.
std::string CastleHp() {
    if (!GameWorld::HasInstance()) return "-";
    const Battlefield* castle = GameWorld::Instance()->Battlefield();
    if (!castle || castle->MaxHP() <= 0) return "-";
    // 100.0 makes this a floating-point division, and the result is rounded to the nearest
    // percent. A castle with 1 of 300 points left therefore shows 0% though it still stands, and
    // one with 299 of 300 shows 100%.
    return fmt::format("{}%", static_cast<int>(std::lround(100.0 * castle->HP() / castle->MaxHP())));
}

}  // namespace

// Needs a current runtime and loaded player data. The three shaft figures are those running now,
// the highest unlocked and the number of lines in the game's tables. The falls are passed in
// because the report doesn't count them itself.
std::string RunReport::ProgressLine(int falls) {
    PlayerData& data = PlayerData::Instance();
    const engine::Runtime& rt = engine::Runtime::Current();
    return fmt::format(
        "[{}] frame {} gold {} diamonds {} level {} stage {} shafts {}/{}/{} castle {} hp {} rebirths {} "
        "falls {}",
        Clock(rt.time()), rt.frameCount(), NumberConvert::ConvertNumberToUnit(data.GetGold2()),
        data.GetDiamond(), data.GetPlayerLevel(), data.GetCheckpoint(), RunningShafts(),
        data.GetHighestUnlockLevel(), GameDataHelp::Instance().LineCount(), data.GetBattlefieldLevel(),
        CastleHp(), data.GetRebornTimes(), falls);
}

nlohmann::json RunReport::Summary(const RunTotals& totals) const {
    PlayerData& data = PlayerData::Instance();
    nlohmann::json j;
    j["seed"] = totals.seed;
    j["gameSeconds"] = std::round(totals.gameSeconds * 1000) / 1000;
    j["frames"] = totals.frames;
    // The exact gold goes in as a decimal string, since a JSON number would lose digits of a large
    // balance; goldShown is the shortened form a player reads.
    j["final"] = {
        {"gold", data.GetGold().get_str()},
        {"goldShown", NumberConvert::ConvertNumberToUnit(data.GetGold2())},
        {"diamonds", data.GetDiamond()},
        {"stage", data.GetCheckpoint()},
        {"bossLevel", data.GetChallengeBossLevel()},
        {"shaftsUnlocked", data.GetHighestUnlockLevel()},
        {"playerLevel", data.GetPlayerLevel()},
        {"rebirths", data.GetRebornTimes()},
        {"castleFalls", totals.falls},
    };
    // The progress panels: rebirth rewards, the attributes owned with their levels, the spins.
    nlohmann::json attributes = nlohmann::json::object();
    for (int id : data.GetRebornBuffList({}))
        attributes[std::to_string(id)] = data.GetRebornLevel(id);
    j["progression"] = {
        {"rebirthRewards", totals.rebirthRewards}, {"attributes", attributes}, {"spins", totals.spins}};
    {
        const std::vector<int> slots = data.LoadHeroUseList();
        // A slot holding 0 does not count as placed: slots 3, 0, 7 give 2.
        j["heroes"] = {{"unlocked", HeroDataManager::Instance().GetHeroUnlockCount()},
                       {"placed", std::count_if(slots.begin(), slots.end(), [](int id) { return id != 0; })},
                       {"levelsBought", totals.heroLevelsBought},
                       {"castleLevelsBought", totals.castleLevelsBought}};
    }
    int claims = 0;
    // Without a task manager the claims stay 0. The loop takes pointers because an initializer
    // list can't hold references, and so the two lists are not copied.
    if (TaskManager::HasInstance()) {
        for (const auto* list :
             {&TaskManager::Instance().dailyDatas(), &TaskManager::Instance().achievementDatas()}) {
            for (const TaskData& d : *list)
                claims += d.completeNum;
        }
    }
    j["progress"] = {{"tasksClaimed", claims}, {"signInDays", data.GetSignNum()}};
    // Set to an empty object first, so that a run without actions writes {} and not null;
    // missingPanels below does the same.
    j["actions"] = nlohmann::json::object();
    for (const auto& [kind, count] : totals.actions)
        j["actions"][kind] = count;
    j["missingPanels"] = nlohmann::json::object();
    for (const auto& [panel, count] : missingPanels_)
        j["missingPanels"][panel] = count;
    j["log"] = {
        {"warnings", warnings_}, {"errors", errors_}, {"asserts", asserts_}, {"exceptions", exceptions_}};
    j["notes"] = totals.notes;
    // A wall time of zero gives 0 instead of a division by zero; 7200 frames in 4 s give 1800.
    // Both wall figures depend on the speed of the machine, so two runs with the same seed can
    // differ here.
    const double fps = totals.wallSeconds > 0 ? static_cast<double>(totals.frames) / totals.wallSeconds : 0;
    j["wall"] = {{"seconds", std::round(totals.wallSeconds * 1000) / 1000},
                 {"framesPerSecond", std::round(fps)}};
    return j;
}

// The parts read without a contains() test (seed, gameSeconds, frames, wall, final, actions,
// missingPanels, log, notes) must be there, as Summary writes them: operator[] on a const object
// does not allow for a missing key. A value of an unfitting type makes get throw, so a change of a
// key or type in Summary has to be made here too.
std::vector<std::string> RunReport::SummaryLines(const nlohmann::json& s) {
    std::vector<std::string> lines;
    lines.push_back(
        fmt::format("sim: seed {}, {} s of game time ({}), {} frames, {} s wall, {} frames per "
                    "wall second",
                    s["seed"].get<uint32_t>(), s["gameSeconds"].get<double>(),
                    Clock(s["gameSeconds"].get<double>()), s["frames"].get<uint64_t>(),
                    s["wall"]["seconds"].get<double>(), s["wall"]["framesPerSecond"].get<double>()));
    const auto& f = s["final"];
    lines.push_back(
        fmt::format("sim: gold {} ({}), diamonds {}, stage {}, boss level {}, shafts unlocked {}, player "
                    "level {}, rebirths {}, castle falls {}",
                    f["goldShown"].get<std::string>(), f["gold"].get<std::string>(), f["diamonds"].get<int>(),
                    f["stage"].get<int>(), f["bossLevel"].get<int>(), f["shaftsUnlocked"].get<int>(),
                    f["playerLevel"].get<int>(), f["rebirths"].get<int>(), f["castleFalls"].get<int>()));
    if (s.contains("heroes")) {
        const auto& h = s["heroes"];
        lines.push_back(
            fmt::format("sim: heroes unlocked {}, placed {}, hero levels bought {}, castle levels bought {}",
                        h["unlocked"].get<int>(), h["placed"].get<int>(), h["levelsBought"].get<int>(),
                        h["castleLevelsBought"].get<int>()));
    }
    // Takes a flat object with integer values: {"a": 2, "b": 1} becomes "a 2, b 1", and an empty
    // one "none". A nested value would make get<int> throw.
    auto pairs = [](const nlohmann::json& object) {
        std::string text;
        for (auto it = object.begin(); it != object.end(); ++it)
            text += fmt::format("{}{} {}", text.empty() ? "" : ", ", it.key(), it.value().get<int>());
        return text.empty() ? std::string("none") : text;
    };
    if (s.contains("progress")) {
        lines.push_back(fmt::format("sim: tasks claimed {}, sign-in days {}",
                                    s["progress"]["tasksClaimed"].get<int>(),
                                    s["progress"]["signInDays"].get<int>()));
    }
    lines.push_back("sim: actions: " + pairs(s["actions"]));
    lines.push_back("sim: missing panels: " + pairs(s["missingPanels"]));
    // Summary does not write this part; its keys are those of EventsSummary, which the caller has
    // to merge in. The one test covers three keys: where milestones are present, events and
    // panelsOpened must be too.
    if (s.contains("milestones")) {
        const auto& m = s["milestones"];
        auto when = [&](const char* key) {
            // Null means it never happened and prints as "-", which keeps it apart from an event
            // at time 0, printed as 0:00:00.
            return m[key].is_null() ? std::string("-") : Clock(m[key].get<double>());
        };
        lines.push_back(
            fmt::format("sim: milestones: shaft 2 {}, first boss won {}, first rebirth {}, first "
                        "fall {}",
                        when("shaft2"), when("firstBossWon"), when("firstRebirth"), when("firstFall")));
        lines.push_back("sim: events: " + pairs(s["events"]));
        lines.push_back("sim: panels opened: " + pairs(s["panelsOpened"]));
    }
    if (s.contains("progression")) {
        const auto& p = s["progression"];
        lines.push_back(fmt::format("sim: rebirth rewards {}, attributes: {}, spins {}",
                                    p["rebirthRewards"].get<int>(), pairs(p["attributes"]),
                                    p["spins"].get<int>()));
    }
    const auto& log = s["log"];
    lines.push_back(fmt::format("sim: log: {} warnings, {} errors, {} asserts, {} exceptions",
                                log["warnings"].get<int>(), log["errors"].get<int>(),
                                log["asserts"].get<int>(), log["exceptions"].get<int>()));
    for (const auto& note : s["notes"])
        lines.push_back("sim: note: " + note.get<std::string>());
    return lines;
}

}  // namespace game::sim
