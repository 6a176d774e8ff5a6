/*
 * Turns a reward argument into a row of pooled entries and, for shop packs, also books the reward
 * to the player's data. OnShow clears the last run, decodes the argument and fills recycle_list
 * through ShowStore or ShowItem; only then does it start ScaleIn, which walks that list. Both
 * routes end in AddEntry, where entries join the list, and Clear is where they leave it. getInfo,
 * temp and temp2 are scratch space for the fragment allocation and are cleared before each use.
 */
#include "ui/panels/get_panel.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "foundation/messaging/msg_center.h"

namespace game {

namespace {

// One element of the argument as an int: an int, or a ChestType.
std::optional<int> IntOf(const std::any& value) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and it needs the
    // exact type: a boxed long or unsigned is not read as an int.
    if (const int* v = std::any_cast<int>(&value)) return *v;
    if (const ChestType* v = std::any_cast<ChestType>(&value)) return static_cast<int>(*v);
    return std::nullopt;
}

// [id, type, count?]; nothing for any other shape.
std::optional<std::vector<int>> Arguments(const std::any& arg) {
    // A plain int list is copied as it stands. In a boxed list one unreadable element rejects the
    // whole argument. The length is left to OnShow, since it depends on the ChestType.
    if (const auto* ints = std::any_cast<std::vector<int>>(&arg)) return *ints;
    const auto* boxed = std::any_cast<std::vector<std::any>>(&arg);
    if (!boxed) return std::nullopt;
    std::vector<int> out;
    for (const std::any& v : *boxed) {
        const std::optional<int> i = IntOf(v);
        if (!i) return std::nullopt;
        out.push_back(*i);
    }
    return out;
}

}  // namespace

ENGINE_REGISTRATION(GetPanel) {
    engine::TypeRegistry::Get()
        .Component<GetPanel>("GetPanel")
        .Base<Vessmark::BaseUI>()
        .Field("item", &GetPanel::item)
        .Field("close_btn", &GetPanel::close_btn)
        .Method("OnClose", 0, [](GetPanel& p, const std::vector<std::string>&) { p.OnClose(); });
}

void GetPanel::OnCreate(const std::any&) {
    // The base step (the creation event) is left out on purpose: nothing listens to this panel's.
    pool.Spawned.Add(engine::Event<engine::GameObject*>::Handler::Bind(
        this, [](engine::GameObject* entry) { entry->SetActive(true); }));
    pool.Recycled.Add(engine::Event<engine::GameObject*>::Handler::Bind(
        this, [](engine::GameObject* entry) { entry->SetActive(false); }));
    // The template stays off so that it does not stand among the rewards as an extra entry.
    if (engine::GameObject* t = item.get()) t->SetActive(false);
    pool.CreatePool(item.get(), 0);
}

void GetPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // AddEntry only appends, so a second show without a hide in between would list the old entries
    // in front of the new ones.
    Clear();
    const std::optional<std::vector<int>> a = Arguments(arg);
    // Two elements are enough for Shop; the Fight branch checks for the third before it reads it.
    if (!a || a->size() < 2) {
        engine::Debug::LogError("GetPanel: the argument is not [id, ChestType, count]");
    } else if ((*a)[1] == static_cast<int>(ChestType::Shop)) {
        ShowStore((*a)[0]);
    } else if ((*a)[1] == static_cast<int>(ChestType::Fight)) {
        if (a->size() < 3) {
            engine::Debug::LogError("GetPanel: a fight reward without its count");
        } else {
            ShowItem((*a)[0], (*a)[2]);
        }
    } else {
        engine::Debug::LogError(fmt::format("GetPanel: unknown ChestType {}", (*a)[1]));
    }
    // Started last because ScaleIn works on the finished list. It also runs after a rejected
    // argument: with no entries it goes straight to showing close_btn, so the panel can still be
    // closed.
    scaleIn_ = StartCoroutine(ScaleIn());
}

void GetPanel::OnHide() {
    BaseUI::OnHide();
    Clear();
}

