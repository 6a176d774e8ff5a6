/*
 * Runs a simulation as a chain of child processes sharing one data folder, so each later session
 * continues from what the earlier ones left there. RunSessions spawns a session, reads its
 * standard output through a pipe and waits for the "@paused" line, then kills the child, collects
 * its summary and timeline parts, and moves a simulated clock past the session and the time away.
 * SignOfLife is the child's side of that pipe: its "@" lines tell the parent that frames still
 * advance and that the session has reached its end. The argument helpers prepare what the children
 * receive, and ParseAwayList turns the times between sessions into seconds.
 */
#include "app/sim/sessions.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"

namespace game::sim {

namespace {

// In seconds, 2,592,000. The limit is inclusive: "30d" passes and "31d" (2,678,400) is refused.
constexpr double kMaxAway = 30 * 86400.0;

// Monotonic, so a change of the system's date can neither fake a silence nor hide one. Only
// differences between two readings mean anything.
int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Matches both "--name value" and "--name=value"; `inlineValue` tells the caller whether the next
// argument belongs to this one and must be skipped too. It is left untouched when nothing matches.
bool TakesValue(std::string_view arg, std::string_view name, bool* inlineValue) {
    if (arg == name) {
        *inlineValue = false;
        return true;
    }
    // The "=" right after the name keeps options with a common beginning apart: "--sessions=3" is
    // not taken for "--session", since the character there is "s".
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        *inlineValue = true;
        return true;
    }
    return false;
}

// A running session: its process and the read end of its standard output.
struct Child {
    // A pid of -1 marks a failed start. Otherwise the holder must both reap the process and close
    // `out`.
    pid_t pid = -1;
    int out = -1;
};

// Starts the executable with its standard output going into a pipe; standard error stays shared
// with the parent. On failure `error` is set and the returned pid is -1. A failed exec is not seen
// here: it shows later as a child that ended with status 127.
Child Spawn(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
            std::string* error) {
    int fds[2];
    // Close-on-exec keeps both pipe ends from leaking into the new program. The copy that dup2
    // makes on standard output does not inherit the flag, so that one survives the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = "no pipe for the session";
        return {};
    }
    std::vector<std::string> argv{executable.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers look into the strings of `argv`, which must therefore stay unchanged until
    // the exec. The list is built before the fork, leaving the child only system calls to make.
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (auto& a : argv)
        raw.push_back(a.data());
    // execv finds the end of the arguments by this null.
    raw.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        *error = "the session process could not be started";
        return {};
    }
    if (pid == 0) {
        // A session never outlives the run that started it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between the fork and the prctl, in which case no death signal
        // would come; a changed parent pid reveals that.
        if (::getppid() != parent) ::_exit(1);
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Ends a child for good and answers how it ended.
int Reap(pid_t pid, bool kill) {
    // Without `kill` this blocks until the child exits by itself, so it suits only a child that is
    // already ending.
    if (kill) ::kill(pid, SIGKILL);
    int status = 0;
    // A signal handled by this process can interrupt the wait; trying again avoids leaving a
    // zombie and an unset status.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The arguments without --save: only the first session starts from it, the later ones from what the
// sessions before left.
std::vector<std::string> WithoutSave(const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    for (size_t i = 0; i < arguments.size(); ++i) {
        bool inlineValue = false;
        if (TakesValue(arguments[i], "--save", &inlineValue)) {
            // In the two-argument form the path follows separately; left in, it would reach the
            // session as a stray argument.
            if (!inlineValue) ++i;
            continue;
        }
        out.push_back(arguments[i]);
    }
    return out;
}

}  // namespace

// Every entry must be a whole number with a one-letter unit: "30m,3h" gives 1800 and 10800. One
// bad entry refuses the entire list, with the reason in `error`. An empty text or a trailing comma
// produces an empty entry and is refused as well.
std::optional<std::vector<double>> ParseAwayList(std::string_view text, std::string* error) {
    std::vector<double> out;
    size_t at = 0;
    while (true) {
        const size_t comma = text.find(',', at);
        const std::string_view entry = text.substr(at, comma == std::string_view::npos ? comma : comma - at);
        auto refuse = [&](const char* why) {
            *error = fmt::format("--away entry \"{}\" {}; write times such as 30m,3h,26h", entry, why);
            return std::nullopt;
        };
        if (entry.size() < 2) return refuse("is not a number with a unit");
        long value = 0;
        // The last character is the unit, so the number must fill everything before it; "1.5h"
        // stops at the point and is refused.
        const char* end = entry.data() + entry.size() - 1;
        auto [ptr, ec] = std::from_chars(entry.data(), end, value);
        if (ec != std::errc() || ptr != end) return refuse("is not a whole number with a unit");
        double unit = 0;
        switch (entry.back()) {
            case 's':
                unit = 1;
                break;
            case 'm':
                unit = 60;
                break;
            case 'h':
                unit = 3600;
                break;
            case 'd':
                unit = 86400;
                break;
            default:
                return refuse("has no unit s, m, h or d");
        }
        // Multiplying as double lets a huge count come out as a large number for the limit below
        // to refuse, where integer arithmetic could overflow.
        const double seconds = static_cast<double>(value) * unit;
        if (value <= 0) return refuse("is not above 0");
        if (seconds > kMaxAway) return refuse("is longer than 30 days");
        out.push_back(seconds);
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return out;
}

// Drops the options that RunSessions consumes or sets itself for each child, with their values:
// "--sessions 3 --seed 7" becomes "--seed 7". A "--save" stays, because the first session needs
// it.
std::vector<std::string> SessionArguments(const std::vector<std::string>& simArguments) {
    static constexpr std::string_view kSetByParent[] = {"--sessions", "--away",    "--summary", "--data-dir",
                                                        "--start",    "--session", "--timeline"};
    std::vector<std::string> out;
    for (size_t i = 0; i < simArguments.size(); ++i) {
        bool dropped = false;
        for (std::string_view name : kSetByParent) {
            bool inlineValue = false;
            if (!TakesValue(simArguments[i], name, &inlineValue)) continue;
            if (!inlineValue) ++i;  // its value too
            dropped = true;
            break;
        }
        if (!dropped) out.push_back(simArguments[i]);
    }
    return out;
}

void SignOfLife::Frame() {
    // The clock is read only on every 16th frame, and a line goes out at most once a second, so
    // the signs cost little however fast the frames run.
    if ((++frames_ & 15u) != 0) return;
    const int64_t now = NowNanos();
    if (now - lastNanos_ < 1'000'000'000) return;
    lastNanos_ = now;
    std::fputs("@alive\n", stdout);
    std::fflush(stdout);
}

// Does not return: the process sleeps until the parent kills it. Whatever the parent reads
// afterwards, such as the summary, must be written before this call.
void SignOfLife::PausedAndWait() {
    std::fputs("@paused\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// Returns 0 when every session reached its pause, 2 when the timeline cannot be opened, and
// otherwise 1 or the status of the session that ended early. `away` must hold at least one entry,
// since it is indexed modulo its size.
int RunSessions(const SessionsOptions& options, std::ostream& out, std::ostream& err) {
    auto say = [](std::ostream& s, const std::string& line) {
        s << line << '\n';
        s.flush();
    };
    std::filesystem::path dataDir = options.dataDir;
    if (dataDir.empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "minecastle-sim-XXXXXX").string();
        // mkdtemp replaces the X's inside `pattern` itself, which afterwards holds the real folder
        // name.
        if (!::mkdtemp(pattern.data())) {
            say(err, "minecastle: no temporary data folder could be made");
            return 1;
        }
        dataDir = pattern;
        say(out, "minecastle: data folder " + dataDir.string());
    }
    const std::filesystem::path joined =
        options.summary.empty() ? dataDir / "sim-summary.json" : options.summary;
    if (!options.timeline.empty()) {
        // Emptied once up front, because each session's part is appended later; this also finds an
        // unwritable path before any session has run.
        std::ofstream truncate(options.timeline, std::ios::binary | std::ios::trunc);
        if (!truncate) {
            say(err, "minecastle: sim --timeline cannot write " + options.timeline.string());
            return 2;
        }
    }
    // Holds the start time given to the next session. With sessions of 600 s and times away of
    // 1800 and 10800, the second starts 2400 s after the first, the third 11400 s after the
    // second, and the gap after the third is 1800 again.
    engine::FakeWallClock clock(options.start);
    nlohmann::json summaries = nlohmann::json::array();
    for (int k = 1; k <= options.sessions; ++k) {
        const std::filesystem::path part = joined.string() + fmt::format(".session-{}", k);
        std::vector<std::string> args = k == 1 ? options.arguments : WithoutSave(options.arguments);
        args.insert(args.end(), {"--session", std::to_string(k), "--data-dir", dataDir.string(), "--start",
                                 clock.Now().ToString(), "--summary", part.string()});
        const std::filesystem::path timelinePart = options.timeline.string() + fmt::format(".session-{}", k);
        if (!options.timeline.empty()) args.insert(args.end(), {"--timeline", timelinePart.string()});
        say(out,
            fmt::format("minecastle: session {} of {} from {}", k, options.sessions, clock.Now().ToString()));
        std::string error;
        Child child = Spawn(options.executable, args, &error);
        if (child.pid < 0) {
            say(err, "minecastle: " + error);
            return 1;
        }
        // Pass its lines on, watch its signs of life, wait for its pause.
        std::string buffer;
        bool paused = false;
        bool silent = false;
        int64_t lastSign = NowNanos();
        while (!paused) {
            pollfd p{child.out, POLLIN, 0};
            // The one-second timeout lets the silence check below run even when the child prints
            // nothing.
            const int ready = ::poll(&p, 1, 1000);
            if (ready > 0) {
                char chunk[4096];
                const ssize_t n = ::read(child.out, chunk, sizeof chunk);
                if (n <= 0) break;  // it closed its output: it ended
                // Any output counts as a sign of life, not just "@alive".
                lastSign = NowNanos();
                buffer.append(chunk, static_cast<size_t>(n));
                size_t nl;
                // A read may end in the middle of a line; the rest stays in `buffer` until its
                // newline arrives.
                while ((nl = buffer.find('\n')) != std::string::npos) {
                    const std::string line = buffer.substr(0, nl);
                    buffer.erase(0, nl + 1);
                    if (line == "@paused") paused = true;
                    if (line.empty() || line[0] != '@') say(out, line);
                }
            } else if (ready < 0 && errno != EINTR) {
                break;
            }
            if (!paused && NowNanos() - lastSign > static_cast<int64_t>(options.silentFor * 1e9)) {
                silent = true;
                break;
            }
        }
        // A paused or silent child would not exit by itself, so waiting without a kill would hang
        // here.
        const bool stillThere = paused || silent;
        const int status = Reap(child.pid, stillThere);
        ::close(child.out);
        if (silent) {
            say(err, fmt::format("minecastle: session {} (seed {}) made no frame for {} wall seconds; it was "
                                 "killed. The data folder is kept: {}",
                                 k, options.seed, options.silentFor, dataDir.string()));
            return 1;
        }
        if (!paused) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
            if (WIFSIGNALED(status)) {
                say(err, fmt::format("minecastle: session {} (seed {}) died of signal {}; the data folder is "
                                     "kept: {}",
                                     k, options.seed, WTERMSIG(status), dataDir.string()));
            } else {
                say(err, fmt::format("minecastle: session {} (seed {}) ended with status {}", k, options.seed,
                                     code));
            }
            return code == 0 ? 1 : code;  // a session that ends by itself did not finish its time
        }
        std::string failure;
        auto text = engine::ReadTextFile(part);
        // Parsing with exceptions off gives a discarded value for malformed text, and a file that
        // cannot be read gives null; both are refused below.
        nlohmann::json one = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (one.is_discarded() || one.is_null()) {
            say(err, fmt::format("minecastle: session {} left no summary at {}", k, part.string()));
            return 1;
        }
        summaries.push_back(std::move(one));
        std::error_code ec;
        std::filesystem::remove(part, ec);
        if (!options.timeline.empty()) {
            std::ofstream joinedTimeline(options.timeline, std::ios::binary | std::ios::app);
            joinedTimeline << engine::ReadTextFile(timelinePart).value_or("");
            if (!joinedTimeline) {
                say(err, "minecastle: the timeline cannot be written to " + options.timeline.string());
                return 1;
            }
            std::filesystem::remove(timelinePart, ec);
        }
        // The phone lies in a drawer.
        clock.Advance(options.seconds + options.away[static_cast<size_t>(k - 1) % options.away.size()]);
    }
    const nlohmann::json all{{"seed", options.seed},
                             {"sessions", options.sessions},
                             {"away", options.away},
                             {"session", std::move(summaries)}};
    if (!options.summary.empty()) {
        std::string failure;
        if (!engine::WriteFileAtomic(options.summary, all.dump(2) + "\n", &failure)) {
            say(err, "minecastle: the summary cannot be written: " + failure);
            return 1;
        }
    }
    say(out, fmt::format("sim: {} sessions of {} s, seed {}, data folder {}", options.sessions,
                         options.seconds, options.seed, dataDir.string()));
    return 0;
}

}  // namespace game::sim
