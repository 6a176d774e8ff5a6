/*
 * Watches a running game and keeps the first rule it breaks, with the frame, game time, seed and
 * recent events. Log lines, game messages and AfterFrame feed it during play, and Check looks at
 * the numbers and the save file when it is called. Messages and falls note the time at which
 * something became due; EverySecond, run from AfterFrame, clears that mark when it happens or
 * reports a breach when it is late. A mark of -1 means nothing is due. Log lines seen before Arm
 * are held back and judged there.
 */
#include "app/sim/run_checker.h"

#include <fmt/format.h>

#include <cmath>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/save/kv_file.h"
#include "engine/save/save_writer.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/ui_manager.h"
#include "mine/produce_line.h"
#include "world/battle/creature_manager.h"
#include "world/run/game_world.h"

namespace game::sim {

namespace {

// The text in front of the panel's name in a log line. Its size counts bytes, as find does, so
// adding the two lands on the first byte of the name.
constexpr std::string_view kCreateFailed = "UI创建失败:";

bool RebirthPending() {
    return GameWorld::HasInstance() && GameWorld::Instance()->IsReborning();
}

// The live panel manager, never made here.
Vessmark::UIManager* Panels() {
    return engine::Runtime::Current().FindObjectOfType<Vessmark::UIManager>(true);
}

// A panel that exists but is switched off, itself or through a parent, does not count as shown,
// and neither does any panel while there is no manager.
bool Shown(const Vessmark::UIManager* panels, std::string_view name) {
    if (!panels) return false;
    const Vessmark::BaseUI* panel = panels->FindUI(name);
    return panel && panel->gameObject()->activeInHierarchy();
}

// The index starts at 0, so shaft 1 is index 0. The result is null without a world or when the
// line is not a ProduceLine, and callers have to test it.
ProduceLine* ShaftAt(int index) {
    if (!GameWorld::HasInstance()) return nullptr;
    return dynamic_cast<ProduceLine*>(GameWorld::Instance()->Line(index));
}

bool AnyShaftRuns() {
    if (!GameWorld::HasInstance()) return false;
    for (int i = 0; i < GameWorld::Instance()->LineCount(); ++i) {
        if (const ProduceLine* line = ShaftAt(i); line && line->IsRunning()) return true;
    }
    return false;
}

// Monsters that are left count as running waves even when creation is switched off, so the gap
// between the two is not taken for a stop.
bool WavesRun() {
    if (!CreatureManager::HasInstance()) return false;
    const CreatureManager* creatures = CreatureManager::Instance();
    return creatures->monsterCreate || creatures->MonsterCount() > 0;
}

// Shaft 1 runs, or shows a button a person can press (unlock, video unlock, revive).
bool FirstShaftPlayable() {
    ProduceLine* line = ShaftAt(0);
    if (!line) return false;
    if (line->IsRunning()) return true;
    for (const engine::Button* b : line->gameObject()->GetComponentsInChildren<engine::Button>(false)) {
        if (b->gameObject()->activeInHierarchy() && b->IsInteractable()) return true;
    }
    return false;
}

double GoldNow() {
    return PlayerData::Instance().GetGold2();
}

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Active objects, depth first; an inactive one hides its children.
void CollectBadPositions(const engine::Transform* t, std::vector<std::string>& out) {
    if (!t->gameObject()->activeInHierarchy()) return;
    if (!Finite(t->position())) out.push_back(t->gameObject()->name());
    for (int i = 0; i < t->childCount(); ++i)
        CollectBadPositions(t->GetChild(i), out);
}

}  // namespace

// Returns what stands between the marker and the next blank, tab or line end, or the rest of the
// message when none follows. The marker followed by "ShopPanel missing" gives "ShopPanel". Without
// the marker the result is empty.
std::string PanelNamedIn(const std::string& message) {
    const size_t at = message.find(kCreateFailed);
    if (at == std::string::npos) return {};
    const size_t begin = at + kCreateFailed.size();
    const size_t end = message.find_first_of(" \n\t", begin);
    return message.substr(begin, end == std::string::npos ? end : end - begin);
}

std::string Breach::ToString() const {
    std::string text = fmt::format(
        "run rule broken: {} at frame {}, game time {:.3f} s, seed {}{}: {}", rule, frame, gameTime, seed,
        session > 1 ? fmt::format(", session {}", session) : std::string(), detail);
    if (!events.empty()) {
        text += fmt::format("\n  the last {} run events:", events.size());
        for (const auto& e : events)
            text += "\n    " + e;
    }
    return text;
}

// Takes a snapshot and judges nothing, so NumbersBreach can apply the rules to plain values
// without a running game.
NumberState ReadNumbers() {
    PlayerData& data = PlayerData::Instance();
    const GameDataHelp& tables = GameDataHelp::Instance();
    NumberState s;
    s.gold = data.GetGold().get_str();
    s.goldShown = data.GetGold2();
    s.diamonds = data.GetDiamond();
    s.experience = data.GetPlayerExp();
    s.playerLevel = data.GetPlayerLevel();
    s.playerLevelMax = s.playerLevel;
    // If the level has a row, the maximum stays equal to the level and the rule holds. With rows
    // up to 100 and a level of 103, the walk goes 103, 102, 101 and stops at 100, so the level
    // stands above the maximum and breaks the rule. A level of 0 never enters the loop.
    while (s.playerLevelMax >= 1 && !tables.GetPlayerLevelConfig(s.playerLevelMax))
        --s.playerLevelMax;  // a level past the table has no row: the table ends below it
    s.castleLevel = data.GetBattlefieldLevel();
    s.castleLevelMax = tables.GetBattlefieldMaxLevel();
    if (HeroDataManager::HasInstance()) {
        for (const HeroData& h : HeroDataManager::Instance().LoadHeroList()) {
            // Locked heroes are left out, so their level is not held to the rule that levels start
            // at 1.
            if (!h.is_unlock) continue;
            s.levels.push_back(
                {fmt::format("hero {}", h.hero_id), h.hero_level, tables.GetHeroMaxLevel(h.hero_id)});
        }
    }
    // Shaft ids count from 1 here, unlike the index ShaftAt takes.
    for (int id = 1; id <= tables.LineCount(); ++id) {
        s.levels.push_back(
            {fmt::format("summoner of shaft {}", id), data.GetSummonerLevel(id), tables.GetLineMaxLevel(id)});
    }
    if (engine::Runtime::Exists()) {
        for (const auto& scene : engine::Runtime::Current().scenes()) {
            for (engine::GameObject* root : scene->GetRootGameObjects())
                CollectBadPositions(root->transform(), s.badPositions);
        }
    }
    return s;
}

// Returns the first broken rule as its name and the detail, in the order of the tests, or nothing
// when all of them hold.
std::optional<std::pair<std::string, std::string>> NumbersBreach(const NumberState& s) {
    using Result = std::pair<std::string, std::string>;
    // The exact gold is a decimal text of any length, so its sign is read from the first character
    // without converting it.
    if (!s.gold.empty() && s.gold[0] == '-') return Result{"gold never negative", "gold " + s.gold};
    // NaN needs its own test because NaN < 0 is false.
    if (std::isnan(s.goldShown) || s.goldShown < 0) {
        return Result{"gold never negative nor NaN",
                      fmt::format("gold shown as {} (exact {})", s.goldShown, s.gold)};
    }
    if (s.diamonds < 0) return Result{"diamonds never negative", fmt::format("diamonds {}", s.diamonds)};
    if (s.experience < 0)
        return Result{"experience never negative", fmt::format("experience {}", s.experience)};
    if (s.playerLevel < 1 || s.playerLevel > s.playerLevelMax) {
        return Result{"player level within its table",
                      fmt::format("player level {}, table 1 .. {}", s.playerLevel, s.playerLevelMax)};
    }
    if (s.castleLevel < 1 || s.castleLevel > s.castleLevelMax) {
        return Result{"castle level within its table",
                      fmt::format("castle level {}, table 1 .. {}", s.castleLevel, s.castleLevelMax)};
    }
    for (const auto& l : s.levels) {
        if (l.level < 1 || l.level > l.max) {
            return Result{"hero and summoner levels within their tables",
                          fmt::format("{} at level {}, table 1 .. {}", l.what, l.level, l.max)};
        }
    }
    if (!s.badPositions.empty()) {
        return Result{"every active object's position finite",
                      fmt::format("{} object(s), first {}", s.badPositions.size(), s.badPositions.front())};
    }
    return std::nullopt;
}

// Both registrations keep a pointer to this object, so it has to stay at one address until the
// destructor takes them back. The destructor repeats the list of message types, and a type added
// in one place has to be added in the other.
RunChecker::RunChecker(uint32_t seed, int session)
    : seed_(seed), session_(session), listener_(this, &RunChecker::OnMessage) {
    logSubscription_ =
        engine::LogStream::Subscribe([this](const std::string& message, const std::string& /*stackTrace*/,
                                            engine::LogType type) { OnLog(message, type); });
    for (MsgType t : {MsgType::DeadComplete, MsgType::Revive, MsgType::Reborn})
        MsgCenter::Instance().RegisterObserver(t, listener_, 0);
}

RunChecker::~RunChecker() {
    engine::LogStream::Unsubscribe(logSubscription_);
    for (MsgType t : {MsgType::DeadComplete, MsgType::Revive, MsgType::Reborn})
        MsgCenter::Instance().RemoveObserver(t, listener_);
}

void RunChecker::AllowLine(std::string line) {
    allowed_.push_back(std::move(line));
}

// Decides whether a log line may appear. Types other than Error, Assert and Exception always may.
// The rest need an allowed beginning or a panel that has no layout.
bool RunChecker::Expected(engine::LogType type, const std::string& message) const {
    if (type != engine::LogType::Error && type != engine::LogType::Assert &&
        type != engine::LogType::Exception)
        return true;
    for (const auto* list : {&allowLog_, &allowed_}) {
        for (const auto& a : *list) {
            // Searching backwards from position 0 makes this a test of the beginning only. "Line
            // MAX" allows "Line MAX reached" but not "Shaft: Line MAX".
            if (message.rfind(a, 0) == 0) return true;
        }
    }
    // A hook's report may put the hook before the message: the panel is looked for anywhere in it.
    const std::string name = PanelNamedIn(message);
    // A panel that could not be created is expected only when its layout is absent from the
    // resources. If UI/<name>.json is there, the failure is a real one. Without a runtime the
    // question cannot be answered and the line counts as unexpected.
    if (name.empty() || !engine::Runtime::Exists()) return false;
    return !engine::Runtime::Current().resources().Locate("UI/" + name, {".json"});
}

void RunChecker::OnLog(const std::string& message, engine::LogType type) {
    if (Expected(type, message)) return;
    // The breach is made at once, even before arming, so it carries the frame and time of the log
    // line and not those of Arm.
    Breach b = Make(fmt::format("no {} line but the expected ones", engine::LogTypeName(type)), message);
    if (!armed_) {
        early_.emplace_back(std::move(b), type);
    } else if (!breach_) {
        breach_ = std::move(b);
    }
}

void RunChecker::Arm() {
    armed_ = true;
    for (auto& [early, type] : early_) {
        // The early lines are judged a second time because the allowed lists may have grown since.
        // The detail is the message itself, so nothing else has to be kept. The first line still
        // unexpected becomes the breach, and the rest are dropped.
        if (!Expected(type, early.detail)) {
            if (!breach_) {
                breach_ = std::move(early);
                if (recent_) breach_->events = recent_();
            }
            break;
        }
    }
    early_.clear();
}

void RunChecker::OnMessage(MsgType type, const MsgArgs& /*args*/) {
    const double now = engine::Runtime::Exists() ? engine::Runtime::Current().time() : 0;
    // A revive or rebirth ends the wait for the revive panel and starts two new ones: for the
    // waves and shaft 1 to run, and for the gold to rise. A later restart replaces both times.
    if (type == MsgType::Revive || type == MsgType::Reborn) {
        restartAt_ = now;
        restartWhat_ = type == MsgType::Revive ? "revive" : "rebirth";
        deadCompleteAt_ = -1;
        Owe(now, restartWhat_);
        return;
    }
    // Only messages that follow a fall seen by AfterFrame are counted. The count goes back to zero
    // at the next fall, not here.
    if (!fallen_) return;
    deadCompleteAt_ = now;
    if (++deadCompletes_ > 1) {
        Break("at most one end-of-run sequence a fall",
              fmt::format("DeadComplete number {} since the fall at {:.3f} s", deadCompletes_, fellAt_));
    }
}

// Opens the wait for the mine to earn again. A new event replaces an older one still open, so the
// time limit runs from the latest. The gold noted here serves the report only; the rise itself is
// measured from frame to frame.
void RunChecker::Owe(double now, const char* what) {
    owedAt_ = now;
    owedFrame_ = engine::Runtime::Exists() ? engine::Runtime::Current().frameCount() : 0;
    owedWhat_ = what;
    owedGold_ = GoldNow();
    owedEarned_ = false;
}

void RunChecker::Break(std::string rule, std::string detail) {
    // The first breach stays, so the report names the rule that broke first and not one that
    // followed from it.
    if (breach_) return;
    breach_ = Make(std::move(rule), std::move(detail));
    if (recent_) breach_->events = recent_();
}

Breach RunChecker::Make(std::string rule, std::string detail) const {
    Breach b;
    b.rule = std::move(rule);
    b.detail = std::move(detail);
    b.seed = seed_;
    b.session = session_;
    if (engine::Runtime::Exists()) {
        b.frame = engine::Runtime::Current().frameCount();
        b.gameTime = engine::Runtime::Current().time();
    }
    return b;
}

// Has to run once after each step, because falls and gold rises are found by comparing with the
// values left by the call before.
void RunChecker::AfterFrame() {
    const PlayerData& data = PlayerData::Instance();
    const int state = data.GetPlayerState();
    if (state != 0 && state != -1) Break("player state 0 or -1", fmt::format("player state {}", state));
    const int revive = data.GetReviveLine();
    const int count = GameDataHelp::Instance().LineCount();
    if (revive != 1000 && (revive < 0 || revive > count)) {
        Break("revive line in 0 .. shaft count or 1000",
              fmt::format("revive line {}, shaft count {}", revive, count));
    }
    const double now = engine::Runtime::Current().time();
    // The mine earns again: a frame after the event in which the gold rose while a shaft ran (checked
    // before this frame's own fall is owed).
    const double gold = GoldNow();
    // The gold is compared with the previous frame, not with the gold at the event, since spending
    // may keep it lower for long. If it was 100 at the fall, is spent down to 20 and then reaches
    // 25 while a shaft runs, the mine has earned. The first frame has nothing to compare with and
    // does not count.
    if (owedAt_ >= 0 && !owedEarned_ && frameGoldKnown_ && gold > frameGold_ &&
        engine::Runtime::Current().frameCount() > owedFrame_ && AnyShaftRuns())
        owedEarned_ = true;
    frameGold_ = gold;
    frameGoldKnown_ = true;
    // A fall is the change from 0 to -1, so a game that is already at -1 on the first call does
    // not start one.
    if (lastStateKnown_ && lastState_ == 0 && state == -1) {
        ++falls_;
        fallen_ = true;
        fellAt_ = now;
        deadCompletes_ = 0;
        Owe(now, "fall");
    } else if (state == 0) {
        fallen_ = false;
    }
    lastStateKnown_ = true;
    lastState_ = state;
    if (fallen_ && deadCompletes_ == 0 && now - fellAt_ > kDeadCompleteWithin && !RebirthPending()) {
        Break("DeadComplete within 120 s of a fall",
              fmt::format("the castle fell at {:.3f} s and no DeadComplete came", fellAt_));
    }
    // Sums of fixed steps can end just short of a whole second. At 2.9999999999 the small margin
    // lets second 3 run and sets the next to 4. A step over several seconds makes one call, not
    // one for each.
    if (now + 1e-9 >= nextSecond_) {
        nextSecond_ = std::floor(now + 1e-9) + 1;
        EverySecond(now);
    }
}

void RunChecker::EverySecond(double now) {
    Vessmark::UIManager* panels = Panels();
    // The revive panel answers the end of the run.
    if (deadCompleteAt_ >= 0) {
        // Three things end the wait: the castle stands again, a rebirth is under way, or the panel
        // is seen. The panel is looked for once a second.
        if (!fallen_ || RebirthPending() || Shown(panels, "ResurrectionPanel")) {
            deadCompleteAt_ = -1;
        } else if (now - deadCompleteAt_ > kRevivePanelWithin) {
            Break("the revive panel within 5 s of DeadComplete",
                  fmt::format("DeadComplete at {:.3f} s and no ResurrectionPanel shown", deadCompleteAt_));
        }
    }
    // After a revive or a rebirth play resumes.
    if (restartAt_ >= 0) {
        const bool waves = WavesRun();
        const bool shaft = FirstShaftPlayable();
        // Both have to hold at the same look; waves seen at one second and the shaft at another do
        // not end the wait.
        if (waves && shaft) {
            restartAt_ = -1;
        } else if (now - restartAt_ > kRestartWithin) {
            Break("the waves and shaft 1 running within 60 s of a revive or rebirth",
                  fmt::format("{} at {:.3f} s; waves {}, shaft 1 {}", restartWhat_, restartAt_,
                              waves ? "running" : "stopped",
                              shaft ? "playable" : "neither running nor offering a button"));
        }
    }
    if (owedAt_ >= 0) {
        // The rise was noted by AfterFrame, which sees every frame. A comparison made once a
        // second could miss it behind a purchase.
        if (owedEarned_) {
            owedAt_ = -1;
        } else if (now - owedAt_ > kRecoverWithin) {
            Break("a shaft running and the gold risen within 10 minutes of a fall, revive or rebirth",
                  fmt::format("{} at {:.3f} s with gold {}; gold now {}, no rise of it while a shaft ran, {} "
                              "shaft running",
                              owedWhat_, owedAt_, owedGold_, GoldNow(), AnyShaftRuns() ? "a" : "no"));
        }
    }
    // Something play moves on changes.
    const PlayerData& data = PlayerData::Instance();
    const int levels[4] = {data.GetPlayerLevel(), data.GetBattlefieldLevel(), data.GetCheckpoint(),
                           data.GetHighestUnlockLevel()};
    // The exact gold is compared here, so a change of a single coin is enough to show that play
    // moves on.
    const mpz_class& gold = PlayerData::Instance().GetGold();
    const bool changed = !changeKnown_ || gold != lastGold_ || !std::equal(levels, levels + 4, lastLevels_);
    // While the castle is down the time is renewed at every look, so the 15 minutes count only
    // from the end of a fall.
    if (changed || fallen_) {
        changedAt_ = now;
        changeKnown_ = true;
        lastGold_ = gold;
        std::copy(levels, levels + 4, lastLevels_);
    } else if (now - changedAt_ > kChangeWithin) {
        Break("the gold, a level, the stage or the highest shaft changing within every 15 minutes",
              fmt::format(
                  "nothing changed since {:.3f} s: gold {}, player level {}, castle level {}, stage {}, "
                  "highest shaft {}",
                  changedAt_, lastGold_.get_str(), levels[0], levels[1], levels[2], levels[3]));
    }
    // Popups and the guide.
    const Vessmark::BaseUI* top = nullptr;
    int topLayer = 0;
    bool guide = false;
    if (panels) {
        for (Vessmark::BaseUI* p : panels->LivePanels()) {
            if (!p->gameObject()->activeInHierarchy()) continue;
            const std::string& name = p->gameObject()->name();
            // Names are matched by their beginning, so a suffix after the panel's name does not
            // matter. Guide panels never count as popups; their cover has a limit of its own
            // below.
            if (name.rfind("GuidePanel", 0) == 0) {
                // The panel stays up while its sequences wait; only its cover keeps the player out.
                const engine::Transform* cover = p->transform()->Find("cover");
                guide = guide || (cover && cover->gameObject()->activeInHierarchy());
                continue;
            }
            // The toast panel stays up once used, as the holder of its short-lived tips.
            if (name.rfind("StoryPanel", 0) == 0 || name.rfind("Toast", 0) == 0) continue;
            const int layer = panels->FindUILayerInfo(p);
            // Panels on layers below 4 are not counted as popups.
            if (layer < 4) continue;
            // The highest layer wins, and on the same layer the later sibling. A panel on layer 5
            // at sibling 0 beats one on layer 4 at sibling 9.
            if (!top || layer > topLayer ||
                (layer == topLayer &&
                 p->transform()->GetSiblingIndex() > top->transform()->GetSiblingIndex())) {
                top = p;
                topLayer = layer;
            }
        }
    }
    // The instance is followed, not the name, so another panel of the same name starts the time
    // afresh. 0 stands for no popup.
    const int64_t topId = top ? top->GetInstanceID() : 0;
    if (topId != topPopup_) {
        topPopup_ = topId;
        topPopupName_ = top ? top->gameObject()->name() : std::string();
        topSince_ = now;
    } else if (topId != 0 && now - topSince_ > kPopupAtMost) {
        Break("no popup on top for more than 120 s",
              fmt::format("{} on top since {:.3f} s", topPopupName_, topSince_));
    }
    // One look with the cover down resets the time, so the limit is for a cover seen up at every
    // look in between.
    if (!guide) {
        guideSince_ = -1;
    } else if (guideSince_ < 0) {
        guideSince_ = now;
    } else if (now - guideSince_ > kGuideAtMost) {
        Break("no guide cover for more than 65 s",
              fmt::format("the guide's cover up since {:.3f} s", guideSince_));
    }
}

void RunChecker::Check() {
    if (breach_) return;
    // The numbers come first; if they break a rule, CheckSave sees the breach and returns without
    // touching the file.
    if (auto broken = NumbersBreach(ReadNumbers())) Break(broken->first, broken->second);
    CheckSave();
}

void RunChecker::CheckSave() {
    // Without a save file set there is nothing to compare, and the check stays silent.
    if (saveFile_.empty() || breach_ || !engine::Runtime::Exists()) return;
    auto* writer = engine::Runtime::Current().FindService<engine::SaveWriter>();
    if (!writer) return;
    // The write on its way lands first, so the count after it covers what is on disk.
    writer->Flush();
    // Between two writes the file must still hold the last one: a change in between is caught at the next
    // look, not only when a later write would have hidden it.
    if (writer->FinishedWrites() == 0) return;  // nothing written yet
    const std::optional<std::string> written = writer->LastWritten(saveFile_);
    if (!written) return;  // the writes were of other files
    // Bytes already read, compared and round-tripped need no second parse.
    if (!verified_.empty() && verified_ == *written && engine::ReadTextFile(saveFile_) == verified_) return;
    std::string error;
    // Parsing comes before the comparison of bytes, so a file that cannot be read is reported
    // under its own rule and not as a difference.
    std::optional<engine::KvFile> read = engine::KvFile::Peek(saveFile_, &error);
    const std::string name = saveFile_.filename().string();
    if (!read) {
        Break("the save file parses", fmt::format("{} cannot be read: {}", name, error));
        return;
    }
    const std::string bytes = engine::ReadTextFile(saveFile_).value_or("");
    if (bytes != *written) {
        // Finds the first byte that differs. If one text is the beginning of the other, this stops
        // at the shorter length: "ab" against "abcd" gives 2. Taking a substring at exactly the
        // end is allowed and gives an empty text.
        size_t at = 0;
        while (at < bytes.size() && at < written->size() && bytes[at] == (*written)[at])
            ++at;
        Break("the save file holds the bytes the game wrote",
              fmt::format("{} differs from the last write at byte {} of {} (written {}): \"{}\" for \"{}\"",
                          name, at, bytes.size(), written->size(), bytes.substr(at, 40),
                          written->substr(at, 40)));
        return;
    }
    // A file can parse and match the written bytes and still lose something in reading. Writing
    // the parsed data again and comparing shows that.
    if (read->Serialize() != bytes) {
        Break("the save file round-trips", fmt::format("{} read and written again gives other bytes", name));
        return;
    }
    // Reached only when all three tests passed, so a later look that finds the same bytes can stop
    // early.
    verified_ = bytes;
}

}  // namespace game::sim
