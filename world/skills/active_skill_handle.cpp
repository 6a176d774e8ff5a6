/*
 * Runs the bar of castle buffs: a click on an open slot uses a held item or, with none held, pays
 * diamonds, and the castle gets the buff. Check opens or locks a slot by castle level, and Refresh
 * sets up its click and labels. AddBuff turns the button off; from then on Dial, polling the
 * castle's buffs about once a second, shows the time left and gives the button back when the buff
 * is gone. Holding a slot down opens a tip instead, and the release then cancels the click.
 */
#include "world/skills/active_skill_handle.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/framework/toast.h"
#include "services/analytics/analytics.h"
#include "world/battle/battlefield.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_world.h"

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& h, bool on) {
    if (engine::GameObject* g = h.get()) g->SetActive(on);
}
void Write(const engine::Handle<engine::Text>& h, std::string text) {
    if (engine::Text* t = h.get()) t->text = std::move(text);
}
engine::GameObject* ObjectOf(const engine::Handle<engine::Image>& h) {
    engine::Image* i = h.get();
    return i ? i->gameObject() : nullptr;
}
// Also hands the castle back through the reference, since AddBuff needs both; without a castle
// both are null.
BuffControl* CastleBuffs(Battlefield*& castle) {
    castle = GameWorld::Instance()->Battlefield();
    return castle ? castle->BuffControl() : nullptr;
}
}  // namespace

void ActiveSkillHandle::OnEnable() {
    auto& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::ItemChange, EventListenerDelegate(this, &ActiveSkillHandle::OnItemChange),
                         0);
    msg.RegisterObserver(MsgType::BattlefieldUpgrade,
                         EventListenerDelegate(this, &ActiveSkillHandle::OnProgress), 0);
    msg.RegisterObserver(MsgType::Revive, EventListenerDelegate(this, &ActiveSkillHandle::OnProgress), 3);
    msg.RegisterObserver(MsgType::Reborn, EventListenerDelegate(this, &ActiveSkillHandle::OnProgress), 1);
    // The largest float means that no press is being timed: the hold test in Update cannot pass
    // until OnPointerDown stores a real time.
    lastTime = std::numeric_limits<float>::max();
    Show(tip, false);
    for (Item& item : items)
        Init(item);
}

void ActiveSkillHandle::OnDisable() {
    auto& msg = MsgCenter::Instance();
    msg.RemoveObserver(MsgType::ItemChange, EventListenerDelegate(this, &ActiveSkillHandle::OnItemChange));
    msg.RemoveObserver(MsgType::BattlefieldUpgrade,
                       EventListenerDelegate(this, &ActiveSkillHandle::OnProgress));
    msg.RemoveObserver(MsgType::Revive, EventListenerDelegate(this, &ActiveSkillHandle::OnProgress));
    msg.RemoveObserver(MsgType::Reborn, EventListenerDelegate(this, &ActiveSkillHandle::OnProgress));
}

void ActiveSkillHandle::Init(Item& item) {
    const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(item.id);
    if (!row || row->type != ItemType::Buff) {
        engine::Debug::LogError(fmt::format("Buff bar: item {} {}; its slot stays locked", item.id,
                                            row ? "is not a Buff item" : "has no row"));
        // A null cfg marks the slot as unusable: Check, Refresh and both click handlers return on
        // it, so later events cannot open it.
        item.cfg = nullptr;
        item.unlock = false;
        Show(item.unlockObj, false);
        Show(item.lockObj, true);
        if (engine::Button* b = item.btn.get()) b->onClick.RemoveAllListeners();
        return;
    }
    item.cfg = row;
    if (engine::Image* icon = item.icon.get())
        icon->sprite = engine::Resources::Load<engine::Sprite>(row->icon);
    Check(item);
}

void ActiveSkillHandle::Check(Item& item) {
    if (!item.cfg) return;
    if (PlayerData::Instance().GetBattlefieldLevel() >= item.cfg->unlockLV) {
        // The set-up runs only on the change from locked to open. Repeating it on a later castle
        // upgrade would hide the dial of a running buff and switch its button on again.
        if (item.unlock) return;
        item.unlock = true;
        Show(item.lockObj, false);
        Show(item.unlockObj, true);
        if (engine::GameObject* dial = ObjectOf(item.slider)) dial->SetActive(false);
        Refresh(item);
    } else {
        // Reached again when the castle level falls, as after a rebirth. Clearing the flag lets
        // the next unlock do the full set-up, and makes CheckBuff leave the slot alone meanwhile.
        item.unlock = false;
        Show(item.unlockObj, false);
        if (engine::GameObject* dial = ObjectOf(item.slider)) dial->SetActive(false);
        Show(item.lockObj, true);
        Write(item.lockLv, fmt::format(kLockText, item.cfg->unlockLV));
        if (engine::Button* b = item.btn.get()) b->onClick.RemoveAllListeners();
    }
}

