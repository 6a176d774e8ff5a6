// The skill kinds: the factories and their refusals, the main skill's cycles, sub skills and their
// spawning, the lightning chain, the castle's buff skill.
#include <gtest/gtest.h>

#include "engine/anim/skeleton_animation.h"
#include "foundation/utility/resources_builder.h"
#include "tests/world/skills/skill_fixture.h"
#include "world/run/game_world.h"

namespace {

using engine::Vector3;
using game::ObjectGroup;
using testing_support::ExpectNear;
using testing_support::TestFighter;

// Follows the kinds of skill from factory to removal, with the real manager creating and
// registering them. A main skill is cast by a fighter and hits or spawns on its animation's
// events; a spawned sub skill takes over its parent's row, damage and targets; a chain draws links
// between the targets it catches; a buff skill fires from the castle. Tests run frames between
// creating and checking, since flights, hits and the real removal of objects need them. Objects
// expected to disappear are held by Handle, which reads as null once they are gone.
class SkillKindsTest : public testing_support::SkillTest {
protected:
    // The world manager holding the castle, the ground kept where the fixture put it.
    game::Battlefield* World(bool withCastle = true) {
        game::Battlefield* castle = nullptr;
        if (withCastle) {
            castle = BuildCastle();
            castle->Init();
        }
        // Assigned without a castle too, so that no earlier battlefield stays in the world
        // manager.
        game::GameWorld::Instance()->battlefield = castle;
        // Comes last, so that whatever the castle's set-up does to the ground is overwritten.
        game::GameHelp::SetGround(kGround, kFactor);
        return castle;
    }
    // This creates the skill for its owner and no more; nothing is cast until the test calls Play.
    game::MainSkill* Cast(int id, TestFighter* owner) { return manager()->CreateMainSkill(id, owner); }
};

TEST_F(SkillKindsTest, AFactoryRefusesWhatItCannotUseWithAnErrorAndAnswersNone) {
    TestFighter* hero = Caster({0, kGround.y, 1});
    // Each case holds a call that must answer null and a piece of the error it must log, which
    // tells one refusal from another.
    struct Case {
        const char* what;
        std::function<bool()> made;
        const char* logged;
    } cases[] = {
        {"no row", [&] { return manager()->CreateMainSkill(99, hero) != nullptr; }, "no row"},
        {"no asset", [&] { return manager()->CreateMainSkill(kMissing, hero) != nullptr; },
         "Skill/Test/Nowhere"},
        {"a plain asset as a main one", [&] { return manager()->CreateMainSkill(kSwipe, hero) != nullptr; },
         "Skill/Test/Swipe"},
        {"a main asset as a buff one", [&] { return manager()->CreateBuffSkill(kStrike) != nullptr; },
         "Skill/Test/Strike"},
        {"Sing with two names", [&] { return manager()->CreateMainSkill(kBadSing, hero) != nullptr; },
         "three animation names"},
        {"spawning without subData", [&] { return manager()->CreateMainSkill(kNoSub, hero) != nullptr; },
         "without subData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or a message from an earlier refusal could satisfy this one.
        log().Clear();
        EXPECT_FALSE(c.made());
        EXPECT_TRUE(log().Contains(engine::LogType::Error, c.logged));
    }
    EXPECT_EQ(manager()->Count(), 0);
}

TEST_F(SkillKindsTest, TheFactoriesNameParentAndRegisterAsTheyShould) {
    TestFighter* hero = Caster({0, kGround.y, 1});
    game::MainSkill* main = Cast(kStrike, hero);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->gameObject()->name(), "skill_1");
    EXPECT_EQ(main->transform()->parent(), manager()->transform());
    EXPECT_EQ(main->Owner(), hero);
    EXPECT_EQ(main->Group, ObjectGroup::Hero);
    EXPECT_EQ(main->Atk(), 10);
    // ModifyAtk replaces the value and does not add to it: 25, not 35.
    main->ModifyAtk(25);
    EXPECT_EQ(main->Atk(), 25);
    game::HandleSkill* swipe = manager()->CreateHandleSkill(kSwipe);
    ASSERT_TRUE(swipe);
    EXPECT_EQ(swipe->transform()->parent(), nullptr);
    EXPECT_EQ(swipe->Group, ObjectGroup::Battlefiled);
    game::BuffSkill* buff = manager()->CreateBuffSkill(kMeteor);
    ASSERT_TRUE(buff);
    // A buff skill has no parent either, yet it is registered: the count of 2 below is the main
    // skill and this one.
    EXPECT_EQ(buff->transform()->parent(), nullptr);
    // The swipe skill stays out of the registry.
    EXPECT_EQ(manager()->Count(), 2);
}

TEST_F(SkillKindsTest, ACooldownRunsFromTheLastFinishAndPlayWhilePlayingOrOfNoneChangesNothing) {
    TestFighter* hero = Caster({0, kGround.y, 1});
    game::MainSkill* s = Cast(kStrike, hero);
    // With a cooldown of 3 s the skill is still not ready at exactly 13; the comparison is strict,
    // and one frame later it is.
    s->lastPlayTime = 10;
    Seconds(13);
    EXPECT_FALSE(s->IsReady());
    Frames(1);
    EXPECT_TRUE(s->IsReady());
    // A null target starts nothing, so the skill does not get stuck in a cast without an aim.
    s->Play(nullptr);
    EXPECT_FALSE(s->IsPlaying());
    s->Play(Vector3{1, 2, 3});
    EXPECT_TRUE(s->IsPlaying());
    // A second Play during the cast must leave the first aim as it was, both the position and the
    // empty target.
    s->Play(hero, {7, 7, 7});
    EXPECT_EQ(s->SelectPos, (Vector3{1, 2, 3}));
    EXPECT_EQ(s->SelectObject.get(), nullptr);
}

TEST_F(SkillKindsTest, EachCycleHitsOnItsEventsAndFinishesInItsTime) {
    // The continuous skill's events fall at 0.25, 0.75, 1.25 and 1.75 s, so four hits fit before
    // it ends at 2. The singing one takes 0.5 + 2 + 0.5 = 3 s, and its single hit comes in the
    // release.
    struct Case {
        int id;
        int hits;
        double finish;  // seconds after the cast
    } cases[] = {
        {kStrike, 2, 1.0},      // General: events at 0.25 and 0.5 of 1 s, ends at its completion
        {kContinuous, 4, 2.0},  // every loop's event at 0.25 of 0.5 s, ends after 2 s mid-loop
        {kSing, 1, 3.0},        // wind-up 0.5, 2 s of loop, release 0.5 with one event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TestFighter* hero = Caster({0, kGround.y, 1});
        TestFighter* target = PlaceFighter({0.5f, kGround.y, 1}, ObjectGroup::Monster, 1000);
        game::MainSkill* s = Cast(c.id, hero);
        // Longer than the rows' cooldown of 3 s, so that readiness does not stand in the way of
        // the cast.
        Seconds(4);
        const double start = engine::Time::timeAsDouble();
        s->Play(target);
        int frames = 0;
        // The limit of 320 frames, 5 s, turns a cast that never ends into a failed check and not a
        // test that hangs.
        while (s->IsPlaying() && frames < 64 * 5) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(HitsOn(target), c.hits);
        // lastPlayTime is set at the finish, so the difference is the length of the cast.
        // Completion is noticed on whole frames, hence the tolerance of 2.5 of them.
        EXPECT_NEAR(s->lastPlayTime - start, c.finish, 2.5 * kStep);
        // Events after the finish hit nothing.
        Seconds(2);
        EXPECT_EQ(HitsOn(target), c.hits);
        // Each case clears away its skill, hero and target, and the frame after lets them go;
        // otherwise the next case would find the old target in its box as well.
        manager()->DestorySkill(s);
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(target->gameObject());
        Frames(1);
    }
}

TEST_F(SkillKindsTest, ARigLackingTheNamesStillEndsEachCycleAndTheSkillIsReadyAfterItsCooldown) {
    for (int id : {int{kStrike}, int{kContinuous}, int{kLacking}}) {
        SCOPED_TRACE(id);
        // The ordinary unit rig, which has none of the animation names these skills ask for.
        TestFighter* hero = PlaceFighter({0, kGround.y, 1}, ObjectGroup::Hero, 1000, kUnit);
        game::MainSkill* s = Cast(id, hero);
        Seconds(4);
        s->Play(Vector3{1, kGround.y, 1});
        // Past the longest of the three cycles, 2 s, but less than the cooldown of 3, so the skill
        // is finished and still not ready.
        Seconds(2.5);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_FALSE(s->IsReady());
        // 5.6 s after the cast in all. A cycle that ended by 2.5 s has cooled down by 5.5,
        // whichever of the three it was.
        Seconds(3.1);
        EXPECT_TRUE(s->IsReady());
    }
}

TEST_F(SkillKindsTest, AnOwnerWithoutSkeletonFinishesTheCastAtOnceLogged) {
    // Built by hand, because the fighters placed by the fixture come with a rig.
    auto* go = engine::GameObject::Create("bare");
    auto* hero = go->AddComponent<TestFighter>();
    hero->group = ObjectGroup::Hero;
    hero->Init();
    game::MainSkill* s = Cast(kStrike, hero);
    Seconds(4);
    s->Play(Vector3{});
    // Checked without running a frame: the finish has to happen inside Play, as no animation will
    // ever report a completion.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "no skeleton"));
}

TEST_F(SkillKindsTest, ADestroyedMainSkillIsNotPlayingAndKeepsNoHandler) {
    TestFighter* hero = Caster({0, kGround.y, 1});
    game::MainSkill* s = Cast(kStrike, hero);
    Seconds(4);
    s->Play(Vector3{});
    ASSERT_TRUE(s->IsPlaying());
    // The track entry is held on its own, so its handlers can still be counted after the skill has
    // been removed.
    engine::TrackEntryPtr entry = hero->Animation()->state()->GetCurrent(0);
    // Shows that a handler was attached at all; without this the zero below would prove nothing.
    ASSERT_EQ(entry->completeHandlerCount(), 1u);
    manager()->DestorySkill(s);
    // The skill may still be read here, since its object stays until the frame ends. Playing has
    // to stop at once and not with the object.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(entry->completeHandlerCount(), 0u);
    EXPECT_EQ(entry->eventHandlerCount(), 0u);
    Seconds(2);
    EXPECT_EQ(manager()->Count(), 0);
}

TEST_F(SkillKindsTest, ASubSkillTakesItsParentsRowDamageTargetsAndSubAsset) {
    TestFighter* hero = Caster({0, kGround.y, 1});
    TestFighter* target = PlaceFighter({8, kGround.y, 1});
    for (int id : {int{kShot}, int{kChain}}) {
        SCOPED_TRACE(id);
        game::MainSkill* main = Cast(id, hero);
        // A value other than the row's 10, so that the sub skill's 42 can have come from its
        // parent alone.
        main->ModifyAtk(42);
        main->SelectObject = target;
        main->SelectPos = {8, kGround.y, 1};
        game::SubSkill* sub = manager()->CreateSubSkill(main, {0, 3, 1}, {1, 0, 1});
        ASSERT_TRUE(sub);
        // The parent asset's type picks the class: a SubLink asset yields a LightningChain, a
        // SubSkill asset does not.
        EXPECT_EQ(dynamic_cast<game::LightningChain*>(sub) != nullptr, id == kChain);
        // The launch turns the object by the smallest rotation, depth kept; a flight then turns it about z
        // only (the chain stands; the shot aims down at its target, in the x-y plane).
        const Vector3 right = sub->transform()->right();
        if (id == kChain) {
            // The launch (1, 0, 1) scaled to length 1, about 0.707 on x and on z.
            ExpectNear(right, Vector3{std::sqrt(0.5f), 0, std::sqrt(0.5f)});
        } else {
            EXPECT_NEAR(right.z, 0, 1e-5f);
            EXPECT_GT(right.x, 0.9f);
            EXPECT_LT(right.y, 0);
        }
        EXPECT_EQ(sub->Cfg, main->Cfg);
        EXPECT_EQ(sub->Atk(), 42);
        EXPECT_EQ(sub->SelectObject.get(), target);
        EXPECT_EQ(sub->SelectPos, main->SelectPos);
        // The sub skill works from the parent's subData and not from the parent's own asset,
        // although both share one row.
        EXPECT_EQ(sub->Asset.get(), main->Asset->subData.get());
        EXPECT_EQ(sub->Group, ObjectGroup::Hero);
        ASSERT_TRUE(sub->Root());
        EXPECT_EQ(sub->Root()->transform()->parent(), sub->transform());
        EXPECT_TRUE(sub->Root()->activeSelf());
    }
}

TEST_F(SkillKindsTest, DestroyingASubSkillTwiceHandsItsRootBackOnceBeforeTheObjectGoes) {
    TestFighter* hero = Caster({0, kGround.y, 1});
    game::MainSkill* main = Cast(kShot, hero);
    game::SubSkill* sub = manager()->CreateSubSkill(main, {0, 3, 1}, {1, 0, 0});
    ASSERT_TRUE(sub);
    // Handles and not plain pointers, since the object is destroyed during the test and the root
    // has to be shown to outlive it.
    engine::Handle<engine::GameObject> root = sub->Root();
    engine::Handle<engine::GameObject> object = sub->gameObject();
    game::GameObjectPool* pool = game::ResourcesBuilder::Instance()->FindPool(kSpark);
    ASSERT_TRUE(pool);
    const size_t free = pool->FreeCount();
    manager()->DestorySkill(sub);
    // The second call comes before a frame has passed, while the object still exists. Handing the
    // root back twice would put it in the pool twice, and two later skills could then be given the
    // same one.
    manager()->DestorySkill(sub);
    EXPECT_EQ(pool->FreeCount(), free + 1);
    // The root has to leave the skill's object at once; still a child, it would be destroyed along
    // with it at the end of the frame.
    EXPECT_NE(root->transform()->parent(), object->transform());
    Frames(1);
    EXPECT_FALSE(object.get());
    EXPECT_TRUE(root.get());
    // The same root comes out again, once.
    game::SubSkill* again = manager()->CreateSubSkill(main, {0, 3, 1}, {1, 0, 0});
    EXPECT_EQ(again->Root(), root.get());
    EXPECT_EQ(pool->FreeCount(), free);
}

TEST_F(SkillKindsTest, ALineDownSubSkillStartsFiveAboveItsTargetAndAFlyEndOneHitsOnceWhereItLands) {
    TestFighter* hero = Caster({0, kGround.y, 1});
    TestFighter* target = PlaceFighter({4, kGround.y, 1}, ObjectGroup::Monster, 1000);
    game::MainSkill* main = Cast(kDrop, hero);
    main->SelectPos = {6, kGround.y, 1.5f};
    // No target object is set yet, so the drop starts above SelectPos. Once SelectObject is given
    // below, the target's place takes precedence over that position.
    game::SubSkill* without = manager()->CreateSubSkill(main, {0, 3, 1}, {1, 0, 0});
    ExpectNear(without->transform()->position(), {6, kGround.y + 5, 1.5f});
    main->SelectObject = target;
    game::SubSkill* sub = manager()->CreateSubSkill(main, {0, 3, 1}, {1, 0, 0});
    ExpectNear(sub->transform()->position(), {4, kGround.y + 5, 1});
    const engine::Handle<game::SubSkill> gone = sub;
    // 5 down at 10 a second: it lands after 0.5 s, hits once there and goes.
    Seconds(0.4);
    EXPECT_EQ(HitsOn(target), 0);
    Seconds(0.2);
    // The first drop lands at the same moment two units to the side, so a count of exactly 1 also
    // shows that it missed this target.
    EXPECT_EQ(HitsOn(target), 1);
    EXPECT_FALSE(gone.get());
    Seconds(1);
    EXPECT_EQ(HitsOn(target), 1);
}

// Adds a maker of ready chains, so that each test can go straight to the links.
class ChainTest : public SkillKindsTest {
protected:
    game::LightningChain* Chain(int id, TestFighter* hero) {
        game::MainSkill* main = Cast(id, hero);
        auto* chain = dynamic_cast<game::LightningChain*>(
            manager()->CreateSubSkill(main, {0, kGround.y + 0.5f, 1}, {1, 0, 0}));
        // Throws because googletest's ASSERT macros work only in functions that return nothing,
        // and a null chain would crash the caller.
        if (!chain) throw std::runtime_error("no chain");
        return chain;
    }
    // A link may have no object at all for one of its parts, so an empty handle counts as not
    // shown.
    static bool Shown(const engine::Handle<engine::GameObject>& h) { return h.get() && h->activeSelf(); }
};

TEST_F(ChainTest, ThreeCaughtTargetsGiveThreeLinksAndTheUnattackableLoseTheirs) {
    // The hero stands well to the left of the place where the chain is spawned, x = 0, so a beam
    // starting at the caster would fail the position check below.
    TestFighter* hero = Caster({-3, kGround.y, 1});
    std::vector<TestFighter*> m;
    for (float x : {1.0f, 2.0f, 3.0f})
        m.push_back(PlaceFighter({x, kGround.y, 1}, ObjectGroup::Monster, 1000));
    game::LightningChain* chain = Chain(kChain, hero);
    // One frame does both: the first selection hits the targets, and the links are laid to them.
    Frames(1);
    for (TestFighter* f : m)
        EXPECT_EQ(HitsOn(f), 1);
    ASSERT_EQ(chain->links.size(), 3u);
    for (const auto& link : chain->links) {
        EXPECT_TRUE(Shown(link.center));
        EXPECT_TRUE(Shown(link.end));
    }
    // The first beam runs from the chain to the first target's hit node, in drawn space.
    const Vector3 a = game::GameHelp::ConvertCoord3To2(chain->transform()->position());
    const Vector3 b = game::GameHelp::ConvertCoord3To2(m[0]->AttackedNode()->position());
    // The beam object sits halfway between its ends and is stretched along x to their distance, so
    // its position and scale together fix both ends.
    ExpectNear(chain->links[0].center->transform()->position(), (a + b) * 0.5f);
    EXPECT_NEAR(chain->links[0].center->transform()->localScale().x, (b - a).magnitude(), 1e-4f);
    ExpectNear(chain->links[0].end->transform()->position(), b);
    m[1]->attackable = false;
    m[2]->attackable = false;
    Frames(1);
    EXPECT_TRUE(Shown(chain->links[0].center));
    // The links are hidden and stay in the list: indexes 1 and 2 are still valid with a single
    // target left.
    EXPECT_FALSE(Shown(chain->links[1].center));
    EXPECT_FALSE(Shown(chain->links[2].center));
    EXPECT_FALSE(Shown(chain->links[2].end));
}

TEST_F(ChainTest, AShortLinkKeepsItsGlowWithoutABeamAndTheChainEndsAfterItsTime) {
    TestFighter* hero = Caster({-3, kGround.y, 1});
    // Close enough to the chain's start that no beam is drawn, while the glow at the target still
    // is.
    TestFighter* near = PlaceFighter({0.3f, kGround.y, 1}, ObjectGroup::Monster, 1000);
    game::LightningChain* chain = Chain(kChain, hero);
    const engine::Handle<game::LightningChain> gone = chain;
    Frames(1);
    ASSERT_EQ(chain->links.size(), 1u);
    EXPECT_FALSE(Shown(chain->links[0].center));
    EXPECT_TRUE(Shown(chain->links[0].end));
    // Every 0.5 s for 2 s: hits at 0, 0.5, 1 and 1.5; then the chain goes.
    Seconds(2);
    EXPECT_EQ(HitsOn(near), 4);
    EXPECT_FALSE(gone.get());
    Seconds(1);
    EXPECT_EQ(HitsOn(near), 4);
}

TEST_F(ChainTest, AnEffectWithoutGlowDrawsBeamsOnlyLoggedOnce) {
    TestFighter* hero = Caster({-3, kGround.y, 1});
    PlaceFighter({2, kGround.y, 1}, ObjectGroup::Monster, 1000);
    game::LightningChain* chain = Chain(kChainNoGlow, hero);
    // A second chain with the same effect, so that the warning has two occasions and must still be
    // logged once.
    Chain(kChainNoGlow, hero);
    Frames(1);
    ASSERT_EQ(chain->links.size(), 1u);
    EXPECT_TRUE(Shown(chain->links[0].center));
    EXPECT_FALSE(chain->links[0].end.get());
    EXPECT_EQ(log().Count(engine::LogType::Warning, "\"Glow\""), 1);
}

TEST_F(SkillKindsTest, ABuffSkillFiresOneSubSkillFromTheCastleAndLeaves) {
    game::Battlefield* castle = World();
    game::BuffSkill* buff = manager()->CreateBuffSkill(kMeteor);
    ASSERT_TRUE(buff);
    buff->ModifyAtk(77);
    // Firing and leaving both happen inside Play, so the checks below follow without a frame.
    buff->Play();
    auto subs = Live<game::SubSkill>();
    ASSERT_EQ(subs.size(), 1u);
    // The asset's offset (2, 0, 0) is taken in the castle root's own space, so it moves and turns
    // with the castle.
    ExpectNear(subs[0]->transform()->position(), castle->Root()->TransformPoint({2, 0, 0}));
    ExpectNear(subs[0]->transform()->right(), {1, 0, 0});
    EXPECT_EQ(subs[0]->Atk(), 77);
    // Live skips skills already marked as destroyed, so this holds although the object itself
    // stays until the frame ends.
    EXPECT_TRUE(Live<game::BuffSkill>().empty());
}

TEST_F(SkillKindsTest, ABuffSkillWithoutACastleIsLoggedSpawnsNothingAndStillLeaves) {
    World(false);
    game::BuffSkill* buff = manager()->CreateBuffSkill(kMeteor);
    buff->Play();
    // Zero covers both halves: no sub skill was registered, and the buff skill took itself out in
    // spite of the failure.
    EXPECT_EQ(manager()->Count(), 0);
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "no castle"));
}

}  // namespace

