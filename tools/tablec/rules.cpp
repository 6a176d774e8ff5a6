// The rules the game relies on across tables and scene data. Each names the table, row and column that
// break it. The sources have passed the structure checks, so columns exist with their kinds; the scene
// files are read defensively.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <regex>
#include <set>

#include "tools/tablec/validator.h"

namespace tablec {

namespace {

// Checks the game's tables against rules that the structure checks cannot express, and gathers
// each breach as a fault instead of stopping at the first. CheckRules makes sure the tables it
// names are present, then builds a Rules object and calls Run, which goes through the checks in a
// fixed order. Two results travel between checks: Heroes hands the hero qualities to the shop
// check, and Scene hands the formation grids to Stages. Rows are looked up through maps of
// pointers into the caller's data set, so that data must stay alive and unchanged during a run.
// While Scene reads the scene JSON, a Json exception becomes a fault; the table checks rely on the
// structure checks instead.
constexpr double kIntMax = std::numeric_limits<int32_t>::max();
// Stages a long run can reach; the last stage row repeats past the table with the stage still rising.
constexpr double kStageReach = 100000;
// Seconds an all-shafts tier buff must last: longer than any run.
constexpr double kTierBuffLife = 1e8;

using RowRef = const Json*;

// Throws a Json exception when the column is absent, so a new rule may only name columns that the
// structure checks guarantee, or must run inside the try blocks of Scene.
int I(const Json& r, const char* c) {
    return r.at(c).get<int>();
}
double N(const Json& r, const char* c) {
    return r.at(c).get<double>();
}
// Returns a reference into the row, not a copy, so it must not outlive the data set.
const std::string& S(const Json& r, const char* c) {
    return r.at(c).get_ref<const std::string&>();
}
// Builds a new vector on each call; loops that need the array more than once keep the result in a
// local.
std::vector<int> IA(const Json& r, const char* c) {
    return r.at(c).get<std::vector<int>>();
}
size_t Len(const Json& r, const char* c) {
    return r.at(c).size();
}
// A row without sub_id counts as group 0. The contains test has to come first, because operator[]
// on a const Json must not be given a missing key.
int SubId(const Json& r) {
    return r.contains("sub_id") ? r["sub_id"].get<int>() : 0;
}
// Compares neighbours only, so an empty or one-element list passes. With strict set, equal
// neighbours fail too: 10, 10, 20 passes as plain ascending but not as strict.
bool Ascending(const std::vector<int>& v, bool strict) {
    for (size_t i = 1; i < v.size(); ++i) {
        if (strict ? v[i] <= v[i - 1] : v[i] < v[i - 1]) return false;
    }
    return true;
}

// Holds the state of one run: references to the schema and the data, and the growing fault list.
// The checks report through F and otherwise leave the object alone, so a rule can be added without
// touching the others.
class Rules {
public:
    Rules(const Schema& schema, const DataSet& data) : schema_(schema), data_(data) {}

    // The order matters in two places: Heroes must come before ShopSignTalkTasks, which needs its
    // qualities, and Scene before Stages, which needs its grids. The rest of the order only
    // decides how the faults are sorted.
    std::vector<Fault> Run() {
        Groups();
        Castle();
        std::set<int> qualities = Heroes();
        Items();
        Buffs();
        std::vector<Json> grids = Scene();
        Stages(grids);
        Monsters();
        Mine();
        Player();
        ShopSignTalkTasks(qualities);
        // Moves the list out, so the object serves a single run.
        return std::move(faults_);
    }

private:
    // Names the row by its id column, so it suits table rows only. Scene entries go through the
    // text overloads with a place or component name.
    void F(const std::string& table, const Json& row, const std::string& column, std::string message) {
        faults_.push_back({table, std::to_string(I(row, "id")), column, std::move(message)});
    }
    void F(const std::string& table, const std::string& row, const std::string& column, std::string message) {
        faults_.push_back({table, row, column, std::move(message)});
    }
    // A row named by text ("-" for the whole table); keeps literals away from the Json overload.
    void F(const std::string& table, const char* row, const std::string& column, std::string message) {
        // The explicit std::string picks the overload above. Passing row on as it is would choose
        // this same overload again and recurse without end.
        F(table, std::string(row), column, std::move(message));
    }

    // Throws for a table the data set lacks, which is why CheckRules tests the names used below
    // before a Rules object exists.
    const Json& Rows(const std::string& table) const { return data_.tables.at(table); }
    // Maps id to a pointer into the data set, without copying rows. If an id occurs twice, emplace
    // keeps the first row.
    std::map<int, RowRef> ById(const std::string& table) const {
        std::map<int, RowRef> out;
        for (const Json& r : Rows(table))
            out.emplace(I(r, "id"), &r);
        return out;
    }
    // Returns the rows whose sub_id equals key, in table order. Callers depend on that order:
    // Heroes reads star limits in it and Mine takes the place in the group as the level. An
    // unknown key gives an empty list, not an error.
    std::vector<RowRef> GroupRows(const std::string& table, int key) const {
        std::vector<RowRef> out;
        for (const Json& r : Rows(table)) {
            if (SubId(r) == key) out.push_back(&r);
        }
        return out;
    }
    // Gives nullptr for an unknown id, so callers test the result before they read a column
    // through it.
    static RowRef Find(const std::map<int, RowRef>& rows, int id) {
        auto it = rows.find(id);
        return it == rows.end() ? nullptr : it->second;
    }

