// The scripted player in small scenes: what it reaches as a person would, and what it cannot.
#include "app/sim/scripted_player.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "mine/upgrade_button.h"
#include "tests/support/game_fixture.h"
#include "tests/world/run/camera_rig.h"
#include "ui/hud/pass_panel.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/battle/monster.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"

namespace {

using engine::GameObject;
using game::sim::PlayerPaths;
using game::sim::ScriptedPlayer;

// Thirty frames make one game second, so playing 40 seconds is about 1200 steps.
constexpr double kDt = 1.0 / 30;

// A button at a path under a shaft, with a world-space canvas drawn by the mine-yard camera as the shaft
// templates have it (1000 x 240 at 0.01 units a pixel).
struct ShaftStandIn {
    GameObject* root = nullptr;
    // Shared by all the buttons added to this shaft, so a test with two of them must make sure
    // only one can be clicked before it reads the count.
    int clicks = 0;

    // Expects a path that starts with "Canvas/": that many characters are cut off without a look
    // at them, and the walk starts at the canvas MakeShaft built.
    engine::Button* AddButton(const std::string& path) {
        engine::Transform* parent = root->transform()->Find("Canvas");
        std::string rest = path.substr(std::string("Canvas/").size());
        // Each part before the last becomes a holder node: "Canvas/a/b" finds or creates "a" and
        // leaves "b" for the button. Nodes already there are reused, so two buttons whose paths
        // share a holder end up under the same one.
        for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
            const std::string name = rest.substr(0, slash);
            engine::Transform* next = parent->Find(name);
            parent = next ? next : engine::CreateUIObject(name, parent)->transform();
        }
        GameObject* go = engine::CreateUIObject(rest, parent);
        go->SetLayer(8);
        // In canvas units: at the canvas scale of 0.01 the button is 2.2 by 0.8 world units.
        static_cast<engine::RectTransform*>(go->transform())->SetSizeDelta({220, 80});
        go->AddComponent<engine::Image>();
        auto* button = go->AddComponent<engine::Button>();
        // The listener keeps the address of this struct, so the shaft must stay where it is, and
        // alive, while frames run. The tests call this on their own local variable, after
        // MakeShaft has returned it.
        button->onClick.AddListener(button, [this] { ++clicks; });
        return button;
    }
};

ShaftStandIn MakeShaft(int id, float y, engine::Camera* yard) {
    // Found by name first, so that shafts share one parent: the fixture has already created this
    // object to hold the camera rig, and a second shaft must not bring a second one.
    GameObject* world = GameObject::Find("GameWorld");
    if (!world) world = GameObject::Create("GameWorld");
    ShaftStandIn shaft;
    shaft.root = GameObject::Create("produceLine" + std::to_string(id), world->transform());
    shaft.root->transform()->SetPosition({0.72f, y, 0});
    GameObject* canvasGo = engine::CreateUIObject("Canvas", shaft.root->transform());
    // Set up before it wakes, as a template is.
    canvasGo->SetActive(false);
    canvasGo->SetLayer(8);
    auto* rt = static_cast<engine::RectTransform*>(canvasGo->transform());
    // 10 by 2.4 world units once scaled, as wide as the fixture's yard view.
    rt->SetSizeDelta({1000, 240});
    rt->SetLocalScale({0.01f, 0.01f, 0.01f});
    rt->SetLocalPosition({0, 0, -0.1f});
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    canvas->worldCamera = yard;
    canvas->sortingOrder = -3;
    canvasGo->AddComponent<engine::GraphicRaycaster>();
    canvasGo->SetActive(true);
    return shaft;
}

