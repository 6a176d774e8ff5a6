/*
 * Builds the hero collection as a row of pages and keeps its cards sorted, refreshed and checked
 * against the player's currency. OnCreate makes the pages, page dots and cards once; OnShow
 * returns to the first page, redraws and sorts. Dragging and page changes set a target position
 * that Snap eases towards frame by frame. Currency and hero messages merely set bits in checkFlag,
 * and LateUpdate turns them into one pass over the cards. A hero's death is handled at once
 * instead, by redrawing its card.
 */
#include "ui/panels/hero_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "foundation/utility/text_format.h"
#include "ui/panels/castle_item.h"

namespace game {

// OnBeginDrag, OnEndDrag, Init and Hide are reachable by name through these entries. Renaming one
// means changing whatever refers to it by that string.
ENGINE_REGISTRATION(HeroPanel) {
    engine::TypeRegistry::Get()
        .Component<HeroPanel>("HeroPanel")
        .Base<Vessmark::BaseUI>()
        .Field("item", &HeroPanel::item)
        .Field("page", &HeroPanel::page)
        .Field("page_parent", &HeroPanel::page_parent)
        .Field("point", &HeroPanel::point)
        .Field("point_parent", &HeroPanel::point_parent)
        .Field("unlock_hero_text", &HeroPanel::unlock_hero_text)
        .Field("unlock_hero_text2", &HeroPanel::unlock_hero_text2)
        .Field("scroll", &HeroPanel::scroll)
        .Field("unlock_hero_length", &HeroPanel::unlock_hero_length)
        .Field("max_page", &HeroPanel::max_page)
        .Field("checkFlag", &HeroPanel::checkFlag)
        .Field("is_start_drag", &HeroPanel::is_start_drag)
        .Field("stop_move", &HeroPanel::stop_move)
        .Field("move_target", &HeroPanel::move_target)
        .Field("startDragHorizontal", &HeroPanel::startDragHorizontal)
        .Field("sliderIndex", &HeroPanel::sliderIndex)
        .Field("smooting", &HeroPanel::smooting)
        .Field("sensitivity", &HeroPanel::sensitivity)
        .Method("OnBeginDrag", 0, [](HeroPanel& p, const std::vector<std::string>&) { p.OnBeginDrag(); })
        .Method("OnEndDrag", 0, [](HeroPanel& p, const std::vector<std::string>&) { p.OnEndDrag(); })
        .Method("Init", 0, [](HeroPanel& p, const std::vector<std::string>&) { p.Init(); })
        .Method("Hide", 0, [](HeroPanel& p, const std::vector<std::string>&) { p.Hide(); });
}

// ---- paging arithmetic --------------------------------------------------------------------------------

float HeroPanel::PageTarget(int pageIndex, int pages) {
    // Pages spread evenly over the scroll range 0 to 1: of 4 pages, page 2 sits at 2/3. A single
    // page would divide by zero, so it gets 0.
    if (pages < 2) return 0.f;
    return static_cast<float>(pageIndex) / static_cast<float>(pages - 1);
}

int HeroPanel::NearestPage(float position, int pages) {
    // Of 4 pages at position 0.4 the distances are 0.4, 0.07, 0.27 and 0.6, so page 1 wins. The
    // strict comparison below gives a tie to the lower page.
    if (pages < 2) return 0;
    int best = 0;
    float bestDistance = std::abs(position - PageTarget(0, pages));
    for (int i = 1; i < pages; ++i) {
        const float d = std::abs(position - PageTarget(i, pages));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int HeroPanel::DragEndPage(int from, float d, int pages, float sensitivity) {
    // Also keeps the clamp at the end valid, whose upper bound would otherwise be below its lower
    // one.
    if (pages < 1) return 0;
    int to = from;
    // More pages mean a shorter step between them, so the needed drag shrinks with the count. With
    // sensitivity 0.4 and 4 pages the threshold is 0.1: from page 2 a drag of -0.15 goes to page
    // 1, one of 0.05 stays. A drag moves one page at most, however long it is.
    if (std::abs(d) > sensitivity / static_cast<float>(pages)) to = d < 0 ? from - 1 : from + 1;
    return std::clamp(to, 0, pages - 1);
}

float HeroPanel::Position() const {
    const engine::ScrollRect* s = scroll.get();
    return s ? s->horizontalNormalizedPosition() : 0.f;
}

void HeroPanel::SetPosition(float value) {
    if (engine::ScrollRect* s = scroll.get()) s->SetHorizontalNormalizedPosition(value);
}

// ---- building -----------------------------------------------------------------------------------------

void HeroPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    unlock_hero_length = Vessmark::ConfigMgr::Instance().GetConfigSize<HeroConfig>();
    SetText(unlock_hero_text2, FormatText("/{0}", unlock_hero_length));
    // Rounds up so that a partly filled page counts: if a page held 8 cards, 17 heroes would give
    // (17 + 7) / 8 = 3 pages.
    max_page = (unlock_hero_length + kPerPage - 1) / kPerPage;
    engine::GameObject* pageTemplate = page.get();
    engine::GameObject* pointTemplate = point.get();
    HeroItem* card = item.get();
    float pageWidth = 0;
    if (pageTemplate) {
        if (auto* rt = dynamic_cast<engine::RectTransform*>(pageTemplate->transform()))
            pageWidth = rt->rect().width;
    }
    // Runs on across the pages and serves as the hero id, so ids 1 to the config count are covered
    // in order.
    int k = 0;
    for (int p = 1; p <= max_page; ++p) {
        engine::GameObject* pageObject =
            pageTemplate ? engine::Instantiate(*pageTemplate, page_parent.get()) : nullptr;
        if (pageObject) {
            pageObject->SetName("page_" + std::to_string(p - 1));
            if (auto* rt = dynamic_cast<engine::RectTransform*>(pageObject->transform()))
                rt->SetAnchoredPosition({static_cast<float>(p - 1) * pageWidth, 0});
            pageObject->SetActive(true);
        }
        // Added even when null, so that an index into page_list stays equal to the page number
        // SortHeroList computes.
        page_list.emplace_back(pageObject);
        if (pointTemplate) {
            engine::GameObject* dot = engine::Instantiate(*pointTemplate, point_parent.get());
            dot->SetActive(true);
            engine::Transform* mark =
                dot->transform()->childCount() > 0 ? dot->transform()->GetChild(0) : nullptr;
            // What gets switched is the dot's first child, not the dot, which stays visible as the
            // unselected mark. A dot without a child adds a null entry to keep the indexes
            // aligned.
            page_point_list.emplace_back(mark ? mark->gameObject() : nullptr);
        }
        // The last page takes the remainder: 17 heroes at 8 per page leave 17 - 16 = 1.
        const int count = p < max_page ? kPerPage : unlock_hero_length - (max_page - 1) * kPerPage;
        for (int c = 0; c < count; ++c) {
            ++k;
            if (!card || !pageObject) continue;
            HeroItem* copy = engine::Instantiate(*card, pageObject->transform());
            copy->gameObject()->SetName("hero_" + std::to_string(k));
            // Activation comes before Init because Init hides a card that has no hero; the other
            // way round, that card would be shown again.
            copy->gameObject()->SetActive(true);
            copy->Init(k, this);
            item_list.emplace_back(copy);
        }
    }
    if (auto* content = dynamic_cast<engine::RectTransform*>(page_parent.get())) {
        engine::Vector2 size = content->sizeDelta();
        // The content must span all the pages for the scroll range to match PageTarget. At least
        // one page width is kept when there are no heroes.
        size.x = static_cast<float>(std::max(max_page, 1)) * pageWidth;
        content->SetSizeDelta(size);
    }
}

void HeroPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    SetPageIndex(0, false);
    Refresh();
    SortHeroList();
    // Both bits are set, so the next LateUpdate runs the diamond and the gold check even if no
    // message arrived while the panel was hidden.
    checkFlag = 3;
}

void HeroPanel::Init() {
    SetPageIndex(0, false);
}

void HeroPanel::OnEnable() {
    BaseUI::OnEnable();
    // Each registration here has its removal in OnDisable with the same message type and handler;
    // change the two lists together. Star and level messages share the gold handler because both
    // alter what the red dot depends on.
    auto& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::DiamondChange, EventListenerDelegate(this, &HeroPanel::OnDiamondChange), 0);
    msg.RegisterObserver(MsgType::GoldChange, EventListenerDelegate(this, &HeroPanel::OnGoldChange), 0);
    msg.RegisterObserver(MsgType::UpHeroStar, EventListenerDelegate(this, &HeroPanel::OnGoldChange), 0);
    msg.RegisterObserver(MsgType::UpHeroLevel, EventListenerDelegate(this, &HeroPanel::OnGoldChange), 0);
    msg.RegisterObserver(MsgType::HeroDead, EventListenerDelegate(this, &HeroPanel::OnHeroDead), 0);
}

