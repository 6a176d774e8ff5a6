// The device's share sheet: a text, or else a picture.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "foundation/utility/singleton.h"

namespace game {

class Share : public MonoSingleton<Share> {
public:
    std::string msg = "helle world";
    engine::Handle<engine::Sprite> image;

    // The text when there is one, else the picture when set, else nothing. No completion is reported.
    void Send();
};

}  // namespace game
