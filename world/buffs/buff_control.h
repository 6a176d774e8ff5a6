// The buff list of one fighting object (BaseObject::Init adds one), in the order buffs were added.
//
// AddBuff(id, target, attacker, position), with g the row's group:
//   1. a held buff of group g with KeepOld refuses the add (false, nothing made);
//   2. the new buff is made, given Init(target, attacker) and the position;
//   3. the held buffs of group g are walked in order, dead-marked ones included: an IsOnlyOne buff is
//      marked dead, then an IsMix buff absorbs the new one (its Mix; the new buff is dropped, the walk
//      stops, true);
//   4. without a merge the new buff is appended and gets OnActive (true).
//   An id without a row, or a row whose type has no kind, is refused with an error (false, nothing made).
// The update pass (each frame's Update): OnUpdate on every buff not marked dead, then every marked buff
// gets OnDie and leaves; so an expiring buff leaves in the frame it expires, one marked otherwise in the
// next pass. OnDamage passes a hit through every buff not marked dead, in order. Clear marks all dead, gives
// each its OnDie in order and empties the list. Every buff gets exactly one OnDie, except through
// RemoveEffect, which takes a buff out at once without it.
// The list may not change while it is walked: AddBuff, RemoveEffect and Clear from inside a Foreach
// function or a buff hook are refused with an error, so no walk reads a freed buff. Marking (RemoveBuff,
// RemoveBuffId) is allowed anywhere.
//
// The castle's save text ("key_player_buffs"): "{id}#{remain}#" for each Persist buff in list order, the
// remaining seconds in the shortest form that reads back the same, with "." whatever the locale (12.5,
// 60, 1e+08). The restore reads the pieces between "#" (empty ones skipped) two by two as id and seconds
// ("." or "," as the decimal mark, an exponent in either case); a pair whose id or time does not parse, or
// whose time is not finite, is skipped with a warning and the next pairs are read as usual; each pair is
// added under the group rules, then the first buff of that id gets ModifyRemainTime(seconds) (so a time
// above the row's duration gives the duration); a last id without its time is ignored.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "world/buffs/base_buff.h"

namespace game {

class BaseObject;
class SkillBase;

class BuffControl : public engine::Component {
public:
    static constexpr const char* kSaveKey = "key_player_buffs";

    std::vector<std::unique_ptr<BaseBuff>> buffList;

    bool AddBuff(int buffId, BaseObject* target, BaseObject* attacker, engine::Vector3 attackerPos);
    // Calls the function on each buff in order (dead-marked ones too) until it answers false.
    void Foreach(const std::function<bool(BaseBuff&)>& func);
    int OnDamage(int damage);
    void Clear();
    // Marks dead the first buff of that id that has IsOnlyOne (buffs of the id without it are passed over).
    void RemoveBuff(int buffId);
    // Marks dead the first buff of that id.
    void RemoveBuffId(int buffId);
    // Takes the first buff of that id out at once, without its OnDie; false when there is none.
    bool RemoveEffect(int buffId);
    BaseBuff* FindEffect(int buffId) const;
    bool CheckHasSuchBuff(int buffId) const { return FindEffect(buffId) != nullptr; }
    // Whether AddBuff(id) would take the buff now: a row of a known kind and no held KeepOld buff of its
    // group (a merge into a held buff counts as taken).
    bool CanAddBuff(int buffId) const;
    // The skill row's cd passed through every buff's OnSkillCD in list order (no caller in the game).
    float GetSkillCD(const SkillBase* skill);
    // The sum of every buff's extra damage for the attack.
    int GetED(int atk);
    // The update pass the component runs every frame.
    void UpdatePass();

    void SerializeBuff();
    void UnSerializeBuff(BaseObject* target);
    void ClearSerialize();

    // The save text of the persistent buffs (what SerializeBuff stores).
    std::string SaveText() const;
    // One remaining time as the save text writes it.
    static std::string FormatSeconds(float seconds);
    // A remaining time as the save text holds it; false when it does not parse or is not finite.
    static bool ParseSeconds(std::string_view text, float& seconds);

protected:
    void Update() override { UpdatePass(); }

private:
    // True (with an error naming the operation) while the list is being walked.
    bool Refused(const char* operation) const;

    int walking_ = 0;
    friend class BuffWalk;
};

}  // namespace game
