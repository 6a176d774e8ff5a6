/*
 * Fills the play-time notice on every show: the hours handed over as the show argument choose the
 * text, and the button is wired anew to hide the panel through the UI manager.
 */
#include "services/playtime/anti_addiction_panel.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "foundation/framework/ui_manager.h"

namespace game {

ENGINE_REGISTRATION(AntiAddictionPanel) {
    engine::TypeRegistry::Get()
        .Component<AntiAddictionPanel>("AntiAddictionPanel")
        .Base<Vessmark::BaseUI>()
        .Field("text", &AntiAddictionPanel::text)
        .Field("btn", &AntiAddictionPanel::btn);
}

std::string AntiAddictionPanel::NoticeText(int hours) {
    switch (hours) {
        case 0:
            return "您已累计在线0小时，请合理安排游戏时间。";
        case 1:
            return "您已累计在线1小时，请合理安排游戏时间。";
        case 2:
            return "您已累计在线2小时，请合理安排游戏时间。";
        case 3:
            return "您已累计在线3小时，您已进入疲劳游戏时间，游戏部分功能不开放，游戏收益为0，请您下线休息。";
        case 4:
            return "您已累计在线4小时，您已进入疲劳游戏时间，游戏部分功能不开放，游戏收益为0，请您下线休息。";
        default:
            return "您已累计在线5小时，您已进入不健康游戏时间，游戏部分功能不开放，游戏收益为0，请下线休息。";
    }
}

void AntiAddictionPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    int hours = 0;
    // The cast yields a pointer only when the argument holds exactly an int. An empty argument or
    // another type, such as a long, logs the error and leaves the 0-hour text.
    if (const int* h = std::any_cast<int>(&arg)) {
        hours = *h;
    } else {
        engine::Debug::LogError("AntiAddictionPanel: shown without the hours played");
    }
    engine::Button* button = btn.get();
    // Runs before the return below, so a listener from an earlier show neither stacks up nor
    // outlives its notice.
    if (button) button->onClick.RemoveAllListeners();
    if (engine::Text* t = text.get()) t->text = NoticeText(hours);
    // The 5-hour notice cannot be closed.
    if (hours == 5 || !button) return;
    button->onClick.AddListener(this, [this] { Vessmark::UIManager::Instance()->Hide(this); });
}

}  // namespace game
