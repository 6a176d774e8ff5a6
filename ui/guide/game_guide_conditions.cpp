/*
 * Answers the guide's yes-or-no questions, each in a single OnUpdate that returns Success or
 * Failure through Holds and never Running. The values are read afresh at each call from the saved
 * player data, the hero data, the loaded world or the interface manager. A missing world, hero or
 * monster counts as a failed test. ToTop differs: it acts on the world instead of testing it.
 */
#include <algorithm>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "ui/guide/game_guide_tasks.h"
#include "world/battle/battlefield.h"
#include "world/battle/monster.h"
#include "world/run/game_world.h"

namespace game::GameGuide {

namespace {

TaskStatus Holds(bool test) {
    return test ? TaskStatus::Success : TaskStatus::Failure;
}

// The world of the loaded scenes, never one made on demand by a look-up.
GameWorld* World() {
    if (!GameWorld::HasInstance() && !engine::FindObjectOfType<GameWorld>()) return nullptr;
    return GameWorld::Instance();
}

}  // namespace

TaskStatus CastleDeadCondition::OnUpdate() {
    GameWorld* world = World();
    const Battlefield* castle = world ? world->Battlefield() : nullptr;
    return Holds(castle && castle->IsDead());
}

TaskStatus CastleLevelCondition::OnUpdate() {
    const int level = PlayerData::Instance().GetBattlefieldLevel();
    // The upper bound is excluded: 3 to 5 accepts levels 3 and 4, so neighbouring ranges can share
    // a bound without overlapping.
    return Holds(castleMinLevel <= level && level < castleMaxLevel);
}

TaskStatus DiamondCondition::OnUpdate() {
    return Holds(PlayerData::Instance().GetDiamond() >= diamond);
}

TaskStatus DollarCondition::OnUpdate() {
    // An exact match, unlike the diamond and gold tests: with dollar at 5, a value of 6 fails.
    return Holds(PlayerData::Instance().GetDollarGet() == dollar);
}

TaskStatus GoldCondition::OnUpdate() {
    return Holds(PlayerData::Instance().GetGold2() >= gold);
}

TaskStatus HasHeroCondition::OnUpdate() {
    return Holds(HeroDataManager::Instance().GetHeroUnlockCount() >= num);
}

TaskStatus HeroDebrisCondition::OnUpdate() {
    const HeroData* hero = HeroDataManager::Instance().GetHero(heroID);
    return Holds(hero && hero->unlock_debris >= num);
}

TaskStatus HeroSynthesizeCondition::OnUpdate() {
    const HeroConfig* row = GameDataHelp::Instance().GetHeroConfig(heroID);
    // The hero is looked up only when its config row exists, so a non-null hero below also
    // guarantees that row can be read.
    const HeroData* hero = row ? HeroDataManager::Instance().GetHero(heroID) : nullptr;
    return Holds(hero && hero->unlock_debris >= row->itemNum);
}

TaskStatus HighestUnlockLevelCondition::OnUpdate() {
    return Holds(PlayerData::Instance().GetHighestUnlockLevel() == line);
}

TaskStatus LevelCondition::OnUpdate() {
    const int level = PlayerData::Instance().GetPlayerLevel();
    return Holds(playerMinLevel <= level && level < playerMaxLevel);
}

TaskStatus MonsterCondition::OnUpdate() {
    // A monster that left (or came back from its pool as another) is no monster to test.
    const Monster* m = monster.Value().get();
    // The threshold is included, so a monster with exactly hp left passes.
    return Holds(m && m->HP() <= hp);
}

TaskStatus PanelOpenCondition::OnUpdate() {
    std::vector<std::string> shown;
    // Without an interface manager the list stays empty, and the test then passes only if showList
    // is empty too.
    if (auto* ui = Vessmark::UIManager::Instance()) ui->GetCurrentShowPanel(shown);
    auto isShown = [&](const std::string& name) {
        return std::find(shown.begin(), shown.end(), name) != shown.end();
    };
    // A name in both lists fails as soon as its panel is shown. An empty list sets no condition,
    // so two empty lists succeed.
    return Holds(std::none_of(exclude.begin(), exclude.end(), isShown) &&
                 std::all_of(showList.begin(), showList.end(), isShown));
}

TaskStatus StoryCondition::OnUpdate() {
    // The stored value is compared with exactly 1 or 0, so any other number fails whichever way
    // the flag is set.
    return Holds(PlayerData::Instance().GetStory() == (isComplate ? 1 : 0));
}

TaskStatus ToTop::OnUpdate() {
    // With no world loaded nothing moves, yet the step succeeds.
    if (GameWorld* world = World()) world->ToLineNoWait(1);
    return TaskStatus::Success;
}

}  // namespace game::GameGuide