    // Every group key matches a row of its target, and every row of a root group is reachable from it.
    void Groups() {
        for (const TableSchema& t : schema_.tables) {
            for (const ColumnSchema& c : t.columns) {
                // An empty group name marks an ordinary column; otherwise it names the table whose
                // sub_id the cell selects.
                if (c.group.empty()) continue;
                for (const Json& r : Rows(t.type)) {
                    const int key = I(r, c.name.c_str());
                    // With target rows of sub_id 1, 1 and 2, a key of 2 passes and a key of 3 is
                    // reported. A target table without sub_id is one group 0, so only the key 0
                    // matches it.
                    if (GroupRows(c.group, key).empty())
                        F(t.type, r, c.name, fmt::format("group key {} matches no {} row", key, c.group));
                }
            }
        }
        const TableSchema* root = schema_.Find("GameConfig");
        // The root is the first GameConfig row, so an empty table ends the check here, before
        // index 0 is read.
        if (!root || Rows("GameConfig").empty()) return;
        const Json& rootRow = Rows("GameConfig")[0];
        for (const ColumnSchema& c : root->columns) {
            if (c.group.empty()) continue;
            const int key = I(rootRow, c.name.c_str());
            for (const Json& r : Rows(c.group)) {
                // The reverse of the first pass: there a key needs rows, here a row needs the key.
                // If the root selects group 1, a row with sub_id 2 in that table could not be
                // reached from the root and is reported.
                if (SubId(r) != key)
                    F(c.group, r, "sub_id", fmt::format("not in GameConfig group {} ({})", key, c.name));
            }
        }
    }

    void Castle() {
        const Json& castle = Rows("BattlefieldCfg");
        if (castle.empty()) F("BattlefieldCfg", "-", "-", "needs at least one castle level");
        std::vector<std::string> seen;
        for (const Json& r : castle) {
            if (I(r, "lv") != I(r, "id")) F("BattlefieldCfg", r, "lv", "must equal the level (its id)");
            if (I(r, "hp") <= 0) F("BattlefieldCfg", r, "hp", "must be above 0");
            const std::string& res = S(r, "res");
            // seen.back() is the res of the row before. For res values a, a, b, a the fourth row
            // differs from b yet is already in the list, so tier a is split and the row is
            // reported; a, a, b, b passes.
            if (!seen.empty() && res != seen.back() && std::find(seen.begin(), seen.end(), res) != seen.end())
                F("BattlefieldCfg", r, "res", "tier split: levels with equal res must be consecutive");
            seen.push_back(res);
            for (const char* c : {"res", "die", "icon", "zsIcon", "bgIcon"}) {
                if (S(r, c).empty()) F("BattlefieldCfg", r, c, "resource missing");
            }
        }
        // Compares the last two rows. A single-level castle is let through, and the size test also
        // keeps size() - 2 from wrapping around.
        if (castle.size() >= 2 && S(castle[castle.size() - 1], "res") != S(castle[castle.size() - 2], "res"))
            F("BattlefieldCfg", castle.back(), "res",
              "the last tier needs two levels or more (the tier bar divides by its span)");
        // Starts at 1 so that each row has one before it; equal hit points on neighbouring levels
        // are allowed.
        for (size_t i = 1; i < castle.size(); ++i) {
            if (I(castle[i], "hp") < I(castle[i - 1], "hp"))
                F("BattlefieldCfg", castle[i], "hp", "falls below the level before");
        }
        const Json& slots = Rows("BattleFiledPosCfg");
        if (slots.size() > 6) F("BattleFiledPosCfg", "-", "-", "at most 6 slots (the hero use list has six)");
        if (!slots.empty() && I(slots[0], "unlockLV") != 1)
            F("BattleFiledPosCfg", slots[0], "unlockLV", "the first slot must open at castle level 1");
        for (size_t i = 0; i < slots.size(); ++i) {
            const Json& r = slots[i];
            if (I(r, "type") != 1 && I(r, "type") != 2)
                F("BattleFiledPosCfg", r, "type", "must be a HeroType, 1 or 2");
            // The row count stands for the highest castle level, which fits ids that run 1, 2, 3
            // without a gap.
            if (I(r, "unlockLV") > static_cast<int>(castle.size()))
                F("BattleFiledPosCfg", r, "unlockLV", "past the last castle level");
            // The i > 0 test must stay first, since slots[i - 1] does not exist for the first
            // slot. Equal levels pass, so two slots may open together.
            if (i > 0 && I(r, "unlockLV") < I(slots[i - 1], "unlockLV"))
                F("BattleFiledPosCfg", r, "unlockLV", "lower than the slot before (never counted)");
        }
    }

