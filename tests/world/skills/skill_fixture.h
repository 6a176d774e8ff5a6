// The skills' test fixture: the battle fixture with the real SkillManager, the skill rows below (their
// assets under tests/assets/Skill/Test) and helpers to make and count skills.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "services/analytics/analytics.h"
#include "tests/support/battle_fixture.h"
#include "world/skills/buff_skill.h"
#include "world/skills/handle_skill.h"
#include "world/skills/main_skill.h"
#include "world/skills/skill_manager.h"
#include "world/skills/skill_projectile.h"
#include "world/skills/sub_skill.h"

namespace testing_support {

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Analytics events of the name waiting in the queue.
inline int Reports(const char* name) {
    int n = 0;
    for (const auto& e : game::AnalyticsQueue::Instance().msgs)
        n += e.name == name;
    return n;
}

class SkillTest : public BattleTest {
protected:
    static constexpr const char* kSkillUnit = "Battle/SkillUnit";

    // Skill rows (id = row); every row: atk 10, cd 3, num 5, distance 10, speed 10.
    enum Skill : int {
        kStrike = 1,  // General, Damage, "attack" (hits at 0.25 and 0.5 of 1 s)
        kContinuous,  // Continuous "loop" (0.5 s, a hit at 0.25), damageTime 2
        kSing,        // Sing windup (0.5) / loop / release (0.5, a hit at 0.25), singTime 2
        kLacking,     // Sing over names no rig has, singTime 1
        kBadSing,     // Sing with two names
        kNoSub,       // spawning without subData
        kShot,        // SubSkill of Sub/Line
        kChain,       // SubLink of Sub/Chain (Static, interval 0.5 for 2 s, no repeat), TestChain
        kChainNoGlow,
        kFan,      // MulArcher of 3 at 20 degrees, Sub/Arrow (flyEnd)
        kDrop,     // SubSkill of Sub/Drop (LineDown, flyEnd)
        kOrb,      // SubSkill of Sub/Orb (Follow, flyEnd)
        kMeteor,   // BuffSkillData, offset (2, 0, 0), Sub/Static (interval 0.25 for 1 s)
        kSwipe,    // plain SkillData, flyEnd, range (0.5, 5, 5)
        kMissing,  // no asset at its res
    };

    SkillTest() { PutSkillTables(); }

    static nlohmann::json SkillRow(int id, const std::string& res, nlohmann::json more = {}) {
        nlohmann::json values = {{"id", id},       {"atk", 10},   {"cd", 3},   {"num", 5},
                                 {"distance", 10}, {"speed", 10}, {"res", res}};
        for (auto it = more.begin(); it != more.end(); ++it)
            values[it.key()] = it.value();
        return TableFiles::G("SkillConfig", values);
    }
    static nlohmann::json DefaultSkills() {
        const char* names[] = {"Strike", "Continuous", "Sing",   "Lacking",     "BadSing",
                               "NoSub",  "Shot",       "Chain",  "ChainNoGlow", "Fan",
                               "Drop",   "Orb",        "Meteor", "Swipe",       "Nowhere"};
        nlohmann::json rows = nlohmann::json::array();
        int id = 1;
        for (const char* n : names)
            rows.push_back(SkillRow(id++, std::string("Skill/Test/") + n));
        return rows;
    }
    // The default tables with these skill rows (the defaults when empty) and other changes.
    void PutSkillTables(nlohmann::json skills = nullptr, std::map<std::string, nlohmann::json> changes = {}) {
        changes["SkillConfig"] = skills.is_null() ? DefaultSkills() : skills;
        PutTables(changes);
    }

    game::SkillManager* manager() { return game::SkillManager::Instance(); }

    // A fighter of the skill rig.
    TestFighter* Caster(engine::Vector3 at, game::ObjectGroup group = game::ObjectGroup::Hero) {
        return PlaceFighter(at, group, 1000, kSkillUnit);
    }
    // Hits of 10 a fighter of 1000 hit points has taken.
    static int HitsOn(const TestFighter* f) { return (1000 - f->hp) / 10; }

    // Registered skills of the kind.
    template <class T>
    std::vector<T*> Live() {
        std::vector<T*> out;
        for (auto& h : manager()->skills) {
            if (auto* s = dynamic_cast<T*>(h.get()); s && !s->destroyed()) out.push_back(s);
        }
        return out;
    }
};

}  // namespace testing_support
