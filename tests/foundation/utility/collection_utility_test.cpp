/*
 * Pins down the edge cases of the small collection and math helpers: bad indexes, missing matches,
 * ties, empty or null sources and repeated keys. The helpers fall into two groups. The array
 * operations and the dictionary queries return new containers, while AddRange, GetOrNewAdd and the
 * Add and Remove helpers change the container they are given. Several tests keep working on one
 * container, so their later expectations depend on the earlier calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/utility/array_utility.h"
#include "foundation/utility/dictionary_extension.h"
#include "foundation/utility/list_utility.h"
#include "foundation/utility/math_ex.h"
#include "tests/support/game_fixture.h"

namespace {

using game::ArrayUtility;
using game::DictionaryExtension;
using game::EnumerableUtility;
using game::ListUtility;
using V = std::vector<int>;

// The fixture gives access to log(), which the list test needs because ListUtility::Get reports
// bad indexes as warnings.
class CollectionUtilityTest : public testing_support::GameTest {};

TEST_F(CollectionUtilityTest, ArrayOperationsReturnNewArraysAndIgnoreBadIndexes) {
    const V a{1, 2, 3};
    struct Case {
        const char* what;
        V result;
        V expected;
    };
    // Every result is computed while this table is built. An index equal to the length is valid
    // for Insert, which then appends, but not for RemoveAt or Move, which return the items
    // unchanged. Move takes the final position as its target: moving index 0 to 2 turns {1, 2, 3}
    // into {2, 3, 1}.
    const Case cases[] = {
        {"add", ArrayUtility::Add(a, 4), {1, 2, 3, 4}},
        {"insert at front", ArrayUtility::Insert(a, 9, 0), {9, 1, 2, 3}},
        {"insert at the end", ArrayUtility::Insert(a, 9, 3), {1, 2, 3, 9}},
        {"insert past the end", ArrayUtility::Insert(a, 9, 4), {1, 2, 3}},
        {"insert at -1", ArrayUtility::Insert(a, 9, -1), {1, 2, 3}},
        {"remove the first equal", ArrayUtility::Remove(V{1, 2, 1}, 1), {2, 1}},
        {"remove a missing item", ArrayUtility::Remove(a, 7), {1, 2, 3}},
        {"remove at", ArrayUtility::RemoveAt(a, 1), {1, 3}},
        {"remove at -1", ArrayUtility::RemoveAt(a, -1), {1, 2, 3}},
        {"remove at the length", ArrayUtility::RemoveAt(a, 3), {1, 2, 3}},
        {"move forward", ArrayUtility::Move(a, 0, 2), {2, 3, 1}},
        {"move back", ArrayUtility::Move(a, 2, 0), {3, 1, 2}},
        {"move out of range", ArrayUtility::Move(a, 0, 3), {1, 2, 3}},
        {"reverse", ArrayUtility::Reverse(a), {3, 2, 1}},
        {"sort", ArrayUtility::Sort(V{3, 1, 2}), {1, 2, 3}},
        {"sort with a comparer", ArrayUtility::Sort(a, [](int x, int y) { return x > y; }), {3, 2, 1}},
        {"find all", ArrayUtility::FindAll(V{1, 2, 3, 4}, [](int x) { return x % 2 == 0; }), {2, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(a, (V{1, 2, 3})) << "the source array never changes";
    EXPECT_EQ(ArrayUtility::FindA(a, [](int x) { return x > 1; }), 2);
    EXPECT_EQ(ArrayUtility::FindA(a, [](int x) { return x > 5; }), 0) << "no match gives the default";
    // Integer division gives 11 and 12 the same key 1, and the later item replaces the earlier one
    // without an error.
    auto byTens = ArrayUtility::ToDictionary(V{11, 12, 21}, [](int x) { return x / 10; });
    EXPECT_EQ(byTens, (std::map<int, int>{{1, 12}, {2, 21}}));
}

TEST_F(CollectionUtilityTest, ListGetAnswersTheLastItemOrTheDefaultWithAWarning) {
    const std::vector<std::string> three{"a", "b", "c"};
    EXPECT_EQ(ListUtility::Get(three, 1), "b");
    EXPECT_EQ(log().Count(engine::LogType::Warning), 0);
    // Index 5 is clamped to 2, the last item, and the warning names the clamped index and not the
    // requested one.
    EXPECT_EQ(ListUtility::Get(three, 5), "c");
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "数组越界了!count =3,indx = 2"));
    // Clamping works only at the upper end. A negative index gives the default value, not the
    // first item.
    EXPECT_EQ(ListUtility::Get(three, -1), "") << "a negative index is never read";
    EXPECT_EQ(ListUtility::Get(std::vector<std::string>{}, 0), "");
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "一个元素都没有 还要去索引0的值"));
}

TEST_F(CollectionUtilityTest, ListIterationAndAddRange) {
    V seen;
    // The tens digit carries the item and the units digit its index, so 50 and 61 prove that both
    // are passed and that indexes start at 0.
    ListUtility::ForEachi(V{5, 6}, [&](int x, int i) { seen.push_back(x * 10 + i); });
    EXPECT_EQ(seen, (V{50, 61}));
    seen.clear();
    // The item that answers true is still visited, and the ones after it are not.
    ListUtility::ForEachBreakOnTrue(V{1, 2, 3, 4}, [&](int x) {
        seen.push_back(x);
        return x == 2;
    });
    EXPECT_EQ(seen, (V{1, 2}));
    V list{1};
    // The last argument limits how many items are taken from the front of the source. Here 2 of 3
    // are added, a limit of 9 is cut to the one item there is, and -1 adds nothing.
    ListUtility::AddRange(list, V{2, 3, 4}, 2);
    ListUtility::AddRange(list, V{5}, 9);
    ListUtility::AddRange(list, V{6}, -1);
    EXPECT_EQ(list, (V{1, 2, 3, 5}));
}

// The doubled 7 and the doubled 1 have different names, so the returned name shows which of two
// equal items won.
TEST_F(CollectionUtilityTest, ExtremesKeepTheFirstOfEqualValues) {
    struct Item {
        const char* name;
        float value;
    };
    const std::vector<Item> items{
        {"three", 3}, {"first seven", 7}, {"second seven", 7}, {"one", 1}, {"one b", 1}};
    // The overload with a third argument also writes the winning value there, which saves calling
    // the selector again.
    float best = 0;
    EXPECT_STREQ(EnumerableUtility::Max(
                     items, [](const Item& i) { return i.value; }, best)
                     .name,
                 "first seven");
    EXPECT_EQ(best, 7);
    EXPECT_STREQ(EnumerableUtility::Min(items, [](const Item& i) { return i.value; }).name, "one");
    int low = 0;
    EXPECT_STREQ(EnumerableUtility::Min(
                     items, [](const Item& i) { return static_cast<int>(i.value); }, low)
                     .name,
                 "one");
    EXPECT_EQ(low, 1);
    // An empty source gives a value-initialized Item, whose name is therefore a null pointer.
    // Callers have to check for that before they use the result.
    EXPECT_EQ(EnumerableUtility::Max(std::vector<Item>{}, [](const Item& i) { return i.value; }).name,
              nullptr);
    // Values at the very bottom of the range still beat the start.
    const std::vector<float> lows{-3.0e38f, -3.1e38f};
    // The lowest float is about -3.4e38, just below both values. A search that started from 0
    // would find no winner here.
    EXPECT_EQ(EnumerableUtility::Max(lows, [](float f) { return f; }), -3.0e38f);
    EXPECT_EQ(game::HashSetExtention::Find(std::set<int>{4, 8}, [](int x) { return x > 5; }), 8);
}

TEST_F(CollectionUtilityTest, DictionaryHelpers) {
    std::map<std::string, int> d{{"a", 1}};
    // The factory's 9 is not used because "a" already exists. For "b" it supplies the value, and
    // without a factory "c" gets the default 0. The new entries stay in d.
    EXPECT_EQ(DictionaryExtension::GetOrNewAdd(d, "a", [] { return 9; }), 1);
    EXPECT_EQ(DictionaryExtension::GetOrNewAdd(d, "b", [] { return 9; }), 9);
    EXPECT_EQ(DictionaryExtension::GetOrNewAdd(d, "c"), 0);
    const std::map<std::string, int> source{{"a", 5}, {"z", 6}};
    // The copy lets both merge modes start from the same content. With false the existing "a"
    // keeps 1, with true it becomes 5, and the missing "z" is added either way.
    auto kept = d;
    DictionaryExtension::Add(kept, &source, false);
    EXPECT_EQ(kept.at("a"), 1);
    EXPECT_EQ(kept.at("z"), 6);
    DictionaryExtension::Add(d, &source, true);
    EXPECT_EQ(d.at("a"), 5);
    DictionaryExtension::Add(d, static_cast<const std::map<std::string, int>*>(nullptr), true);
    // The keys are now a, b, c and z, so the null source added nothing.
    EXPECT_EQ(d.size(), 4u);
    auto doubled = DictionaryExtension::ConvertAll(d, [](int v) { return std::to_string(v * 2); });
    EXPECT_EQ(doubled.at("z"), "12");
    // The comparison is strict, so "a", which is 5 since the merge, stays out.
    auto big = DictionaryExtension::FindAll(d, [](const std::string&, int v) { return v > 5; });
    EXPECT_EQ(big, (std::map<std::string, int>{{"b", 9}, {"z", 6}}));
    std::vector<std::pair<std::string, int>> rows;
    DictionaryExtension::FindAll(
        d, [](const std::string& k, int) { return k == "a"; }, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second, 5);
}

// The flag works as a one-shot request: while it is false nothing moves, and once applied the
// pending items are emptied and the flag is reset. With a null collection the request is not
// consumed.
TEST_F(CollectionUtilityTest, PendingChangesApplyOnlyWithTheFlag) {
    V target{1, 2};
    V pending{3};
    bool flag = false;
    game::ICollectionExtension::Add(target, &pending, flag);
    EXPECT_EQ(target, (V{1, 2}));
    flag = true;
    game::ICollectionExtension::Add(target, &pending, flag);
    EXPECT_EQ(target, (V{1, 2, 3}));
    EXPECT_TRUE(pending.empty());
    EXPECT_FALSE(flag);
    V gone{1};
    flag = true;
    game::ICollectionExtension::Remove(target, &gone, flag);
    EXPECT_EQ(target, (V{2, 3}));
    flag = true;
    game::ICollectionExtension::Add(target, static_cast<V*>(nullptr), flag);
    EXPECT_TRUE(flag) << "no pending collection leaves the flag";
}

TEST_F(CollectionUtilityTest, MathShortcuts) {
    using engine::Vector2;
    using engine::Vector3;
    // The product is taken per component, so y is 2 * 5 = 10. It is neither a dot nor a cross
    // product.
    auto m3 = game::MathEx::Mul(Vector3{1, 2, 3}, Vector3{4, 5, 6});
    EXPECT_EQ(m3.x, 4);
    EXPECT_EQ(m3.y, 10);
    EXPECT_EQ(m3.z, 18);
    auto m2 = game::MathEx::Mul(Vector2{2, 3}, Vector2{-1, 4});
    EXPECT_EQ(m2.x, -2);
    EXPECT_EQ(m2.y, 12);
    EXPECT_EQ(game::MathEx::To(Vector2{1, 2}, 7).z, 7);
    // For a Vector2 the second argument supplies the missing z, while for a Vector3 it replaces
    // the 3 that was there. For a color it replaces the alpha and leaves the other channels alone.
    EXPECT_EQ(game::MathEx::To(Vector3{1, 2, 3}, 7).z, 7);
    auto c = game::MathEx::To(engine::Color{0.1f, 0.2f, 0.3f, 1}, 0.5f);
    EXPECT_EQ(c.a, 0.5f);
    EXPECT_EQ(c.g, 0.2f);
}

}  // namespace