    // Checks each hero together with its star and growth groups and returns the set of qualities
    // the heroes have, for the shop check. Star and growth rows are reached through the hero, so a
    // group shared by two heroes is checked, and its faults reported, once per hero.
    std::set<int> Heroes() {
        const auto items = ById("ItemConfig");
        const auto skills = ById("SkillConfig");
        // Hero ids that some type 5 item carries as its value. Collected once up front, so the
        // hero loop needs no scan of the items for each hero.
        std::set<int> debris;
        for (const Json& r : Rows("ItemConfig")) {
            if (I(r, "type") == 5) debris.insert(I(r, "value"));
        }
        std::set<int> qualities;
        for (const Json& h : Rows("HeroConfig")) {
            const int hid = I(h, "id");
            qualities.insert(I(h, "quality"));
            if (I(h, "type") != 1 && I(h, "type") != 2)
                F("HeroConfig", h, "type", "must be a HeroType, 1 or 2");
            if (I(h, "baseStar") < 1 || I(h, "baseStar") > 5) F("HeroConfig", h, "baseStar", "must be 1..5");
            if (I(h, "quality") < 1 || I(h, "quality") > 4)
                F("HeroConfig", h, "quality", "must be 1..4 (the quality frames)");
            for (const char* c : {"res", "uiRes", "icon"}) {
                if (Len(h, c) != 5)
                    F("HeroConfig", h, c, fmt::format("needs 5 entries, one per star; has {}", Len(h, c)));
            }
            if (Len(h, "battle_icon") == 0) F("HeroConfig", h, "battle_icon", "needs an entry");
            if (I(h, "itemNum") <= 0) F("HeroConfig", h, "itemNum", "must be above 0");
            if (!debris.count(hid))
                F("HeroConfig", h, "id", "no HeroDebris item (type 5) has this hero as its value");
            if (!Find(items, I(h, "itemID")))
                F("HeroConfig", h, "itemID", fmt::format("item {} does not exist", I(h, "itemID")));
            const auto stars = GroupRows("StarConfig", I(h, "starConfig"));
            const auto growth = GroupRows("GrowthConfig", I(h, "growthConfig"));
            if (stars.size() != 5)
                F("HeroConfig", h, "starConfig", fmt::format("needs 5 star rows, has {}", stars.size()));
            std::vector<int> limits;
            for (RowRef s : stars) {
                if (I(*s, "itemNum") <= 0)
                    F("StarConfig", *s, "itemNum", "must be above 0 (a progress bar divides by it)");
                // Kept in table order, because the test below is about that order and not only
                // about the values.
                limits.push_back(I(*s, "levelLimit"));
            }
            if (!Ascending(limits, false)) F("HeroConfig", h, "starConfig", "star level limits must ascend");
            if (!limits.empty()) {
                // Takes the largest limit instead of the last, so the growth test still holds when
                // the limits are out of order. With limits 10, 20, 30, 40, 50 the hero needs at
                // least 50 growth rows; 49 is a fault.
                const int top = *std::max_element(limits.begin(), limits.end());
                if (static_cast<int>(growth.size()) < top)
                    F("HeroConfig", h, "growthConfig",
                      fmt::format("{} level rows, the star limit needs {}", growth.size(), top));
            }
            double topFactor = 0;
            for (RowRef g : growth) {
                if (!Find(skills, I(*g, "skillID")))
                    F("GrowthConfig", *g, "skillID",
                      fmt::format("skill {} does not exist", I(*g, "skillID")));
                // Narrowed to float and widened again, so the test sees the value as a float holds
                // it. A positive entry too small for float, such as 1e-50, turns into 0 here and
                // is reported.
                const double factor = static_cast<float>(N(*g, "factor"));
                if (factor <= 0) F("GrowthConfig", *g, "factor", "must be above 0");
                // A quarter step is exact in float, so the figures the game computes are the ones the table
                // shows.
                if (N(*g, "factor") * 4 != std::trunc(N(*g, "factor") * 4))
                    F("GrowthConfig", *g, "factor", "not a quarter step (inexact in float)");
                // The largest factor of the group, wherever it stands, so the int32 tests below
                // cover the worst level. With no growth rows it stays 0.
                topFactor = std::max(topFactor, factor);
            }
            // The top level at five stars must stay within int32.
            if (4 * 50 + topFactor * I(h, "baseAttack") > kIntMax)
                F("HeroConfig", h, "baseAttack", "top-level attack past int32");
            if (4 * 100 + topFactor * I(h, "baseHp") > kIntMax)
                F("HeroConfig", h, "baseHp", "top-level hit points past int32");
        }
        return qualities;
    }

    // Walks depth first through chests inside chests. path holds the chain from the starting chest
    // down to id, so meeting an id already on it means a loop: if chest 10 holds 11 and 11 holds
    // 10, the path is 10, 11 when 10 comes up again. A missing item or one that is not a chest
    // ends its branch.
    bool ChestCycle(const std::map<int, RowRef>& items, int id, std::vector<int>& path) const {
        if (std::find(path.begin(), path.end(), id) != path.end()) return true;
        RowRef r = Find(items, id);
        if (!r || I(*r, "type") != 6) return false;
        path.push_back(id);
        const auto v = IA(*r, "values");
        // Steps over (item id, count) pairs and follows the ids only. Writing the bound as i + 1 <
        // size leaves out an unpaired last entry and also works for an empty list, where size - 1
        // would wrap around.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (ChestCycle(items, v[i], path)) return true;
        }
        // Takes the chest off the chain once its branch is done. Without this, two chests that
        // both hold the same third chest would look like a loop.
        path.pop_back();
        return false;
    }

