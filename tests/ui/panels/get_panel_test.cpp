// The received-items panel from its real template: the fragment allocation and its shuffle on the seeded
// source, shop packs, fight rewards with nested chests, the scale-in on real time, the pool across hides,
// bad arguments; and the content check that the grid holds the largest pack or chest of our tables.
#include "ui/panels/get_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/roster/hero_data_manager.h"
#include "data/tables/config_mgr.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/resources/resources.h"
#include "engine/time/random.h"
#include "engine/ui/layout.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/table_files.h"
#include "tests/ui/ui_fixture.h"

namespace {

using game::ChestType;
using game::GetPanel;
using game::MsgType;
using testing_support::MessageLog;

// Heroes by quality in these tests: 2 -> {8}, 3 -> {9}, 4 -> {10, 11, 12}, 7 -> {1, 2}, 8 -> {3..7}; none
// of 6.
constexpr int kTwoHeroes = 7;
constexpr int kFiveHeroes = 8;
constexpr int kNoHeroes = 6;

// Ids in the store table. 90 to 92 are rows added by the fixture, 4 comes from the content, and
// 999 must have no row.
enum Store : int {
    kDiamondPack = 4,
    kThirtyOverTwo = 90,
    kTwoOverFive = 91,
    kOtherType = 92,
    kNoStore = 999
};
// Ids in the item table, which is separate from the store's, so 90 can appear in both. The
// qualities named here hold only with the fixture's changed hero rows.
enum Item : int {
    kGold = 1,
    kDiamond = 2,
    kQuality1Fragment = 3,   // hero 1 (quality 7 here)
    kQuality2Fragment = 10,  // hero 8
    kQuality4Fragment = 14,  // hero 12
    kSignChest = 23,         // diamond 50, fragment 5 x 15
    kNestedChest = 90,       // the sign chest and gold 500
};

// Runs the panel on a temporary copy of the content tables, changed so that the number of heroes
// per quality is known and small. The constructor writes the copy and restarts the runtime on it;
// the helpers below build the panel's two kinds of argument and read back its entries.
class GetPanelTest : public testing_support::UiTest {
protected:
    GetPanelTest() {
        testing_support::TableFiles files(tables_.path());
        for (const auto& entry :
             std::filesystem::directory_iterator(testing_support::ContentDir() / "tables")) {
            const std::string type = entry.path().stem().string();
            // The schema file is no table, so it is left out of the copy.
            if (entry.path().extension() != ".json" || type == "schema") continue;
            nlohmann::json rows = testing_support::ReadJsonFile(entry.path());
            if (type == "HeroConfig") {
                for (auto& row : rows) {
                    const int id = row["id"];
                    // Qualities 7 and 8 get exactly two and five heroes; heroes from 9 on keep the
                    // quality the content gives them.
                    if (id <= 2) row["quality"] = kTwoHeroes;
                    if (id >= 3 && id <= 7) row["quality"] = kFiveHeroes;
                    if (id == 8) row["quality"] = 2;
                }
            }
            if (type == "StoreConfig") {
                // The new packs start as copies of the first store row, so they share its type and
                // other columns. Each push_back stores a copy, and later changes to row do not
                // reach the rows already added.
                nlohmann::json row = rows[0];
                row["id"] = kThirtyOverTwo;
                row["quality"] = {kTwoHeroes};
                row["num"] = {30};
                rows.push_back(row);
                row["id"] = kTwoOverFive;
                row["quality"] = {kFiveHeroes};
                row["num"] = {2};
                rows.push_back(row);
                // Quality and number stay as in the pack before; only the type differs, which
                // makes the type the sole reason for an empty list.
                row["id"] = kOtherType;
                row["type"] = 3;
                rows.push_back(row);
            }
            if (type == "ItemConfig") {
                // Relies on the table being ordered by id from 1, so that id 23 stands at index
                // 22.
                nlohmann::json row = rows[kSignChest - 1];
                row["id"] = kNestedChest;
                // Flat pairs of item and count: one sign chest, then 500 gold.
                row["values"] = {kSignChest, 1, kGold, 500};
                rows.push_back(row);
            }
            files.Put(type, rows);
        }
        // The path must be set before the restart, and the singletons are reset after it so that
        // no table read earlier stays in use.
        options_.generated = tables_.path();
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        player().SetKvsSetting("adult.kvs");
        player().SetRole(game::Role::Adult);
    }

