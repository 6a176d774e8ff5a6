// EngineTest for game code: every plain singleton starts anew in each test.
// Only for test programs that link the foundation layer.
#pragma once

#include "foundation/utility/singleton.h"
#include "tests/support/engine_fixture.h"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    GameTest() { game::SingletonRegistry::ResetAllForTests(); }
    ~GameTest() override { game::SingletonRegistry::ResetAllForTests(); }
};

}  // namespace testing_support
