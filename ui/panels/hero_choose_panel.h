// The hero picker for one castle slot (layer 4, mask; from an open slot row or an open slot's button over
// the battlefield): one HeroChooseItem a living unlocked hero, in roster order.
//
// OnShow ({int slot, HeroType}): stores both (an argument of another form: slot 0, a warrior slot, one
// warning line); Init (rows' parent back to local 0; a row from the pool per living unlocked hero, named
// "hero_<id>"); Refresh (every row with the slot's type and index).
// While enabled: ChooseHero hides the panel, HeroDead takes the first row of that hero out and back to the
// pool. OnHide: every row back to the pool (switched off), the list emptied. The pool makes rows on
// demand from the row template, none in advance.
// The rows stand in a vertical scroll view (`scroll`) pinned at its top, so the rows' parent at local 0
// shows the first row; the parent grows with its rows (a content size fitter), and a drag that begins on
// a row's button scrolls the list and does not choose.
#pragma once

#include <any>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/component_pool.h"
#include "ui/panels/hero_choose_item.h"

namespace game {

class HeroChoosePanel : public Vessmark::BaseUI {
public:
    int pos_id = 0;
    HeroType hero_type = HeroType::Archer;
    std::vector<engine::Handle<HeroChooseItem>> item_list;
    ComponentPool<HeroChooseItem> pool;

    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<engine::Transform> parent;
    engine::Handle<HeroChooseItem> item;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void OnHide() override;
    void Init();
    void Refresh();
    void OnChooseHero(MsgType type, const MsgArgs& args);
    void OnHeroDead(MsgType type, const MsgArgs& args);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
