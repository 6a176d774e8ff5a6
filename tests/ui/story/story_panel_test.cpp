// The story prologue from its real templates over the world scene: its timing, the mask, the skip at every
// moment, the normal end, a close that happens once, and a story that cannot play.
#include "ui/story/story_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/hud/hud_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/hud/hud_manager.h"
#include "world/battle/story_manager.h"
#include "world/run/panels.h"
#include "world/skills/skill_handle.h"

namespace {

namespace fs = std::filesystem;
using game::MsgType;
using game::StoryPanel;
using testing_support::MessageLog;

class StoryPanelTest : public testing_support::HudTest {
public:
    using HudTest::Frames;
    using HudTest::Seconds;

    // The world scene with a fresh player: no story, no guide bit. `overlay` files (resource path, text)
    // are laid over the assets first.
    // Each later call starts on a runtime of its own.
    void Begin(const std::vector<std::pair<std::string, std::string>>& overlay = {}) {
        if (overlay.empty()) {
            options_.overlay = testing_support::TestAssetsDir();
        } else {
            overlay_.emplace("minecastle-story-overlay");
            const fs::path root = overlay_->path();
            for (const auto& entry : fs::directory_iterator(testing_support::TestAssetsDir()))
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
            for (const auto& [path, text] : overlay) {
                const fs::path file = root / path;
                // A folder the test assets share is copied as links, so the file can stand beside them.
                const fs::path folder = file.parent_path();
                if (fs::is_symlink(folder)) {
                    const fs::path target = fs::read_symlink(folder);
                    fs::remove(folder);
                    fs::create_directories(folder);
                    for (const auto& e : fs::directory_iterator(target))
                        fs::create_symlink(e.path(), folder / e.path().filename());
                }
                fs::create_directories(folder);
                std::ofstream(file) << text;
            }
            options_.overlay = root;
            restart = true;
        }
        if (restart) {
            Restart();
            game::SingletonRegistry::ResetAllForTests();
            Vessmark::Log::ResetForTests();
        }
        restart = true;
        Boot();
        pd().SetStory(0);
        pd().SetGuides(0);
        stops_.emplace(std::initializer_list<MsgType>{MsgType::StoryStop});
    }

    // The panel as the story manager opens it; with delays given, they are set before the show.
    StoryPanel* Show(float startDelay = -1, float midDelay = -1) {
        if (startDelay >= 0) {
            auto* made = dynamic_cast<StoryPanel*>(game::Panels::Create("StoryPanel", 10));
            EXPECT_NE(made, nullptr);
            if (made) {
                made->startDelay = startDelay;
                made->midDelay = midDelay;
            }
        }
        shownAt_ = Now();
        game::StoryManager::Instance().CheckStory();
        StoryPanel* panel = Panel();
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    static StoryPanel* Panel() { return Vessmark::UIManager::Instance()->FindUI<StoryPanel>(); }
    static double Now() { return engine::Time::timeAsDouble(); }
    int StoryStops() const { return stops_->Count(MsgType::StoryStop); }

    // Steps frames until `done` holds (at most `limit` seconds); false when it never did.
    bool Until(const std::function<bool()>& done, double limit = 20) {
        const double end = Now() + limit;
        while (!done()) {
            if (Now() > end) return false;
            Frames(1);
        }
        return true;
    }
    static bool Playing(StoryPanel* p, const char* timeline) {
        engine::PlayableDirector* d = p->current.get();
        return d && d->state() == engine::PlayState::Playing && d->playableAsset.get() &&
               d->playableAsset->path() == timeline;
    }
    bool ToFight(StoryPanel* p) {
        return Until([p] { return p->fighting(); });
    }

    // A point of the battle strip, above the castle's line, as a finger would touch it.
    static engine::Vector2 StripPoint() {
        const engine::Camera* main = engine::Camera::main();
        const engine::Vector3 s = main->WorldToScreenPoint({1, 30, 0});
        return {s.x, s.y};
    }
    static engine::GameObject* SwipeArea() {
        return engine::FindObjectOfType<game::HUDManager>()
            ->gameObject()
            ->GetComponentInChildren<game::SkillHandle>()
            ->gameObject();
    }

    double shownAt_ = 0;

private:
    bool restart = false;
    std::optional<MessageLog> stops_;
    std::optional<testing_support::TempDir> overlay_;
};

TEST_F(StoryPanelTest, TheFirstTimelineStartsAfterTheStartDelayAndTheSecondAfterTheMidDelay) {
    Begin();
    StoryPanel* p = Show();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->current.get(), nullptr);
    ASSERT_TRUE(Until([p] { return p->current.get() != nullptr; }));
    const double firstAt = Now() - shownAt_;
    EXPECT_GE(firstAt, 0.667 - 1e-6);
    EXPECT_LT(firstAt, 0.667 + kStep);
    EXPECT_TRUE(Playing(p, StoryPanel::kFirstTimeline));
    // The story object stands where the panel puts it.
    ASSERT_NE(p->storyObject(), nullptr);
    EXPECT_EQ(p->storyObject()->transform()->position().x, p->storyPos.x);
    EXPECT_EQ(p->storyObject()->transform()->position().y, p->storyPos.y);

