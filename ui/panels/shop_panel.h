// The shop (layer 4, mask, opened by the display's shop button): six packs of the shop table, three chests
// of hero fragments and three diamond packs. A buy grants the pack at once through the received-items
// popup; nothing is paid (so diamonds are unlimited through the shop).
//
// The texts are filled once, at creation, for the shop rows 1 to 6 (i = id - 1): `gold_texts`[i] "{0}￥"
// with the price (a float, "6" for 6.0); rows 4 to 6 `dimond_texts`[i - 3] their diamonds (`num`[0]) and
// `extra_texts`[i - 3] "送 {0}" with `extra`; rows 1 to 3 their fragment counts (`num`[j]) in
// `debris_texts1` to `debris_texts3`[j]. A missing row leaves its texts as the template has them, with one
// log line; a text list shorter than its row leaves the rest out.
//
// Each buy button passes its pack id to `OnBuyDiamond`, which opens "GetPanel" (layer 8, mask, reused) with
// [id, ChestType::Shop]; GetPanel grants the pack as it opens. An id outside 1 .. 6, or not a number, is
// refused with one log line.
//
// `ShopItem` is a pack row the panel does not use: Init sets its texts and picture, the price after "¥".
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"

namespace game {

class ShopPanel : public Vessmark::BaseUI {
public:
    enum class ShopType {
        ChestNormal = 1,
        ChestSilver = 2,
        ChestGold = 3,
        Diamond1 = 4,
        Diamond2 = 5,
        Diamond3 = 6
    };
    static constexpr int kPacks = 6;

    std::vector<engine::Handle<engine::Text>> gold_texts;
    std::vector<engine::Handle<engine::Text>> dimond_texts;
    std::vector<engine::Handle<engine::Text>> extra_texts;
    std::vector<engine::Handle<engine::Text>> debris_texts1;
    std::vector<engine::Handle<engine::Text>> debris_texts2;
    std::vector<engine::Handle<engine::Text>> debris_texts3;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void OnBuyDiamond(int id);
    void Close();
};

class ShopItem : public engine::Component {
public:
    engine::Handle<engine::Text> diamond;
    engine::Handle<engine::Text> des;
    engine::Handle<engine::Text> btn_text;
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Button> btn;

    void Init(const std::string& diamondText, const std::string& description, const std::string& price,
              engine::Sprite* picture);
};

}  // namespace game