    // What value and values mean depends on the item type: a buff id for type 2, a hero id for
    // type 5, a list of pairs for type 6. The lookups therefore run only for the matching type.
    void Items() {
        const auto items = ById("ItemConfig");
        const auto buffs = ById("BuffConfig");
        const auto heroes = ById("HeroConfig");
        for (const Json& r : Rows("ItemConfig")) {
            const int type = I(r, "type");
            if (type < 1 || type > 6) F("ItemConfig", r, "type", "must be an ItemType, 1..6");
            if (S(r, "icon").empty()) F("ItemConfig", r, "icon", "sprite missing");
            if (type == 2 && !Find(buffs, I(r, "value")))
                F("ItemConfig", r, "value",
                  fmt::format("a Buff item's value must be a BuffConfig id; {} is not", I(r, "value")));
            if (type == 5 && !Find(heroes, I(r, "value")))
                F("ItemConfig", r, "value",
                  fmt::format("a HeroDebris item's value must be a hero id; {} is not", I(r, "value")));
            if (type != 6) continue;
            const auto v = IA(r, "values");
            // An empty or odd list is reported as a whole; the complete pairs in it are still
            // checked one by one below.
            if (v.empty() || v.size() % 2)
                F("ItemConfig", r, "values", "a chest needs (item id, count) pairs");
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                if (!Find(items, v[i]))
                    F("ItemConfig", r, "values", fmt::format("item {} does not exist", v[i]));
                if (v[i + 1] <= 0)
                    F("ItemConfig", r, "values", fmt::format("count of item {} must be above 0", v[i]));
            }
            // A fresh path for each chest, because ChestCycle leaves it filled when it finds a
            // loop.
            std::vector<int> path;
            if (ChestCycle(items, I(r, "id"), path))
                F("ItemConfig", r, "values", "the chest contains itself");
        }
    }

    // Looks at each buff row by itself. Rules that depend on where a buff is used stand with the
    // user: all-shafts tiers in Links, the mine turbo in Mine.
    void Buffs() {
        for (const Json& r : Rows("BuffConfig")) {
            if (I(r, "type") < 1 || I(r, "type") > 7) F("BuffConfig", r, "type", "must be a buff kind, 1..7");
            // A held buff with both would be marked dead and still absorb the next one of its group, which
            // then never shows.
            if (I(r, "isOnlyOne") == 1 && I(r, "isMix") == 1)
                F("BuffConfig", r, "isMix", "a buff cannot be isOnlyOne and isMix together");
        }
    }

    // Formation grids and the scene values that name table ids; returns the grids (empty without scene data).
    std::vector<Json> Scene() {
        std::vector<Json> grids;
        // A null scene means there is nothing to check. The grids then stay empty, and Stages
        // tests for the same null before it looks at formations.
        if (!data_.scene.is_null()) {
            try {
                const Json& goc = data_.scene.at("GameOtherConfig");
                grids = goc.at("formation").get<std::vector<Json>>();
                for (size_t n = 0; n < grids.size(); ++n) {
                    const Json& g = grids[n];
                    const std::string place = std::to_string(n + 1);
                    // Stages picks a grid by position, as grids[f - 1], so id and place have to
                    // agree: the grid with id 3 must be the third.
                    if (I(g, "id") != static_cast<int>(n + 1))
                        F("GameOtherConfig", place, "formation",
                          fmt::format("grid id must be its place ({})", n + 1));
                    const auto pos = IA(g, "pos");
                    // A set drops repeats, so a smaller size means a cell is used twice: 0, 1, 1
                    // gives a set of 2 for 3 places.
                    if (std::set<int>(pos.begin(), pos.end()).size() != pos.size())
                        F("GameOtherConfig", place, "formation", "two places share a cell");
                    const int cells = I(g, "row") * I(g, "col");
                    // Cells are numbered from 0, so 3 rows by 4 columns allow 0 to 11. The column
                    // test is separate because two negative sides multiply to a positive count: -2
                    // by -3 would otherwise pass as 6 cells.
                    if (I(g, "col") <= 0 ||
                        std::any_of(pos.begin(), pos.end(), [&](int p) { return p < 0 || p >= cells; }))
                        F("GameOtherConfig", place, "formation", "a cell outside the grid");
                }
                int daily = 0;
                // Adds the comparison itself, 1 for a daily row and 0 for another.
                for (const Json& r : Rows("TaskConfig"))
                    daily += I(r, "type") == 1;
                if (I(goc, "show_daily") > daily)
                    F("GameOtherConfig", "-", "show_daily",
                      fmt::format("{} daily tasks shown, {} daily rows", I(goc, "show_daily"), daily));
                Adverts(data_.scene.at("AD"));
            } catch (const Json::exception& e) {
                F("GameOtherConfig", "-", "-", fmt::format("malformed scene data: {}", e.what()));
            }
        }
        // Has a try of its own, so malformed scene data above does not keep the links from being
        // checked.
        if (!data_.links.is_null()) {
            try {
                Links(data_.links);
            } catch (const Json::exception& e) {
                F("SceneLinks", "-", "-", fmt::format("malformed scene data: {}", e.what()));
            }
        }
        return grids;
    }

    // Ties the two advert lists together: a key loaded at start must have an entry in idsMap. It
    // has no catch of its own and relies on the one in Scene.
    void Adverts(const Json& ads) {
        const Json& ids = ads.at("idsMap");
        for (const Json& entry : ads.at("autoLoad")) {
            const std::string key = entry.at("id").get<std::string>();
            if (!ids.contains(key))
                F("GameOtherConfig", "AD", "autoLoad", fmt::format("key {} has no placement id", key));
        }
        // Static, so the pattern is compiled once.
        static const std::regex digits("[0-9]{13}");
        for (auto it = ids.begin(); it != ids.end(); ++it) {
            // regex_match covers the whole string, so 12 or 14 digits both fail. An id stored as a
            // JSON number makes get throw, and Scene reports that as malformed data.
            if (!std::regex_match(it.value().get<std::string>(), digits))
                F("GameOtherConfig", "AD", "idsMap",
                  fmt::format("{}: placement ids are 13 digits", it.key()));
        }
    }

