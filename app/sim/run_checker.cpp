#include "app/sim/run_checker.h"

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/resources/resources.h"
#include "world/run/game_world.h"

namespace game::sim {

namespace {

constexpr std::string_view kCreateFailed = "UI创建失败:";

bool RebirthPending() {
    return GameWorld::HasInstance() && GameWorld::Instance()->IsReborning();
}

}  // namespace

std::string PanelNamedIn(const std::string& message) {
    const size_t at = message.find(kCreateFailed);
    if (at == std::string::npos) return {};
    const size_t begin = at + kCreateFailed.size();
    const size_t end = message.find_first_of(" \n\t", begin);
    return message.substr(begin, end == std::string::npos ? end : end - begin);
}

std::string Breach::ToString() const {
    return fmt::format("run rule broken: {} at frame {}, game time {:.3f} s, seed {}: {}", rule, frame,
                       gameTime, seed, detail);
}

RunChecker::RunChecker(uint32_t seed) : seed_(seed), listener_(this, &RunChecker::OnMessage) {
    logSubscription_ =
        engine::LogStream::Subscribe([this](const std::string& message, const std::string& /*stackTrace*/,
                                            engine::LogType type) { OnLog(message, type); });
    MsgCenter::Instance().RegisterObserver(MsgType::DeadComplete, listener_, 0);
}

RunChecker::~RunChecker() {
    engine::LogStream::Unsubscribe(logSubscription_);
    MsgCenter::Instance().RemoveObserver(MsgType::DeadComplete, listener_);
}

void RunChecker::AllowLine(std::string line) {
    allowed_.push_back(std::move(line));
}

bool RunChecker::Expected(engine::LogType type, const std::string& message) const {
    if (type != engine::LogType::Error && type != engine::LogType::Assert &&
        type != engine::LogType::Exception)
        return true;
    if (message.rfind("Line MAX", 0) == 0) return true;
    for (const auto& a : allowed_) {
        if (message.rfind(a, 0) == 0) return true;
    }
    // A hook's report may put the hook before the message: the panel is looked for anywhere in it.
    const std::string name = PanelNamedIn(message);
    if (name.empty() || !engine::Runtime::Exists()) return false;
    return !engine::Runtime::Current().resources().Locate("UI/" + name, {".json"});
}

void RunChecker::OnLog(const std::string& message, engine::LogType type) {
    if (Expected(type, message)) return;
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
        if (!Expected(type, early.detail)) {
            if (!breach_) breach_ = std::move(early);
            break;
        }
    }
    early_.clear();
}

void RunChecker::OnMessage(MsgType /*type*/, const MsgArgs& /*args*/) {
    if (!fallen_) return;
    if (++deadCompletes_ > 1) {
        Break("at most one end-of-run sequence a fall",
              fmt::format("DeadComplete number {} since the fall at {:.3f} s", deadCompletes_, fellAt_));
    }
}

void RunChecker::Break(std::string rule, std::string detail) {
    if (!breach_) breach_ = Make(std::move(rule), std::move(detail));
}

Breach RunChecker::Make(std::string rule, std::string detail) const {
    Breach b;
    b.rule = std::move(rule);
    b.detail = std::move(detail);
    b.seed = seed_;
    if (engine::Runtime::Exists()) {
        b.frame = engine::Runtime::Current().frameCount();
        b.gameTime = engine::Runtime::Current().time();
    }
    return b;
}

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
    if (lastStateKnown_ && lastState_ == 0 && state == -1) {
        ++falls_;
        fallen_ = true;
        fellAt_ = now;
        deadCompletes_ = 0;
    } else if (state == 0) {
        fallen_ = false;
    }
    lastStateKnown_ = true;
    lastState_ = state;
    if (fallen_ && deadCompletes_ == 0 && now - fellAt_ > kDeadCompleteWithin && !RebirthPending()) {
        Break("DeadComplete within 120 s of a fall",
              fmt::format("the castle fell at {:.3f} s and no DeadComplete came", fellAt_));
    }
}

}  // namespace game::sim