void HeroPanel::OnDisable() {
    auto& msg = MsgCenter::Instance();
    msg.RemoveObserver(MsgType::DiamondChange, EventListenerDelegate(this, &HeroPanel::OnDiamondChange));
    msg.RemoveObserver(MsgType::GoldChange, EventListenerDelegate(this, &HeroPanel::OnGoldChange));
    msg.RemoveObserver(MsgType::UpHeroStar, EventListenerDelegate(this, &HeroPanel::OnGoldChange));
    msg.RemoveObserver(MsgType::UpHeroLevel, EventListenerDelegate(this, &HeroPanel::OnGoldChange));
    msg.RemoveObserver(MsgType::HeroDead, EventListenerDelegate(this, &HeroPanel::OnHeroDead));
    BaseUI::OnDisable();
}

void HeroPanel::OnDiamondChange(MsgType /*type*/, const MsgArgs& /*args*/) {
    // Setting a bit instead of checking here means that several messages before the next
    // LateUpdate cost a single pass.
    checkFlag |= 1;
}

void HeroPanel::OnGoldChange(MsgType /*type*/, const MsgArgs& /*args*/) {
    checkFlag |= 2;
}

void HeroPanel::OnHeroDead(MsgType /*type*/, const MsgArgs& args) {
    if (args.empty()) return;
    // The message carries the hero id first. Refreshing the matching card also caches its revive
    // price, which a later RevivalCheck compares against.
    const int id = args[0].AsInt();
    for (const auto& h : item_list) {
        if (HeroItem* c = h.get(); c && c->Hero_id() == id) c->Refresh();
    }
}

