// The recording panels of the interface tests, one type a panel name.
#include "tests/ui/ui_fixture.h"

namespace {

// Named arrays, because a string literal cannot be a template argument; each array's address makes
// a separate ShowRecorder type.
constexpr char kSignPanel[] = "SignPanel";
constexpr char kTurntablePanel[] = "TurntablePanel";
constexpr char kCastlePanel[] = "CastlePanel";
constexpr char kRebornPanel[] = "RebornPanel";
constexpr char kHeroPanel[] = "HeroPanel";
constexpr char kCashOutPanel[] = "CashOutPanel";
constexpr char kShopPanel[] = "ShopPanel";
constexpr char kTaskPanel[] = "TaskPanel";

template <const char* kName>
void Register(engine::TypeRegistry& r) {
    // kSignPanel registers as "Tests.SignPanel"; the template check skips types whose first name
    // part ends in "Tests", so these need no template.
    r.Component<testing_support::ShowRecorder<kName>>(std::string("Tests.") + kName)
        .template Base<Vessmark::BaseUI>();
}

}  // namespace

ENGINE_REGISTRATION(UiTestRecordingPanels) {
    auto& r = engine::TypeRegistry::Get();
    // A new recording panel needs its name array above and a call here.
    Register<kSignPanel>(r);
    Register<kTurntablePanel>(r);
    Register<kCastlePanel>(r);
    Register<kRebornPanel>(r);
    Register<kHeroPanel>(r);
    Register<kCashOutPanel>(r);
    Register<kShopPanel>(r);
    Register<kTaskPanel>(r);
}