// The dial's visibility is itself the record that a slot's buff is running; no separate flag is
// kept.
bool ActiveSkillHandle::DialShown(const Item& item) const {
    const engine::GameObject* dial = ObjectOf(item.slider);
    return dial && dial->activeSelf();
}

void ActiveSkillHandle::Refresh(Item& item) {
    if (!item.unlock || !item.cfg) return;
    const int count = PlayerData::Instance().GetItem(item.id);
    const bool buy = count <= 0;
    if (engine::Button* b = item.btn.get()) {
        // A slot whose buff runs keeps its button off until the dial gives it back.
        b->SetInteractable(!DialShown(item));
        // Each refresh adds a listener, so the old one has to go first, or one click would buy or
        // use several times.
        b->onClick.RemoveAllListeners();
        const int id = item.id;
        // Whether a click buys or uses is fixed here from the current count, so a changed count
        // needs another Refresh. The slot is looked up by item id at the click; if two slots
        // shared an id, the first would answer.
        b->onClick.AddListener(this, [this, id, buy] {
            if (swallowClick_) {
                // Swallows one click only; the next one works normally.
                swallowClick_ = false;
                return;
            }
            for (Item& i : items) {
                if (i.id != id) continue;
                buy ? OnBuy(i) : OnUseBuff(i);
                return;
            }
        });
    }
    Show(item.goldNode, buy);
    if (engine::Text* n = item.num.get()) n->gameObject()->SetActive(!buy);
    if (buy) {
        Write(item.gold, std::to_string(item.cfg->diamond));
    } else {
        Write(item.num, fmt::format(kCountText, count));
    }
}

void ActiveSkillHandle::RefreshOpen() {
    for (Item& item : items)
        Refresh(item);
}

// Asked before anything is paid, so a refused buff costs neither diamonds nor an item. The second
// argument only completes the log line.
bool ActiveSkillHandle::CastleTakes(const Item& item, const char* otherwise) {
    Battlefield* castle = nullptr;
    const BuffControl* buffs = CastleBuffs(castle);
    if (buffs && buffs->CanAddBuff(item.BuffID())) return true;
    engine::Debug::LogWarning(
        fmt::format("Buff bar: the castle would not take buff {}; {}", item.BuffID(), otherwise));
    return false;
}

void ActiveSkillHandle::OnBuy(Item& item) {
    if (!item.cfg) return;
    PlayerData& player = PlayerData::Instance();
    const int price = item.cfg->diamond;
    // A balance equal to the price is enough.
    if (player.GetDiamond() < price) {
        Vessmark::Toast::Show(kNoDiamonds);
        return;
    }
    if (!CastleTakes(item, "nothing bought")) return;
    const int left = player.AddDiamond(-price);
    MsgCenter::Instance().SendMsg(MsgType::DiamondChange, {});
    // Must come before AddBuff: the dial is not up yet, so Refresh switches the button on, and
    // AddBuff then switches it off. The bought buff goes straight to the castle and the item count
    // stays as it was.
    Refresh(item);
    AddBuff(item, item.BuffID());
    Analytics::MagicConsumeEvent(kScene, price, left);
}

void ActiveSkillHandle::OnUseBuff(Item& item) {
    if (!item.cfg) return;
    PlayerData& player = PlayerData::Instance();
    // The count is read again because the click's choice dates from the last Refresh.
    if (player.GetItem(item.id) <= 0) return;
    if (!CastleTakes(item, "no item used")) return;
    player.AddItem(item.id, -1);
    RefreshOpen();
    AddBuff(item, item.BuffID());
}

void ActiveSkillHandle::AddBuff(Item& item, int buffId) {
    // Off at once, since the dial may take up to about a second to appear and a second click in
    // that gap would pay again.
    if (engine::Button* b = item.btn.get()) b->SetInteractable(false);
    Battlefield* castle = nullptr;
    BuffControl* buffs = CastleBuffs(castle);
    if (!buffs) return;
    buffs->AddBuff(buffId, castle, nullptr, {});
    // Merged into a buff of another id: no dial will ever give the button back.
    if (!buffs->CheckHasSuchBuff(buffId)) Refresh(item);
}