void HeroPanel::Refresh() {
    SetText(unlock_hero_text, std::to_string(HeroDataManager::Instance().GetHeroUnlockCount()));
    for (const auto& h : item_list) {
        if (HeroItem* c = h.get()) c->Refresh();
    }
}

// ---- order and pages ----------------------------------------------------------------------------------

namespace {

int SortKey(const HeroItem* c) {
    // Ascending order puts the smallest key first, so the negated value brings strong heroes to
    // the front. Quality 4 at star 1 gives -41 and precedes quality 3 at star 5 with -35; locked
    // heroes get 0 and follow. The factor 10 lets quality outrank stars while stars stay below 10.
    return c->is_unlock() ? -(c->Quality() * 10 + c->star()) : 0;
}

}  // namespace

bool HeroPanel::Sort(const HeroItem* a, const HeroItem* b) {
    return SortKey(a) < SortKey(b);
}

void HeroPanel::SortHeroList() {
    // Stability matters because locked heroes all share key 0: they keep their earlier relative
    // order instead of shuffling between shows.
    std::stable_sort(item_list.begin(), item_list.end(),
                     [](const engine::Handle<HeroItem>& a, const engine::Handle<HeroItem>& b) {
                         const HeroItem* x = a.get();
                         const HeroItem* y = b.get();
                         // Dead handles go last. Two of them compare as equal, which the sort
                         // needs for a consistent ordering.
                         if (!x || !y) return x != nullptr && y == nullptr;
                         return Sort(x, y);
                     });
    for (size_t i = 0; i < item_list.size(); ++i) {
        HeroItem* c = item_list[i].get();
        // The place in the sorted list decides the page: at 8 per page, index 9 belongs to page 1.
        const size_t p = i / kPerPage;
        engine::GameObject* pageObject = p < page_list.size() ? page_list[p].get() : nullptr;
        if (!c || !pageObject) continue;
        c->transform()->SetParent(pageObject->transform(), false);
        // Going through the list in order and moving each card to the end leaves the children of a
        // page in sorted order.
        c->transform()->SetAsLastSibling();
    }
}

