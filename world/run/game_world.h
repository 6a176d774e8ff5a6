// The world scene's manager: one play of the game from the loaded save to the fall of the castle, the
// revive and the rebirth. It builds the shaft stack, sets up the shafts and the castle, then idles until
// GameStart; from then on its frame starts the shafts up to what the player unlocked and revived and
// watches the castle.
//
// Saved values it reads through the store: the player state (SavedRun: 0 standing, -1 fallen; any other
// value counts as 0), the highest unlocked shaft h and the revive line r (1000: every shaft back). The next
// shaft the frame starts is bounded by T = min(h, r), clamped into 0..shaft count where it is used (a save
// from a larger table or an edited file never indexes past the stack; the stored values stay).
//
// Start (InitWorld): the shafts of the shaft table built from their templates at `res` (shaft 1 at
// lineBeginPos, each next one below the previous, named "produceLine" + id, the component disabled, the
// canvas given worldCamera), the crust stretched down to the last shaft's bottom edge, "PassPanel" shown on
// layer 2 (a missing template is logged and the set-up goes on), the mine view's range, every shaft's
// Init, the castle's Init, and revive line 0 when the save was left fallen.
// GameStart: playing; MagicProperty Begin; shaft 1 WaitLock when T = 0; the story's and the guide's checks;
// the castle's Play; the all-shafts bonus' Init; HpChange [hp, max hp]. A second GameStart does it again.
// The frame (while playing): MagicProperty Run; shafts [curUnlockLevel, T) Run and enabled in order, shaft
// [T] WaitLock after the last, CreatureManager Play after shaft 1; shaft [T] CheckUnlockBtn; a dead castle
// in state 0 sets state -1 and starts the end-of-run sequence (Dead).
// End of run, each step in a later frame: (1) every panel but "HUDPanel" and "GuidePanel" hidden, the HUD's
// "dollar" hidden, the death event, shafts [0, min(cur + 1, count)) reset, no new groups, a wait of
// castleDeadChangeInterval; (2) monsters walk home; once the registry is empty DeadComplete (not while
// IsReborning), a frame; (3) the mine view to the top, the game-over event.
// Revive [watched]: a video empties the hero use list; a free one: revive line 0, half the gold, castle
// level 1, monster group 1, h > 1 gives shaft h summoner level 1 and h - 1, the used heroes wait to
// revive, the use list emptied, GoldChange. Then state 0, shafts from the top, castle Revive, waves,
// "PassPanel".
// Rebirth: PrepareReborn(diamonds) keeps the reward and sets IsReborning (false and nothing changed while
// one is pending); Reborn pays it (diamonds, one more attribute choice, DiamondChange), resets the run
// (1000 gold, stage 1, level 1, every shaft locked) and then saves once, so no save holds one without the
// other. A Reborn with nothing prepared only resets.
// ReviveLine (with the others, priority 0): when curUnlockLevel is T and T < count, shaft [T] WaitLock, so a
// shaft revived while nothing runs (a fall at h = 0) offers its unlock again.
// PlayerUpgrade (state 0): at the last shaft the error "Line MAX"; a level equal to the next shaft's
// unlockLV glides the view there. TaskEvent [type] or [type, count] adds to the task store.
// Pause (true): the castle's buffs to their save text, then the save file written.
// A message argument of the wrong type (or a missing one) throws; the message centre reports it.
// Clear (erases every preference) is not text-callable: no scene button or command reaches it.
//
//   GameWorld::Instance()->Battlefield()->BuffControl()->AddBuff(3, castle, nullptr, {});
#pragma once

#include <optional>
#include <vector>

#include "engine/core/camera.h"
#include "engine/coroutine/coroutine.h"
#include "engine/render/renderer.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "world/run/shaft.h"

namespace game {

class Battlefield;

class GameWorld : public MonoSingleton<GameWorld> {
public:
    // ---- scene fields
    engine::Handle<engine::SpriteRenderer> crust;
    engine::Vector3 lineBeginPos{0.72f, 2.6f, 0};
    engine::Handle<engine::Camera> worldCamera;
    engine::Handle<game::Battlefield> battlefield;
    engine::Handle<engine::Transform> ground;
    float factor = 0.45f;

    // ---- run-time
    std::vector<engine::Handle<Shaft>> lines;
    int curUnlockLevel = 0;
    bool isInit = false;

    game::Battlefield* Battlefield() const;
    bool IsReborning() const { return isReborning_; }
    void SetIsReborning(bool value) { isReborning_ = value; }

    // ---- the run
    void InitWorld();
    void OnUpdate();
    void Dead();
    void Revive();
    void Reborn();
    // Keeps the rebirth's diamond reward until Reborn pays it; false (nothing changed) while one is pending.
    bool PrepareReborn(int diamonds);
    bool RebornPending() const { return pendingReborn_.has_value(); }
    bool DeadSequenceRunning() const;

    // ---- the mine view
    bool ToLine(int id);
    bool ToLineNoWait(int id);
    float GetUnlockLineLength() const;

    // ---- panels and preferences
    void CloseUIPanel();
    void Clear();

    int LineCount() const { return static_cast<int>(lines.size()); }
    // The shaft at list index `index` (id - 1), or null.
    Shaft* Line(int index) const;
    // T clamped into 0..LineCount().
    int TargetLevel() const;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnGameStart(MsgType type, const MsgArgs& args);
    void OnRevive(MsgType type, const MsgArgs& args);
    void OnReborn(MsgType type, const MsgArgs& args);
    void PlayerUpgrade(MsgType type, const MsgArgs& args);
    void OnTaskEvent(MsgType type, const MsgArgs& args);
    void OnReviveLine(MsgType type, const MsgArgs& args);
    void OnBegin();
    Shaft* CreateLine(int id);
    void SetShaft();
    void SetInputControl();
    void SendHpChange();
    engine::Coroutine DeadSequence();
    // Top and bottom edges of a shaft (its y +- half its height).
    static float Top(const Shaft& s);
    static float Bottom(const Shaft& s);

    bool isReborning_ = false;
    std::optional<int> pendingReborn_;
    engine::CoroutineHandle deadSequence_;
};

}  // namespace game
