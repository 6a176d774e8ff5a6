// EngineTest for game code: every plain singleton and the framework logger start anew in each test.
// Only for test programs that link the foundation layer.
#pragma once

#include "foundation/framework/log.h"
#include "foundation/utility/singleton.h"
#include "tests/support/engine_fixture.h"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    GameTest() {
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
    }
    ~GameTest() override {
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
    }
};

}  // namespace testing_support