    // Checks the table ids that scene components name. Reads with at and get throughout, so an
    // absent component or field throws, Scene turns it into a fault, and the components after it
    // are not reached.
    void Links(const Json& links) {
        const auto items = ById("ItemConfig");
        const auto skills = ById("SkillConfig");
        const auto buffs = ById("BuffConfig");
        // Also false for an id that does not exist. It need not follow the item's value, since
        // Items already checks that a type 2 item names a buff.
        auto isBuffItem = [&](int id) {
            RowRef r = Find(items, id);
            return r && I(*r, "type") == 2;
        };
        const int swipe = links.at("SkillHandle").at("skillID").get<int>();
        if (!Find(skills, swipe))
            F("SceneLinks", "SkillHandle", "skillID", fmt::format("skill {} does not exist", swipe));
        for (const Json& slot : links.at("ActiveSkillHandle").at("items")) {
            const int id = slot.at("id").get<int>();
            if (!isBuffItem(id))
                F("SceneLinks", "ActiveSkillHandle", "items", fmt::format("item {} is not a Buff item", id));
        }
        // The items here are bare ids, unlike those of ActiveSkillHandle above, which are objects
        // with an id field.
        for (const char* key : {"TurntablePanel", "TurnBuffShow"}) {
            for (const Json& v : links.at(key).at("items")) {
                const int id = v.get<int>();
                if (!isBuffItem(id))
                    F("SceneLinks", key, "items", fmt::format("item {} is not a Buff item", id));
            }
        }
        for (const Json& info : links.at("UIBuffs").at("buffList")) {
            const int id = info.at("itemID").get<int>();
            RowRef item = Find(items, id);
            // Follows two steps, from the item to its value and from there to a skill; a break at
            // either step gives the same message.
            if (!item || !Find(skills, I(*item, "value")))
                F("SceneLinks", "UIBuffs", "buffList", fmt::format("item {} does not name a skill", id));
        }
        const int revive = links.at("ResurrectionPanel").at("buffID").get<int>();
        if (!Find(buffs, revive))
            F("SceneLinks", "ResurrectionPanel", "buffID", fmt::format("buff {} does not exist", revive));
        const Json& tiers = links.at("ProduceLineBuff").at("infos");
        if (tiers.empty()) F("SceneLinks", "ProduceLineBuff", "infos", "needs at least one tier");
        for (size_t i = 0; i < tiers.size(); ++i) {
            // Strictly ascending, so two tiers at the same level are reported as well.
            if (i > 0 && tiers[i].at("lv").get<int>() <= tiers[i - 1].at("lv").get<int>())
                F("SceneLinks", "ProduceLineBuff", "infos", "tier levels must ascend");
            const int id = tiers[i].at("buffID").get<int>();
            RowRef b = Find(buffs, id);
            if (!b || I(*b, "isOnlyOne") != 1)
                F("SceneLinks", "ProduceLineBuff", "infos",
                  fmt::format("buff {} must exist and be isOnlyOne (the bonus removes it)", id));
            // The missing buff has been reported just above; the tests below read its columns and
            // need a row.
            if (!b) continue;
            // The bonus takes the old tier off by id and names its buff for as long as the tier holds.
            if (I(*b, "isMix") != 0)
                F("BuffConfig", *b, "isMix",
                  "an all-shafts tier buff must not mix (its old tier could not be taken off)");
            if (N(*b, "duration") < kTierBuffLife)
                F("BuffConfig", *b, "duration",
                  fmt::format("an all-shafts tier buff must last at least {:g} s (it ends while the bonus "
                              "still names it)",
                              kTierBuffLife));
        }
    }

