// The run's main screen (layer 3, no mask, opened once by the loading panel and kept): player level with its
// experience bar and level-up button, gold and diamonds, the castle's hit points with a flashing low-health
// bar, the feature buttons with their level locks, and the experience ball of each kill.
//
// Show: `anit` only for a player who is not an adult; `finger` hidden; every counter marked for refresh;
// the revive panel (layer 4) when the saved run is dead; `reviveMask` hidden; `group` only once the story is
// done, and then the sign-in panel (layer 8) when today's sign-in is open; the offline panel (layer 11) after
// more than 600 s away while the run is alive and a shaft is open; `GameStart`, at every show. Panels open
// through Panels::Show, so a missing template is an error line and the show goes on.
//
// Counters never redraw inside a handler: messages set a flag and LateUpdate applies each flag at most once a
// frame (flash, experience, gold, diamonds, recurring sound, in that order). At the highest level (no level
// row) `exp_text` shows the experience alone, `lvInfo` "最大等级", and the panel stops listening for
// `ExpChange` until it is next enabled.
//
// A kill (`MonsterDead` [screen position, exp, ...]) plays the ball from the kill's screen point, turned into
// the root canvas's world at the bar's depth, and moves it to the bar in 1.5 s; the landing (blast, the
// experience added, `ExpChange`) is a timer of its own on game time, so the experience is paid once even
// when the ball's node is recycled or destroyed on the way.
//
// `dollar` (the cash element) is hidden by the world when the castle falls; a revive or a rebirth shows it
// again.
#pragma once

#include <any>

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "ui/widgets/slider_ex.h"

namespace game {

class HUDPanel : public Vessmark::BaseUI {
public:
    static constexpr float kBallSeconds = 1.5f;
    static constexpr float kBallDepth = -200;
    static constexpr int kOfflineSeconds = 600;

    // ---- template references
    engine::Handle<engine::GameObject> anit;
    engine::Handle<engine::GameObject> group;
    engine::Handle<SliderEx> hp;
    engine::Handle<engine::Text> hpInfo;
    engine::Handle<engine::Slider> exp;
    engine::Handle<engine::Text> lvInfo;
    engine::Handle<engine::Text> exp_text;
    engine::Handle<engine::Text> gold;
    engine::Handle<engine::Text> diamond;
    engine::Handle<engine::Button> upgradeBtn;
    engine::Handle<engine::GameObject> reviveMask;
    engine::Handle<engine::GameObject> finger;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::Image> hp_color_img;
    engine::Handle<engine::GameObject> dollar;

    // ---- settings
    float audioInterval = 30;
    float flashtime = 0.2f;
    engine::Color hp_color_origin{1, 1, 1, 1};
    engine::Color hp_color_change{1, 0, 0, 1};

    // ---- run-time state
    bool isRefreshGold = false;
    bool isRefreshExp = false;
    bool isRefreshDiamond = false;
    bool is_flash = false;
    float _flashtime = 0;
    float soundTime = 0;

    // The root canvas's camera (null under an overlay root), found once.
    engine::Camera* UiCamera();
    // The experience needed to leave `level`, or -1 past the last level row.
    static int GetNeedExp(int level);
    // Called by the level-up panel after each rise; nothing to do.
    void CheckShow() {}

    // ---- buttons
    void OnLevelUpgrade();
    void OnSetting();
    void OnTurntable();
    void OnUpSkill();
    void OnReborn();
    void OpenHero();
    void OpenCashOut();
    void OpenStore();
    void OpenTask();

    // ---- message handlers
    void OnExpChange(MsgType type, const MsgArgs& args);
    void OnGoldChange(MsgType type, const MsgArgs& args);
    void OnDiamondChange(MsgType type, const MsgArgs& args);
    void OnHpChange(MsgType type, const MsgArgs& args);
    void OnDeadPause(MsgType type, const MsgArgs& args);
    void OnStoryStop(MsgType type, const MsgArgs& args);
    // `Reborn`: gold and experience refresh; `dollar` shows again.
    void OnReborn(MsgType type, const MsgArgs& args);
    // `Revive`: `dollar` shows again.
    void OnRevive(MsgType type, const MsgArgs& args);
    void OnEnimeDie(MsgType type, const MsgArgs& args);

    void OnShow(const std::any& arg) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void RefreshExp();
    void Flash();
    // The ball's start: the kill's screen point in the root canvas's world, at `depth`.
    engine::Vector3 ScreenToUiWorld(engine::Vector3 screen, float depth) const;
    engine::Canvas* RootCanvas() const;

    engine::Handle<engine::Camera> uiCamera;
    bool uiCameraFound_ = false;
};

}  // namespace game
