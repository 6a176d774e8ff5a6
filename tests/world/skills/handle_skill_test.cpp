// The swipe skill: a unit is hit each time the finger enters its drawn rectangle; swipe sounds are spaced.
#include "world/skills/handle_skill.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_output.h"
#include "tests/world/skills/skill_fixture.h"

namespace {

using engine::Vector2;
using game::ObjectGroup;
using testing_support::TestFighter;

class HandleSkillTest : public testing_support::SkillTest {
protected:
    HandleSkillTest() {
        swipe = manager()->CreateHandleSkill(kSwipe);
        swipe->SetAtk(10);
    }
    // A monster at x on depth 1: its rectangle is x +- 0.3 wide, 2.225 .. 3.225 high (drawn).
    TestFighter* Monster(float x) { return PlaceFighter({x, kGround.y, 1}, ObjectGroup::Monster, 1000); }
    static int Swipes() {
        int n = 0;
        for (const auto& v : engine::AudioOutput::Get().recording()->played)
            n += v.clip == game::HandleSkill::kSwipeSound;
        return n;
    }
    void Path(std::initializer_list<float> xs, float y = 2.7f) {
        for (float x : xs)
            swipe->Hit(Vector2{x, y});
    }

    game::HandleSkill* swipe = nullptr;
};

TEST_F(HandleSkillTest, PathsOverMonstersHitOnEachEntry) {
    struct Case {
        const char* what;
        std::vector<float> xs;
        bool stopAfterFirst;
        int hits;
    } cases[] = {
        {"across and back", {1, 2, 3, 2}, false, 2},
        {"holding still", {2, 2, 2, 2, 2}, false, 1},
        {"outside its rectangle", {1.6f, 2.4f}, false, 0},
        {"Stop, then the same point again", {2, 2}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swipe->Stop();
        TestFighter* m = Monster(2);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            swipe->Hit(Vector2{c.xs[i], 2.7f});
            if (i == 0 && c.stopAfterFirst) swipe->Stop();
        }
        EXPECT_EQ(HitsOn(m), c.hits);
        engine::Object::Destroy(m->gameObject());
        Frames(1);
    }
    // Above the drawn body (the logical box would hold it, the rectangle does not).
    TestFighter* m = Monster(2);
    swipe->Stop();
    Path({2}, 3.4f);
    EXPECT_EQ(HitsOn(m), 0);
}

TEST_F(HandleSkillTest, TwoMonstersEnteredInOneTestGiveOneSoundTheNextAfterTheInterval) {
    swipe->SetSoundInterval(0.2f);
    Frames(1);
    TestFighter* a = Monster(2);
    TestFighter* b = Monster(2.1f);
    TestFighter* c = Monster(4);
    Path({2.05f});
    EXPECT_EQ(HitsOn(a), 1);
    EXPECT_EQ(HitsOn(b), 1);
    EXPECT_EQ(Swipes(), 1);
    Path({4});
    EXPECT_EQ(HitsOn(c), 1);
    EXPECT_EQ(Swipes(), 1);
    Seconds(0.25);
    Path({2.05f});
    EXPECT_EQ(Swipes(), 2);
}

TEST_F(HandleSkillTest, AnUnattackableUnitIsPassedOverAndItsBaseStepNeverSelects) {
    TestFighter* m = Monster(0);
    m->attackable = false;
    Path({0});
    EXPECT_EQ(HitsOn(m), 0);
    m->attackable = true;
    // The swipe object stays at the origin with a flyEnd asset: nothing is selected there.
    Seconds(1);
    EXPECT_EQ(HitsOn(m), 0);
}

}  // namespace
