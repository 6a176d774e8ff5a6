/*
 * Fills the shop's price and content texts from the StoreConfig table and opens GetPanel for a
 * chosen pack. The texts are written once, in OnCreate, so showing the panel again does not read
 * the table anew. A button press arrives as a string, which Buy parses before OnBuyDiamond checks
 * its range. ShopItem is a separate component that displays whatever its Init is given.
 */
#include "ui/panels/shop_panel.h"

#include <charconv>
#include <string>

#include "data/tables/config_mgr.h"
#include "data/tables/config_records.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "foundation/utility/text_format.h"
#include "world/battle/item_help.h"
#include "world/run/panels.h"

namespace game {

namespace {

// An index past the end is ignored, so a row with more numbers than the panel has texts just
// leaves the rest out.
void Put(const std::vector<engine::Handle<engine::Text>>& texts, size_t i, const std::string& value) {
    if (i >= texts.size()) return;
    if (engine::Text* t = texts[i].get()) t->text = value;
}

void Buy(ShopPanel& p, const std::vector<std::string>& args) {
    int id = 0;
    // The conditional makes a temporary string, and binding it to this const reference keeps it
    // alive for the parse below.
    const std::string& a = args.empty() ? std::string() : args[0];
    const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), id);
    // The whole argument must be a number: "4" passes, while "4x" stops early and "" gives an
    // error, and both are refused.
    if (ec != std::errc() || end != a.data() + a.size()) {
        engine::Debug::LogWarning("ShopPanel: no pack \"" + a + "\"");
        return;
    }
    p.OnBuyDiamond(id);
}

}  // namespace

ENGINE_REGISTRATION(ShopPanel) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<ShopPanel>("ShopPanel")
        .Base<Vessmark::BaseUI>()
        .Field("gold_texts", &ShopPanel::gold_texts)
        .Field("dimond_texts", &ShopPanel::dimond_texts)
        .Field("extra_texts", &ShopPanel::extra_texts)
        .Field("debris_texts1", &ShopPanel::debris_texts1)
        .Field("debris_texts2", &ShopPanel::debris_texts2)
        .Field("debris_texts3", &ShopPanel::debris_texts3)
        .Method("OnBuyDiamond", 1, &Buy)
        .Method("Close", 0, [](ShopPanel& p, const std::vector<std::string>&) { p.Close(); });
    r.Component<ShopItem>("ShopItem")
        .Field("diamond", &ShopItem::diamond)
        .Field("des", &ShopItem::des)
        .Field("btn_text", &ShopItem::btn_text)
        .Field("image", &ShopItem::image)
        .Field("btn", &ShopItem::btn);
}

void ShopPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    const std::vector<engine::Handle<engine::Text>>* debris[] = {&debris_texts1, &debris_texts2,
                                                                 &debris_texts3};
    for (int id = 1; id <= kPacks; ++id) {
        const StoreConfig* row = Vessmark::ConfigMgr::Instance().GetConfig<StoreConfig>(id);
        if (!row) {
            engine::Debug::LogWarning("ShopPanel: no shop row " + std::to_string(id));
            // A missing row leaves the texts of that pack untouched and the later packs are still
            // filled.
            continue;
        }
        const auto i = static_cast<size_t>(id - 1);
        Put(gold_texts, i, FormatText("{0}￥", row->money));
        if (id >= static_cast<int>(ShopType::Diamond1)) {
            // The diamond texts count from 0 again after the three debris packs: pack 4 has `i` 3
            // and uses slot 0, pack 5 uses slot 1. An empty `num` has no first entry to read, so
            // only the extra text is set.
            if (!row->num.empty()) Put(dimond_texts, i - 3, std::to_string(row->num[0]));
            Put(extra_texts, i - 3, FormatText("送 {0}", row->extra));
        } else {
            // `debris` has three entries and is indexed by id - 1, so this branch may only see ids
            // 1 to 3. Changing the value of ShopType::Diamond1 means changing the array and the
            // offset of 3 above as well.
            for (size_t j = 0; j < row->num.size(); ++j)
                Put(*debris[i], j, std::to_string(row->num[j]));
        }
    }
}

void ShopPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
}

void ShopPanel::OnBuyDiamond(int id) {
    if (id < 1 || id > kPacks) {
        engine::Debug::LogWarning("ShopPanel: no pack " + std::to_string(id));
        return;
    }
    // The order matters to the receiver: pack id first, then the chest type. std::any gives the
    // value back only as this exact type, a std::vector<int>.
    const std::vector<int> param{id, static_cast<int>(ChestType::Shop)};
    Panels::Show("GetPanel", 8, true, true, std::any(param));
}

void ShopPanel::Close() {
    Hide();
}

// Each widget is set only if its handle still answers. `price` is passed without a currency sign,
// which is added here, and a null `picture` clears the image.
void ShopItem::Init(const std::string& diamondText, const std::string& description, const std::string& price,
                    engine::Sprite* picture) {
    if (engine::Text* t = diamond.get()) t->text = diamondText;
    if (engine::Text* t = des.get()) t->text = description;
    if (engine::Image* i = image.get()) i->sprite = picture;
    if (engine::Text* t = btn_text.get()) t->text = "¥" + price;
}

}  // namespace game
