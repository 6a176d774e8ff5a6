// The native share sheet stand-in: records what the game shares.
#pragma once

#include <string>
#include <string_view>

#include "engine/platform/recording.h"

namespace engine {

class Asset;

// The share sheet's calls, on the live device. No completion is reported, as on the phone.
struct ShareSheet {
    static void ShareText(std::string_view text);
    // A picture loaded as a resource (its path is what is recorded).
    static void ShareImage(const Asset& picture);
};

struct SharedItem {
    enum class Kind { Text, Image } kind = Kind::Text;
    std::string text;       // the text shared
    std::string imagePath;  // the picture's resource path (or name)
};

using ShareRecorder = Recording<SharedItem>;

}  // namespace engine
