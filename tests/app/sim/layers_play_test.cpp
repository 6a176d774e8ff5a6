// Where screens overlap in the booted game, what a person reaches and sees: a drop that falls behind the
// stage panel's buff bar lies above the bar and takes the tap; a popup covers the drops and the world's
// floating texts behind it (the mine's gold numbers and talk bubbles, the battle's damage words), which
// still stand over the shafts they belong to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables/config_mgr.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/hud/hud_panel.h"
#include "ui/hud/pass_panel.h"
#include "ui/panels/get_panel.h"
#include "ui/panels/setting_panel.h"
#include "world/battle/drop_manager.h"
#include "world/presentation/effect_help.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class LayersPlayTest : public testing_support::BootTest {
protected:
    // A monster's death at the screen point with a drop of the item, as a dying monster reports it.
    static void KillWithDrop(Vector2 at, int itemId) {
        game::MsgCenter::Instance().SendMsg(game::MsgType::MonsterDead,
                                            {game::MsgArg(engine::Vector3{at.x, at.y, 0}), game::MsgArg(0),
                                             game::MsgArg(0), game::MsgArg(itemId), game::MsgArg(1)});
    }
    // The first chest of the item table.
    static int ChestId() {
        for (const game::ItemConfig* row : Vessmark::ConfigMgr::Instance().GetAllConfig<game::ItemConfig>()) {
            if (row->type == game::ItemType::Chest) return row->id;
        }
        ADD_FAILURE() << "the item table has no chest";
        return 0;
    }
    static game::ItemItem* ShownChest() {
        for (game::ItemItem* item : engine::FindObjectsOfType<game::ItemItem>()) {
            if (item->isActiveAndEnabled() && item->Type() == game::ItemType::Chest) return item;
        }
        return nullptr;
    }
    // The buff bar's second slot, where a monster on the battle strip can die.
    static GameObject* BuffSlot() {
        auto* stage = Shown<game::PassPanel>();
        engine::Transform* slot = stage ? stage->transform()->Find("skillsObj/BuffBar/Slot1") : nullptr;
        EXPECT_NE(slot, nullptr);
        return slot ? slot->gameObject() : nullptr;
    }
    // A graphic's place in the drawing order (a later one is drawn over an earlier one); -1 when not drawn.
    static int DrawnAt(const engine::Graphic* g) {
        const auto& items = engine::UIDrawList::Get().Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].graphic == g) return static_cast<int>(i);
        }
        ADD_FAILURE() << (g ? g->gameObject()->name() : "a graphic") << " is not drawn";
        return -1;
    }
    static const engine::Graphic* TextOf(engine::Transform* effect) {
        return effect ? effect->gameObject()->GetComponentInChildren<engine::Text>() : nullptr;
    }
};

TEST_F(LayersPlayTest, AChestThatFallsBehindTheBuffBarTakesTheTap) {
    BootSave("mid");
    GameObject* slot = BuffSlot();
    ASSERT_NE(slot, nullptr);
    const Vector2 at = engine::EventSystem::ScreenPointOf(slot);
    GameObject* under = engine::EventSystem::Get().ObjectAt(at);
    ASSERT_NE(under, nullptr);
    ASSERT_TRUE(under->transform()->IsChildOf(slot->transform())) << "the slot is hit before the drop";

    KillWithDrop(at, ChestId());
    Step(1);
    game::ItemItem* chest = ShownChest();
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->btn.get(), nullptr);
    EXPECT_EQ(engine::EventSystem::Get().ClickAt(at), chest->btn->gameObject()) << "the bar took the tap";
    Step(2);
    EXPECT_NE(Shown<game::GetPanel>(), nullptr) << "the chest is opened";
    EXPECT_EQ(ShownChest(), nullptr);
}

TEST_F(LayersPlayTest, APopupCoversTheDropsAndTheWorldsFloatingTexts) {
    BootSave("mid");
    GameObject* slot = BuffSlot();
    ASSERT_NE(slot, nullptr);
    const Vector2 at = engine::EventSystem::ScreenPointOf(slot);
    KillWithDrop(at, ChestId());
    game::EffectHelp* effects = game::EffectHelp::Instance();
    GameObject* shaftButton = GameObject::Find("GameWorld/produceLine1/Canvas/UnlockGroup/Detail");
    ASSERT_NE(shaftButton, nullptr);
    const engine::Vector3 shaft = shaftButton->transform()->position();
    const engine::Graphic* gold =
        TextOf(effects->PlayEffect("Prefabs/machine/P_Effect_LineGlod_01", shaft, 3));
    const engine::Graphic* bubble = TextOf(effects->PlayEffect("Prefabs/UiPanel/BubblePanel", shaft, 3));
    const engine::Graphic* damage =
        TextOf(effects->PlayEffect("Effect/UiEffect/P_FlyWord_01", {0, 30, 0}, 3));
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(damage, nullptr);
    Step(1);
    game::ItemItem* chest = ShownChest();
    ASSERT_NE(chest, nullptr);
    const engine::Graphic* chestPicture = chest->btn->gameObject()->GetComponent<engine::Image>();
    const engine::Graphic* detail = shaftButton->GetComponent<engine::Image>();
    ASSERT_NE(detail, nullptr);
    for (const engine::Graphic* text : {gold, bubble}) {
        EXPECT_GT(DrawnAt(text), DrawnAt(detail))
            << text->gameObject()->name() << " under its shaft's buttons";
    }

    auto* hud = Shown<game::HUDPanel>();
    ASSERT_NE(hud, nullptr);
    GameObject* settings = hud->transform()->Find("group/settingBtn")->gameObject();
    ASSERT_EQ(engine::EventSystem::Get().Click(settings), settings);
    Step(1);
    auto* popup = Shown<game::SettingPanel>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(Ui()->FindUILayerInfo(popup), 4);
    engine::Transform* window = popup->transform()->Find("Window");
    ASSERT_NE(window, nullptr);
    const int popupAt = DrawnAt(window->gameObject()->GetComponent<engine::Image>());
    struct Case {
        const engine::Graphic* graphic;
        const char* what;
    };
    for (const Case& c : {Case{chestPicture, "the chest"}, Case{gold, "a gold number"},
                          Case{bubble, "a bubble"}, Case{damage, "a damage word"}}) {
        EXPECT_LT(DrawnAt(c.graphic), popupAt) << c.what << " is drawn over the popup";
    }
    EXPECT_NE(engine::EventSystem::Get().ObjectAt(at), chest->btn->gameObject())
        << "the chest is tapped through";
}

}  // namespace
