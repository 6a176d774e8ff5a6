// The preview of the next boss challenge (layer 4, mask): the boss model under `root`, its hit points and
// attack at the challenge level, its name and the chest it drops; its button starts the fight.
//
// OnCreate: the entry pool from `template` (a recycled entry is switched off).
// OnShow: what an earlier show placed goes back first; level = the saved challenge level, cfg = the
// challenge row of min(level, rows) (so a level past the table shows the last row's boss, as the fight
// does), RefreshBoss, RefreshItem.
// RefreshBoss: the model of cfg.bossRes from the pooled resource builder under `root`, normalized and
// shown, kept by handle (a missing one shows none, the builder names it); hp / atk = GetBossHp / GetBossAtk
// of the boss's monster row at `level`; boosName = cfg.name.
// RefreshItem: the item of cfg.bossDropID must be a chest, else "BOOS奖励必须是宝箱类型" on the error log and
// no entry; each (id, count) pair of its values (an odd last element ignored) is AddItems(id, count): an
// entry whose "icon" shows the item's icon and "num" the count.
// OnChallengeBoss: the creature manager's CreateBoss, then the panel hides. OnHide: the model it placed
// back to the builder, every entry back to the pool.
#pragma once

#include <any>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "foundation/utility/game_object_pool.h"

namespace game {

class BossInfoPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kNotChest = "BOOS奖励必须是宝箱类型";

    engine::Handle<engine::Transform> root;
    engine::Handle<engine::Text> hp;
    engine::Handle<engine::Text> atk;
    engine::Handle<engine::Text> boosName;
    engine::Handle<engine::GameObject> template_;
    std::vector<engine::Handle<engine::GameObject>> itmes;
    GameObjectPool pool;
    const ChallengeBossCfg* cfg = nullptr;
    int level = 0;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void OnHide() override;
    void RefreshBoss();
    void RefreshItem();
    void AddItems(int id, int count);
    void OnChallengeBoss();

    // For tests and tools: the model placed by the last show, or null.
    engine::GameObject* model() const { return model_.get(); }

private:
    // Everything a show placed goes back to where it came from.
    void Clear();

    engine::Handle<engine::GameObject> model_;
};

}  // namespace game
