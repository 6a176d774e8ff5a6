// The player's policy file: the committed defaults are the built-in ones, and a field is read or refused.
#include "app/sim/sim_policy.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"

namespace {

using game::sim::PlayerOptions;
using game::sim::PolicyJson;
using game::sim::ReadPolicy;

TEST(SimPolicyTest, TheCommittedDefaultsAreTheBuiltInOnesFieldForField) {
    // The path is relative, so the test has to run from the folder that holds app/.
    const auto text = engine::ReadTextFile("app/sim/policy.json");
    ASSERT_TRUE(text);
    const nlohmann::json file = nlohmann::json::parse(*text);
    const nlohmann::json builtIn = PolicyJson(PlayerOptions{});
    // Every field is in the file, and each equals the built-in value.
    EXPECT_EQ(file.size(), builtIn.size()) << file.dump(2);
    // Equal sizes together with every built-in name found in the file leave no room for an extra
    // field. A name the file lacks reads as null here, so the failure names that field.
    for (const auto& [name, value] : builtIn.items())
        EXPECT_EQ(file.value(name, nlohmann::json()), value) << name;
    std::string error;
    const auto read = game::sim::ReadPolicyFile("app/sim/policy.json", PlayerOptions{}, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(PolicyJson(*read), builtIn);
    EXPECT_EQ(game::sim::PolicyFields().size(), builtIn.size());
}

TEST(SimPolicyTest, AFieldGivenReplacesItsValueOnlyAndAWrongOneIsNamed) {
    std::string error;
    // Braced pairs that each start with a string become one JSON object, so this is a policy of
    // three fields laid over the defaults.
    const auto read =
        ReadPolicy(nlohmann::json{{"videoRate", 0.9}, {"rebornMinReward", 120}, {"swipeReach", 4.5}},
                   PlayerOptions{}, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_DOUBLE_EQ(read->videoRate, 0.9);
    EXPECT_EQ(read->rebornMinReward, 120);
    EXPECT_FLOAT_EQ(read->swipeReach, 4.5f);
    EXPECT_DOUBLE_EQ(read->stallSeconds, PlayerOptions{}.stallSeconds);
    EXPECT_EQ(read->seed, PlayerOptions{}.seed);

    struct Case {
        nlohmann::json policy;
        const char* message;
    };
    // Each policy holds a single field. The last case gives only waitMax, so the limit it breaks
    // is the default waitMin of 0.3: the order of the two is checked on the merged options, not on
    // the given fields alone.
    const std::vector<Case> cases = {
        {{{"seed", 3}}, "unknown field \"seed\""},
        {{{"diamondReserve", 1.5}}, "field \"diamondReserve\" must be a whole number, not 1.5"},
        {{{"videoRate", true}}, "field \"videoRate\" must be a number, not true"},
        {{{"videoRate", nullptr}}, "field \"videoRate\" must be a number, not null"},
        {{{"castleReserve", -1}}, "field \"castleReserve\" must lie in 0 .. 1000000000, not -1"},
        {{{"waitMax", 0.2}}, "field \"waitMin\" (0.3) must not exceed \"waitMax\" (0.2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy.dump());
        // Cleared so that the message compared below can't be left over from the case before.
        error.clear();
        EXPECT_FALSE(ReadPolicy(c.policy, PlayerOptions{}, &error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
