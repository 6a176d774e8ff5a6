// The tutorial's check at the start of play, reached from the world without linking the interface: the
// guide registers its check when it is set up; GuideCheck::Run calls it, and does nothing while none is
// registered. One registration per runtime; a later one replaces it.
//
//   GuideCheck::Register([] { GuideManager::Instance()->CheckGuide(); });
#pragma once

#include <functional>

namespace game {

struct GuideCheck {
    static void Register(std::function<void()> check);
    static bool Registered();
    static void Run();
};

}  // namespace game
