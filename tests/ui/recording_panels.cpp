// The recording panels of the interface tests, one type a panel name.
#include "tests/ui/ui_fixture.h"

namespace {

constexpr char kSignPanel[] = "SignPanel";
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
    Register<kSignPanel>(r);
    Register<kShopPanel>(r);
    Register<kTaskPanel>(r);
}
