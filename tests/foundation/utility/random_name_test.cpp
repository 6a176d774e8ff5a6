/*
 * Checks a fixed pool of names, some listed more than once, and the drawing of random names from
 * it without repeats.
 */
#include "foundation/utility/random_name.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/game_fixture.h"

namespace {

using game::RandomName;

class RandomNameTest : public testing_support::GameTest {};

TEST_F(RandomNameTest, PoolHolds103NamesOf98Distinct) {
    const auto& pool = RandomName::Instance().allName();
    ASSERT_EQ(pool.size(), 103u);
    // Five of the 103 entries repeat an earlier name, so draws are limited by the 98 distinct
    // ones.
    EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), 98u);
    EXPECT_EQ(RandomName::Instance().DistinctCount(), 98u);
    EXPECT_EQ(pool[0], "Nancy");
    EXPECT_EQ(pool[1], "Hedda");
    EXPECT_EQ(pool[2], "Basil");
}

TEST_F(RandomNameTest, DrawsDistinctNamesAndStopsAtThePool) {
    const auto& pool = RandomName::Instance().allName();
    const std::set<std::string> all(pool.begin(), pool.end());
    struct Case {
        int num;
        size_t expected;
    };
    // 97 and 98 test the limit itself. 150 asks for more than exist, so the draw has to stop there
    // instead of searching on for an unused name.
    for (const Case c : {Case{10, 10}, Case{0, 0}, Case{-3, 0}, Case{97, 97}, Case{98, 98}, Case{150, 98}}) {
        SCOPED_TRACE(c.num);
        auto names = RandomName::Instance().GetRandomName(c.num);
        ASSERT_EQ(names.size(), c.expected);
        std::set<std::string> unique(names.begin(), names.end());
        EXPECT_EQ(unique.size(), names.size()) << "no name twice";
        for (const auto& n : names)
            EXPECT_TRUE(all.count(n)) << n;
        if (c.expected == 98) {
            EXPECT_EQ(unique, all);
        }
    }
}

}  // namespace
