// Using items by their type, for the drops and the sign-in rewards. A plain singleton.
//
//   ItemHelp::Instance().UseItem(itemId, 3, true);   // always answers true
//
// UseItem(id, count, send), by the item row's type: Buff adds the row's buff to the castle count times
// (no attacker); Gold and Diamond add the count (sending GoldChange / DiamondChange when `send`);
// HeroDebris adds the count as fragments of the row's hero (no message); Chest uses each (id, count) pair
// of its `values` (an odd last entry, or a single one, is left out; the chest's own count is not used),
// stopping below 8 nested chests with a log line, so a chest that holds itself ends; Prop and anything else
// do nothing. An id without a row logs and grants nothing.
// hero_item_map: hero id -> its fragment item (the HeroDebris row whose value is the hero; a later row
// wins), built at creation. GetItemID of a hero without one answers -1 with a log line.
#pragma once

#include <map>

#include "foundation/utility/singleton.h"

namespace game {

// Where a received-items panel's items came from.
enum class ChestType : int { Fight = 1, Shop = 2 };

class ItemHelp : public Singleton<ItemHelp> {
public:
    static constexpr int kMaxChestDepth = 8;

    ItemHelp();

    std::map<int, int> hero_item_map;

    bool UseItem(int id, int count, bool send);
    int GetItemID(int heroId) const;
    void AddItemNum(int id, int count);
    int GetItemNum(int id) const;

private:
    void Use(int id, int count, bool send, int depth);
};

}  // namespace game