class ScriptedPlayerTest : public testing_support::GameTest {
protected:
    ScriptedPlayerTest() {
        engine::EventSystem::Get().mouseActsAsTouch = true;
        rig_ = testing_support::CameraRig::Build();
        // The world scene keeps the cameras under its manager's object.
        rig_.control->transform()->SetParent(GameObject::Create("GameWorld")->transform());
        // The world's mine yard: the lower 40 % of the screen, 10 units across.
        rig_.yard->rect = {0, 0, 1, 0.4f};
        // The size is half the view's height, and the width is the height times the aspect. With
        // an aspect of 1.25 the size is 4, so the view is 8 units high and 10 across. The rect is
        // set first because the aspect is that of the strip, not of the full screen.
        rig_.yard->orthographicSize = 5 / rig_.yard->aspect();
        // Wide enough for the shafts the tests put at 2.6 and at -20.
        rig_.input->SetRange(4, -40);
        Step(1, kDt);
    }
    // Plays `seconds` of game time.
    void Play(ScriptedPlayer& player, double seconds) {
        // Counted from the current time, so a second call in the same test goes on where the first
        // stopped: 10 seconds and another 10 end at about 20.
        const double end = runtime().time() + seconds;
        while (runtime().time() < end) {
            // The player acts before the step, so that what it does is there for the frame that
            // follows.
            player.BeforeFrame();
            Step(1, kDt);
        }
    }
    // A kind the player has never done has no entry in the map and counts as 0, which lets a test
    // ask for "not once" as well as for a number.
    static int Count(const ScriptedPlayer& player, const std::string& kind) {
        auto it = player.actions().find(kind);
        return it == player.actions().end() ? 0 : it->second;
    }

    testing_support::CameraRig rig_;
};

TEST_F(ScriptedPlayerTest, AnOfferBelowTheViewIsScrolledToAndTapped) {
    ShaftStandIn top = MakeShaft(1, 2.6f, rig_.yard);
    // The shaft in view has only a button that cannot be bought, so nothing there keeps the player
    // from going down.
    top.AddButton(PlayerPaths::kUpgradeOne)->SetInteractable(false);
    ShaftStandIn below = MakeShaft(2, -20, rig_.yard);
    below.AddButton(PlayerPaths::kUnlockGold);
    const float before = rig_.yard->transform()->position().y;
    ScriptedPlayer player({});
    Play(player, 40);
    EXPECT_GE(below.clicks, 1) << "tapped once it was in view";
    EXPECT_EQ(below.clicks, Count(player, "tap:unlock-gold"))
        << "every tap reached it (the shaft never opens here)";
    EXPECT_GE(Count(player, "drag:mine-view"), 1);
    EXPECT_LT(rig_.yard->transform()->position().y, before - 10) << "the view went down the stack";
    EXPECT_EQ(top.clicks, 0);
}

// Nothing in view to buy, a level the gold pays on a shaft far below: the player scrolls there.
TEST_F(ScriptedPlayerTest, WithNothingInViewToBuyAnAffordableUpgradeBelowIsScrolledTo) {
    ShaftStandIn top = MakeShaft(1, 2.6f, rig_.yard);
    ShaftStandIn below = MakeShaft(2, -20, rig_.yard);
    engine::Button* expensive = top.AddButton(PlayerPaths::kUpgradeOne);
    engine::Button* affordable = below.AddButton(PlayerPaths::kUpgradeOne);
    // The holder exists only once AddButton has walked the path, so the component goes on after
    // both buttons are made.
    for (ShaftStandIn* shaft : {&top, &below}) {
        engine::GameObject* holder = shaft->root->transform()->Find(PlayerPaths::kUpgrade)->gameObject();
        holder->AddComponent<game::UpgradeButton>();
    }
    // No frame has run since the components were added, so both states are set before the player's
    // first look.
    expensive->SetInteractable(false);
    affordable->SetInteractable(true);
    const float before = rig_.yard->transform()->position().y;
    ScriptedPlayer player({});
    Play(player, 40);
    EXPECT_GE(Count(player, "drag:mine-view"), 1);
    EXPECT_LT(rig_.yard->transform()->position().y, before - 10) << "the view went down the stack";
    EXPECT_EQ(top.clicks, 0);
}