    // Checks stage rows, then the wave groups they use. A wave group number is a 1-based place in
    // MonsterCreateCfg, not an id lookup, so inserting or reordering rows there changes what each
    // stage spawns.
    void Stages(const std::vector<Json>& grids) {
        const Json& create = Rows("MonsterCreateCfg");
        const auto monsters = ById("MonsterCfg");
        const auto items = ById("ItemConfig");
        // False for an unknown monster, which is left to the pass over MonsterCreateCfg, where the
        // bad id stands.
        auto isBoss = [&](int id) {
            RowRef m = Find(monsters, id);
            return m && I(*m, "type") == 1;
        };
        for (const Json& r : Rows("CheckpointConfig")) {
            const auto groups = IA(r, "monsterGroup");
            if (groups.empty()) F("CheckpointConfig", r, "monsterGroup", "needs at least one wave group");
            if (Len(r, "groupInterval") != groups.size())
                F("CheckpointConfig", r, "groupInterval", "must be as long as monsterGroup");
            for (int g : groups) {
                // The range test guards the index g - 1 in the else branch.
                if (g < 1 || g > static_cast<int>(create.size())) {
                    F("CheckpointConfig", r, "monsterGroup", fmt::format("wave group {} does not exist", g));
                } else {
                    const auto ids = IA(create[static_cast<size_t>(g - 1)], "monsterIds");
                    if (std::any_of(ids.begin(), ids.end(), isBoss))
                        F("CheckpointConfig", r, "monsterGroup",
                          fmt::format("wave group {} holds a boss", g));
                }
            }
            const size_t drops = Len(r, "monsterDropID");
            // Entries at one index of the three arrays belong together, so a differing length
            // would leave a drop without its count or its weight.
            if (Len(r, "monsterDropNum") != drops || Len(r, "monsterDropProb") != drops)
                F("CheckpointConfig", r, "monsterDropNum", "the three drop arrays must have the same length");
            const int chance = I(r, "monsterDropProbability");
            if (chance < 0 || chance > 1000)
                F("CheckpointConfig", r, "monsterDropProbability", "must be 0..1000");
            const auto weights = IA(r, "monsterDropProb");
            // The int64_t start value sets the type of the sum; a plain 0 would add in int and
            // could overflow. A stage without drops needs no weights and is skipped.
            if (drops && std::accumulate(weights.begin(), weights.end(), int64_t{0}) <= 0)
                F("CheckpointConfig", r, "monsterDropProb", "weights must sum above 0");
            for (int id : IA(r, "monsterDropID")) {
                if (!Find(items, id))
                    F("CheckpointConfig", r, "monsterDropID", fmt::format("item {} does not exist", id));
            }
        }
        for (const Json& r : create) {
            const auto ids = IA(r, "monsterIds");
            const auto nums = IA(r, "monsterNums");
            if (ids.empty() || ids.size() != nums.size())
                F("MonsterCreateCfg", r, "monsterNums", "must be as long as monsterIds (at least one)");
            for (int m : ids) {
                if (!Find(monsters, m))
                    F("MonsterCreateCfg", r, "monsterIds", fmt::format("monster {} does not exist", m));
            }
            if (std::any_of(nums.begin(), nums.end(), [](int n) { return n <= 0; }))
                F("MonsterCreateCfg", r, "monsterNums", "counts must be above 0");
            // Without scene data the grids are unknown, and every formation id would be reported
            // as missing. Only the formation test may follow this line in the loop, as it skips
            // the rest.
            if (data_.scene.is_null()) continue;
            const int f = I(r, "formationID");
            const int64_t count = std::accumulate(nums.begin(), nums.end(), int64_t{0});
            if (f < 1 || f > static_cast<int>(grids.size())) {
                F("MonsterCreateCfg", r, "formationID", fmt::format("formation {} does not exist", f));
            } else if (const size_t places = grids[static_cast<size_t>(f - 1)].at("pos").size();
                       static_cast<int64_t>(places) < count) {
                F("MonsterCreateCfg", r, "formationID",
                  fmt::format("formation {} has {} places for {} monsters", f, places, count));
            }
        }
    }

    // Bounds monster hit points by how far a run can go, then checks that boss levels name real
    // bosses. The limits are computed in double, so the products themselves cannot wrap.
    void Monsters() {
        const auto skills = ById("SkillConfig");
        const auto monsters = ById("MonsterCfg");
        const auto items = ById("ItemConfig");
        // Squared in the hit point limit below, so adding boss rows tightens it for bosses already
        // in the table: going from 10 to 20 rows cuts the allowed baseHP to a quarter.
        const double bossLevels = static_cast<double>(Rows("ChallengeBossCfg").size());
        for (const Json& r : Rows("MonsterCfg")) {
            const int type = I(r, "type");
            if (type != 0 && type != 1) F("MonsterCfg", r, "type", "must be 0, or 1 for a boss");
            const auto skillIds = IA(r, "skillIDs");
            if (skillIds.empty()) F("MonsterCfg", r, "skillIDs", "needs a skill (the first gives the reach)");
            for (int s : skillIds) {
                if (!Find(skills, s))
                    F("MonsterCfg", r, "skillIDs", fmt::format("skill {} does not exist", s));
            }
            if (type == 0) {
                // 100000 stages times 3 leaves room for a baseHP of 7158 (2147400000); 7159 gives
                // 2147700000 and is reported.
                if (I(r, "baseHP") * kStageReach * 3 > kIntMax)
                    F("MonsterCfg", r, "baseHP",
                      fmt::format("hit points leave int32 before stage {}", kStageReach));
            } else if (type == 1) {
                // With 10 boss rows the factor is 10 * 10 * 7.5 = 750, so 2863311 is the largest
                // baseHP that passes.
                if (I(r, "baseHP") * bossLevels * bossLevels * 7.5 > kIntMax)
                    F("MonsterCfg", r, "baseHP", "boss hit points leave int32 within the boss levels");
                if (I(r, "baseAtk") * bossLevels * 4.5 > kIntMax)
                    F("MonsterCfg", r, "baseAtk", "boss attack leaves int32 within the boss levels");
            }
        }
        if (RowRef first = Find(monsters, 1); first && I(*first, "type") != 0)
            F("MonsterCfg", *first, "type", "monster 1 is the prologue's monster, not a boss");
        const size_t groups = Rows("MonsterCreateCfg").size();
        for (const Json& r : Rows("ChallengeBossCfg")) {
            const int boss = I(r, "bossID");
            RowRef m = Find(monsters, boss);
            if (!m || I(*m, "type") != 1)
                F("ChallengeBossCfg", r, "bossID", fmt::format("monster {} is not a boss (type 1)", boss));
            // The boss id doubles as a wave group number, so it must also fit the row count of
            // MonsterCreateCfg. With 30 wave groups, boss 31 is reported even if that monster
            // exists.
            if (boss < 1 || boss > static_cast<int>(groups))
                F("ChallengeBossCfg", r, "bossID",
                  fmt::format("no wave group {} for the boss's escort", boss));
            RowRef drop = Find(items, I(r, "bossDropID"));
            if (!drop || I(*drop, "type") != 6)
                F("ChallengeBossCfg", r, "bossDropID", "must be a chest item (type 6)");
            if (S(r, "bossRes").empty()) F("ChallengeBossCfg", r, "bossRes", "preview model missing");
        }
    }