namespace {

// Builds the parent skill and its assets by hand. A main skill without subData is already refused
// by its own factory, so that route never gets to the checks in CreateSubSkill.
class SubSpawnTest : public testing_support::SkillTest {};

TEST_F(SubSpawnTest, ASpawnWithoutSubDataOrWithAnEffectThatDoesNotLoadIsNoneLogged) {
    game::SkillConfig row;
    game::SkillData sub;
    game::SkillData asset;
    // A spawning type with an effect that loads and no subData yet, so the first refusal can have
    // just one cause.
    asset.type = game::EventType::SubSkill;
    asset.subRes = kSpark;
    auto* parent = engine::GameObject::Create("parent")->AddComponent<game::SkillBase>();
    parent->Init(&row, &asset, game::ObjectGroup::Hero);
    EXPECT_EQ(manager()->CreateSubSkill(parent, {}, {1, 0, 0}), nullptr);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "has no subData"));
    // With the sub data supplied, the effect path is the one thing left that can fail.
    asset.subData = &sub;
    asset.subRes = "Effect/Nowhere";
    EXPECT_EQ(manager()->CreateSubSkill(parent, {}, {1, 0, 0}), nullptr);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "does not load"));
    // Completing such a skill spawns nothing and goes on.
    parent->Complete();
    EXPECT_EQ(manager()->Count(), 0);
}

}  // namespace
