/*
 * Tests the on-screen log console by feeding it engine log messages and reading back the interface
 * calls it records. Input and button presses are queued first and take effect in the next Step, so
 * a test acts, steps, and then inspects the last frame or the console's entries. The filter chosen
 * by the buttons decides which records are listed, saved and cleared.
 */
#include "foundation/framework/log_help.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/gui.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::InputEvent;
using engine::RecordingGui;
using Vessmark::LogHelp;

class LogHelpTest : public testing_support::GameTest {
protected:
    LogHelpTest() {
        console = engine::GameObject::Create("Console")->AddComponent<LogHelp>();
        // Drops what was recorded while the fixture was set up, so tests can compare exact entry
        // counts.
        console->Clear(LogHelp::kAll);
    }
    RecordingGui& gui() { return engine::GuiHost::Get().recording(); }

    // A press and release at a point in interface coordinates (y from the top).
    void Tap(engine::Vector2 at, int clicks = 1) {
        // Input counts y from the bottom, so the point is flipped: on a screen 1280 high, y 1200
        // from the top is queued as 80.
        engine::Vector2 screen{at.x, static_cast<float>(engine::Screen::height()) - at.y};
        // Press and release are queued together and handled by the single Step below.
        runtime().input().Queue({InputEvent::Kind::PointerDown, screen, 0, clicks});
        runtime().input().Queue({InputEvent::Kind::PointerUp, screen, 0, clicks});
        Step();
    }
    // One tap that carries a click count of 2, not two taps in a row.
    void DoubleClick() { Tap({700, 1200}, 2); }
    // Judges by what the last frame drew, so a Step must have run since the change being checked.
    bool ConsoleShown() const {
        const auto& frame = engine::GuiHost::Get().recording().lastFrame();
        return std::any_of(frame.begin(), frame.end(),
                           [](const auto& c) { return c.kind == "Window" && c.text == "LogHelp"; });
    }
    // The pointer refers into the last recorded frame; take what is needed from it before stepping
    // again. Null means no label has exactly this text.
    const RecordingGui::Call* LabelCall(const std::string& text) {
        for (const auto& c : gui().lastFrame()) {
            if (c.kind == "Label" && c.text == text) return &c;
        }
        return nullptr;
    }
    // Looks only at names starting with "log_", so other files in the data folder do not disturb
    // the counts.
    std::vector<std::filesystem::path> SavedFiles() {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir())) {
            if (e.path().filename().string().starts_with("log_")) out.push_back(e.path());
        }
        return out;
    }
    // A double click toggles the console, so it is sent only while the console is closed. The
    // extra Step records a frame with the console already open.
    void Open() {
        if (!console->drawing()) DoubleClick();
        Step();
    }

    LogHelp* console = nullptr;
};

TEST_F(LogHelpTest, ADoubleClickOpensAndClosesTheConsole) {
    Step();
    EXPECT_FALSE(ConsoleShown());
    Tap({100, 100});
    EXPECT_FALSE(ConsoleShown()) << "a single click does nothing";
    DoubleClick();
    EXPECT_TRUE(console->drawing());
    EXPECT_TRUE(ConsoleShown());
    Step();
    EXPECT_TRUE(ConsoleShown()) << "it stays open";
    DoubleClick();
    EXPECT_FALSE(ConsoleShown());
}

// Of five messages three are recorded, as the warning and the assertion are left out. Entries are
// stored oldest first but listed newest first, and the stored trace begins with the message
// itself.
TEST_F(LogHelpTest, RecordsLogErrorAndExceptionButNoWarning) {
    engine::Debug::Log("plain");
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    engine::Debug::LogAssertion("asserted");
    engine::LogStream::Write(engine::LogType::Exception, "thrown", "at Frame()");
    ASSERT_EQ(console->entries().size(), 3u);
    EXPECT_EQ(console->entries()[2].condition, "thrown");
    EXPECT_EQ(console->entries()[2].stackTrace, "thrown\nat Frame()");
    Open();
    EXPECT_EQ(gui().Labels(), (std::vector<std::string>{"thrown", "broken", "plain"})) << "newest first";
    EXPECT_EQ(LabelCall("thrown")->color, engine::Color::cyan());
    EXPECT_EQ(LabelCall("broken")->color, engine::Color::red());
    EXPECT_EQ(LabelCall("plain")->color, engine::Color::white());
    // Warnings are not recorded, so no label can show their colour and it is asked for directly.
    EXPECT_EQ(LogHelp::ColorOf(2), engine::Color::yellow());
}

