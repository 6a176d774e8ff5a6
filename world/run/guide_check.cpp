/*
 * Keeps the tutorial's start check in a service of the current runtime; an empty function stands
 * for "nothing registered", which Registered reports and Run tests before it calls.
 */
#include "world/run/guide_check.h"

#include <utility>

#include "engine/core/runtime.h"

namespace game {

namespace {

class GuideHook : public engine::RuntimeService {
public:
    explicit GuideHook(engine::Runtime&) {}
    std::function<void()> check;
};

GuideHook& Hook() {
    return engine::Runtime::Current().Service<GuideHook>();
}

}  // namespace

void GuideCheck::Register(std::function<void()> check) {
    Hook().check = std::move(check);
}

bool GuideCheck::Registered() {
    return static_cast<bool>(Hook().check);
}

void GuideCheck::Run() {
    if (const auto& check = Hook().check) check();
}

}  // namespace game
