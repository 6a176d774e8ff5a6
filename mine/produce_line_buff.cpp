/*
 * Turns the lowest summoner level into a tier row, moves that row's buff on the castle and
 * rebuilds the texts the shafts show. Messages and the world's start both end in Refresh, which
 * touches the castle only when the row index changes, so repeated messages do not apply a buff
 * again. The handlers compare cur before and after Refresh to decide whether the shafts need
 * telling.
 */
#include "mine/produce_line_buff.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "world/battle/battlefield.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_world.h"

namespace game {

namespace {

// Puts the buff on the world's castle or takes it off; false when there is no castle with a buff list.
bool CastleTakes(int buffId, bool add) {
    if (!GameWorld::HasInstance()) return false;
    Battlefield* castle = GameWorld::Instance()->Battlefield();
    BuffControl* buffs = castle ? castle->BuffControl() : nullptr;
    if (!buffs) return false;
    if (add) {
        buffs->AddBuff(buffId, castle, nullptr, {});
    } else {
        buffs->RemoveBuff(buffId);
    }
    return true;
}

}  // namespace

void ProduceLineBuff::Init() {
    if (!setUp_) {
        setUp_ = true;
        return;
    }
    Refresh();
}

engine::Sprite* ProduceLineBuff::BG() const {
    const Info* row = Cur();
    return row ? row->bg.get() : bg.get();
}

int ProduceLineBuff::GetMinLevel() const {
    const PlayerData& player = PlayerData::Instance();
    const GameDataHelp& help = GameDataHelp::Instance();
    // A saved highest shaft beyond the table is cut to LineCount, so the loop asks only for lines
    // the table has.
    const int highest = std::min(player.GetHighestUnlockLevel(), help.LineCount());
    int lowest = INT_MAX;
    for (int line = 1; line <= highest; ++line) {
        // At least 1, because std::clamp needs its upper bound not below its lower one. A saved
        // level of 0 counts as 1; shafts at 12, 30 and 25 give 12.
        const int rows = std::max(1, help.GetLineMaxLevel(line));
        lowest = std::min(lowest, std::clamp(player.GetSummonerLevel(line), 1, rows));
    }
    return lowest;
}

void ProduceLineBuff::Refresh() {
    const int m = GetMinLevel();
    // The scan does not stop early, so the last matching row wins and rows must be in rising lv
    // order. With lv 10, 25, 50 and m = 30, next is 1 and index becomes 2.
    int next = -1;
    for (size_t i = 0; i < infos.size(); ++i) {
        if (infos[i].lv <= m) next = static_cast<int>(i);
    }
    if (next != cur) {
        bool castle = true;
        // Cur() follows cur, so the old buff has to come off before cur is changed.
        if (const Info* old = Cur()) castle = CastleTakes(old->buffID, false);
        cur = next;
        // CastleTakes stands left of && so the new buff is still tried when removing the old one
        // failed.
        if (const Info* row = Cur()) castle = CastleTakes(row->buffID, true) && castle;
        if (!castle && !reportedNoCastle_) {
            reportedNoCastle_ = true;
            engine::Debug::LogError("ProduceLineBuff: no castle to carry the all-shafts bonus");
        }
    }
    index = cur + 1;
    if (const Info* row = Cur()) {
        const BuffConfig* buff = GameDataHelp::Instance().GetBuffConfig(row->buffID);
        const float atk = buff ? buff->atk : 0.0f;
        // The cast drops the fraction: atk 0.125 shows as +12%.
        text = fmt::format("+{}%", static_cast<int>(atk * 100));
        text1 = fmt::format("所有矿道达到{}级： ", row->lv);
    } else {
        text = "未激活";
        text1 = fmt::format("所有矿道达到{}级： ", infos.empty() ? 0 : infos.front().lv);
    }
}

void ProduceLineBuff::OnEnable() {
    cur = -1;
    MsgCenter& msg = MsgCenter::Instance();
    const EventListenerDelegate change(this, &ProduceLineBuff::OnBuffChange);
    msg.RegisterObserver(MsgType::SummonerUpgrade, change, 0);
    msg.RegisterObserver(MsgType::UnlockLine, change, 0);
    msg.RegisterObserver(MsgType::ReviveLine, change, 0);
    const EventListenerDelegate rebuilt(this, &ProduceLineBuff::OnCastleRebuilt);
    msg.RegisterObserver(MsgType::Reborn, rebuilt, 2);
    msg.RegisterObserver(MsgType::Revive, rebuilt, 2);
}

void ProduceLineBuff::OnDisable() {
    MsgCenter& msg = MsgCenter::Instance();
    const EventListenerDelegate change(this, &ProduceLineBuff::OnBuffChange);
    msg.RemoveObserver(MsgType::SummonerUpgrade, change);
    msg.RemoveObserver(MsgType::UnlockLine, change);
    msg.RemoveObserver(MsgType::ReviveLine, change);
    const EventListenerDelegate rebuilt(this, &ProduceLineBuff::OnCastleRebuilt);
    msg.RemoveObserver(MsgType::Reborn, rebuilt);
    msg.RemoveObserver(MsgType::Revive, rebuilt);
}

void ProduceLineBuff::OnBuffChange(MsgType, const MsgArgs&) {
    const int before = cur;
    Refresh();
    // Sent after Refresh, so listeners read the new index and texts.
    if (cur != before) MsgCenter::Instance().SendMsg(MsgType::LineBuffChange);
}

void ProduceLineBuff::OnCastleRebuilt(MsgType, const MsgArgs&) {
    const int before = cur;
    // The rebuilt castle lost its buffs with its fall (if it fell): forget the tier so Refresh puts it on.
    if (const Info* row = Cur()) CastleTakes(row->buffID, false);
    // With cur at -1 even an unchanged tier counts as new: row 1 is taken off, found again and put
    // back, and no message goes out because cur equals before.
    cur = -1;
    Refresh();
    if (cur != before) MsgCenter::Instance().SendMsg(MsgType::LineBuffChange);
}

}  // namespace game
