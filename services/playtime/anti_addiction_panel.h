// The play-time notice, shown with the hours played (an int). From 5 hours on it says so; the 5-hour
// notice itself has no working button and cannot be closed.
#pragma once

#include <any>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"

namespace game {

class AntiAddictionPanel : public Vessmark::BaseUI {
public:
    engine::Handle<engine::Text> text;
    engine::Handle<engine::Button> btn;

    void OnShow(const std::any& arg) override;

    static std::string NoticeText(int hours);
};

}  // namespace game
