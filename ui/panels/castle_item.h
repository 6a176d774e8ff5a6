// One castle hero-slot row of the castle panel: locked (castle level below the slot's unlock level), open
// and empty (its choose button opens the hero picker for the slot) or in use (the hero, with its take-off
// button).
//
// Init (slot, type, unlock level): stores slot and type; lock_text "城堡等级{0}级解锁".
// Refresh (state, hero id): exactly one of `locking`, `unlock`, `use` shown (Use stores the hero id;
// Unlock shows the unlocked count and "/{0}" with the roster size); for a hero id other than 0 its
// portrait at its star, "LV.{0}", name, hit points and attack at its level and star, its stars and its
// quality frame. A hero id without a roster record or table row shows no hero details.
// OnChooseHero: "没有解锁英雄" with no unlocked hero; else "HeroChoosePanel" on layer 4 with the mask and
// {int slot, HeroType}. OnUnload: `UnLoadHero` [hero id, slot].
#pragma once

#include <vector>

#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace game {

enum class HeroPosChooseType { Unlock = 0, Use = 1, Lock = 2 };

class CastleItem : public engine::Component {
public:
    static constexpr const char* kLockText = "城堡等级{0}级解锁";
    static constexpr const char* kNoHero = "没有解锁英雄";
    static constexpr const char* kHeroChoosePanel = "HeroChoosePanel";

    int pos_id = -1;
    HeroType hero_type = HeroType::Warrior;
    int hero_id = 0;

    engine::Handle<engine::GameObject> unlock;
    engine::Handle<engine::GameObject> use;
    engine::Handle<engine::GameObject> locking;
    engine::Handle<engine::Text> lock_text;
    engine::Handle<engine::Text> hero_unlock_count;
    engine::Handle<engine::Text> hero_all_count;
    engine::Handle<engine::Text> lv;
    engine::Handle<engine::Text> hero_name;
    engine::Handle<engine::Text> hp;
    engine::Handle<engine::Text> attack;
    engine::Handle<engine::Image> icon;
    std::vector<engine::Handle<engine::GameObject>> stars;
    std::vector<engine::Handle<engine::GameObject>> qualitys;

    void Init(int pos, HeroType type, int unlockLevel);
    void Refresh(HeroPosChooseType state, int heroId);
    void OnChooseHero();
    void OnUnload();

    HeroPosChooseType state() const { return state_; }

private:
    HeroPosChooseType state_ = HeroPosChooseType::Lock;
};

// Shows the first `count` objects of the list and hides the rest; shows frame `index` alone of the other.
void ShowFirst(const std::vector<engine::Handle<engine::GameObject>>& objects, int count);
void ShowOnly(const std::vector<engine::Handle<engine::GameObject>>& objects, int index);
void SetText(const engine::Handle<engine::Text>& text, std::string value);
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown);

}  // namespace game
