// The swipe component: damage by stage, the sampling of the finger's path, the press report, the one
// frame after leaving, and the mouse that does not swipe by hovering.
#include "world/skills/skill_handle.h"

#include <gtest/gtest.h>

#include "data/save/player_data.h"
#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "services/analytics/analytics.h"
#include "tests/world/skills/skill_fixture.h"

namespace {

using testing_support::Reports;

using engine::Vector2;
using game::ObjectGroup;
using testing_support::TestFighter;

// Drives a SkillHandle on a full-screen swipe area with synthetic pointer events. A press and its
// moves set the drag state and the pointer's place; the next frame walks from the last place to
// the new one and tests points on the way. The hit callback notes each tested point in a list, so
// the tests can check the path itself as well as the damage, the report and the log.
class SkillHandleTest : public testing_support::SkillTest {
protected:
    SkillHandleTest() {
        // 100 pixels a unit, the screen's centre at the world origin.
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        // The size is half the view's height: 12.8 units over 1280 pixels make the 100 pixels a
        // unit that Screen counts with.
        cam->AddComponent<engine::Camera>()->orthographicSize = 6.4f;
        engine::EventSystem::Get().mouseActsAsTouch = true;
        engine::Canvas* canvas = engine::CreateCanvas("SwipeCanvas", 0);
        engine::GameObject* area = engine::CreateUIObject("SwipeArea", canvas->transform());
        static_cast<engine::RectTransform*>(area->transform())->SetSizeDelta({720, 1280});
        area->AddComponent<engine::EmptyGraphic>();
        handle = area->AddComponent<game::SkillHandle>();
        handle->skillID = kSwipe;
        handle->SetOnHit([this] { tested.push_back(handle->lastTested()); });
    }
    // The screen point over a drawn point.
    static Vector2 Screen(float x, float y) { return {360 + 100 * x, 640 + 100 * y}; }
    engine::EventSystem& events() { return engine::EventSystem::Get(); }