    GetPanel* Show(const std::any& arg) {
        return dynamic_cast<GetPanel*>(game::Panels::Show("GetPanel", 8, true, true, arg));
    }
    static std::any Fight(int id, int count) {
        // A fight reward is a list of plain ints: item, chest type, count.
        return std::vector<int>{id, static_cast<int>(ChestType::Fight), count};
    }
    // A shop pack is a list of std::any with the chest type kept as an enum, and it has no count,
    // since the store row gives the amounts.
    static std::any Shop(int id) { return std::vector<std::any>{id, ChestType::Shop}; }

    struct Entry {
        std::string icon;
        std::string count;
        bool effect;
        bool operator==(const Entry&) const = default;
        // Lets a failed comparison print readable entries, such as an icon path followed by " x50
        // effect".
        friend std::ostream& operator<<(std::ostream& os, const Entry& e) {
            return os << e.icon << " x" << e.count << (e.effect ? " effect" : "");
        }
    };
    static std::vector<Entry> Entries(const GetPanel& p) {
        std::vector<Entry> out;
        for (const auto& h : p.recycle_list) {
            const engine::GameObject* e = h.get();
            // A handle whose object is gone is skipped, so the result lists only living entries.
            if (!e) continue;
            const auto* icon = e->transform()->Find("icon")->gameObject()->GetComponent<engine::Image>();
            const engine::Sprite* s = icon->sprite.get();
            out.push_back({s ? s->path() : "",
                           e->transform()->Find("num")->gameObject()->GetComponent<engine::Text>()->text,
                           e->transform()->Find("effect")->gameObject()->activeSelf()});
        }
        return out;
    }
    static std::string IconOf(int item) { return game::GameDataHelp::Instance().GetItemConfig(item)->icon; }
    static bool CloseShows(const GetPanel& p) { return p.close_btn->activeSelf(); }
    static int Quality(int hero) { return game::GameDataHelp::Instance().GetHeroConfig(hero)->quality; }

private:
    // As a member it exists before the constructor's body runs and keeps the path valid for the
    // whole test.
    testing_support::TempDir tables_{"minecastle-get-tables"};
};

// ---- allocation ----------------------------------------------------------------------------------------

TEST_F(GetPanelTest, TheAllocationDrawsDistinctHeroesOfTheQualityEachWithOneOrMore) {
    // The reward itself does not matter; it only provides a live panel whose allocation can be
    // called directly.
    GetPanel* p = Show(Fight(kGold, 1));
    ASSERT_NE(p, nullptr);
    struct Row {
        int quality;
        int candidates;
        int fragments;
    };
    const Row rows[] = {{kTwoHeroes, 2, 30},
                        {kTwoHeroes, 2, 1},
                        {kFiveHeroes, 5, 2},
                        {kFiveHeroes, 5, 7},
                        {kFiveHeroes, 5, 30},
                        {2, 1, 4},
                        {4, 3, 9}};
    bool sawFiveOfTwo = false;
    for (const Row& row : rows) {
        // Forty seeds for each row cover different numbers of drawn heroes, which a single seed
        // would not.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << "quality " << row.quality << ", n " << row.fragments << ", seed " << seed);
            engine::Random::InitState(seed);
            std::vector<std::pair<int, int>> out;
            p->RandomAllocation(row.quality, row.fragments, out);
            const int k = static_cast<int>(out.size());
            EXPECT_GE(k, 1);
            // A draw never names more heroes than the quality has, nor more than five.
            EXPECT_LE(k, std::min(row.candidates, 5));
            std::set<int> heroes;
            int total = 0;
            for (const auto& [hero, count] : out) {
                heroes.insert(hero);
                EXPECT_EQ(Quality(hero), row.quality);
                EXPECT_GE(count, 1);
                total += count;
            }
            EXPECT_EQ(static_cast<int>(heroes.size()), k) << "distinct heroes";
            // Each drawn hero gets at least one fragment, so the total can exceed the request: 2
            // fragments over 5 heroes give 5, while 30 over 2 stay 30.
            EXPECT_EQ(total, std::max(row.fragments, k));
            if (row.candidates == 2 && row.fragments == 30) {
                EXPECT_EQ(total, 30);
            }
            if (row.candidates == 5 && row.fragments == 2 && k == 5) {
                sawFiveOfTwo = true;
                for (const auto& pair : out)
                    EXPECT_EQ(pair.second, 1) << "two fragments over five heroes give five, one each";
            }
        }
    }
    // Guards the special case above, which would otherwise pass without ever having been reached.
    EXPECT_TRUE(sawFiveOfTwo) << "some seed drew k0 = 5";
    std::vector<std::pair<int, int>> none;
    p->RandomAllocation(kNoHeroes, 10, none);
    EXPECT_TRUE(none.empty()) << "a quality without heroes gives nothing";
}