void HeroPanel::SetPageIndex(int index, bool animate) {
    stop_move = false;
    move_target = PageTarget(index, max_page);
    // A jump is finished at once, so stop_move goes back to true and Snap stays idle; an animated
    // change leaves it false and lets Snap do the moving.
    if (!animate) {
        SetPosition(move_target);
        stop_move = true;
    }
    SetPagePoint(index);
}

void HeroPanel::SetPagePoint(int index) {
    for (size_t i = 0; i < page_point_list.size(); ++i) {
        // An index outside the list switches all the marks off.
        if (engine::GameObject* dot = page_point_list[i].get()) dot->SetActive(static_cast<int>(i) == index);
    }
}

void HeroPanel::OnBeginDrag() {
    // Holds Snap back for the length of the drag, so easing does not pull against the player's
    // finger.
    is_start_drag = true;
    startDragHorizontal = Position();
    // Taken from the real position rather than from the last target, so a drag that interrupts an
    // easing starts from the page nearest to what is on screen.
    sliderIndex = NearestPage(startDragHorizontal, max_page);
}

void HeroPanel::OnEndDrag() {
    const float d = Position() - startDragHorizontal;
    // The drag is measured from the position stored in OnBeginDrag. The result is already clamped,
    // so the target and the dot refer to the same existing page.
    const int to = DragEndPage(sliderIndex, d, max_page, sensitivity);
    move_target = PageTarget(to, max_page);
    stop_move = false;
    SetPagePoint(to);
    is_start_drag = false;
}

void HeroPanel::Update() {
    Snap(engine::Time::deltaTime());
}

void HeroPanel::Snap(float dt) {
    if (is_start_drag || stop_move) return;
    // No page: nothing to ease over, the target is 0.
    const float speed = max_page > 0 ? smooting / static_cast<float>(max_page) : smooting;
    // The step is scaled by frame time: with smooting 4 and 4 pages the speed is 1 per second, and
    // a frame of 0.02 s moves 0.02 of the scroll range.
    const float now = engine::Mathf::MoveTowards(Position(), move_target, dt * speed);
    // Close enough counts as arrived. Writing the exact target avoids a leftover offset, and
    // stop_move ends the work until the next page change or drag.
    if (std::abs(move_target - now) < 0.001f) {
        SetPosition(move_target);
        stop_move = true;
    } else {
        SetPosition(now);
    }
}

// ---- checks -------------------------------------------------------------------------------------------

void HeroPanel::RevivalCheck() {
    ++revivalChecks_;
    // Read once, so all the cards in this pass are judged by the same balance.
    const int diamonds = PlayerData::Instance().GetDiamond();
    for (const auto& h : item_list) {
        if (HeroItem* c = h.get()) c->CheckDiamond(diamonds);
    }
}

void HeroPanel::RedHotCheck() {
    ++redHotChecks_;
    const double gold = PlayerData::Instance().GetGold2();
    for (const auto& h : item_list) {
        if (HeroItem* c = h.get()) c->CheckHotDot(gold);
    }
}

void HeroPanel::LateUpdate() {
    // Bit 1 stands for diamonds and bit 2 for gold, stars and levels; a value of 3 runs both
    // checks.
    if (checkFlag & 1) RevivalCheck();
    if (checkFlag & 2) RedHotCheck();
    // Cleared after the checks so that they run again only when a new message or the next OnShow
    // asks for them.
    checkFlag = 0;
}

}  // namespace game
