#include "world/presentation/rig_track.h"

#include <gtest/gtest.h>

#include "engine/anim/playable_director.h"
#include "engine/resources/prefab.h"
#include "tests/support/game_fixture.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 64;

class RigTrackTest : public testing_support::GameTest {
protected:
    RigTrackTest() {
        auto node = TemplateNode::Parse(nlohmann::json::parse(R"({
            "name": "Plot",
            "components": [{"type": "Anim.PlayableDirector", "fields": {
                "playOnAwake": false, "playableAsset": {"res": "Timeline/RigPlot"},
                "bindings": [{"track": "Rig", "target": {"ref": "Body", "component": "Anim.SkeletonAnimation"}}]}}],
            "children": [{"name": "Body", "components": [
                {"type": "Anim.SkeletonAnimation", "fields": {"skeletonDataAsset": {"res": "Skeleton/ToolRig"}}}]}]
        })"),
                                        "test");
        GameObject* plot = Instantiate(node, "test");
        director = plot->GetComponent<PlayableDirector>();
        body = plot->transform()->Find("Body")->gameObject()->GetComponent<SkeletonAnimation>();
    }
    PlayableDirector* director = nullptr;
    SkeletonAnimation* body = nullptr;
};

TEST_F(RigTrackTest, ALongClipLoopsTheAnimationAndAShortOnePlaysItOnce) {
    ASSERT_NE(director, nullptr);
    ASSERT_NE(body, nullptr);
    // Not yet woken into a state: the first clip initialises the skeleton.
    body->ClearState();
    director->Play();
    ASSERT_EQ(director->tracks().size(), 2u);
    const auto& clips = director->tracks()[0]->clips();
    EXPECT_EQ(clips[0]->displayName, "die");
    EXPECT_EQ(clips[0]->assetAs<game::RigClipAsset>()->skeleton.get(), body);
    // The unbound track hands its clips no skeleton, and they play nothing.
    EXPECT_EQ(director->tracks()[1]->clips()[0]->assetAs<game::RigClipAsset>()->skeleton.get(), nullptr);

    // 5 s over the 2 s animation: it loops.
    ASSERT_TRUE(body->valid());
    TrackEntryPtr first = body->state()->GetCurrent(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->animationName(), "die");
    EXPECT_TRUE(first->loop);
    StepSeconds(4.5, kStep);
    EXPECT_EQ(first->completedLoops(), 2);
    EXPECT_EQ(body->state()->GetCurrent(0), first);

    // 1 s: once, moved on by a frame at once (force), and cut by the next clip's start.
    StepSeconds(0.5 + kStep, kStep);
    TrackEntryPtr second = body->state()->GetCurrent(0);
    ASSERT_NE(second, first);
    EXPECT_FALSE(second->loop);
    EXPECT_GE(second->trackTime(), static_cast<float>(2 * kStep));

    // The clip with an empty name does nothing: the 1 s clip's entry plays on and never loops.
    StepSeconds(1.5, kStep);
    EXPECT_EQ(body->state()->GetCurrent(0), second);
    EXPECT_FALSE(second->isComplete());
    StepSeconds(1.0, kStep);
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_TRUE(second->isComplete());
    EXPECT_EQ(second->completedLoops(), 1);
    EXPECT_EQ(log().Count(LogType::Error), 0);
    EXPECT_EQ(log().Count(LogType::Exception), 0);
}

TEST_F(RigTrackTest, AClipWithoutALiveSkeletonDoesNothing) {
    director->SetGenericBinding("Rig", nullptr);
    director->Play();
    Step(2, kStep);
    EXPECT_EQ(body->state()->GetCurrent(0), nullptr);

    // Bound, but the skeleton is destroyed before its clip starts.
    director->Stop();
    director->SetGenericBinding("Rig", body);
    director->SetTime(4.9);
    director->Play();
    Object::Destroy(body->gameObject());
    StepSeconds(0.5, kStep);
    EXPECT_EQ(log().Count(LogType::Exception), 0);
}

}  // namespace
