/*
 * Counts the play time of players whose role is not Adult, shows hourly notices and sets
 * PlayerData's StopEarning flag once the limit is reached. Init checks the stored time at once,
 * then a timer repeats the update every 60 seconds.
 */
#include "services/playtime/anti_addiction.h"

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "foundation/framework/ui_manager.h"

namespace game {

ENGINE_REGISTRATION(AntiAddiction) {
    engine::TypeRegistry::Get()
        .Component<AntiAddiction>("AntiAddiction")
        .Field("anti_time", &AntiAddiction::anti_time)
        .Method("OnOpenAni", 0, [](AntiAddiction& a, const std::vector<std::string>&) { a.OnOpenAni(); });
}

bool AntiAddiction::Applies() {
    return PlayerData::Instance().GetRole() != Role::Adult;
}

std::string AntiAddiction::ClockText(int minutes) {
    // 65 minutes give "01:05" and 135 give "02:15"; the fixed leading zero suits hours of one
    // digit.
    return "0" + std::to_string(minutes / 60) + (minutes % 60 < 10 ? ":0" : ":") +
           std::to_string(minutes % 60);
}

void AntiAddiction::Init() {
    InitAnti();
    InvokeRepeating([this] { UpdateAnitTime(); }, 60.0f, 60.0f);
}

void AntiAddiction::ShowNotice(int hours) {
    Vessmark::UIManager::Instance()->Show("AntiAddictionPanel", 4, true, true, hours);
}

void AntiAddiction::InitAnti() {
    if (Applies()) {
        const int minutes = PlayerData::Instance().GetAntiTime();
        // Whole hours only: 125 minutes are announced as 2.
        if (minutes >= kStartNoticeMinutes) ShowNotice(minutes / 60);
    }
    CheckEaring();
}

void AntiAddiction::UpdateAnitTime() {
    if (Applies()) {
        auto& pd = PlayerData::Instance();
        pd.AddAntiTime();
        const int minutes = pd.GetAntiTime();
        // The total is read after the addition, so the notice appears on full hours: 120 shows 2,
        // 121 shows nothing.
        if (minutes % 60 == 0) ShowNotice(minutes / 60);
    }
    CheckEaring();
}

void AntiAddiction::CheckEaring() {
    auto& pd = PlayerData::Instance();
    if (!Applies()) {
        // Cleared explicitly, so a block set earlier does not outlast a change of role to Adult.
        pd.StopEarning = false;
        return;
    }
    const int minutes = pd.GetAntiTime();
    // The limit itself already counts as reached.
    pd.StopEarning = minutes >= kStopMinutes;
    if (engine::Text* t = anti_time.get()) t->text = ClockText(minutes);
}

void AntiAddiction::OnOpenAni() {
    if (Applies()) ShowNotice(PlayerData::Instance().GetAntiTime() / 60);
}

}  // namespace game
