#include "foundation/framework/ui_animation.h"

#include "engine/tween/tween.h"
#include "foundation/framework/base_ui.h"

namespace Vessmark {

namespace {
engine::Transform* Root(BaseUI* bi) {
    if (engine::RectTransform* rt = bi->RectTrans()) return rt;
    return bi->transform();
}
}  // namespace

engine::Coroutine UIScaleAnimationShowImp::OnAnimation(BaseUI* bi, std::function<void()> callback) {
    if (!bi) co_return;
    engine::Handle<engine::Transform> t(Root(bi));
    float duration = _duration;
    engine::Vector3 s = t->localScale();
    t->SetLocalScale(engine::Vector3::zero());
    engine::tween::Scale(t.get(), s, duration).SetEase(_ease);
    co_await engine::WaitForSeconds(duration);
    if (callback) callback();
}

engine::Coroutine UIScaleAnimationHideImp::OnAnimation(BaseUI* bi, std::function<void()> callback) {
    if (!bi) co_return;
    engine::Handle<engine::Transform> t(Root(bi));
    float duration = _duration;
    engine::Vector3 s = t->localScale();
    auto shrink = engine::tween::Scale(t.get(), engine::Vector3::zero(), duration).SetEase(_ease);
    co_await engine::WaitForSeconds(duration);
    // The tween's last step may come after this wait in the frame: end it first, or it would leave the
    // panel at scale 0 for its next show.
    shrink.Kill();
    if (engine::Transform* tr = t.get()) tr->SetLocalScale(s);
    if (callback) callback();
}

}  // namespace Vessmark