    engine::PlayableDirector* d = p->current.get();
    double firstEnd = -1;
    double secondAt = -1;
    d->stopped += engine::Delegate<engine::PlayableDirector*>::Bind(this, [&](engine::PlayableDirector*) {
        if (firstEnd < 0) firstEnd = Now();
    });
    d->played += engine::Delegate<engine::PlayableDirector*>::Bind(this, [&](engine::PlayableDirector*) {
        if (secondAt < 0) secondAt = Now();
    });
    ASSERT_TRUE(Until([p] { return Playing(p, StoryPanel::kSecondTimeline); }));
    EXPECT_NEAR(firstEnd - (shownAt_ + firstAt), 4.0, kStep + 1e-6);
    EXPECT_GE(secondAt - firstEnd, 1.667 - 1e-6);
    EXPECT_LT(secondAt - firstEnd, 1.667 + kStep);
    // The curtain shut when the first ended and opens again after it.
    EXPECT_EQ(p->skeleton->CurrentAnimationName(), "Open");
    EXPECT_EQ(StoryStops(), 0);
}

TEST_F(StoryPanelTest, DelaysOfAThousandthOfASecondRunTheirStepAtOnce) {
    Begin();
    StoryPanel* p = Show(0.001f, 0.001f);
    ASSERT_NE(p, nullptr);
    // No frame has passed: the first timeline plays from the show itself.
    EXPECT_TRUE(Playing(p, StoryPanel::kFirstTimeline));
    // Its end plays the second in the same call.
    p->current->Stop();
    EXPECT_TRUE(Playing(p, StoryPanel::kSecondTimeline));
}

TEST_F(StoryPanelTest, TheMaskTakesThePointerWhileTheTimelinesPlayAndTheBattlefieldGetsItInTheFight) {
    Begin();
    StoryPanel* p = Show();
    ASSERT_NE(p, nullptr);
    auto& events = engine::EventSystem::Get();
    ASSERT_TRUE(Until([p] { return Playing(p, StoryPanel::kFirstTimeline); }));
    EXPECT_EQ(events.ObjectAt(StripPoint()), p->mask->gameObject());
    ASSERT_TRUE(Until([p] { return Playing(p, StoryPanel::kSecondTimeline); }));
    EXPECT_EQ(events.ObjectAt(StripPoint()), p->mask->gameObject());
    // The curtain frames what is played: it stands over the strip.
    const engine::Vector3 curtain = engine::Camera::main()->WorldToScreenPoint(p->curtainPos);
    EXPECT_NEAR(engine::EventSystem::ScreenPointOf(p->curtain->gameObject()).x, curtain.x, 1);
    EXPECT_NEAR(engine::EventSystem::ScreenPointOf(p->curtain->gameObject()).y, curtain.y, 1);

    ASSERT_TRUE(ToFight(p));
    EXPECT_EQ(events.ObjectAt(StripPoint()), SwipeArea());
    // A swipe across the story monster strikes it.
    game::StoryMonstory* monster = p->monster();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(game::StoryMonstory::Monster(), monster);
    const int hp = monster->HP();
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(monster->transform()->position() +
                                                                          engine::Vector3{0, 0.45f, 0});
    events.Drag({at.x - 110, at.y + 20}, {at.x + 110, at.y - 20}, 6);
    Frames(2);
    EXPECT_LT(monster->HP(), hp);
}

// Skipping at any moment ends the story as a skip: the flag, the guide bit, one StoryStop, the panel and
// the story object gone half a second later, no handler of the panel left on the director.
TEST_F(StoryPanelTest, ASkipAtAnyMomentClosesTheStoryOnce) {
    struct Moment {
        const char* name;
        std::function<bool(StoryPanelTest&, StoryPanel*)> reach;
    };
    const Moment moments[] = {
        {"before the first timeline",
         [](StoryPanelTest& t, StoryPanel*) {
             t.Seconds(0.3);
             return true;
         }},
        {"during the first timeline",
         [](StoryPanelTest& t, StoryPanel* p) {
             return t.Until([p] { return Playing(p, StoryPanel::kFirstTimeline); }) && (t.Seconds(1.5), true);
         }},
        {"in the mid delay",
         [](StoryPanelTest& t, StoryPanel* p) {
             return t.Until([p] {
                 return p->current.get() && p->current->state() == engine::PlayState::Stopped;
             }) && (t.Seconds(0.5), true);
         }},
        {"during the second timeline",
         [](StoryPanelTest& t, StoryPanel* p) {
             return t.Until([p] { return Playing(p, StoryPanel::kSecondTimeline); }) && (t.Seconds(1), true);
         }},
        {"during the fight",
         [](StoryPanelTest& t, StoryPanel* p) { return t.ToFight(p) && (t.Frames(3), true); }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Begin();
        StoryPanel* p = Show();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(m.reach(*this, p));
        engine::Handle<engine::PlayableDirector> director = p->current;
        engine::Handle<engine::GameObject> story = p->storyObject();
        engine::Handle<game::StoryMonstory> monster = p->monster();
        engine::Handle<StoryPanel> panel = p;

        EXPECT_EQ(engine::EventSystem::Get().Click(p->skipBtn->gameObject()), p->skipBtn->gameObject());
        EXPECT_EQ(pd().GetStory(), 1);
        EXPECT_EQ(pd().GetGuides(), 1);
        EXPECT_EQ(StoryStops(), 1);
        EXPECT_EQ(p->end(), StoryPanel::End::Skipped);
        if (engine::PlayableDirector* d = director.get()) {
            EXPECT_EQ(d->stopped.Count(), 0);
        }
        // A story monster leaves in its next frame, without a death.
        Frames(1);
        if (monster.get()) {
            EXPECT_FALSE(monster->gameObject()->activeSelf());
            EXPECT_GT(monster->HP(), 0);
        }
        Seconds(0.4);
        EXPECT_NE(panel.get(), nullptr);
        Seconds(0.1);
        EXPECT_EQ(panel.get(), nullptr);
        EXPECT_EQ(Panel(), nullptr);
        EXPECT_EQ(story.get(), nullptr);
        EXPECT_EQ(StoryStops(), 1);
        ExpectCleanLog();
    }
}

TEST_F(StoryPanelTest, TheStoryEndsWhenTheStoryMonsterIsGoneWithoutTheGuideBit) {
    Begin();
    StoryPanel* p = Show();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ToFight(p));
    engine::Handle<engine::PlayableDirector> director = p->current;
    engine::Handle<engine::GameObject> story = p->storyObject();
    engine::Handle<StoryPanel> panel = p;
    game::StoryMonstory* monster = p->monster();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(StoryStops(), 0);
    monster->OnInjured(monster->HP());
    ASSERT_TRUE(Until([&] { return pd().GetStory() == 1; }, 5));
    EXPECT_EQ(p->end(), StoryPanel::End::Played);
    EXPECT_EQ(pd().GetGuides(), 0);
    EXPECT_EQ(StoryStops(), 1);
    EXPECT_FALSE(p->skipBtn->interactable());
    ASSERT_NE(director.get(), nullptr);
    EXPECT_EQ(director->stopped.Count(), 0);
    Seconds(0.55);
    EXPECT_EQ(panel.get(), nullptr);
    EXPECT_EQ(story.get(), nullptr);
    EXPECT_EQ(StoryStops(), 1);
    ExpectCleanLog();
}

TEST_F(StoryPanelTest, ASecondSkipOrASkipInTheClosingFrameSendsNoSecondStoryStop) {
    // Twice: the button no longer takes clicks, and a call of its handler changes nothing.
    Begin();
    StoryPanel* p = Show();
    ASSERT_NE(p, nullptr);
    Seconds(1);
    p->OnSkip();
    EXPECT_FALSE(p->skipBtn->interactable());
    Seconds(0.2);
    engine::EventSystem::Get().Click(p->skipBtn->gameObject());
    p->OnSkip();
    EXPECT_EQ(StoryStops(), 1);

    // In the frame the watch closes, before it and after it.
    for (const bool skipFirst : {true, false}) {
        SCOPED_TRACE(skipFirst ? "the skip before the watch" : "the skip after the watch");
        Begin();
        p = Show();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(ToFight(p));
        p->monster()->IsDestroy = true;
        if (skipFirst) p->OnSkip();
        Frames(1);
        if (!skipFirst) p->OnSkip();
        EXPECT_EQ(StoryStops(), 1);
        EXPECT_EQ(p->end(), skipFirst ? StoryPanel::End::Skipped : StoryPanel::End::Played);
        EXPECT_EQ(pd().GetGuides(), skipFirst ? 1 : 0);
        Seconds(0.6);
        EXPECT_EQ(StoryStops(), 1);
        EXPECT_EQ(Panel(), nullptr);
    }
}

// What the story needs and may lack: each missing piece is named and the prologue is over, not stuck.
TEST_F(StoryPanelTest, AStoryThatCannotPlayIsNamedAndClosed) {
    const std::string noDirector = R"({"name": "P_Plot_01", "children": [{"name": "Monster"}]})";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> overlay;
        std::string monsterNode;  // empty: the template's
        const char* named;
    };
    const Case cases[] = {
        {"no story object", {{"Animation/P_Plot_01.json", "not a template"}}, "", "no story object"},
        {"no director", {{"Animation/P_Plot_01.json", noDirector}}, "", "has no director"},
        {"no first timeline",
         {{"Animation/Tl_Plot_01.asset.json", "[]"}},
         "",
         "no timeline \"Animation/Tl_Plot_01\""},
        {"no second timeline",
         {{"Animation/Tl_Plot_02.asset.json", "[]"}},
         "",
         "no timeline \"Animation/Tl_Plot_02\""},
        {"no monster node", {}, "Nowhere", "no monster node \"Nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(c.overlay);
        StoryPanel* p = Show();
        ASSERT_NE(p, nullptr);
        if (!c.monsterNode.empty()) p->monsterNode = c.monsterNode;
        engine::Handle<StoryPanel> panel = p;
        ASSERT_TRUE(Until([&] { return pd().GetStory() == 1; }, 15));
        EXPECT_EQ(p->end(), StoryPanel::End::CutShort);
        EXPECT_TRUE(log().Contains(engine::LogType::Error, c.named));
        EXPECT_EQ(StoryStops(), 1);
        EXPECT_EQ(pd().GetGuides(), 0);
        Seconds(0.6);
        EXPECT_EQ(panel.get(), nullptr);
    }
}

}  // namespace