    // Checks shafts, the summoner levels behind them and the miners. Must-be-positive values are
    // narrowed to float first, so an entry that only becomes 0 in float is caught too.
    void Mine() {
        const auto miners = ById("MinerCfg");
        const int castleMax = static_cast<int>(Rows("BattlefieldCfg").size());
        // The level past the last row is the top level ("最大等级"), still reachable.
        const int playerMax = static_cast<int>(Rows("LevelConfig").size()) + 1;
        const Json& lines = Rows("ProduceLineCfg");
        for (size_t i = 0; i < lines.size(); ++i) {
            const Json& r = lines[i];
            const auto turbo = IA(r, "turbo");
            // The size test comes first, so turbo[0] and turbo[1] are read only when both exist.
            // Equal bounds are refused as well.
            if (turbo.size() != 2 || turbo[0] >= turbo[1])
                F("ProduceLineCfg", r, "turbo", "needs [min, max] with min below max");
            if (I(r, "unlockLV") > playerMax)
                F("ProduceLineCfg", r, "unlockLV", "above the highest player level");
            if (I(r, "unlockBattleLV") > castleMax)
                F("ProduceLineCfg", r, "unlockBattleLV", "above the highest castle level");
            if (S(r, "res").empty()) F("ProduceLineCfg", r, "res", "shaft template missing");
            if (static_cast<float>(N(r, "addDiamod")) < 0)
                F("ProduceLineCfg", r, "addDiamod", "a diamond step never takes diamonds away");
            // Level and gold are compared separately with the shaft above, so a higher price does
            // not make up for a lower level. Equal values pass, and either breach is filed under
            // unlockLV.
            if (i > 0 && (I(r, "unlockLV") < I(lines[i - 1], "unlockLV") ||
                          N(r, "unlockGold") < N(lines[i - 1], "unlockGold")))
                F("ProduceLineCfg", r, "unlockLV", "unlocks must not get easier down the stack");
            const auto levels = GroupRows("SummonerCfg", I(r, "summoner"));
            for (size_t n = 0; n < levels.size(); ++n) {
                const Json& s = *levels[n];
                // The place in the group is the level, so rows must stand in level order with no
                // gap: the third row of a group needs lv 3.
                if (I(s, "lv") != static_cast<int>(n + 1))
                    F("SummonerCfg", s, "lv", fmt::format("must be {} (its place in the group)", n + 1));
                if (!Find(miners, I(s, "minerID")))
                    F("SummonerCfg", s, "minerID", fmt::format("miner {} does not exist", I(s, "minerID")));
                if (I(s, "maxNum") < 1) F("SummonerCfg", s, "maxNum", "at least one miner");
                if (static_cast<float>(N(s, "cd")) <= 0) F("SummonerCfg", s, "cd", "must be above 0");
                if (I(s, "upgradeAd") != 0)
                    F("SummonerCfg", s, "upgradeAd", "every level of ours is sold for gold (0)");
                if (n > 0 && N(s, "minerOutput") < N(*levels[n - 1], "minerOutput"))
                    F("SummonerCfg", s, "minerOutput", "falls below the level before");
            }
        }
        for (const Json& r : Rows("MinerCfg")) {
            if (static_cast<float>(N(r, "speed")) <= 0 || static_cast<float>(N(r, "workSpeed")) <= 0)
                F("MinerCfg", r, "speed", "speed and work time must be above 0");
        }
        // The mine turbo scales miners by 1 + atk: at -1 or below work times would divide by 0 or turn
        // negative.
        for (const Json& r : Rows("BuffConfig")) {
            // Compared as float, so -0.99999999999, which rounds to -1 there, is caught as well.
            // An atk of -0.5 passes and scales by 0.5.
            if (I(r, "type") == 5 && static_cast<float>(N(r, "atk")) <= -1)
                F("BuffConfig", r, "atk", "a mine turbo's atk must be above -1");
        }
    }

    void Player() {
        for (const Json& r : Rows("LevelConfig")) {
            if (I(r, "exp") <= 0) F("LevelConfig", r, "exp", "must be above 0");
        }
        const Json& reborn = Rows("RebornConfig");
        if (reborn.size() != 5) F("RebornConfig", "-", "-", "needs exactly the five bonuses, ids 1..5");
        for (const Json& r : reborn) {
            const auto diamond = IA(r, "diamond");
            const auto attribute = IA(r, "attribute");
            // diamond and attribute are read by the same level index, so neither may be longer
            // than the other.
            if (diamond.empty() || diamond.size() != attribute.size())
                F("RebornConfig", r, "diamond", "one price and one value per level");
            // The empty test guards diamond[0]; an empty list has already been reported above.
            if (!diamond.empty() && diamond[0] != 0)
                F("RebornConfig", r, "diamond", "entry 0 (the first level) is never charged; keep 0");
            if (S(r, "tips").find("{0}") == std::string::npos)
                F("RebornConfig", r, "tips", "the format text needs {0}");
            // Equal neighbours pass, so a level may keep the value of the one before.
            if (!Ascending(attribute, false)) F("RebornConfig", r, "attribute", "values must ascend");
        }
    }

