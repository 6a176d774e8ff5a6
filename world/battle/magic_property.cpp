/*
 * Turns saved rebirth levels into class-wide fractions and uses one of them to heal the castle
 * over time. Begin applies the chosen attributes, and a RebornChange message applies a single one
 * again through Modify. Run shares only the Heal fraction with them and uses `last` to space the
 * heals.
 */
#include "world/battle/magic_property.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "world/battle/battlefield.h"
#include "world/run/game_world.h"

namespace game {

void MagicProperty::Begin() {
    for (int id : PlayerData::Instance().GetRebornBuffList({}))
        Modify(id);
}

void MagicProperty::Modify(int id) {
    const int level = PlayerData::Instance().GetRebornLevel(id);
    if (level <= 0) return;
    const RebornConfig* row = GameDataHelp::Instance().GetRebornConfig(id);
    if (!row || row->attribute.empty()) return;
    const int values = static_cast<int>(row->attribute.size());
    if (level > values) {
        engine::Debug::LogWarning(
            fmt::format("MagicProperty: saved level {} of rebirth attribute {} is above its {} values; the "
                        "last one counts",
                        level, id, values));
    }
    // Levels count from 1 and the table holds thousandths: for values 50, 100 and 150, level 2
    // reads index 1 and gives 0.1, while level 5 is cut to 3 and gives 0.15. The returns above
    // keep the index from going below 0.
    const float value =
        static_cast<float>(row->attribute[static_cast<size_t>(std::min(level, values) - 1)]) / 1000;
    switch (id) {
        case 1:
            GoldTurbo = value;
            break;
        case 2:
            MinerTurbo = value;
            break;
        case 3:
            SkillHurt = value;
            break;
        case 4:
            Heal = value;
            break;
        case 5:
            DiamondTurbo = value;
            break;
        default:
            break;
    }
}

void MagicProperty::Run() {
    const float now = engine::Time::time();
    if (now <= static_cast<float>(last) || Heal <= 0) return;
    // At time 3.4 the mark becomes 4, so the next heal comes on the first frame past 4. Seconds
    // skipped by a long frame are not made up, and the mark moves on even when there is no castle.
    last = static_cast<int>(std::floor(now)) + 1;
    if (!GameWorld::HasInstance()) return;
    if (Battlefield* castle = GameWorld::Instance()->Battlefield()) castle->Heal(Heal);
}

void MagicProperty::OnEnable() {
    MsgCenter::Instance().RegisterObserver(MsgType::RebornChange,
                                           EventListenerDelegate(this, &MagicProperty::RebornChange), 0);
}

void MagicProperty::OnDisable() {
    // The delegate is built from the same object and method as in OnEnable, so that it matches the
    // one registered there.
    MsgCenter::Instance().RemoveObserver(MsgType::RebornChange,
                                         EventListenerDelegate(this, &MagicProperty::RebornChange));
}

void MagicProperty::RebornChange(MsgType /*type*/, const MsgArgs& args) {
    Modify(args.at(0).AsInt());
}

}  // namespace game

ENGINE_REGISTRATION(MagicProperty) {
    engine::TypeRegistry::Get()
        .Component<game::MagicProperty>("MagicProperty")
        .Field("last", &game::MagicProperty::last);
}
