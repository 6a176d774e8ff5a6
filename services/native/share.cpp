/*
 * Offers the text to the share sheet before the picture; since msg has a non-empty default, the
 * picture goes out only after msg is cleared.
 */
#include "services/native/share.h"

#include "engine/core/registry.h"
#include "engine/platform/share_sheet.h"

namespace game {

ENGINE_REGISTRATION(Share) {
    engine::TypeRegistry::Get()
        .Component<Share>("Share")
        .Field("msg", &Share::msg)
        .Field("image", &Share::image);
}

void Share::Send() {
    if (!msg.empty()) {
        engine::ShareSheet::ShareText(msg);
    } else if (engine::Sprite* picture = image.get()) {
        engine::ShareSheet::ShareImage(*picture);
    }
}

}  // namespace game
