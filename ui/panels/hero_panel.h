// The hero collection (layer 4, mask; from the display's hero button): one HeroItem card a hero-table row,
// nine to a page of a horizontal scroll view, one page dot a page, snapping to whole pages after a drag.
//
// OnCreate: n = the hero-table rows; "/{0}" with n; max_page = ceil(n / 9) (0 for no rows); per page a
// page from `page` under `page_parent` and a dot from `point` under `point_parent` (its first child is the
// page's "current" mark); card k (k from 1, named "hero_<k>") from `item` under its page, Init (k, this).
// The content is as wide as its pages. Init (page 0, no animation) is built; nothing calls it.
// OnShow: page 0 at once, Refresh, SortHeroList, checkFlag = 3.
// While enabled, at priority 0: DiamondChange sets bit 1; GoldChange, UpHeroStar, UpHeroLevel set bit 2;
// HeroDead refreshes that hero's cards. LateUpdate runs RevivalCheck for bit 1 and RedHotCheck for bit 2,
// then clears the flag: at most once a frame however many messages came.
// SortHeroList: a stable sort (equal keys keep table order) on -(quality x 10 + star) for an unlocked hero,
// 0 for a locked one; card i becomes the last child of page i / 9.
// Paging: the target of page p is p / (max_page - 1) (0 below two pages). OnBeginDrag keeps the position
// and the nearest page (the lower on a tie); OnEndDrag moves one page on when the drag d passes
// sensitivity / max_page (towards d's sign, clamped), else back to the page it began on. Each frame, unless
// a drag is under way or the snap has arrived, the position moves towards the target by frame time x
// smooting / max_page (Mathf::MoveTowards) and ends exactly on it within 0.001.
#pragma once

#include <any>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "ui/panels/hero_item.h"

namespace game {

class HeroPanel : public Vessmark::BaseUI {
public:
    static constexpr int kPerPage = 9;

    // ---- template references
    engine::Handle<HeroItem> item;
    engine::Handle<engine::GameObject> page;
    engine::Handle<engine::Transform> page_parent;
    engine::Handle<engine::GameObject> point;
    engine::Handle<engine::Transform> point_parent;
    engine::Handle<engine::Text> unlock_hero_text;
    engine::Handle<engine::Text> unlock_hero_text2;
    engine::Handle<engine::ScrollRect> scroll;

    // ---- state
    std::vector<engine::Handle<HeroItem>> item_list;
    std::vector<engine::Handle<engine::GameObject>> page_list;
    std::vector<engine::Handle<engine::GameObject>> page_point_list;
    int unlock_hero_length = 0;
    int max_page = 0;
    int checkFlag = 0;
    bool is_start_drag = false;
    bool stop_move = false;
    float move_target = 0;
    float startDragHorizontal = 0;
    int sliderIndex = 0;
    float smooting = 4;
    float sensitivity = 0.2f;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void Init();
    void Refresh();
    void SortHeroList();
    // Smaller first: the order SortHeroList puts cards in.
    static bool Sort(const HeroItem* a, const HeroItem* b);
    void SetPageIndex(int index, bool animate);
    void SetPagePoint(int index);
    void OnBeginDrag();
    void OnEndDrag();
    void RevivalCheck();
    void RedHotCheck();

    void OnDiamondChange(MsgType type, const MsgArgs& args);
    void OnGoldChange(MsgType type, const MsgArgs& args);
    void OnHeroDead(MsgType type, const MsgArgs& args);

    // The target of a page, and the page nearest a position (the lower on a tie), for `pages` pages.
    static float PageTarget(int pageIndex, int pages);
    static int NearestPage(float position, int pages);
    // The page a drag ends on: from `from`, moved by d.
    static int DragEndPage(int from, float d, int pages, float sensitivity);
    // The scroll view's horizontal position (0 with no view).
    float Position() const;
    void SetPosition(float value);
    // The per-frame snap (what Update runs).
    void Snap(float dt);
    // How many times RedHotCheck and RevivalCheck ran (tests and benchmarks).
    int redHotChecks() const { return redHotChecks_; }
    int revivalChecks() const { return revivalChecks_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    int redHotChecks_ = 0;
    int revivalChecks_ = 0;
};

}  // namespace game
