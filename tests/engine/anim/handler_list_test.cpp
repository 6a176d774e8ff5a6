// Callbacks kept by token: what a call sees of callbacks added and removed while it runs.
#include "engine/anim/handler_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = engine::HandlerList<int>;

// A callback adding many more while it runs (enough for the list to grow several times) goes on using its
// own captured state afterwards; the added ones wait for the next call, in the order added.
TEST(HandlerListTest, CallbacksAddedDuringACallWaitForTheNextOneInOrder) {
    List list;
    std::vector<std::string> calls;
    std::vector<int> added;
    const std::string name = "first, with a name too long for the string's own buffer";
    list.Add([&, name](int v) {
        if (v == 1) {
            for (int i = 0; i < 40; ++i)
                added.push_back(
                    list.Add([&calls, i](int) { calls.push_back("added " + std::to_string(i)); }));
        }
        calls.push_back(name);
    });
    list.Invoke(nullptr, 1);
    EXPECT_EQ(calls, std::vector<std::string>{name});
    EXPECT_EQ(list.Count(), 41u);
    EXPECT_TRUE(list.Contains(added.back()));
    calls.clear();
    list.Invoke(nullptr, 2);
    ASSERT_EQ(calls.size(), 41u);
    EXPECT_EQ(calls[0], name);
    EXPECT_EQ(calls[1], "added 0");
    EXPECT_EQ(calls[40], "added 39");
}

TEST(HandlerListTest, ACallbackAddedAndRemovedDuringOneCallNeverRuns) {
    List list;
    int late = 0, kept = 0;
    list.Add([&](int) {
        const int token = list.Add([&](int) { ++late; });
        EXPECT_TRUE(list.Contains(token));
        EXPECT_TRUE(list.Remove(token));
        EXPECT_FALSE(list.Contains(token));
        EXPECT_FALSE(list.Remove(token));
        list.Add([&](int) { ++kept; });
    });
    list.Invoke(nullptr, 0);
    EXPECT_EQ(list.Count(), 2u);
    list.Invoke(nullptr, 0);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(kept, 1);
}

TEST(HandlerListTest, ClearDuringACallDropsTheWaitingOnesToo) {
    List list;
    int others = 0;
    list.Add([&](int) {
        list.Add([&](int) { ++others; });
        list.Clear();
    });
    list.Add([&](int) { ++others; });  // later in the same call: removed before its turn
    list.Invoke(nullptr, 0);
    EXPECT_EQ(list.Count(), 0u);
    list.Invoke(nullptr, 0);
    EXPECT_EQ(others, 0);
}

}  // namespace
