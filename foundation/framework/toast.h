// One-line messages above everything else: Toast::Show("魔晶不足！").
#pragma once

#include <string>
#include <vector>

#include "foundation/framework/base_ui.h"

namespace Vessmark {

class Toast : public BaseUI {
public:
    // The template tip: an object with a text widget among its children and the animation that shows
    // the message and then switches the object off.
    engine::Handle<engine::GameObject> tip;
    // The copies made so far, in order of creation.
    std::vector<engine::Handle<engine::GameObject>> list;

    // Opens the toast panel (layer 20, no mask) on first use, and again when it was hidden, then shows
    // the message.
    static void Show(const std::string& tip);
    // Shows one message on this panel, in the first copy that is switched off, else in a new copy.
    void Tip(const std::string& text);

    static Toast* Current() { return toast.get(); }

protected:
    void Awake() override;

private:
    static inline engine::Handle<Toast> toast;
};

}  // namespace Vessmark