TEST_F(GetPanelTest, TheSameSeedGivesTheSamePackAndTheRosterGetsWhatIsShown) {
    auto pack = [&](uint32_t seed) {
        // Seeded before the show, because the panel draws its allocation while it is being shown.
        engine::Random::InitState(seed);
        GetPanel* p = Show(Shop(kThirtyOverTwo));
        EXPECT_NE(p, nullptr);
        // Copies the list before the panel is hidden, so the result does not depend on what hiding
        // does to it.
        auto shown = p ? p->getInfo : std::vector<std::pair<int, int>>{};
        if (p) p->Hide();
        return shown;
    };
    // Heroes 1 and 2, at indexes 0 and 1, are the only ones of this pack's quality, so their sum
    // catches each fragment it can give.
    const int before = game::HeroDataManager::Instance().LoadHeroList()[0].unlock_debris +
                       game::HeroDataManager::Instance().LoadHeroList()[1].unlock_debris;
    const auto first = pack(3);
    EXPECT_EQ(first, pack(3));
    int total = 0;
    for (const auto& pair : first)
        total += pair.second;
    EXPECT_EQ(total, 30);
    const int after = game::HeroDataManager::Instance().LoadHeroList()[0].unlock_debris +
                      game::HeroDataManager::Instance().LoadHeroList()[1].unlock_debris;
    // The pack was shown twice above, and each show credits the roster: 2 x 30 = 60.
    EXPECT_EQ(after - before, 60) << "two packs of 30 on the roster";
}

// ---- what a show lists -----------------------------------------------------------------------------------

