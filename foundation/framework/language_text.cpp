/*
 * Keeps text and image widgets showing the current language. On start each widget fixes its
 * fallback, refreshes once and subscribes to the language event, whose handler calls
 * RefreshLanguage again; on destroy it removes that subscription by the id in handler_.
 */
#include "foundation/framework/language_text.h"

#include "engine/core/registry.h"
#include "foundation/framework/event_mgr.h"
#include "foundation/framework/i18n_mgr.h"
#include "foundation/framework/language_image.h"

namespace Vessmark {

namespace {
// The widget owns the registration: a switch after the widget is gone does not reach it.
template <class W>
int64_t FollowLanguage(W* widget) {
    return EventMgr::Instance().Add(
        ExtensionEventList::ChangeLangEvent, [widget](const std::any&) { widget->RefreshLanguage(); }, -1,
        widget);
}
}  // namespace

void LanguageText::Start() {
    // Must come before the refresh, which overwrites text and would lose the authored words.
    if (Key.empty()) Key = text;
    RefreshLanguage();
    handler_ = FollowLanguage(this);
}

void LanguageText::RefreshLanguage() {
    text = I18NMgr::Instance().GetStrOrRet(Key);
}

void LanguageText::OnDestroy() {
    if (handler_) EventMgr::Instance().RemoveSingle(handler_);
    handler_ = 0;
}

void LanguageImage::Start() {
    // Taken before the first refresh replaces sprite, since every later refresh passes it as the
    // fallback.
    authored_ = sprite;
    RefreshLanguage();
    handler_ = FollowLanguage(this);
}

void LanguageImage::RefreshLanguage() {
    sprite = I18NMgr::Instance().GetSprite(Key, authored_.get());
}

void LanguageImage::OnDestroy() {
    if (handler_) EventMgr::Instance().RemoveSingle(handler_);
    handler_ = 0;
}

ENGINE_REGISTRATION(LanguageWidgets) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<LanguageText>("Vessmark.LanguageText").Base<engine::Text>().Field("Key", &LanguageText::Key);
    r.Component<LanguageImage>("Vessmark.LanguageImage")
        .Base<engine::Image>()
        .Field("Key", &LanguageImage::Key);
}

}  // namespace Vessmark