// More than a view away, with the stage overlay's jump button towards it shown: one tap on that button,
// then the wait for the glide, instead of a drag after drag.
TEST_F(ScriptedPlayerTest, AFarOfferIsReachedWithTheJumpButtonTowardsIt) {
    // The returned struct can be dropped here because no button was added, and so no listener
    // points to it.
    MakeShaft(1, 2.6f, rig_.yard);
    ShaftStandIn below = MakeShaft(2, -20, rig_.yard);
    below.AddButton(PlayerPaths::kUnlockGold);
    engine::Canvas* overlay = engine::CreateCanvas("layer-2", 2);
    overlay->gameObject()->AddComponent<engine::GraphicRaycaster>();
    GameObject* stage = engine::CreateUIObject("PassPanel", overlay->transform());
    stage->AddComponent<game::PassPanel>();
    GameObject* down = engine::CreateUIObject(PlayerPaths::kJumpDown, stage->transform());
    static_cast<engine::RectTransform*>(down->transform())->SetSizeDelta({96, 96});
    static_cast<engine::RectTransform*>(down->transform())->SetAnchoredPosition({300, -560});
    down->AddComponent<engine::Image>();
    int jumps = 0;
    auto* button = down->AddComponent<engine::Button>();
    // As the input control's down button does: a glide to where the offer shows.
    button->onClick.AddListener(button, [this, &jumps] {
        ++jumps;
        // The same height as the lower shaft, so the glide ends with the offer in view. The button
        // only sets the target; the rig's input control does the moving over the next frames.
        rig_.input->destY = -20;
    });
    ScriptedPlayer player({});
    Play(player, 20);
    // Exactly one: a player that looked again during the glide and still found the offer far away
    // would tap a second time.
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(Count(player, "tap:jump-down"), 1);
    EXPECT_GE(below.clicks, 1) << "tapped once the glide brought it into view";
    EXPECT_LE(Count(player, "drag:mine-view"), 1) << "at most a last drag after the glide";
}

TEST_F(ScriptedPlayerTest, AnOfferBehindACoverIsNotReachedTheCoverTakesTheTap) {
    // At height 0 the shaft is in view from the start, so no scrolling comes into this scene.
    ShaftStandIn shaft = MakeShaft(1, 0, rig_.yard);
    shaft.AddButton(PlayerPaths::kUnlockGold);
    // A panel over the whole screen, as a dim mask is.
    engine::Canvas* panel = engine::CreateCanvas("Cover", 100);
    panel->gameObject()->AddComponent<engine::GraphicRaycaster>();
    GameObject* cover = engine::CreateUIObject("Mask", panel->transform());
    auto* rt = static_cast<engine::RectTransform*>(cover->transform());
    // Anchors at opposite corners with no extra size stretch the mask over its whole canvas,
    // whatever the screen's size.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    cover->AddComponent<engine::Image>();
    int coverTaps = 0;
    auto* coverButton = cover->AddComponent<engine::Button>();
    coverButton->onClick.AddListener(coverButton, [&coverTaps] { ++coverTaps; });
    ScriptedPlayer player({});
    Play(player, 10);
    // Without this check the comparison of cover taps below would also hold for a player that did
    // nothing, as 0 equals 0.
    EXPECT_GE(Count(player, "tap:unlock-gold"), 1) << "it saw the offer and tapped";
    EXPECT_EQ(shaft.clicks, 0);
    EXPECT_EQ(coverTaps, Count(player, "tap:unlock-gold"));
}

TEST_F(ScriptedPlayerTest, AnOfferThatIsNotInteractableIsNotTapped) {
    ShaftStandIn shaft = MakeShaft(1, 0, rig_.yard);
    shaft.AddButton(PlayerPaths::kUnlockGold)->SetInteractable(false);
    ScriptedPlayer player({});
    Play(player, 10);
    EXPECT_EQ(shaft.clicks, 0);
    // The click count alone would not show this, since a tap on a disabled button also leaves it
    // at 0; the player's own record shows that it did not try.
    EXPECT_EQ(Count(player, "tap:unlock-gold"), 0);
    EXPECT_EQ(Count(player, "drag:mine-view"), 0) << "in view already";
}

