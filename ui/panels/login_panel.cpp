/*
 * Hides the login panel as soon as it is shown, and gives the template handlers that remove the
 * placeholder of the name or password field.
 */
#include "ui/panels/login_panel.h"

#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace game {

ENGINE_REGISTRATION(LoginPanel) {
    engine::TypeRegistry::Get()
        .Component<LoginPanel>("LoginPanel")
        .Base<Vessmark::BaseUI>()
        .Field("name", &LoginPanel::name)
        .Field("pw", &LoginPanel::pw)
        .Method("OnLogin", 0, [](LoginPanel& p, const std::vector<std::string>&) { p.OnLogin(); })
        .Method("OnHideName", 0, [](LoginPanel& p, const std::vector<std::string>&) { p.OnHideName(); })
        .Method("OnHidePw", 0, [](LoginPanel& p, const std::vector<std::string>&) { p.OnHidePw(); });
}

void LoginPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // Comes after the base class's show step, so that hiding has the last word.
    Hide();
}

namespace {
// Switches off the placeholder's whole object, not just its text. A missing field or placeholder
// is passed over.
void HidePlaceholder(engine::InputField* field) {
    if (!field) return;
    if (engine::Graphic* g = field->placeholder.get()) g->gameObject()->SetActive(false);
}
}  // namespace

void LoginPanel::OnHideName() {
    HidePlaceholder(name.get());
}

void LoginPanel::OnHidePw() {
    HidePlaceholder(pw.get());
}

}  // namespace game
