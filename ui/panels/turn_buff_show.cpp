/*
 * Shows which of the listed items' buffs is running on the castle, with its picture and time left.
 * Enabling looks up the items and resets the clock; each due update then searches through
 * `WheelBuff::Find` and sets text, picture and visibility from the result.
 */
#include "ui/panels/turn_buff_show.h"

#include <cmath>

#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/resources.h"
#include "ui/panels/turntable_panel.h"

namespace game {

ENGINE_REGISTRATION(TurnBuffShow) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<TurnBuffShow::Item>("TurnBuffShow.Item").Field("id", &TurnBuffShow::Item::id);
    r.Component<TurnBuffShow>("TurnBuffShow")
        .Field("items", &TurnBuffShow::items)
        .Field("buffObj", &TurnBuffShow::buffObj)
        .Field("useBuffIcon", &TurnBuffShow::useBuffIcon)
        .Field("buffTime", &TurnBuffShow::buffTime);
}

void TurnBuffShow::Item::Init() {
    const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(id);
    // A missing item row gives 0, an id the search never matches.
    buffID = row ? row->value : 0;
    sprite = row ? engine::Resources::Load<engine::Sprite>(row->icon) : nullptr;
}

void TurnBuffShow::OnEnable() {
    lastTime = 0;
    if (engine::GameObject* g = buffObj.get()) g->SetActive(false);
    for (Item& item : items)
        item.Init();
}

void TurnBuffShow::Update() {
    const float now = engine::Time::time();
    if (!(lastTime < now)) return;
    // A scan at 12.3 sets 13, so the next one runs on the first frame past 13.
    lastTime = std::floor(now) + 1;
    std::vector<int> ids;
    ids.reserve(items.size());
    for (const Item& item : items)
        ids.push_back(item.buffID);
    const WheelBuff found = WheelBuff::Find(ids);
    buffID = found.buffID;
    if (found.buffID != 0) {
        if (engine::Text* t = buffTime.get()) t->text = WheelBuff::TimeText(found.seconds);
        // `ids` is filled in the order of `items`, so the found index fits both.
        if (engine::Image* i = useBuffIcon.get()) i->sprite = items[static_cast<size_t>(found.index)].sprite;
    }
    if (engine::GameObject* g = buffObj.get(); g && g->activeSelf() != (found.buffID != 0))
        g->SetActive(found.buffID != 0);
}

}  // namespace game
