/*
 * Keeps the buffs of one fighting object, runs their hooks and turns the persistent ones into save
 * text and back. Functions that run foreign code hold a BuffWalk, and the operations that would
 * insert or remove entries ask Refused first, so the vector keeps its shape under a running loop.
 * Ending a buff normally takes two steps: something sets IsDie, and UpdatePass later calls OnDie
 * and erases it. Loading goes through AddBuff, so saved buffs obey the same group rules as new
 * ones.
 */
#include "world/buffs/buff_control.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "world/skills/skill_base.h"

namespace game {

// Holds the list still while hooks and callers' functions run.
class BuffWalk {
public:
    // A depth counter and not a flag: a hook may start a nested walk, and the end of the inner one
    // must not unlock the list for the outer one.
    explicit BuffWalk(BuffControl& control) : control_(control) { ++control_.walking_; }
    ~BuffWalk() { --control_.walking_; }
    // A copy would lower the counter a second time without having raised it.
    BuffWalk(const BuffWalk&) = delete;
    BuffWalk& operator=(const BuffWalk&) = delete;

private:
    BuffControl& control_;
};

bool BuffControl::Refused(const char* operation) const {
    if (walking_ == 0) return false;
    engine::Debug::LogError(fmt::format(
        "BuffControl.{}: refused while the buff list is walked (from a Foreach function or a buff "
        "hook)",
        operation));
    return true;
}

bool BuffControl::AddBuff(int buffId, BaseObject* target, BaseObject* attacker, engine::Vector3 attackerPos) {
    if (Refused("AddBuff")) return false;
    const BuffConfig* row = GameDataHelp::Instance().GetBuffConfig(buffId);
    if (!row) {
        engine::Debug::LogError(fmt::format("BuffControl.AddBuff: no buff {}, nothing added", buffId));
        return false;
    }
    const int group = row->groupId;
    for (const auto& held : buffList) {
        if (held->KeepOld && held->GroupID == group) return false;
    }
    std::unique_ptr<BaseBuff> buff = BaseBuff::CreateBuff(buffId);
    if (!buff) return false;  // CreateBuff names the type without a kind
    // Held until the function returns, so Init, Mix and OnActive cannot add or remove buffs
    // through this control. The append below is not affected, since the loop over the list has
    // ended by then.
    BuffWalk walk(*this);
    buff->Init(target, attacker);
    buff->AttackerPos = attackerPos;
    for (const auto& held : buffList) {
        if (held->GroupID != group) continue;
        // The old buff stays in the list, marked, until the next update pass gives it its OnDie.
        if (held->IsOnlyOne) held->IsDie = true;
        if (held->IsMix) {
            held->Mix(*buff);
            return true;
        }
    }
    BaseBuff& added = *buffList.emplace_back(std::move(buff));
    added.OnActive();
    return true;
}

bool BuffControl::CanAddBuff(int buffId) const {
    const BuffConfig* row = GameDataHelp::Instance().GetBuffConfig(buffId);
    if (!row || row->type < 1 || row->type > 7) return false;
    return std::none_of(buffList.begin(), buffList.end(),
                        [&](const auto& held) { return held->KeepOld && held->GroupID == row->groupId; });
}

float BuffControl::GetSkillCD(const SkillBase* skill) {
    // A null skill or one without a row starts from 0. Otherwise each buff works on the result of
    // the one before: cd 10 with two AttackSpeed buffs of 0.2 gives 8, then 6.4.
    float cd = skill && skill->Cfg ? skill->Cfg->cd : 0;
    for (const auto& buff : buffList)
        cd = buff->OnSkillCD(cd);
    return cd;
}

void BuffControl::Foreach(const std::function<bool(BaseBuff&)>& func) {
    if (!func) return;
    BuffWalk walk(*this);
    for (const auto& buff : buffList) {
        if (!func(*buff)) return;
    }
}

int BuffControl::OnDamage(int damage) {
    BuffWalk walk(*this);
    for (const auto& buff : buffList) {
        // Each buff receives what the previous one let through: a Defense with 50 left turns a hit
        // of 80 into 30 for the next buff. A used-up shield may still be in the list, so marked
        // buffs are skipped.
        if (!buff->IsDie) damage = buff->OnDamage(damage);
    }
    return damage;
}

void BuffControl::Clear() {
    if (Refused("Clear")) return;
    {
        BuffWalk walk(*this);
        // All are marked before the first OnDie, so a hook that looks through the list finds no
        // buff that still counts as live.
        for (const auto& buff : buffList)
            buff->IsDie = true;
        for (const auto& buff : buffList)
            buff->OnDie();
    }
    buffList.clear();
}

void BuffControl::RemoveBuff(int buffId) {
    for (const auto& buff : buffList) {
        if (buff->ID == buffId && buff->IsOnlyOne) {
            buff->IsDie = true;
            return;
        }
    }
}

void BuffControl::RemoveBuffId(int buffId) {
    if (BaseBuff* buff = FindEffect(buffId)) buff->IsDie = true;
}

bool BuffControl::RemoveEffect(int buffId) {
    if (Refused("RemoveEffect")) return false;
    for (auto it = buffList.begin(); it != buffList.end(); ++it) {
        if ((*it)->ID == buffId) {
            // erase invalidates the iterator, so the function has to return without advancing the
            // loop.
            buffList.erase(it);
            return true;
        }
    }
    return false;
}

BaseBuff* BuffControl::FindEffect(int buffId) const {
    for (const auto& buff : buffList) {
        if (buff->ID == buffId) return buff.get();
    }
    return nullptr;
}

int BuffControl::GetED(int atk) {
    BuffWalk walk(*this);
    // Summed in 64 bits and clamped at the end: two buffs of 2000000000 each add up to 4000000000
    // and return INT_MAX instead of overflowing.
    int64_t sum = 0;
    for (const auto& buff : buffList)
        sum += buff->GetED(atk);
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

void BuffControl::UpdatePass() {
    BuffWalk walk(*this);
    for (const auto& buff : buffList) {
        if (!buff->IsDie) buff->OnUpdate();
    }
    // A separate loop, so that every update has run before anything is erased. After an erase the
    // next buff slides into slot i, which is why i advances only when nothing was removed.
    for (size_t i = 0; i < buffList.size();) {
        if (buffList[i]->IsDie) {
            buffList[i]->OnDie();
            buffList.erase(buffList.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

std::string BuffControl::FormatSeconds(float seconds) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return std::string(text, end);
}

bool BuffControl::ParseSeconds(std::string_view text, float& seconds) {
    char buffer[64];
    // Longer text is refused, not cut, because a shortened number could still parse as a wrong
    // time.
    if (text.empty() || text.size() >= sizeof buffer) return false;
    for (size_t i = 0; i < text.size(); ++i)
        buffer[i] = text[i] == ',' ? '.' : text[i];
    const char* last = buffer + text.size();
    float value = 0;
    const auto [end, error] = std::from_chars(buffer, last, value, std::chars_format::general);
    // The end test refuses trailing characters such as "12.5s". from_chars also accepts "inf" and
    // "nan", so finiteness needs its own test.
    if (error != std::errc() || end != last || !std::isfinite(value)) return false;
    seconds = value;
    return true;
}

std::string BuffControl::SaveText() const {
    std::string text;
    for (const auto& buff : buffList) {
        if (!buff->Persist) continue;
        text += std::to_string(buff->ID);
        text += '#';
        text += FormatSeconds(buff->Remain());
        text += '#';
    }
    return text;
}

void BuffControl::SerializeBuff() {
    PlayerData::Instance().SetPlayerBuffs(SaveText());
}

void BuffControl::UnSerializeBuff(BaseObject* target) {
    // The pieces are views into this string, so it must outlive them.
    const std::string text = PlayerData::Instance().GetPlayerBuffs();
    std::vector<std::string_view> pieces;
    // "3#12.5#7#60#" yields 3, 12.5, 7 and 60. The last piece may lack its "#"; its end is then
    // the text's size, and at moves past it to stop the loop.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('#', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) pieces.emplace_back(text.data() + at, end - at);
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string_view idText = pieces[i], timeText = pieces[i + 1];
        int id = 0;
        const auto [idEnd, idError] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        float seconds = 0;
        if (idError != std::errc() || idEnd != idText.data() + idText.size() ||
            !ParseSeconds(timeText, seconds)) {
            engine::Debug::LogWarning(fmt::format(
                "BuffControl.UnSerializeBuff: skipped the saved pair \"{}#{}#\"", idText, timeText));
            continue;
        }
        if (!AddBuff(id, target, nullptr, engine::Vector3::zero())) continue;
        // AddBuff also answers true when a held buff of the same group absorbed the new one. That
        // buff may have another id, so the search can come back empty.
        if (BaseBuff* buff = FindEffect(id)) buff->ModifyRemainTime(seconds);
    }
}

void BuffControl::ClearSerialize() {
    PlayerData::Instance().SetPlayerBuffs("");
}

}  // namespace game
