/*
 * Keeps one toast panel behind a static handle and shows messages on it through reusable copies of
 * a template object. Show gets a usable panel from the UI manager if it has none, then Tip fills
 * the first copy that is switched off, or clones the template. A copy becomes free again only once
 * it is switched off, which nothing here does.
 */
#include "foundation/framework/toast.h"

#include "engine/resources/prefab.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/ui_manager.h"

namespace Vessmark {

namespace {
void SetTipText(engine::GameObject* copy, const std::string& text) {
    if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->text = text;
}
}  // namespace

void Toast::Show(const std::string& text) {
    Toast* t = toast.get();
    // A hide of every panel (the end of a run) also hides this one; a toast shown then must be seen.
    if (!t || t->IsPendingDestroy() || !t->gameObject()->activeSelf()) {
        t = UIManager::Instance()->Show<Toast>(20, false, true);
        toast = t;
    }
    if (t) t->Tip(text);
}

void Toast::Tip(const std::string& text) {
    for (const auto& h : list) {
        engine::GameObject* copy = h.get();
        if (copy && !copy->activeSelf()) {
            SetTipText(copy, text);
            copy->SetActive(true);
            return;
        }
    }
    engine::GameObject* source = tip.get();
    // Without a template and with no free copy, the message is dropped silently.
    if (!source) return;
    engine::GameObject* copy = engine::Instantiate(*source, transform());
    list.emplace_back(copy);
    SetTipText(copy, text);
    copy->SetActive(true);
}

void Toast::Awake() {
    BaseUI::Awake();
    if (engine::GameObject* t = tip.get()) t->SetActive(false);
}

}  // namespace Vessmark
