// One mine shaft of the vertical stack, numbered lineID 1..N. The world builds the shafts from their
// templates, stacks them downwards and drives them through the Shaft it declares; a shaft never starts
// itself.
//
// Life, as the world drives it:
//   Init(id)     once: the canvas hidden, the locked ore shown, the gray material; the summoner and the
//   upgrade
//                button learn the line. The first Init of a runtime keeps the background's material as the
//                normal one.
//   WaitLock()   the next shaft to open: below the revive line it takes the dead view; otherwise the lock
//                view, listening to PlayerUpgrade and BattlefieldUpgrade while it waits.
//   CheckUnlockBtn() every frame for that shaft: the buttons follow the gold and the video's readiness.
//   Run()        unlocked and alive (the world enables the component then): the running view, the summoner
//                begins, the income texts and the star display.
//   Reborn(clean) reset: stopped, cleared, locked look; clean stores summoner level 1.
// While enabled it listens to SummonerUpgrade and LineBuffChange; each frame while running, the upgrade
// button checks the gold (while the shaft is visible) and the summoner steps.
//
// The lock view: the player-level row while the player level is below unlockLV, the castle-level row while
// the castle level is below unlockBattleLV, the gold row once both are met, and the video button while both
// are met and the shared counter is below unlockAd ("立即解锁" for one video, else "counter/unlockAd").
//
// Unlocking raises the highest unlocked shaft (which also restarts the shared video counter); the world runs
// the shaft on its next frame. A video result is applied only while this shaft is still the next locked
// one and the castle stands; otherwise it only reports the watched video.
//
// The diamond pool: whole part and fraction shown; collecting adds the whole part to the diamonds first and
// takes from the pool only what the store accepted (nothing while earnings are stopped).
//
// The income texts read the turbo when they refresh (they keep it until the next refresh).
#pragma once

#include <string>

#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/messaging/msg_center.h"
#include "world/run/shaft.h"

namespace game {

class BaseSummoner;
class UpgradeButton;

class ProduceLine : public Shaft {
public:
    static constexpr const char* kGrayMaterial = "Material/produceLineGray";
    static constexpr const char* kUnlockEffect = "Effect/UiEffect/P_Effect_UnlockLine_01";
    static constexpr const char* kCollectEffect = "Effect/UiEffect/P_Effect_kuangdaoBlast";
    static constexpr int kAllAlive = 1000;

    // ---- template fields
    engine::Handle<engine::SpriteRenderer> lockOre;
    engine::Handle<engine::SpriteRenderer> background;
    engine::Handle<engine::Canvas> rootCanvas;
    engine::Handle<engine::Text> lineInfo;
    engine::Handle<engine::Text> inputInfo;
    engine::Handle<engine::Text> minerNumInfo;
    engine::Handle<engine::Text> digTimeInfo;
    engine::Handle<engine::Text> capacityInfo;
    engine::Handle<UpgradeButton> upgradeButton;
    engine::Handle<engine::GameObject> unlockGroup;
    engine::Handle<engine::GameObject> lockGroup;
    engine::Handle<engine::GameObject> deadGroup;
    engine::Handle<engine::Text> unlockLvInfo;
    engine::Handle<engine::Text> unlockBattleLvInfo;
    engine::Handle<engine::Text> unlockGoldInfo;
    engine::Handle<engine::Button> unlockGoldBtn;
    engine::Handle<engine::Button> unlockADBtn;
    engine::Handle<engine::Text> unlockADTip;
    engine::Handle<engine::GameObject> turboBtn;
    engine::Handle<engine::Image> turboIcon;
    engine::Handle<BaseSummoner> summoner;
    engine::Handle<engine::Transform> stars;
    engine::Handle<engine::GameObject> starsObj;
    engine::Handle<engine::Text> starInfo1;
    engine::Handle<engine::Text> starInfo2;
    engine::Handle<engine::Image> starBG;
    engine::Handle<engine::Text> diamod;
    engine::Handle<engine::Slider> diamodSlider;
    engine::Handle<engine::Text> diamodSliderInfo;
    engine::Handle<engine::Button> diamodBtn;

    // ---- driven by the world
    void Init(int id) override;
    void WaitLock() override;
    void CheckUnlockBtn() override;
    void Run() override;
    void Reborn(bool clean) override;
    // The background's size in world units (stacking and scrolling).
    engine::Vector2 Size() const override;
    engine::Canvas* RootCanvas() const override { return rootCanvas.get(); }

    // ---- views
    void UnlockCheck();
    void Dead();
    void Revive();
    void RefreshInfo();
    void RefreshDiamodShow(float pool);
    void ResfreshStar();

    // ---- button handlers (template calls)
    void OnUnlockBtn();
    void OnAdUnlockBtn();
    void OnRevive();
    void OnGetDiamodBtn();
    void OnUpgradeBtn();
    void OnTurboBtn();

    // ---- read-only
    int LineID() const { return lineID; }
    int SummonerLevel() const { return summonerlevel; }
    const SummonerCfg* Cfg() const { return cfg; }
    bool IsRunning() const { return isRunning; }
    engine::GameObject* UnlockGoldBtnEffect() const { return unlockGoldBtnEffect.get(); }
    BaseSummoner* Summoner() const;
    // The material shafts turn gray with, and the normal one kept from the runtime's first Init.
    static engine::Material* GrayMaterial();
    static engine::Material* NormalMaterial();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnLevelMessage(MsgType type, const MsgArgs& args);
    void OnSummonerUpgrade(MsgType type, const MsgArgs& args);
    void OnLineBuffChange(MsgType type, const MsgArgs& args);
    void ListenForLevels(bool on);
    // The unlock both ways share: the effect, the messages in order and the analytics.
    void Unlocked(bool paidWithGold);
    void SetGray(bool gray);
    void ReadLevel();
    const ProduceLineCfg* LineCfg() const;
    void PlayUnlockEffect() const;

    int lineID = 0;
    int summonerlevel = 0;
    const SummonerCfg* cfg = nullptr;
    bool isRunning = false;
    engine::Handle<engine::GameObject> unlockGoldBtnEffect;
    bool listeningForLevels_ = false;
};

}  // namespace game
