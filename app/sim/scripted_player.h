// The headless run's player: it acts only as a person does, through pointer events queued on the engine's
// input (a tap: down and up; a drag or a swipe: down, moves over several frames, up), which reach the
// widgets in the next frame's input step through the event system's hit test, so a tap behind a cover hits
// the cover. It aims at EventSystem::ScreenPointOf of a widget path, and decides from what a person sees:
// shown, interactable buttons inside the view of the camera drawing them, their prices, the store's gold.
//
// Between actions it waits a seeded 0.3 to 1.5 s of game time, and only then looks at the scene. At a look,
// the first rule that acts wins:
//   preview  the boss preview open and no panel over it: its challenge button while the display's castle
//            bar reads above 0.5 and the boss is not barred (BossBarred), else its close button;
//   revive   a shaft's revive button, top first (scrolled to first);
//   swipe    at most every `swipeEvery` s, across the monster nearest the castle among those within 3 units
//   of it
//            along the field, at its place on the screen;
//   boss     the stage overlay's boss button, shown, while the castle bar reads above 0.5 and the boss
//            is not barred (it opens the preview, which the next look answers);
//   next     the next shaft's offer: the mine view is dragged until the offer is inside the mine-yard
//            camera's view; the gold unlock when interactable, else the video unlock, taken for a share
//            `videoRate` of the offers (drawn once an offer);
//   diamonds an interactable diamond collect on a shaft in view;
//   upgrade  on the shafts in view: an open quick upgrade (x10, else x5) when shown and interactable, else
//            the cheapest interactable upgrade button; with none in view, the mine view dragged towards
//            the first shaft out of view whose upgrade button is interactable.
//   progress the rebirth, wheel and offer panels (before the rules above, once one of them shows):
//            the wheel's free spin once a day, then waiting for the prize and closing; the display's buff
//            offer while its video is ready, once an offer; the rebirth when its button is open, its level
//            gate met and the reward reaches `rebornMinReward`, the run stalled (no new shaft, castle or
//            player level for `stallSeconds`) or the castle fell `rebornFalls` times within
//            `rebornFallWindow` s, and the gold buys no more levels of placed heroes (it waits up to
//            `spendBeforeReborn` s for that), confirmed by video for a share `videoRate` (a confirmation
//            the tutorial opened while no rebirth is wanted is closed with `closeTips`); after it the
//            chooser's first attribute while choices are pending; attribute levels while the diamonds exceed
//            the price plus `castleReserve` (kept for the castle); the cash-out panel every `cashOutEvery` s,
//            closed.
// Bringing a widget into view: when it lies more than a view away and the stage overlay's jump button
// towards it is shown, a tap on that button (the view then glides; the player waits up to 3 s for it to
// settle and drags from there); else a drag of the mine view.
// Before these, the reward popups and the display's level-up button:
//   popups   in a shown revive, level-up or offline panel (a screen above it closed first): its video
//            button when clickable, for a share
//            `videoRate` of the shows (drawn once a show), else its plain button (`reviveBtn`, `btn`) once
//            shown (the settings have a rule of their own);
//   level-up the display's `upgradeBtn` when shown.
// Between the reward popups and the level-up button, the popups of the shaft detail, the bonus ball and the
// received items:
//   shaft    in the shaft detail panel: `multilBtn` until it reads "最大", then `goldBtn` once, then the
//            close button; in the award panel: its video button once while interactable, else (the
//            video failed or none is loaded) the close button; in the received-items panel: `close_btn`
//            once it shows; the flying bonus ball when it can be tapped.
//   detail   (before upgrade) a shaft in view whose "最大" would buy 5 levels or more with the gold:
//            its detail button.
// Before every rule, the tutorial's cover: while it is up the player taps the centre of its hole and
// nothing else (a person can touch nothing else); a guide that shows only its finger leaves the rules on.
// Before those, the progression panels, which cover the screen while open:
//   sign-in  the received-items popup closed first; the sign-in claimed when offered, then closed;
//   tasks    while the task panel is open: each claimable row (in view) claimed, then the other tab when
//            its red point shows, then the panel closed; the display's task button when its dot shows;
//   shop     opened through the display's shop button every `shopEvery` seconds of game time and closed
//            at the next look; it never buys (the packs are free, which would make the pacing meaningless).
//   settings once a session, `settingsAfter` s into it, with no dialog up: the display's settings button,
//            the music switch (`miusc`) off and on again, then the close button.
// Before everything, the story prologue while its panel is open: the player waits while its mask takes the
// pointer; once the fight starts it swipes across the story monster at every look until it is gone. For a
// share `storySkipRate` of the runs that show the prologue (drawn once, with the moment: a seeded 0 to 10 s
// after the player first saw it) it taps the skip button at that moment instead, and does not swipe.
// Widget paths: shafts at "GameWorld/produceLine" + id, their widgets under them (PlayerPaths); the mine
// view's drag surface and the swipe receiver at their world-scene paths; the panels' widgets under the
// panels' roots (PanelWidgets).
//
// Its random source is its own, seeded from the run's seed through DerivePlayerSeed, so its choices never
// shift the game's draws.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <utility>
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
    static constexpr const char* kDetail = "Canvas/UnlockGroup/Detail";
    // The bonus ball under the head-up display.
    static constexpr const char* kHotBall = "HotBall/Ball";

    // Under the panels' roots.
    static constexpr const char* kBossButton = "bossBtn";             // PassPanel
    static constexpr const char* kJumpUp = "upBtn";                   // PassPanel
    static constexpr const char* kJumpDown = "downBtn";               // PassPanel
    static constexpr const char* kChallenge = "Window/challengeBtn";  // BossInfoPanel
    static constexpr const char* kClosePreview = "Window/closeBtn";   // BossInfoPanel
    static constexpr const char* kCastleBar = "hp";                   // HUDPanel
    // The hero and castle screens: the display's buttons (under HUDPanel) and the panels' widgets (under
    // each panel's root).
    static constexpr const char* kHeroButton = "group/heroBtn";
    static constexpr const char* kHeroDot = "group/heroBtn/heroRedDot";
    static constexpr const char* kCastleButton = "group/castleBtn";
    static constexpr const char* kCastleDot = "group/castleBtn/battlefieldRedDot";
    static constexpr const char* kCastleUp = "Window/up_btn";
    static constexpr const char* kCastlePicture = "Window/icon";
    static constexpr const char* kCastleRows = "Window/item_parent";
    static constexpr const char* kRowChoose = "unlock/chooseBtn";
    static constexpr const char* kPickerRows = "Window/scroll/parent";
    static constexpr const char* kLevelUp = "Window/up_btn";
    static constexpr const char* kStarUp = "Window/up_star_btn";
    static constexpr const char* kClose = "Window/closeBtn";

    // Every path under a shaft that a rule names, and the scene paths.
    static std::vector<std::string> ShaftWidgets();
    static std::vector<std::string> SceneWidgets();
    // (panel class, path under its root) of every panel widget a rule names.
    static std::vector<std::pair<std::string, std::string>> PanelWidgets();

    // The reward popups: the panel, its video button and its plain button, below the panel's root.
    struct Popup {
        const char* panel;
        const char* video;
        const char* plain;
    };
    static const std::vector<Popup>& Popups();
    static constexpr const char* kLevelUpButton = "upgradeBtn";  // below the display's root

    // The tutorial's panel, its cover and the hole the cover leaves open (below the panel's root).
    static constexpr const char* kGuidePanel = "GuidePanel";
    static constexpr const char* kGuideCover = "cover";
    static constexpr const char* kGuideHole = "hole";
};

