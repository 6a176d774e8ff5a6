// The game's command line, run as a child process: what it refuses, with which message and status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// How one run of the program ended: status is the exit code, or -1 when the shell's wait status
// reports no normal exit; err is all that was written to standard error.
struct Outcome {
    int status;
    std::string err;
};

class CommandLineTest : public ::testing::Test {
protected:
    // Runs minecastle with the arguments (each quoted as it stands).
    Outcome Run(const std::vector<std::string>& args) {
        // The command goes through a shell. Single quotes keep spaces and hand an empty argument
        // on as '' instead of losing it, but an argument that itself holds a single quote would
        // break the command.
        std::string command = std::string("'") + MINECASTLE_PATH + "'";
        for (const auto& a : args)
            command += " '" + a + "'";
        const auto err = dir_.path() / "stderr.txt";
        // Standard input is empty, so the child cannot sit waiting for a terminal. The error file
        // is truncated by each run, so a test with several runs reads only the latest one's
        // messages.
        command += " > /dev/null 2> '" + err.string() + "' < /dev/null";
        // Blocks until the child ends and returns a wait status, not the exit code, hence the
        // macros below.
        const int status = std::system(command.c_str());
        std::stringstream text;
        text << std::ifstream(err).rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }
    // Only names the folder and never creates it, so its absence after a run shows that the
    // program stopped before making it.
    std::string DataDir() const { return (dir_.path() / "data").string(); }

    testing_support::TempDir dir_{"minecastle-cli"};
};

// Each is refused before the game boots: nothing runs for ever, runs nothing silently or is replaced.
TEST_F(CommandLineTest, NumbersThatMakeNoRunAreRefused) {
    // The message is a piece to be found anywhere in standard error, not the full text.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Short pieces such as "not 1e+30" check how the parsed number is echoed: 1e30 was typed. The
    // date 2027-02-30 has the right shape but names no real day, and "30m,,3h" has an empty entry
    // between its commas.
    const std::vector<Case> cases = {
        {{"sim", "--seconds", "-1"}, "sim --seconds must be a number of seconds from 0 to 31622400"},
        {{"sim", "--seconds", "nan"}, "not nan"},
        {{"sim", "--seconds", "1e30"}, "not 1e+30"},
        {{"sim", "--seconds", "inf"}, "not inf"},
        {{"sim", "--dt", "0"}, "sim --dt must be a step above 0 and at most 1 second, not 0"},
        {{"sim", "--dt", "-1"}, "not -1"},
        {{"sim", "--dt", "nan"}, "not nan"},
        {{"sim", "--seconds", "ten"}, "Could not convert"},
        {{"sim", "--start", "tomorrow"},
         "sim --start must be a local date and time such as 2027-01-04 09:00:00, not "
         "tomorrow"},
        {{"sim", "--start", "2027-02-30 09:00:00"}, "sim --start must be"},
        {{"sim", "--report-every", "0"},
         "sim --report-every must be a number of game seconds above 0, not 0"},
        {{"sim", "--report-every", "nan"}, "sim --report-every must be"},
        {{"sim", "--video-rate", "1.5"}, "sim --video-rate must be a share from 0 to 1, not 1.5"},
        {{"sim", "--video-rate", "-0.1"}, "sim --video-rate must be"},
        {{"screenshot", "--out", "x.png", "--start", "noon"}, "screenshot --start must be"},
        {{"sim", "--no-such-option"}, "--no-such-option"},
        {{"screenshot", "--out", "x.png", "--seconds", "-0.5"}, "screenshot --seconds must be"},
        {{"debug-client", "--seconds", "nan"}, "debug-client --seconds must be"},
        {{"sim", "--sessions", "0"}, "--sessions"},
        {{"sim", "--sessions", "2", "--away", "30m,3x"},
         "sim --away entry \"3x\" has no unit s, m, h or d; write times such as 30m,3h,26h"},
        {{"sim", "--sessions", "2", "--away", "0m"}, "--away entry \"0m\" is not above 0"},
        {{"sim", "--sessions", "2", "--away", "30m,,3h"}, "--away entry \"\" is not a number with a unit"},
        {{"sim", "--sessions", "2", "--away", "1.5h"}, "--away entry \"1.5h\" is not a whole number"},
        {{"sim", "--sessions", "2", "--away", "40d"}, "--away entry \"40d\" is longer than 30 days"},
        {{"sim", "--away", "3h"}, "sim --away needs --sessions"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Added to each case so that a run wrongly accepted would leave its trace in the test's
        // own folder.
        args.insert(args.end(), {"--data-dir", DataDir()});
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome o = Run(args);
        // Status 2 stands for a refused command line; a run that starts and then fails gives 1, as
        // in the unwritable folder test below.
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    // One check after the loop is enough, because all the cases name the same folder and none of
    // them removes it.
    EXPECT_FALSE(std::filesystem::exists(DataDir())) << "refused before the game made its data folder";
}

// The empty argument must reach the program as a value of its own, which the quoting in Run sees
// to.
TEST_F(CommandLineTest, AnEmptyDataFolderIsRefusedNotReplacedByTheDefault) {
    const Outcome o = Run({"sim", "--seconds", "1", "--data-dir", ""});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("--data-dir is empty"), std::string::npos) << o.err;
}

// A path under a regular file cannot be made by anyone, root included.
TEST_F(CommandLineTest, ADataFolderThatCannotBeWrittenIsNamedOnceAndTheSimulationFails) {
    // A regular file as the parent fails with "Not a directory", which does not depend on
    // permissions.
    const auto file = dir_.path() / "a-file";
    std::ofstream(file) << "x";
    const Outcome o = Run({"sim", "--seconds", "4", "--data-dir", (file / "data").string()});
    EXPECT_EQ(o.status, 1);
    // Compares the whole of standard error rather than searching it, so a second copy of the
    // message or any other line fails the test.
    EXPECT_EQ(o.err, "minecastle: the data folder cannot be written (cannot create " +
                         (file / "data").string() + ": Not a directory): nothing will be saved\n");
}

TEST_F(CommandLineTest, ASaveThatIsNotThereIsRefusedNamingIt) {
    const auto missing = (dir_.path() / "missing.kvs").string();
    // The run, the picture and the game in its window (here headless) alike.
    const std::vector<std::vector<std::string>> commands = {
        {"sim", "--seconds", "1"}, {"screenshot", "--out", (dir_.path() / "x.png").string()}, {"--headless"}};
    // Taken by value, since the loop appends the shared options to its own copy.
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args[0]);
        args.insert(args.end(), {"--save", missing, "--data-dir", DataDir()});
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("minecastle: --save " + missing + ": no such file"), std::string::npos) << o.err;
        // Checked inside the loop so that the trace names the command that made the folder.
        EXPECT_FALSE(std::filesystem::exists(DataDir()));
    }
}

