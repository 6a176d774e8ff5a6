/*
 * Turns share requests into records on the live device's share recorder; no result comes back to
 * the caller.
 */
#include "engine/platform/share_sheet.h"

#include "engine/platform/android_device.h"
#include "engine/resources/resources.h"

namespace engine {

void ShareSheet::ShareText(std::string_view text) {
    AndroidDevice::Get().share().Record({SharedItem::Kind::Text, std::string(text), {}});
}

void ShareSheet::ShareImage(const Asset& picture) {
    // A picture without a path is recorded by its name.
    std::string path = picture.path().empty() ? picture.name() : picture.path();
    AndroidDevice::Get().share().Record({SharedItem::Kind::Image, {}, std::move(path)});
}

}  // namespace engine
