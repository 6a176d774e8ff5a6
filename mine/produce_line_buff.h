// The all-shafts bonus: a tier table set in the world scene names, for each level every unlocked shaft must
// reach, a buff of the buff table that stands on the castle while the lowest summoner level over the
// unlocked shafts has reached it; the shafts show the tier as stars with two texts.
//
// Refresh: m = GetMinLevel (the lowest saved summoner level over shafts 1..highest unlocked, clamped; the
// largest int with none unlocked, so the last tier is active then: our tiers are gold bonuses, idle while
// no shaft runs). The tier is the last row with lv <= m. A changed tier takes the old row's buff off the
// castle and puts the new one on. Text "+{atk x 100}%" and Text1 "所有矿道达到{lv}级： " of the tier, or
// "未激活" and the first row's level without one.
//
// Messages, while enabled: SummonerUpgrade, UnlockLine and ReviveLine (priority 0) refresh and send
// LineBuffChange once when the tier changed. Revive and Reborn (priority 2, after the castle was rebuilt)
// take the tier's buff off the castle (nothing is left after a fall), forget the tier and refresh, so the
// rebuilt castle carries it again. Becoming enabled forgets the tier.
//
// The castle is the world's (GameWorld's Battlefield); its buff list takes the tiers' buffs (AddBuff with
// no attacker, RemoveBuff). Without a castle the tier and texts are still set, and that is logged once.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "world/run/shaft.h"

namespace game {

class ProduceLineBuff : public MonoSingleton<ProduceLineBuff, ShaftsBonus> {
public:
    struct Info {
        int lv = 0;
        int buffID = 0;
        engine::Handle<engine::Sprite> bg;
    };

    // ---- scene data
    std::vector<Info> infos;
    engine::Handle<engine::Sprite> bg;

    // The world's call when play begins: Refresh. (The singleton's own set-up at creation, which comes
    // first and shares the name, does nothing: no tier is put on a castle that is not set up yet.)
    void Init() override;
    void Refresh();
    int GetMinLevel() const;

    // ---- read by the shafts
    int CurLevel() const { return index; }
    engine::Sprite* BG() const;
    const std::string& Text() const { return text; }
    const std::string& Text1() const { return text1; }
    int Max() const { return static_cast<int>(infos.size()); }
    // The active row, or null.
    const Info* Cur() const { return cur >= 0 ? &infos[static_cast<size_t>(cur)] : nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBuffChange(MsgType type, const MsgArgs& args);
    void OnCastleRebuilt(MsgType type, const MsgArgs& args);

    int cur = -1;  // row index, -1 = none
    int index = 0;
    std::string text;
    std::string text1;
    bool reportedNoCastle_ = false;
    bool setUp_ = false;
};

}  // namespace game