// Zero is the lowest length accepted, where -1 is refused above. The folder's existence is the
// sign that the boot took place.
TEST_F(CommandLineTest, ASimulationOfZeroSecondsBootsAndSaysSo) {
    const Outcome o = Run({"sim", "--seconds", "0", "--data-dir", DataDir()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(std::filesystem::is_directory(DataDir()));
}

// A policy the player cannot follow, or a timeline that cannot be written, stops the run before the boot,
// naming what is wrong.
TEST_F(CommandLineTest, ABadPolicyOrTimelineIsRefusedNamingTheField) {
    struct Case {
        const char* policy;
        const char* message;
    };
    // The first two cases share one policy: the message holds the file's path, which varies, so
    // its start and its end are matched apart. In the wait case 2 and 1 are refused as a pair, for
    // the minimum exceeds the maximum. "[1, 2]" is valid JSON but no object, while "{" does not
    // parse at all.
    const std::vector<Case> cases = {
        {R"({"videoRat": 0.3})", "sim --policy " /* path */},
        {R"({"videoRat": 0.3})", ": unknown field \"videoRat\""},
        {R"({"rebornMinReward": "60"})", "field \"rebornMinReward\" must be a whole number, not \"60\""},
        {R"({"videoRate": 2})", "field \"videoRate\" must lie in 0 .. 1, not 2"},
        {R"({"waitMin": 2, "waitMax": 1})", "\"waitMin\" (2) must not exceed \"waitMax\" (1)"},
        {"[1, 2]", "the policy must be one JSON object"},
        {"{", "is not JSON"},
    };
    const auto file = dir_.path() / "policy.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        // The temporary stream truncates the file and closes it at the end of the statement, so
        // the child reads this case's policy complete and nothing of the one before.
        std::ofstream(file) << c.policy;
        const Outcome o = Run({"sim", "--seconds", "1", "--policy", file.string(), "--data-dir", DataDir()});
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    const Outcome missing =
        Run({"sim", "--policy", (dir_.path() / "none.json").string(), "--data-dir", DataDir()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.json: cannot be read"), std::string::npos) << missing.err;
    // The timeline's parent folder does not exist, so the file cannot be opened for writing.
    const Outcome timeline =
        Run({"sim", "--seconds", "1", "--timeline", (dir_.path() / "no-folder" / "timeline.jsonl").string(),
             "--data-dir", DataDir()});
    EXPECT_EQ(timeline.status, 2);
    EXPECT_NE(timeline.err.find("sim --timeline cannot write "), std::string::npos) << timeline.err;
    // Covers every run of this test, the bad policies as well as the missing policy and the
    // timeline.
    EXPECT_FALSE(std::filesystem::exists(DataDir())) << "refused before the game made its data folder";
}

}  // namespace