TEST_F(GetPanelTest, ShopPacksAndFightRewardsListTheirEntries) {
    {
        // Starts listening before the show, since the diamonds are paid and announced during it.
        MessageLog diamonds({MsgType::DiamondChange});
        const int d0 = player().GetDiamond();
        GetPanel* p = Show(Shop(kDiamondPack));
        ASSERT_NE(p, nullptr);
        const auto* row = Vessmark::ConfigMgr::Instance().GetConfig<game::StoreConfig>(kDiamondPack);
        EXPECT_EQ(Entries(*p), (std::vector<Entry>{{row->icon, "66", false}}));
        EXPECT_EQ(player().GetDiamond() - d0, 66);
        EXPECT_EQ(diamonds.Count(MsgType::DiamondChange), 1);
        p->Hide();
    }
    {
        // The chest inside shows its contents, not itself; a fight reward pays nothing here.
        const int d0 = player().GetDiamond();
        GetPanel* p = Show(Fight(kNestedChest, 1));
        // The entries keep the order of the chest's pairs, with the inner chest opened in place.
        // Item 5 belongs to hero 3, whose quality is 8 here, so it has the effect.
        EXPECT_EQ(Entries(*p), (std::vector<Entry>{{IconOf(kDiamond), "50", false},
                                                   {IconOf(5), "15", true},
                                                   {IconOf(kGold), "500", false}}));
        EXPECT_EQ(player().GetDiamond(), d0);
        p->Hide();
    }
    struct Case {
        int item;
        bool effect;
    };
    // Hero 8 has quality 2 and stays just outside the effect, hero 12 with quality 4 has it, and
    // gold has none.
    for (const Case c : {Case{kQuality2Fragment, false}, Case{kQuality4Fragment, true}, Case{kGold, false}}) {
        SCOPED_TRACE(c.item);
        GetPanel* p = Show(Fight(c.item, 3));
        EXPECT_EQ(Entries(*p), (std::vector<Entry>{{IconOf(c.item), "3", c.effect}}))
            << "effect above quality 2";
        p->Hide();
    }
    GetPanel* p = Show(Shop(kOtherType));
    EXPECT_TRUE(Entries(*p).empty()) << "a store type without a rule shows nothing";
    EXPECT_TRUE(CloseShows(*p));
    // An unknown store type is not an error, unlike the arguments in the next test; this count
    // covers all the shows above.
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(GetPanelTest, BadArgumentsLogOnceAndShowOnlyTheCloseButton) {
    // In order: no value, a value that is no list, a list too short, a string in place of the
    // type, an unknown type 5, a missing store row, a missing item, and a list of two ints without
    // a count.
    const std::any cases[] = {std::any(),
                              std::any(7),
                              std::any(std::vector<int>{kGold}),
                              std::any(std::vector<std::any>{kGold, std::string("Fight"), 1}),
                              std::any(std::vector<int>{kGold, 5, 1}),
                              Shop(kNoStore),
                              Fight(4242, 1),
                              std::any(std::vector<int>{kGold, 1})};
    for (const std::any& arg : cases) {
        // Cleared for each case, so the count below belongs to one show alone.
        log().Clear();
        GetPanel* p = Show(arg);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Entries(*p).empty());
        EXPECT_TRUE(CloseShows(*p));
        EXPECT_EQ(log().Count(engine::LogType::Error), 1);
        p->Hide();
    }
}

// ---- the scale-in and the pool ---------------------------------------------------------------------------

TEST_F(GetPanelTest, EntriesScaleInOnRealTimeAndTheCloseButtonFollowsTheLast) {
    // At time scale 0 the game stands still, and the entries must still grow at the same pace.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        runtime().SetTimeScale(scale);
        GetPanel* p = Show(Fight(kNestedChest, 1));
        ASSERT_EQ(p->recycle_list.size(), 3u);
        EXPECT_FALSE(CloseShows(*p));
        EXPECT_EQ(p->recycle_list[0]->transform()->localScale().x, 0);
        // Three entries in 0.6 s make 0.2 s each, one after another. At 0.55 s the first is full
        // and the third still growing; the next 0.1 s passes the end at 0.6.
        StepSeconds(0.55, 1.0 / 60.0);
        EXPECT_FALSE(CloseShows(*p)) << "3 entries take 0.6 s";
        EXPECT_FLOAT_EQ(p->recycle_list[0]->transform()->localScale().x, 1);
        StepSeconds(0.1, 1.0 / 60.0);
        EXPECT_TRUE(CloseShows(*p));
        for (const auto& h : p->recycle_list)
            EXPECT_FLOAT_EQ(h->transform()->localScale().x, 1);
        p->OnClose();
        EXPECT_FALSE(p->gameObject()->activeSelf());
        EXPECT_TRUE(p->recycle_list.empty());
    }
    runtime().SetTimeScale(1);
}

