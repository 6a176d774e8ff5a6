/*
 * Turns an item id and a count into an effect by finding the item's row and switching on its type.
 * UseItem enters the recursive Use at depth 0, and a chest calls Use again for its contents. Using
 * an item takes nothing off the stored item counts, which AddItemNum and GetItemNum handle through
 * PlayerData. The constructor builds the reverse map that GetItemID reads.
 */
#include "world/battle/item_help.h"

#include <fmt/format.h>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "foundation/messaging/msg_center.h"
#include "world/battle/battlefield.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_world.h"

namespace game {

// The map is filled once, so the tables and the hero list have to be ready before the first use of
// the singleton.
ItemHelp::ItemHelp() {
    const GameDataHelp& tables = GameDataHelp::Instance();
    const int heroes = static_cast<int>(HeroDataManager::Instance().LoadHeroList().size());
    for (const ItemConfig* item : tables.GetItemConfigs()) {
        if (item->type != ItemType::HeroDebris) continue;
        // With 12 heroes, a fragment row of value 12 is entered and one of value 13 is left out.
        if (item->value >= 1 && item->value <= heroes) hero_item_map[item->value] = item->id;
    }
}

bool ItemHelp::UseItem(int id, int count, bool send) {
    Use(id, count, send, 0);
    return true;
}

void ItemHelp::Use(int id, int count, bool send, int depth) {
    const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(id);
    if (!row) return;  // the facade names the missing row
    switch (row->type) {
        case ItemType::Buff: {
            game::Battlefield* castle =
                GameWorld::HasInstance() ? GameWorld::Instance()->Battlefield() : nullptr;
            game::BuffControl* buffs = castle ? castle->BuffControl() : nullptr;
            if (!buffs) {
                engine::Debug::LogError(
                    fmt::format("ItemHelp.UseItem: no castle for the buff of item {}", id));
                return;
            }
            for (int i = 0; i < count; ++i)
                buffs->AddBuff(row->value, castle, nullptr, engine::Vector3::zero());
            break;
        }
        case ItemType::Gold:
            PlayerData::Instance().AddGold(count);
            if (send) MsgCenter::Instance().SendMsg(MsgType::GoldChange);
            break;
        case ItemType::Diamond:
            PlayerData::Instance().AddDiamond(count);
            if (send) MsgCenter::Instance().SendMsg(MsgType::DiamondChange);
            break;
        case ItemType::HeroDebris:
            HeroDataManager::Instance().AddDebris(row->value, count);
            break;
        case ItemType::Chest: {
            // With a limit of 8, a chest at depth 6 still opens (7 is below 8) and one at depth 7
            // is refused.
            if (depth + 1 >= kMaxChestDepth) {
                engine::Debug::LogError(fmt::format(
                    "ItemHelp.UseItem: chest {} is nested {} deep; it is not opened", id, depth + 1));
                return;
            }
            const size_t pairs = row->values.size() / 2;
            // Five values give two pairs, at indexes 0-1 and 2-3. The contents are used with send
            // true, whatever the caller passed for the chest.
            for (size_t i = 0; i < pairs; ++i)
                Use(row->values[2 * i], row->values[2 * i + 1], true, depth + 1);
            break;
        }
        case ItemType::Prop:
        default:
            break;
    }
}

int ItemHelp::GetItemID(int heroId) const {
    auto it = hero_item_map.find(heroId);
    if (it != hero_item_map.end()) return it->second;
    engine::Debug::LogError(fmt::format("ItemHelp.GetItemID: hero {} has no fragment item", heroId));
    return -1;
}

// The count is stored before the message goes out, so an observer that reads it back gets the new
// number.
void ItemHelp::AddItemNum(int id, int count) {
    PlayerData::Instance().AddItem(id, count);
    MsgCenter::Instance().SendMsg(MsgType::ItemChange, {MsgArg(id)});
}

int ItemHelp::GetItemNum(int id) const {
    return PlayerData::Instance().GetItem(id);
}

}  // namespace game