    // Covers the shop, the day rewards, the talk lines and the tasks. qualities must be the set
    // Heroes returned, since an offer for a quality no hero has could not be filled.
    void ShopSignTalkTasks(const std::set<int>& qualities) {
        const Json& store = Rows("StoreConfig");
        std::vector<int> ids;
        for (const Json& r : store)
            ids.push_back(I(r, "id"));
        // Compares the whole list, order included, so the right ids in another order are reported
        // too.
        if (ids != std::vector<int>{1, 2, 3, 4, 5, 6}) F("StoreConfig", "-", "id", "needs exactly ids 1..6");
        for (const Json& r : store) {
            const auto num = IA(r, "num");
            // The id decides which kind an offer has to be: the first three are checked as
            // fragments, the rest as diamonds, whatever type the row claims.
            if (I(r, "id") <= 3) {
                if (I(r, "type") != 2) F("StoreConfig", r, "type", "offers 1..3 are hero fragments (2)");
                const auto quality = IA(r, "quality");
                if (num.empty() || quality.size() != num.size())
                    F("StoreConfig", r, "quality", "must be parallel to num");
                for (int q : quality) {
                    if (!qualities.count(q))
                        F("StoreConfig", r, "quality", fmt::format("no hero has quality {}", q));
                }
            } else {
                if (I(r, "type") != 1) F("StoreConfig", r, "type", "offers 4..6 are diamonds (1)");
                if (num.empty() || num[0] <= 0) F("StoreConfig", r, "num", "num[0] is the diamonds bought");
                if (S(r, "icon").empty()) F("StoreConfig", r, "icon", "diamond offers show their icon");
            }
        }
        const auto items = ById("ItemConfig");
        const Json& days = Rows("DayRewardConfig");
        if (days.size() != 14) F("DayRewardConfig", "-", "-", "needs 14 rows (two weeks of seven)");
        for (const Json& r : days) {
            if (!Find(items, I(r, "itemId")))
                F("DayRewardConfig", r, "itemId", fmt::format("item {} does not exist", I(r, "itemId")));
            if (I(r, "num") <= 0) F("DayRewardConfig", r, "num", "must be above 0");
        }
        if (Rows("TalkConfig").size() < 2)
            F("TalkConfig", "-", "-", "needs at least 2 rows (bubbles 1..size-1 are drawn)");
        int daily = 0;
        for (const Json& r : Rows("TaskConfig")) {
            const int type = I(r, "type");
            const auto num = IA(r, "num");
            if (type != 1 && type != 2) F("TaskConfig", r, "type", "must be 1 (daily) or 2 (achievement)");
            if (I(r, "tasktype") < 1 || I(r, "tasktype") > 14)
                F("TaskConfig", r, "tasktype", "must be a TaskType, 1..14");
            // More rewards than thresholds are accepted; only a threshold without a reward is a
            // fault.
            if (num.empty() || Len(r, "reward_num") < num.size())
                F("TaskConfig", r, "reward_num", "needs a reward per threshold");
            if (S(r, "tips").find("{0}") == std::string::npos)
                F("TaskConfig", r, "tips", "the format text needs {0}");
            if (type == 1) {
                ++daily;
                if (num.size() != 1) F("TaskConfig", r, "num", "a daily task has exactly one threshold");
            } else if (!Ascending(num, true)) {
                F("TaskConfig", r, "num", "achievement thresholds must ascend (they are cumulative)");
            }
        }
        // This floor holds even without scene data. Scene compares the actual show_daily with the
        // same count when it is there.
        if (daily < 4)
            F("TaskConfig", "-", "type",
              fmt::format("needs at least 4 daily rows (show_daily); has {}", daily));
    }

    // References, not copies: both objects must outlive this one, and the row pointers handed out
    // by ById and GroupRows point into data_.
    const Schema& schema_;
    const DataSet& data_;
    // Faults in the order the checks find them; Run hands the list to the caller.
    std::vector<Fault> faults_;
};

}  // namespace

// The entry point. Returns an empty list when no rule is broken. The caller's schema and data are
// only read, and the Rules object lives just for the call.
std::vector<Fault> CheckRules(const Schema& schema, const DataSet& data) {
    // The rules are written against the game's 22 tables.
    std::vector<Fault> missing;
    for (const char* table :
         {"BattlefieldCfg",  "BattleFiledPosCfg", "BuffConfig",   "ChallengeBossCfg", "CheckpointConfig",
          "DayRewardConfig", "GameConfig",        "GrowthConfig", "HeroConfig",       "ItemConfig",
          "LevelConfig",     "MinerCfg",          "MonsterCfg",   "MonsterCreateCfg", "ProduceLineCfg",
          "RebornConfig",    "SkillConfig",       "StarConfig",   "StoreConfig",      "SummonerCfg",
          "TalkConfig",      "TaskConfig"}) {
        // Both sides are needed: Groups walks the schema, while the other checks read the rows.
        if (!schema.Find(table) || !data.tables.count(table))
            missing.push_back({table, "-", "-", "the schema or the sources lack this table"});
    }
    // Stops here, because Rows would throw on an absent table. The caller gets all the missing
    // tables at once and no rule faults until they are there.
    if (!missing.empty()) return missing;
    return Rules(schema, data).Run();
}

}  // namespace tablec