void ActiveSkillHandle::CheckBuff(Item& item, float left, float total) {
    if (!item.unlock) return;
    const bool running = left > 0;
    if (running) {
        if (engine::Image* dial = item.slider.get()) dial->SetFillAmount(total > 0 ? left / total : 0);
        // Rounded up, so a running buff never shows 0: 7.2 seconds left of 30 fill the dial to
        // 0.24 and print 8.
        Write(item.sliderText, std::to_string(static_cast<int>(std::ceil(left))));
    }
    // The objects are switched only when the buff starts or ends; in between, only the fill and
    // the number change.
    if (DialShown(item) == running) return;
    if (engine::GameObject* dial = ObjectOf(item.slider)) dial->SetActive(running);
    if (engine::Button* b = item.btn.get()) b->SetInteractable(!running);
    Show(item.unlockObj, !running);
}

void ActiveSkillHandle::Dial() {
    Battlefield* castle = nullptr;
    if (BuffControl* buffs = CastleBuffs(castle)) {
        buffs->Foreach([this](BaseBuff& b) {
            const bool held =
                std::any_of(temp.begin(), temp.end(), [&](const auto& p) { return p.first == b.ID; });
            // The first buff found with an id is kept and later ones with that id are ignored.
            if (!held) temp.emplace_back(b.ID, &b);
            return true;
        });
    }
    for (Item& item : items) {
        const BaseBuff* running = nullptr;
        for (const auto& [id, buff] : temp) {
            if (id == item.BuffID()) running = buff;
        }
        if (running) {
            CheckBuff(item, running->Remain(), running->Duration);
        } else {
            // Any value not above 0 means not running. Without a castle the list is empty, so each
            // open slot ends up here and its dial closes.
            CheckBuff(item, -1, 0);
        }
    }
    // The list holds plain pointers into the castle's buffs, which may be gone by the next pass,
    // so it is emptied before returning.
    temp.clear();
}

void ActiveSkillHandle::Update() {
    const float now = engine::Time::time();
    if (now > static_cast<float>(lastTime2)) {
        // Holds the next whole second: a pass at 12.3 stores 13, and the next comes in the first
        // frame after 13. A long frame causes one pass, not several.
        lastTime2 = static_cast<int>(std::floor(now)) + 1;
        Dial();
    }
    engine::GameObject* t = tip.get();
    // With a pressTime of 0.5, a press at 20.0 opens the tip in the first frame after 20.5. The
    // activeSelf test keeps it from being filled again while it is up.
    if (t && !t->activeSelf() && now > lastTime + pressTime && index >= 0 &&
        index < static_cast<int>(items.size())) {
        const Item& item = items[static_cast<size_t>(index)];
        Write(textInfo, item.describe);
        Write(tipName, item.cfg ? item.cfg->tips : std::string());
        if (engine::Image* icon = tipIcon.get())
            icon->sprite = item.cfg ? engine::Resources::Load<engine::Sprite>(item.cfg->icon) : nullptr;
        // A UI tip is placed relative to its anchors; any other transform takes the same numbers
        // as a local position.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(t->transform())) {
            rect->SetAnchoredPosition(item.pos);
        } else {
            t->transform()->SetLocalPosition({item.pos.x, item.pos.y, 0});
        }
        t->SetActive(true);
        tipShownByPress_ = true;
    }
}

void ActiveSkillHandle::OnPointerDown(int slot) {
    if (slot < 0 || slot >= static_cast<int>(items.size())) return;
    index = slot;
    lastTime = engine::Time::time();
    tipShownByPress_ = false;
    // Drops a mark left by a release that no click followed, which would otherwise swallow this
    // press's click.
    swallowClick_ = false;
}

void ActiveSkillHandle::OnPointerUp(int /*slot*/) {
    lastTime = std::numeric_limits<float>::max();
    Show(tip, false);
    // The click that follows this release would buy or use what the tip explained.
    swallowClick_ = tipShownByPress_;
    tipShownByPress_ = false;
}

void ActiveSkillHandle::OnItemChange(MsgType /*type*/, const MsgArgs& /*args*/) {
    RefreshOpen();
}

void ActiveSkillHandle::OnProgress(MsgType /*type*/, const MsgArgs& /*args*/) {
    // Check reads the castle level afresh, so one handler serves upgrade, revive and rebirth,
    // whether the level rose or fell.
    for (Item& item : items)
        Check(item);
}
}  // namespace game
