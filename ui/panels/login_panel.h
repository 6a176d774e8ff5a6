// A login form that no code opens; it hides itself as soon as it is shown. The login button does nothing;
// the fields' end-edit lists hide their placeholders.
#pragma once

#include <any>

#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"

namespace game {

class LoginPanel : public Vessmark::BaseUI {
public:
    engine::Handle<engine::InputField> name;
    engine::Handle<engine::InputField> pw;

    void OnShow(const std::any& arg) override;
    void OnLogin() {}
    void OnHideName();
    void OnHidePw();
};

}  // namespace game
