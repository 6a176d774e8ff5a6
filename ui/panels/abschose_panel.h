// The chooser of a new rebirth attribute (layer 4, mask), opened from the rebirth panel.
//
// Init, only while is_first: one copy of the row template `item` under `parent` (scale 1, shown) for each
// attribute id 1 .. the RebornConfig rows not yet owned, in id order; the template's `icon` gets the row's
// picture just before it is copied, so each copy carries its own. A copy's button opens
// "RebornTipsPanel" (layer 4, mask) with the id. Then is_first is false.
// GetBuff(id): the id appended to the owned list and saved; every row hidden and dropped; is_first again;
// one pending choice used; the live rebirth panel's Refresh (skipped, logged, when none is open); the
// chooser hides.
#pragma once

#include <any>
#include <vector>

#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"

namespace game {

class AbschosePanel : public Vessmark::BaseUI {
public:
    bool is_first = true;
    std::vector<int> rebornBuffList;
    std::vector<engine::Handle<engine::GameObject>> buffs;
    engine::Handle<engine::GameObject> item;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Transform> parent;

    void Init();
    void GetBuff(int id);
    // The attribute each shown row offers, in row order.
    std::vector<int> OfferedIds() const { return offered_; }

private:
    std::vector<int> offered_;
};

}  // namespace game