void GetPanel::OnClose() {
    Hide();
    Clear();
}

// The sequence is stopped before any entry goes back, or it could resume and scale entries the
// pool has already taken. A repeated call finds an empty list and a reset handle, so OnClose and
// OnHide can both call it.
void GetPanel::Clear() {
    StopCoroutine(scaleIn_);
    scaleIn_ = {};
    for (const auto& h : recycle_list) {
        if (engine::GameObject* entry = h.get()) {
            engine::tween::Kill(entry);
            pool.Recycle(entry);
        }
    }
    recycle_list.clear();
}

// ---- what is shown ---------------------------------------------------------------------------------------

void GetPanel::ShowStore(int id) {
    const StoreConfig* row = Vessmark::ConfigMgr::Instance().GetConfig<StoreConfig>(id);
    if (!row) {
        engine::Debug::LogError(fmt::format("GetPanel: no store row {}", id));
        return;
    }
    // With num {100} and extra 20 the amount is 120; an empty num leaves extra alone. The diamonds
    // are added before DiamondChange goes out, so a listener reads the new total.
    if (row->type == 1) {
        const int amount = (row->num.empty() ? 0 : row->num[0]) + row->extra;
        AddEntry(row->icon, amount, false);
        PlayerData::Instance().AddDiamond(amount);
        MsgCenter::Instance().SendMsg(MsgType::DiamondChange, {});
    } else if (row->type == 2) {
        RandomAllocationHeroDebris(row->quality, row->num);
        Vessmark::ConfigMgr& tables = Vessmark::ConfigMgr::Instance();
        for (const auto& [hero, count] : getInfo) {
            // The roster gets the fragments before the item row is looked up, so a missing row
            // costs only the entry on screen.
            HeroDataManager::Instance().AddDebris(hero, count);
            if (const ItemConfig* fragment =
                    tables.GetConfig<ItemConfig>(ItemHelp::Instance().GetItemID(hero)))
                AddEntry(*fragment, count);
        }
    }
}

// The two lists are paired by index: qualities {1, 2} with nums {5, 3} allots 5 fragments of
// quality 1, then 3 of quality 2. The length of nums decides the number of rounds; a quality
// missing at an index reads as 0.
void GetPanel::RandomAllocationHeroDebris(const std::vector<int>& qualities, const std::vector<int>& nums) {
    getInfo.clear();
    for (size_t i = 0; i < nums.size(); ++i) {
        const int quality = i < qualities.size() ? qualities[i] : 0;
        // RandomAllocation appends to its output, so without this the earlier rounds would be
        // added to getInfo again.
        temp2.clear();
        RandomAllocation(quality, nums[i], temp2);
        getInfo.insert(getInfo.end(), temp2.begin(), temp2.end());
    }
    const int count = static_cast<int>(getInfo.size());
    // Position k swaps with a random one from k to count - 1, the upper bound of Range being
    // exclusive. Without the shuffle the entries would stand grouped by quality.
    for (int k = 0; k < count; ++k)
        std::swap(getInfo[static_cast<size_t>(k)],
                  getInfo[static_cast<size_t>(engine::Random::Range(k, count))]);
}