// The video unlock is taken for a share of the offers, drawn once an offer; zero never, one always.
TEST_F(ScriptedPlayerTest, TheVideoUnlockIsTakenAtTheVideoRate) {
    ShaftStandIn shaft = MakeShaft(1, 0, rig_.yard);
    // With the gold button off, clicks on this shaft can come only from the video button, though
    // both add to the same counter.
    shaft.AddButton(PlayerPaths::kUnlockGold)->SetInteractable(false);
    shaft.AddButton(PlayerPaths::kUnlockVideo);
    game::sim::PlayerOptions never;
    never.videoRate = 0;
    ScriptedPlayer declining(never);
    Play(declining, 10);
    EXPECT_EQ(shaft.clicks, 0);
    // A second player on the same shaft, because the first has already made its draw for this
    // offer. Rates of 0 and 1 leave nothing to chance, so the test holds for whatever seed is
    // used.
    game::sim::PlayerOptions always;
    always.videoRate = 1;
    ScriptedPlayer watching(always);
    Play(watching, 10);
    EXPECT_GE(shaft.clicks, 1);
    EXPECT_EQ(Count(watching, "tap:unlock-video"), shaft.clicks);
}

TEST_F(ScriptedPlayerTest, ItWaitsASeededThirdOfASecondToASecondAndAHalfBetweenLooks) {
    ScriptedPlayer player({});
    std::vector<double> looks;
    // No look can be due at a negative time, so the first one is recorded too.
    double last = -1;
    while (runtime().time() < 60) {
        player.BeforeFrame();
        // The time of the next look stays the same over the frames between looks; a change means
        // that a look was just taken and a new wait drawn.
        if (player.nextLook() != last) {
            // Measured before the step: a frame later the wait would seem a thirtieth of a second
            // shorter, and the shortest ones would fall below 0.3.
            looks.push_back(player.nextLook() - runtime().time());
            last = player.nextLook();
        }
        Step(1, kDt);
    }
    // Even if each wait were the longest, 1.5 seconds plus up to a frame, 60 seconds would hold
    // about 39 looks.
    ASSERT_GT(looks.size(), 30u);
    for (double wait : looks) {
        EXPECT_GE(wait, 0.3 - 1e-9);
        EXPECT_LE(wait, 1.5 + 1e-9);
    }
    // The derived seed repeats for the same input, is not simply the input handed on, and differs
    // between neighbouring seeds.
    EXPECT_EQ(game::sim::DerivePlayerSeed(7), game::sim::DerivePlayerSeed(7));
    EXPECT_NE(game::sim::DerivePlayerSeed(7), 7u);
    EXPECT_NE(game::sim::DerivePlayerSeed(7), game::sim::DerivePlayerSeed(8));
}

class SwipeTest : public testing_support::GameTest {
protected:
    SwipeTest() {
        // As the boot sets it: the mouse plays a finger.
        engine::EventSystem::Get().mouseActsAsTouch = true;
        game::GameHelp::SetGround({}, 0);
        engine::SceneManager::LoadSceneNow("World");
        Step(1, kDt);
    }
};

TEST_F(SwipeTest, ASwipeHitsTheMonsterItCrosses) {
    ASSERT_TRUE(game::GameWorld::HasInstance());
    const engine::Vector3 castle = game::GameWorld::Instance()->Battlefield()->transform()->position();
    // A handle and not a plain pointer: it turns false when the monster is gone, so the loop and
    // the last check can test it before they read its health.
    engine::Handle<game::Monster> near =
        game::CreatureManager::Instance()->CreateMonster(1, 0, castle + engine::Vector3{2, 0, 0.3f}, 1);
    ASSERT_NE(near.get(), nullptr);
    const int full = near->HP();
    ScriptedPlayer player({});
    // At most 90 frames, 3 seconds of play, and it stops at the first damage or when the monster
    // is gone.
    for (int i = 0; i < 30 * 3 && near && near->HP() == full; ++i) {
        player.BeforeFrame();
        Step(1, kDt);
    }
    // This counts map entries, not swipes: 1 means that at least one swipe was recorded.
    EXPECT_EQ(player.actions().count("swipe"), 1u);
    // A monster already gone counts as struck, as a hit may kill it outright.
    EXPECT_TRUE(!near || near->HP() < full) << "struck by the swipe";
}

}  // namespace