TEST_F(GetPanelTest, AHideByThePanelManagerHandsTheEntriesBackSoTheNextShowListsOnlyItsOwn) {
    GetPanel* p = Show(Fight(kNestedChest, 1));
    ASSERT_EQ(p->recycle_list.size(), 3u);
    // Stops in the middle of the sequence, while the second entry is growing, so the hide also has
    // to cope with an unfinished scale-in.
    StepSeconds(0.3, 1.0 / 60.0);
    Vessmark::UIManager::Instance()->HideAllExcept({"HUDPanel"});
    EXPECT_FALSE(p->gameObject()->activeSelf());
    // The panel manager's hide must return the entries just as OnClose does.
    EXPECT_EQ(p->pool.UsedCount(), 0u);
    p = Show(Fight(kGold, 7));
    EXPECT_EQ(Entries(*p), (std::vector<Entry>{{IconOf(kGold), "7", false}}));
    EXPECT_EQ(p->pool.UsedCount(), 1u);
    // The entries of the earlier show are switched off in the pool, not left in the grid.
    int shown = 0;
    // The template entry is a child of the same grid as the pooled ones, so a count of 1 also
    // proves that the template is switched off.
    engine::Transform* grid = p->item->transform()->parent();
    for (int i = 0; i < grid->childCount(); ++i)
        shown += grid->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// ---- content ---------------------------------------------------------------------------------------------

// Entries a fight reward of `item` lists (chests expanded).
int FightEntries(int item) {
    const game::ItemConfig* row = game::GameDataHelp::Instance().GetItemConfig(item);
    if (!row) return 0;
    // An item that is no chest fills one cell whatever its count: 15 fragments are a single entry.
    if (row->type != game::ItemType::Chest) return 1;
    int n = 0;
    // Walks the pairs of item and count and ignores the counts. The nested chest of the tests
    // above gives 2 + 1 = 3. Adding 1 to i, not subtracting from the size, keeps the condition
    // right for an empty list.
    for (size_t i = 0; i + 1 < row->values.size(); i += 2)
        n += FightEntries(row->values[i]);
    return n;
}

// Derives from UiTest directly, so it reads the content tables without the changes made above.
class GetPanelContentTest : public testing_support::UiTest {};

TEST_F(GetPanelContentTest, TheGridHoldsTheLargestPackOrChestOfOurTables) {
    const game::GameDataHelp& data = game::GameDataHelp::Instance();
    std::map<int, int> heroesOf;
    for (const auto& hero : data.GetHeroConfigs())
        ++heroesOf[hero->quality];
    int largest = 0;
    for (const game::StoreConfig* row : Vessmark::ConfigMgr::Instance().GetAllConfig<game::StoreConfig>()) {
        // A pack of type 1 is a single entry. Type 2 lists heroes for each of its numbers, at most
        // five and no more than the quality has: three heroes give 3, nine give 5. Other types
        // list nothing.
        int n = row->type == 1 ? 1 : 0;
        if (row->type == 2) {
            for (size_t i = 0; i < row->num.size(); ++i)
                n += std::min(5, heroesOf[i < row->quality.size() ? row->quality[i] : 0]);
        }
        largest = std::max(largest, n);
    }
    for (const auto& item : data.GetItemConfigs())
        largest = std::max(largest, FightEntries(item->id));
    // Fails if the tables yielded no pack or chest with several entries, as the size check would
    // then mean little.
    ASSERT_GT(largest, 1);

    GetPanel* p = dynamic_cast<GetPanel*>(game::Panels::Create("GetPanel", 8));
    ASSERT_NE(p, nullptr);
    engine::Transform* area = p->item->transform()->parent();
    const auto* grid = area->gameObject()->GetComponent<engine::GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    // Only under this constraint does constraintCount stand for the number of columns.
    ASSERT_EQ(grid->constraint, engine::GridLayoutGroup::Constraint::FixedColumnCount);
    const auto* rect = dynamic_cast<const engine::RectTransform*>(area);
    ASSERT_NE(rect, nullptr);
    const engine::Vector2 size = rect->sizeDelta();
    const int columns = grid->constraintCount;
    // The last row needs no spacing after it, so one spacing is added to the height before
    // dividing. With cells of 100, spacing 10 and height 430, (430 + 10) / 110 gives 4 rows.
    const int rows =
        static_cast<int>(std::floor((size.y + grid->spacing.y) / (grid->cellSize.y + grid->spacing.y)));
    // The same sum for the width: four columns of 100 with spacing 10 need 4 x 110 - 10 = 430.
    EXPECT_LE(columns * (grid->cellSize.x + grid->spacing.x) - grid->spacing.x, size.x);
    EXPECT_GE(columns * rows, largest) << "the largest pack or chest lists " << largest << " entries";
}

}  // namespace
