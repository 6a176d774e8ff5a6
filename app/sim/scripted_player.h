// The headless run's player: it acts only as a person does, through pointer events queued on the engine's
// input (a tap: down and up; a drag or a swipe: down, moves over several frames, up), which reach the
// widgets in the next frame's input step through the event system's hit test, so a tap behind a cover hits
// the cover. It aims at EventSystem::ScreenPointOf of a widget path, and decides from what a person sees:
// shown, interactable buttons inside the view of the camera drawing them, their prices, the store's gold.
//
// Between actions it waits a seeded 0.3 to 1.5 s of game time, and only then looks at the scene. At a look,
// the first rule that acts wins:
//   revive   a shaft's revive button, top first (scrolled to first);
//   swipe    at most every 2 s, across the monster nearest the castle among those within 3 units of it
//            along the field, at its place on the screen;
//   next     the next shaft's offer: the mine view is dragged until the offer is inside the mine-yard
//            camera's view; the gold unlock when interactable, else the video unlock, taken for a share
//            `videoRate` of the offers (drawn once an offer);
//   diamonds an interactable diamond collect on a shaft in view;
//   upgrade  on the shafts in view: an open quick upgrade (x10, else x5) when shown and interactable, else
//            the cheapest interactable upgrade button.
// Before those, the progression panels, which cover the screen while open:
//   sign-in  the received-items popup closed first; the sign-in claimed when offered, then closed;
//   tasks    while the task panel is open: each claimable row (in view) claimed, then the other tab when
//            its red point shows, then the panel closed; the display's task button when its dot shows;
//   shop     opened through the display's shop button every `shopEvery` seconds of game time and closed
//            at the next look; it never buys (the packs are free, which would make the pacing meaningless).
// Widget paths: shafts at "GameWorld/produceLine" + id, their widgets under them (PlayerPaths); the mine
// view's drag surface and the swipe receiver at their world-scene paths.
//
// Its random source is its own, seeded from the run's seed through DerivePlayerSeed, so its choices never
// shift the game's draws.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"

namespace game::sim {

struct PlayerPaths {
    static constexpr const char* kShaftPrefix = "GameWorld/produceLine";
    static constexpr const char* kMineView = "GameWorld/CameraControl/MineYardCanvas/DragSurface";
    static constexpr const char* kSwipeArea = "HUDManager/BattleStrip/SwipeArea";
    // Under a shaft.
    static constexpr const char* kRevive = "Canvas/DeadGroup/ReviveBtn";
    static constexpr const char* kUnlockGold = "Canvas/LockGroup/GoldRow/UnlockBtn";
    static constexpr const char* kUnlockVideo = "Canvas/LockGroup/AdUnlockBtn";
    static constexpr const char* kDiamonds = "Canvas/UnlockGroup/DiamondBtn";
    static constexpr const char* kUpgrade = "Canvas/UnlockGroup/Upgrade";
    static constexpr const char* kUpgradeOne = "Canvas/UnlockGroup/Upgrade/MainBtn";
    static constexpr const char* kUpgradeFive = "Canvas/UnlockGroup/Upgrade/X5";
    static constexpr const char* kUpgradeTen = "Canvas/UnlockGroup/Upgrade/X10";

    // Every path under a shaft that a rule names, and the scene paths.
    static std::vector<std::string> ShaftWidgets();
    static std::vector<std::string> SceneWidgets();
};

struct PlayerOptions {
    uint32_t seed = 1;
    double videoRate = 0.3;
    double waitMin = 0.3;
    double waitMax = 1.5;
    double swipeEvery = 2;
    float swipeReach = 3;
    double shopEvery = 600;
};

// The player's seed from the run's: a different stream for the same number.
uint32_t DerivePlayerSeed(uint32_t runSeed);

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(PlayerOptions options);

    // Before each frame's step: queues the next part of a gesture under way, or, once its wait is over,
    // looks at the scene and starts the action of the first rule that acts.
    void BeforeFrame();

    // Actions started, by kind ("tap:unlock-gold", "drag:mine-view", "swipe", ...).
    const std::map<std::string, int>& actions() const { return actions_; }
    // The game time of the next look.
    double nextLook() const { return nextLook_; }

private:
    using Frame = std::vector<engine::InputEvent>;

    void Look();
    bool Revive();
    bool SignIn();
    bool Tasks();
    bool Shop();
    bool Swipe();
    bool NextShaft();
    bool Diamonds();
    bool Upgrade();

    void Tap(engine::GameObject* target, const std::string& kind);
    // False when there is no mine view to drag.
    bool DragTowards(engine::GameObject* target);
    void Gesture(engine::Vector2 from, engine::Vector2 to, int moves, int holds);
    std::vector<engine::GameObject*> Shafts() const;

    PlayerOptions options_;
    std::mt19937 random_;
    std::deque<Frame> gesture_;
    double nextLook_ = 0;
    double lastSwipe_ = -1e9;
    double lastShop_ = 0;
    // The video choice drawn for the shaft whose offer is shown (dropped once the offer moves on).
    std::map<int, bool> videoChoice_;
    std::map<std::string, int> actions_;
};

}  // namespace game::sim