    game::SkillHandle* handle = nullptr;
    std::vector<Vector2> tested;
};

TEST_F(SkillHandleTest, EachHitDealsTheStageTimesTheRowsAttack) {
    nlohmann::json rows = DefaultSkills();
    // Row ids start at 1 and the array at 0, hence the - 1.
    rows[kSwipe - 1] = SkillRow(kSwipe, "Skill/Test/Swipe", {{"atk", 12}});
    PutSkillTables(rows);
    game::PlayerData::Instance().SetCheckpoint(5);
    // Switching the component off and on makes it take up the new checkpoint: 5 * 12 = 60. The
    // later change to 6 arrives through the PassLevel message instead and gives 72.
    handle->SetEnabled(false);
    handle->SetEnabled(true);
    EXPECT_EQ(handle->GetSkill()->Atk(), 60);
    game::PlayerData::Instance().SetCheckpoint(6);
    game::MsgCenter::Instance().SendMsg(game::MsgType::PassLevel, {});
    EXPECT_EQ(handle->GetSkill()->Atk(), 72);
    // The skill is made once and again when it is gone.
    game::HandleSkill* first = handle->GetSkill();
    EXPECT_EQ(handle->GetSkill(), first);
    engine::Object::Destroy(first->gameObject());
    // Destroy takes effect with the frame, so one has to pass before the handle sees its skill
    // gone and makes another.
    Frames(1);
    EXPECT_NE(handle->GetSkill(), nullptr);
    EXPECT_EQ(handle->GetSkill()->Atk(), 72);
}

TEST_F(SkillHandleTest, APointerJumpIsSampledAtMostTenPointsEndingAtThePointer) {
    // The spacing is a tenth of the distance but at least 10 pixels. 250 gives ten points 25
    // apart; 35 gives 10, 20, 30 and then the pointer itself at 35; 5 gives the pointer alone; 0
    // gives nothing, and 1000 stretches the spacing to 100.
    struct Case {
        float d;
        std::vector<float> along;
    } cases[] = {
        {250, {25, 50, 75, 100, 125, 150, 175, 200, 225, 250}},
        {35, {10, 20, 30, 35}},
        {5, {5}},
        {0, {}},
        {1000, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
    };
    // Sampling alone: the pointer moves where no widget takes it.
    handle->gameObject()->SetActive(false);
    handle->gameObject()->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        tested.clear();
        // The drag state and the last place are set by hand, standing in for a press, so each case
        // starts from the same point whatever the previous one left behind.
        handle->isDrag = 1;
        handle->lastPos = {-3000, 100};
        events().PointerMove({-3000 + c.d, 100});
        Frames(1);
        ASSERT_EQ(tested.size(), c.along.size());
        for (size_t i = 0; i < tested.size(); ++i)
            EXPECT_NEAR(tested[i].x, -3000 + c.along[i], 1e-2f);
    }
}

TEST_F(SkillHandleTest, APressReportsOnceAtItsFirstHitTestAndALeaveGivesOneMoreSampledFrame) {
    TestFighter* m = PlaceFighter({2, kGround.y, 1}, ObjectGroup::Monster, 1000);
    const Vector2 on = Screen(2, 2.7f);
    events().PointerDown(Screen(1, 2.7f));
    events().PointerMove(Screen(1.5f, 2.7f));
    events().PointerMove(on);
    Frames(1);
    // Several moves belong to this one press, yet a single report is queued.
    EXPECT_EQ(Reports("game_slide_kill"), 1);
    // At least one and not exactly one, because several sampled points can fall on the same
    // fighter.
    EXPECT_GE(HitsOn(m), 1);
    events().PointerUp(on);
    // Three states are seen here: 1 while dragging, -1 after the leave, and 0 once the next frame
    // has used up that last sampling.
    EXPECT_EQ(handle->isDrag, -1);
    // The pointer moved on after the release: the frame after the leave still samples, the next does not.
    tested.clear();
    events().PointerMove(Screen(-1, 0));
    Frames(1);
    EXPECT_FALSE(tested.empty());
    EXPECT_EQ(handle->isDrag, 0);
    tested.clear();
    events().PointerMove(Screen(-2, 0));
    Frames(1);
    EXPECT_TRUE(tested.empty());
    // A new press reports again.
    events().PointerDown(Screen(0, 0));
    events().PointerMove(Screen(0.3f, 0));
    Frames(1);
    // The queue still holds the first press's report, so the second press brings the count to 2.
    EXPECT_EQ(Reports("game_slide_kill"), 2);
}

TEST_F(SkillHandleTest, AHoveringMouseDoesNotSwipe) {
    TestFighter* m = PlaceFighter({2, kGround.y, 1}, ObjectGroup::Monster, 1000);
    // This goes in as raw input and not as a direct event call, so it takes the way of a real
    // mouse that moves with no button down. The second move ends over the fighter.
    engine::Input::Get().Queue({engine::InputEvent::Kind::PointerMove, Screen(1, 2.7f)});
    Frames(1);
    engine::Input::Get().Queue({engine::InputEvent::Kind::PointerMove, Screen(2, 2.7f)});
    Frames(3);
    EXPECT_EQ(HitsOn(m), 0);
    EXPECT_TRUE(tested.empty());
    EXPECT_EQ(handle->isDrag, 0);
}

TEST_F(SkillHandleTest, WithoutASkillASwipeDoesNothingLoggedOnce) {
    handle->skillID = 999;
    events().PointerDown(Screen(0, 0));
    events().PointerMove(Screen(1, 0));
    // A press, a move and two frames all run without a skill, so an error logged on each attempt
    // would be counted more than once.
    Frames(2);
    EXPECT_TRUE(tested.empty());
    EXPECT_EQ(log().Count(engine::LogType::Error, "no swipe skill"), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Skill 999: no row"), 1);
}

}  // namespace