struct PlayerOptions {
    uint32_t seed = 1;
    double videoRate = 0.3;
    double waitMin = 0.3;
    double waitMax = 1.5;
    double swipeEvery = 0.5;
    float swipeReach = 3;
    // The progress rule; attribute levels leave `castleReserve` diamonds for the castle.
    int rebornMinReward = 400;
    double stallSeconds = 900;
    int castleReserve = 100;
    // ... or once the castle fell `rebornFalls` times within `rebornFallWindow` s of this run (0: never).
    int rebornFalls = 3;
    double rebornFallWindow = 900;
    double cashOutEvery = 600;
    // Diamonds the castle upgrade leaves untouched.
    int diamondReserve = 30;
    // A held level-up press lasts this long; levels are bought while the gold is more than this many
    // times the price.
    double holdSeconds = 1.1;
    double goldMargin = 3;
    // After a hero or castle screen closes with nothing left to do, the screens wait this long.
    double screensPause = 20;
    // A rebirth waits up to this long while the gold still pays levels of placed heroes.
    double spendBeforeReborn = 60;
    // The shop is opened (and closed) every this many seconds of game time.
    double shopEvery = 600;
    // The settings are visited once a session, this many seconds of game time into it.
    double settingsAfter = 300;
    // The share of prologues skipped.
    double storySkipRate = 0.1;
};

// What the progress rule did, for the run's summary.
struct PlayerProgress {
    int rebirthRewards = 0;  // diamonds of the confirmed rebirths
    int spins = 0;
    // Held presses on the hero detail's level-up button, and the levels they gained (the level the
    // detail read before the press and after the release, the release's click included).
    int heroHolds = 0;
    int heroLevelsByHold = 0;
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
    const PlayerProgress& progress() const { return progress_; }

private:
    using Frame = std::vector<engine::InputEvent>;

    void Look();
    bool Prologue();
    bool Preview();
    bool Popups();
    bool LevelUp();
    bool Revive();
    bool SignIn();
    bool Tasks();
    bool Shop();
    bool Settings();
    bool Swipe();
    bool Boss();
    bool NextShaft();
    bool Diamonds();
    bool Upgrade();
    bool Progress();
    bool RebornWanted();
    // A boss level that beat the castle is not challenged again until the heroes on the castle hit
    // `kBossRetryAttack` times as hard as when it was challenged (or the level changes, as a rebirth does).
    static constexpr double kBossRetryAttack = 1.5;
    bool BossBarred();
    // Each frame: a fall seen (the player state turned -1) is remembered with its time.
    void WatchFalls();
    // The castle's falls within the last `seconds` of this run.
    int FallsWithin(double seconds);
    // The tutorial: while its cover is up, the centre of the hole and nothing else.
    bool Guide();

