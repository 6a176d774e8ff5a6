// The shop on its real template and the real shop rows: the texts filled at creation, each buy button's
// pack through the received-items popup, bad pack ids, and the unused pack row.
#include "ui/panels/shop_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "tests/ui/panels/progress_fixture.h"
#include "world/battle/item_help.h"

namespace {

using game::ShopPanel;
using testing_support::ProgressShows;

// A string literal cannot be a template argument, but an array with static storage can, so the
// recorder takes its panel name from here.
constexpr char kGetPanel[] = "GetPanel";

// The registered name has to match the component type written into the JSON by Fresh, or the
// template would not get the recorder. It also differs from `ProgressTests.GetPanel`, which the
// sign-in test registers for itself.
ENGINE_REGISTRATION(ShopPanelTestPanels) {
    engine::TypeRegistry::Get()
        .Component<testing_support::ArgRecorder<kGetPanel>>("ProgressTests.ShopGetPanel")
        .Base<Vessmark::BaseUI>();
}

// A dead handle becomes "<gone>" instead of being read through, so a text missing from the
// template shows up as a mismatch at its own position.
std::vector<std::string> Texts(const std::vector<engine::Handle<engine::Text>>& texts) {
    std::vector<std::string> out;
    for (const auto& h : texts)
        out.push_back(h.get() ? h->text : "<gone>");
    return out;
}

class ShopPanelTest : public testing_support::ProgressTest {
protected:
    ShopPanelTest() { Fresh(); }
    // A new run with the received-items popup as a recording panel.
    void Fresh() {
        UseTables({}, {});
        // The received-items popup as a recording panel (in place of the shared test asset's link).
        std::filesystem::remove(overlayDir() / "UI/GetPanel.json");
        // The old entry has to be removed before this write: opening a link for writing goes
        // through to its target and would overwrite the shared asset.
        std::ofstream(overlayDir() / "UI/GetPanel.json")
            << R"({"name": "GetPanel", "transform": {"kind": "RectTransform", "anchorMin": [0, 0], )"
            << R"("anchorMax": [1, 1]}, "components": [{"type": "ProgressTests.ShopGetPanel"}]})";
    }
    // EXPECT_NE records a failure but does not stop the test, so each caller still asserts that
    // the panel is there before using it.
    ShopPanel* Show() {
        auto* panel = Open<ShopPanel>("ShopPanel", 4, true);
        EXPECT_NE(panel, nullptr);
        Step(1);
        return panel;
    }
};

TEST_F(ShopPanelTest, TheTextsShowEachPacksPriceDiamondsAndFragments) {
    ShopPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    // One price for each of the six packs, with the same three prices twice over. The shop puts a
    // full-width sign after the number, unlike ShopItem, which puts the narrow one in front.
    EXPECT_EQ(Texts(panel->gold_texts),
              (std::vector<std::string>{"6￥", "30￥", "68￥", "6￥", "30￥", "68￥"}));
    EXPECT_EQ(Texts(panel->dimond_texts), (std::vector<std::string>{"60", "300", "680"}));
    EXPECT_EQ(Texts(panel->extra_texts), (std::vector<std::string>{"送 6", "送 60", "送 200"}));
    EXPECT_EQ(Texts(panel->debris_texts1), (std::vector<std::string>{"20", "5"}));
    EXPECT_EQ(Texts(panel->debris_texts2), (std::vector<std::string>{"20", "5"}));
    EXPECT_EQ(Texts(panel->debris_texts3), (std::vector<std::string>{"20", "8"}));
}

TEST_F(ShopPanelTest, EachBuyButtonOpensTheReceivedItemsPopupWithItsPack) {
    const int diamonds = player().GetDiamond();
    // Ids start at 1 and include kPacks. The same number names the pack's object in the template
    // and comes back as the first value of the popup's argument.
    for (int id = 1; id <= ShopPanel::kPacks; ++id) {
        SCOPED_TRACE(testing::Message() << "pack " << id);
        // Each pass starts a new run, so the shop and the popup opened for the previous pack are
        // not there to take the click.
        Fresh();
        ProgressShows().clear();
        ShopPanel* panel = Show();
        ASSERT_NE(panel, nullptr);
        engine::Transform* buy = panel->transform()->Find("packs/pack" + std::to_string(id) + "/buy");
        ASSERT_NE(buy, nullptr);
        // Click returns the object that was really hit, so something lying over the button fails
        // the test and is named in the message.
        engine::GameObject* hit = engine::EventSystem::Get().Click(buy->gameObject());
        ASSERT_EQ(hit, buy->gameObject()) << (hit ? hit->name() : "nothing");
        ASSERT_EQ(ProgressShows().size(), 1u);
        EXPECT_EQ(ProgressShows()[0].name, "GetPanel");
        EXPECT_EQ(ProgressShows()[0].layer, 8);
        EXPECT_TRUE(ProgressShows()[0].masked);
        // Two values only, the pack id and the chest type: pack 3 sends {3, Shop}. The sign-in
        // panel adds a count as a third.
        EXPECT_EQ(ProgressShows()[0].arg, (std::vector<int>{id, static_cast<int>(game::ChestType::Shop)}));
    }
    // The shop itself pays nothing and takes nothing: the popup grants.
    EXPECT_EQ(player().GetDiamond(), diamonds);
}

TEST_F(ShopPanelTest, APackIdOutsideTheShopOrNotANumberIsRefusedWithALine) {
    ShopPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find("ShopPanel");
    ASSERT_NE(type, nullptr);
    // The handler is looked up by name and called with a string, so the text of a button's
    // argument is parsed as part of the test.
    const engine::MethodInfo* buy = type->FindMethod("OnBuyDiamond");
    ASSERT_NE(buy, nullptr);
    log().Clear();
    // 0 and 7 lie just outside the packs 1 to 6, and "2x" must not pass as pack 2. Five arguments
    // make the five warnings counted below.
    for (const char* arg : {"0", "7", "-1", "2x", ""})
        buy->Invoke(*type, type->AddressOf(panel), {arg});
    EXPECT_TRUE(ProgressShows().empty());
    EXPECT_EQ(log().Count(engine::LogType::Warning, "ShopPanel: no pack"), 5);
    panel->Close();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(ShopPanelTest, ThePackRowPutsTheYenSignBeforeItsPrice) {
    // The row is built by hand, with the three texts linked before Init, which writes into them.
    engine::GameObject* go = engine::GameObject::Create("row");
    auto* row = go->AddComponent<game::ShopItem>();
    auto text = [go](const char* name) {
        engine::GameObject* child = engine::GameObject::Create(name, go->transform());
        return engine::Handle<engine::Text>(child->AddComponent<engine::Text>());
    };
    row->diamond = text("diamond");
    row->des = text("des");
    row->btn_text = text("btn_text");
    // Only the price gets a sign in front; the diamonds and the description are shown as given.
    row->Init("60", "魔晶", "6", nullptr);
    EXPECT_EQ(row->btn_text->text, "¥6");
    EXPECT_EQ(row->diamond->text, "60");
    EXPECT_EQ(row->des->text, "魔晶");
}

}  // namespace
