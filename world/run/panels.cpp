/*
 * Forwards both ways of opening a panel to the panel manager through one guard, which turns a
 * missing template into a logged null.
 */
#include "world/run/panels.h"

#include <string>

#include "engine/core/exception.h"
#include "engine/core/log.h"
#include "foundation/framework/ui_manager.h"

namespace game {

namespace {

// Compared with the exception's text, so it must match the manager's wording exactly, or a missing
// template is thrown on.
constexpr std::string_view kCreateFailed = "UI创建失败:";

// Runs the panel manager's call; a missing template is logged and answered null.
template <class Call>
Vessmark::BaseUI* Guarded(std::string_view name, Call call) {
    try {
        return call();
    } catch (const engine::Exception& e) {
        const std::string_view message = e.what();
        // The name is part of the comparison: a failure to create some other panel inside the call
        // is rethrown.
        if (message != std::string(kCreateFailed) + std::string(name)) throw;
        engine::Debug::LogError(message);
        return nullptr;
    }
}

}  // namespace

Vessmark::BaseUI* Panels::Show(std::string_view name, int layer, bool useMask, bool useInstance,
                               const std::any& param) {
    return Guarded(name, [&] {
        return Vessmark::UIManager::Instance()->Show(name, layer, useMask, useInstance, param);
    });
}

Vessmark::BaseUI* Panels::Create(std::string_view name, int layer, const std::any& param, bool useInstance,
                                 bool useMask) {
    return Guarded(name, [&] {
        // CreateUI takes param before the two flags and useInstance before useMask, unlike Show;
        // swapped flags would still compile.
        return Vessmark::UIManager::Instance()->CreateUI(name, layer, param, useInstance, useMask);
    });
}

}  // namespace game