    // The hero and castle screens: act in the one open (its close button last), else open one that has
    // something to do. The counts of the summary come from the messages (RunTotals).
    bool HeroScreens();
    bool InCollection(engine::GameObject* panel);
    bool InHeroDetail(engine::GameObject* panel);
    bool InPicker(engine::GameObject* panel);
    bool InCastle(engine::GameObject* panel);
    bool OpenScreens();
    bool CloseScreen(engine::GameObject* panel, const std::string& kind);
    // Whether the slot's picker was found to hold none of the waiting heroes since the heroes and slots
    // last changed.
    bool SlotIdle(const std::string& slot);
    void Hold(engine::GameObject* target, double seconds, const std::string& kind);
    // After a held level-up press is released: the levels it gained, into the progress.
    void SettleHold();

    // ---- the shaft detail, bonus ball and received-items popups
    bool ShaftAndBallPopups();
    bool ShaftDetail();
    // A shown panel of that class, or null.
    static engine::GameObject* ShownPanelNamed(const char* name);

    void Tap(engine::GameObject* target, const std::string& kind);
    // False when there is no mine view to drag.
    bool DragTowards(engine::GameObject* target);
    // The display's castle bar as it reads (-1 without a display).
    static float CastleBar();
    void Gesture(engine::Vector2 from, engine::Vector2 to, int moves, int holds);
    std::vector<engine::GameObject*> Shafts() const;

    PlayerOptions options_;
    std::mt19937 random_;
    std::deque<Frame> gesture_;
    double nextLook_ = 0;
    double lastSwipe_ = -1e9;
    // The kind of the last action started, and when the last jump button was tapped.
    std::string lastKind_;
    double lastJump_ = -1e9;
    double lastShop_ = 0;
    double taskRetry_ = 0;
    // The video choice drawn for the shaft whose offer is shown (dropped once the offer moves on).
    std::map<int, bool> videoChoice_;
    // The video choice drawn for each popup shown (dropped when it is no longer shown).
    std::map<std::string, bool> popupChoice_;
    std::map<std::string, int> actions_;
    // The progress rule: the last change of the run's progress and the cash-out's next look.
    PlayerProgress progress_;
    int progressMark_ = -1;
    double progressSince_ = 0;
    double nextCashOut_ = 0;
    // The hero screens' memory: when they may open again, the preview seen once, the heroes whose detail
    // this visit of the collection opened.
    double screensNext_ = 0;
    bool previewSeen_ = false;
    std::vector<int> detailSeen_;
    // The display's hero dot was followed and nothing was found to do (cleared when it goes out); this
    // visit of the collection acted.
    bool heroDotIdle_ = false;
    bool collectionActed_ = false;
    // The due heroes (unlock, star, level) at the last visit of the collection that found nothing to do:
    // they alone do not open it again.
    std::vector<int> heroDueIdle_;
    // The boss level that beat the castle (0: none) and the heroes' attack when it was challenged.
    int lostBossLevel_ = 0;
    int64_t lostBossAttack_ = 0;
    int64_t challengeAttack_ = 0;
    // Slots (castle rows by name, "add_N" over the battlefield) whose picker held none of the waiting
    // heroes (a slot of the other kind), kept while the placement mark stays `idleMark_`; the slot of the
    // open picker; the mark at which a castle visit found no row for a waiting hero.
    std::vector<std::string> idleSlots_;
    std::vector<int> idleMark_;
    std::string pickerSlot_;
    std::vector<int> castleIdleMark_;
    // Since when a wanted rebirth waits for the gold to be spent on placed heroes (-1: not waiting).
    double spendSince_ = -1;
    // Slot taps since a hero picker last opened, and until when they rest after three in vain.
    int slotTaps_ = 0;
    double slotTapsPause_ = 0;
    // The hero whose level-up button is held (0: none) and its level when the press began.
    int heldHero_ = 0;
    int heldFrom_ = 0;
    // What the player did in the popup now shown (reset when it goes).
    bool detailBought_ = false;
    bool awardPressed_ = false;
    // The settings visit: opened this session, taps on the music switch so far.
    bool settingsOpened_ = false;
    // The end time of the buff offer last tapped (one tap an offer).
    float buffOfferTapped_ = -1;
    // The falls of this run, by game time.
    std::deque<double> falls_;
    int lastState_ = 0;
    int fallsRun_ = -1;
    int settingsTaps_ = 0;
    // The prologue: whether this run skips it, and when.
    bool prologueDrawn_ = false;
    bool prologueSkip_ = false;
    double prologueSkipAt_ = 0;
};

}  // namespace game::sim
