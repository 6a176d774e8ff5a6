// The host of the tutorial's sequences: each entry of `guides` names a sequence's bit and the object
// (inactive in the template) whose behaviour tree runs it.
//
// OnShow: base show; hasGuides = true; the switch-on starts (a pending one from an earlier show is dropped):
// after 1 s of game time, hasGuides = false, then every entry whose bit is not in the saved guide mask has
// its object switched on (its tree starts), in list order, and sets hasGuides. Each frame a panel whose
// hasGuides is false destroys itself, so one that switched nothing on goes in the frame after the
// switch-on; otherwise it stays for the run. Nothing here switches a sequence off: each tree ends itself.
#pragma once

#include <any>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/coroutine/coroutine.h"
#include "foundation/framework/base_ui.h"
#include "ui/guide/guide_type.h"

namespace game {

class GuidePanel : public Vessmark::BaseUI {
public:
    static constexpr float kSwitchOnDelay = 1;

    struct KeyValue {
        GuideType type = GuideType::None;
        engine::Handle<engine::GameObject> guide;
    };

    std::vector<KeyValue> guides;
    bool hasGuides = false;

    void OnShow(const std::any& arg) override;

protected:
    void Update() override;

private:
    engine::Coroutine SwitchOn();
    engine::CoroutineHandle switchOn_;
    bool destroying_ = false;
};

}  // namespace game