// Goes from all three lines to the one error, then to the two Info lines and back to all. The
// filter is set to Error once more before the component is switched off and on, so that the reset
// is visible.
TEST_F(LogHelpTest, FiltersHideLinesAndTheActiveButtonIsTinted) {
    engine::Debug::Log("info one");
    engine::Debug::LogError("error one");
    engine::Debug::Log("info two");
    Open();
    gui().Press("Error");
    Step();
    EXPECT_EQ(console->showType(), LogHelp::kError);
    EXPECT_EQ(gui().Labels(), (std::vector<std::string>{"error one"})) << "the filter hides the Info lines";
    Step();  // the buttons of the frame after the press
    for (const auto& c : gui().lastFrame()) {
        if (c.kind != "Button") continue;
        bool active = c.text == "Error";
        EXPECT_EQ(c.color, active ? engine::Color::green() : engine::Color::white()) << c.text;
        if (!active) {
            EXPECT_EQ(c.rect.width, 80) << c.text;
        }
    }
    gui().Press("Log");
    Step();
    EXPECT_EQ(gui().Labels(), (std::vector<std::string>{"info two", "info one"}));
    gui().Press("全部");
    Step();
    EXPECT_EQ(gui().Labels().size(), 3u);
    gui().Press("Error");
    Step();
    console->SetEnabled(false);
    console->SetEnabled(true);
    EXPECT_EQ(console->showType(), LogHelp::kAll) << "enabling resets the filter";
}

// The file name is month, day, hour, minute and second: 3 May-style ordering does not apply, as 5
// March 13:07:09 gives 0305130709. Records follow each other without a separator, so "trace 2"
// runs straight into "first error".
TEST_F(LogHelpTest, SaveWritesTheShownRecordsNewestFirst) {
    clock().Set({2024, 3, 5, 13, 7, 9, 0});
    engine::LogStream::Write(engine::LogType::Error, "first error", "trace 1");
    engine::Debug::Log("info");
    engine::LogStream::Write(engine::LogType::Error, "second error", "trace 2");
    Open();
    gui().Press("Error");
    Step();
    gui().Press("保存");
    Step();
    auto files = SavedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "log_0305130709.txt");
    EXPECT_EQ(engine::ReadTextFile(files[0]).value_or(""), "second error\ntrace 2first error\ntrace 1");

    // A filter that matches nothing writes nothing.
    std::filesystem::remove(files[0]);
    gui().Press("Exception");
    Step();
    gui().Press("保存");
    Step();
    EXPECT_TRUE(SavedFiles().empty());
}

// Clearing under the Error filter removes the error and keeps the Info entry; clearing under the
// full filter then removes the rest.
TEST_F(LogHelpTest, ClearEmptiesTheFilteredEntries) {
    engine::Debug::Log("info");
    engine::Debug::LogError("error");
    Open();
    gui().Press("Error");
    Step();
    gui().Press("清理");
    Step();
    ASSERT_EQ(console->entries().size(), 1u) << "only the filter's levels go";
    EXPECT_EQ(console->entries()[0].condition, "info");
    gui().Press("全部");
    Step();
    gui().Press("清理");
    Step();
    EXPECT_TRUE(console->entries().empty());
    Step();
    EXPECT_TRUE(gui().Labels().empty());
}

// A tap selects the entry whose label lies under it, and the selected label grows by its stack
// trace. A tap outside the labels takes the selection away again.
TEST_F(LogHelpTest, TappingAnEntryShowsItsStackTrace) {
    engine::LogStream::Write(engine::LogType::Error, "older", "older trace");
    engine::LogStream::Write(engine::LogType::Error, "newer", "newer trace");
    Open();
    const auto* older = LabelCall("older");
    ASSERT_NE(older, nullptr);
    ASSERT_GT(older->rect.width, 0);
    Tap(older->rect.center());
    ASSERT_NE(console->selected(), nullptr);
    EXPECT_EQ(console->selected()->condition, "older");
    EXPECT_EQ(gui().Labels(), (std::vector<std::string>{"newer", "older\nolder trace"}));
    // Where no entry was drawn: nothing is selected.
    Tap({700, 1270});
    EXPECT_EQ(console->selected(), nullptr);
    // An entry hidden by the filter cannot be tapped where it was.
    const auto* newer = LabelCall("newer");
    ASSERT_NE(newer, nullptr);
    // Copied now, because the next steps record new frames. Both entries are errors, so the Log
    // filter then leaves nothing at this point.
    engine::Vector2 where = newer->rect.center();
    gui().Press("Log");
    Step();
    Tap(where);
    EXPECT_EQ(console->selected(), nullptr);
}

// Two threads write 200 lines each while the game thread runs frames, so 400 entries must arrive
// with none lost.
TEST_F(LogHelpTest, MessagesFromOtherThreadsArriveOnTheGameThread) {
    constexpr int kPerThread = 200;
    std::atomic<bool> go{false};
    auto writer = [&](int id) {
        // Both writers wait for the flag, so that they start together and overlap as much as
        // possible.
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kPerThread; ++i)
            engine::Debug::Log("thread " + std::to_string(id) + " line " + std::to_string(i));
    };
    std::thread a(writer, 0), b(writer, 1);
    go = true;
    for (int i = 0; i < 20; ++i)
        Step();
    a.join();
    b.join();
    // Picks up messages written after the last frame of the loop.
    Step();
    EXPECT_EQ(console->entries().size(), 2u * kPerThread);
}

}  // namespace
