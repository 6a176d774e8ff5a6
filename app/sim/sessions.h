// `minecastle sim --sessions N --away 30m,3h,26h`: the game played as a phone is, in sessions with time
// away between them.
//
// Each session is a child process of the same executable on the same data folder, started with the
// parent's own sim options and `--session K`, the simulated wall clock at the parent's `start` moved on by
// the game time and away time of the sessions before (the away list cycled: session K+1 starts
// away[(K-1) % size] after session K ended). Only the first session is given `--save`. A session ends as an
// app sent to the background and killed: the child pauses the game (it saves), writes its summary and says
// "@paused" on its standard output; the parent then kills it with SIGKILL. Lines starting with "@" are the
// child's signs of life and are not passed on; every other line is. A session that shows no sign of life for
// `silentFor` wall seconds is killed and reported (status 1); one that exits by itself passes its status on
// (1: a breach, printed by the child; 2: its options) and no further session starts.
//
// The summary (`summary`, when set) joins the sessions': {"seed", "sessions": N, "away": [seconds...],
// "session": [each session's summary]}. Each session writes its own beside it first ("<summary>.session-K",
// else in the data folder), removed once joined. The timeline (`timeline`, when set) holds the sessions'
// timelines one after the other, each with the times of its own session.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/wall_clock.h"

namespace game::sim {

// "30m,3h,26h": whole numbers followed by s, m, h or d, above 0, at most 30 days each; seconds. Nothing, with
// `error` naming the faulty entry, otherwise.
std::optional<std::vector<double>> ParseAwayList(std::string_view text, std::string* error);

// The sim's own arguments without the options the parent sets for each session (--sessions, --away,
// --summary, --data-dir, --start, --session, --timeline), in either "--name value" or "--name=value" form.
std::vector<std::string> SessionArguments(const std::vector<std::string>& simArguments);

struct SessionsOptions {
    int sessions = 1;
    std::vector<double> away;
    std::filesystem::path executable;
    // The arguments after the executable (the "sim" command and its options), as SessionArguments gives.
    std::vector<std::string> arguments;
    // Empty: a new temporary folder, printed.
    std::filesystem::path dataDir;
    engine::LocalDateTime start;
    double seconds = 60;
    uint32_t seed = 0;
    std::filesystem::path summary;
    std::filesystem::path timeline;
    double silentFor = 60;
};

int RunSessions(const SessionsOptions& options, std::ostream& out, std::ostream& err);

// In a session child: the sign of life the parent waits for, at most once a wall second.
class SignOfLife {
public:
    void Frame();
    // "@paused", then waits to be killed; never returns.
    [[noreturn]] static void PausedAndWait();

private:
    uint32_t frames_ = 0;
    int64_t lastNanos_ = 0;
};

}  // namespace game::sim
