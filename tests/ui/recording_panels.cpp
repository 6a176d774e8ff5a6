// The recording panels of the interface tests, one type a panel name.
#include "tests/ui/ui_fixture.h"

namespace {

constexpr char kResurrectionPanel[] = "ResurrectionPanel";
constexpr char kSignPanel[] = "SignPanel";
constexpr char kOfflinePanel[] = "OfflinePanel";
constexpr char kUpGoldPanel[] = "UpGoldPanel";
constexpr char kSettingPanel[] = "SettingPanel";
constexpr char kShopPanel[] = "ShopPanel";
constexpr char kTaskPanel[] = "TaskPanel";

template <const char* kName>
void Register(engine::TypeRegistry& r) {
    r.Component<testing_support::ShowRecorder<kName>>(std::string("Tests.") + kName)
        .template Base<Vessmark::BaseUI>();
}

}  // namespace

ENGINE_REGISTRATION(UiTestRecordingPanels) {
    auto& r = engine::TypeRegistry::Get();
    Register<kResurrectionPanel>(r);
    Register<kSignPanel>(r);
    Register<kOfflinePanel>(r);
    Register<kUpGoldPanel>(r);
    Register<kSettingPanel>(r);
    Register<kShopPanel>(r);
    Register<kTaskPanel>(r);
}