void GetPanel::RandomAllocation(int quality, int n, std::vector<std::pair<int, int>>& out) {
    const int k0 = engine::Random::Range(1, 6);
    temp.clear();
    for (const HeroData& hero : HeroDataManager::Instance().LoadHeroList()) {
        const HeroConfig* cfg = GameDataHelp::Instance().GetHeroConfig(hero.hero_id);
        if (cfg && cfg->quality == quality) temp.push_back(hero.hero_id);
    }
    const int candidates = static_cast<int>(temp.size());
    const int k = std::min(candidates, k0);
    // The output may already hold pairs from the caller; the rest is shared only among those added
    // from here on.
    const size_t first = out.size();
    for (int j = 0; j < k; ++j) {
        // Drawing without repeats: the unused candidates always lie from j upward. With {A, B, C}
        // and r = 2, C is taken and A moves into its place, giving {A, B, A}; the next draw looks
        // at indexes 1 and 2, which hold B and A.
        const int r = engine::Random::Range(j, candidates);
        out.emplace_back(temp[static_cast<size_t>(r)], 1);
        temp[static_cast<size_t>(r)] = temp[static_cast<size_t>(j)];
    }
    // For n = 10 and k = 2, 8 are left. If the first draw gives 5, that hero ends with 6 and the
    // last one takes the other 3 and ends with 4, 10 in all. A draw that uses up the rest ends the
    // loop, and later heroes keep their 1.
    int rest = n - k;
    for (size_t i = first; i < out.size() && rest > 0; ++i) {
        if (i + 1 == out.size()) {
            out[i].second += rest;
            rest = 0;
        } else {
            const int c = engine::Random::Range(1, rest + 1);
            out[i].second += c;
            rest -= c;
        }
    }
}

void GetPanel::ShowItem(int id, int count) {
    const ItemConfig* row = Vessmark::ConfigMgr::Instance().GetConfig<ItemConfig>(id);
    if (!row) {
        engine::Debug::LogError(fmt::format("GetPanel: no item row {}", id));
        return;
    }
    // values {5, 2, 7, 1} shows 2 of item 5, then 1 of item 7. Writing the bound as i + 1 also
    // copes with an empty list, where size() - 1 would wrap around.
    if (row->type == ItemType::Chest) {
        // The table compiler refuses a chest that holds itself, so this ends.
        for (size_t i = 0; i + 1 < row->values.size(); i += 2)
            ShowItem(row->values[i], row->values[i + 1]);
        return;
    }
    AddEntry(*row, count);
}

// For a fragment item, value is the hero id, which leads to the quality that decides the effect.
void GetPanel::AddEntry(const ItemConfig& row, int count) {
    bool effect = false;
    if (row.type == ItemType::HeroDebris) {
        const HeroConfig* hero = GameDataHelp::Instance().GetHeroConfig(row.value);
        effect = hero && hero->quality > 2;
    }
    AddEntry(row.icon, count, effect);
}

void GetPanel::AddEntry(const std::string& icon, int count, bool effect) {
    engine::GameObject* entry = pool.Spawn();
    if (!entry) return;
    engine::Transform* t = entry->transform();
    if (engine::Transform* i = t->Find("icon")) {
        if (auto* image = i->gameObject()->GetComponent<engine::Image>())
            image->sprite = engine::Resources::Load<engine::Sprite>(icon);
    }
    // Set both ways, because a reused entry may still carry the effect state of its last reward.
    if (engine::Transform* e = t->Find("effect")) e->gameObject()->SetActive(effect);
    if (auto* text = entry->GetComponentInChildren<engine::Text>(true)) text->text = std::to_string(count);
    recycle_list.emplace_back(entry);
}

engine::Coroutine GetPanel::ScaleIn() {
    if (engine::GameObject* c = close_btn.get()) c->SetActive(false);
    // All entries shrink before the first wait, or the later ones would stand at full size until
    // their turn. The sibling index restores list order, since reused entries can sit anywhere
    // under the parent.
    for (size_t i = 0; i < recycle_list.size(); ++i) {
        if (engine::GameObject* entry = recycle_list[i].get()) {
            entry->transform()->SetLocalScale({0, 0, 0});
            entry->transform()->SetSiblingIndex(static_cast<int>(i));
        }
    }
    // Three entries take 3 x 0.2 = 0.6 s before the button returns. Each handle is read again
    // after the wait, as its entry may have been destroyed meanwhile.
    for (size_t i = 0; i < recycle_list.size(); ++i) {
        if (engine::GameObject* entry = recycle_list[i].get())
            engine::tween::Scale(entry->transform(), 1.0f, kStep).SetUpdate(true);
        co_await engine::WaitForSecondsRealtime(kStep);
    }
    if (engine::GameObject* c = close_btn.get()) c->SetActive(true);
}

}  // namespace game
