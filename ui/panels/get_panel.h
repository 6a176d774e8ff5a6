// What the player has just received (layer 8, dim mask, reused): a shop pack or a fight reward, one entry
// each, scaling in one after the other; the close button shows once the last has come in.
//
// Argument: [int id, ChestType, int count] as a std::vector<int> or a std::vector<std::any> of boxed ints
// (the ChestType boxed as itself or as its int); the count only for Fight.
// - Shop (id = store row): type 1 shows `num`[0] + `extra` diamonds at the row's icon and grants them
//   (`DiamondChange`); type 2 spreads each quality's fragments over heroes of that quality
//   (RandomAllocation), shuffles the (hero, count) list, and for each adds the fragments to the roster and
//   shows the hero's fragment item; any other type shows and grants nothing.
// - Fight (id = item row): the item is shown; a chest shows its (id, count) pairs the same way, nested
//   chests expanded, an odd last element ignored. The opener has granted them already.
// An argument of the wrong shape, an unknown ChestType, or an id the table lacks: one log line, no entry.
//
// Allocation of n fragments of quality q: k0 = random 1..5; the roster's heroes of quality q (in roster
// order) are the candidates; k = min(candidates, k0) distinct heroes are drawn with 1 fragment each; the
// rest goes in random parts (1..rest) to each chosen hero in turn, the last one taking what is left. So
// every chosen hero gets at least 1 and the total is max(n, k); a quality without heroes gives nothing.
// Every draw uses the engine's seeded random source.
//
// An entry shows its item's icon under "icon" and the count under "num"; its "effect" child only for a
// hero fragment whose hero has quality above 2. The scale-in runs on real time (tweens and waits), so it
// also plays at time scale 0: the close button hides, each entry starts at scale 0, in turn scales to 1
// in 0.2 s and the sequence waits 0.2 s; then the close button shows (at once with no entry). Every hide,
// by the close button or by the panel manager, stops the sequence and hands every entry back to the pool,
// so a show never lists an earlier show's rewards.
#pragma once

#include <any>
#include <utility>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "foundation/utility/game_object_pool.h"
#include "world/battle/item_help.h"

namespace game {

struct ItemConfig;

class GetPanel : public Vessmark::BaseUI {
public:
    static constexpr float kStep = 0.2f;

    // ---- template references
    engine::Handle<engine::GameObject> item;  // the entry template
    engine::Handle<engine::GameObject> close_btn;

    // ---- run-time state
    GameObjectPool pool;
    std::vector<engine::Handle<engine::GameObject>> recycle_list;
    std::vector<std::pair<int, int>> getInfo;
    std::vector<int> temp;
    std::vector<std::pair<int, int>> temp2;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void OnHide() override;
    void OnClose();

    // Per-quality allocation: the (hero id, count) pairs of `n` fragments of `quality`, appended to `out`.
    void RandomAllocation(int quality, int n, std::vector<std::pair<int, int>>& out);
    // The shop's fragment pack: fills getInfo (allocated and shuffled).
    void RandomAllocationHeroDebris(const std::vector<int>& qualities, const std::vector<int>& nums);
    void ShowItem(int id, int count);

private:
    void ShowStore(int id);
    void AddEntry(const ItemConfig& row, int count);
    void AddEntry(const std::string& icon, int count, bool effect);
    void Clear();
    engine::Coroutine ScaleIn();

    engine::CoroutineHandle scaleIn_;
};

}  // namespace game
