/*
 * Opens the store page by handing Android a view intent for the StoreLink address, started from
 * the current activity. Failures end in a log entry and false, so the caller needs no exception
 * handling.
 */
#include "services/native/comment.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/application.h"
#include "services/native/solvin_sdk.h"

namespace game {

ENGINE_REGISTRATION(Comment) {
    engine::TypeRegistry::Get().Component<Comment>("Comment");
}

std::string Comment::StoreLink() {
    return "market://details?id=" + engine::Application::identifier();
}

bool Comment::Send() {
    try {
        auto uriClass = engine::AndroidClass::Find("android.net.Uri");
        auto intentClass = engine::AndroidClass::Find("android.content.Intent");
        // Thrown inside the try block so that the handler below logs it like a failed Java call.
        if (!uriClass || !intentClass) throw engine::AndroidException("the intent classes are missing");
        auto uri = uriClass->CallStatic("parse", {StoreLink()}).AsObject();
        auto intent = intentClass->New({intentClass->GetStatic("ACTION_VIEW").AsString(), uri});
        SolvinSDK* sdk = SolvinSDK::Instance();
        // Without a SolvinSDK component the activity is looked up directly, so the page does not
        // depend on that object being in the scene.
        auto activity = sdk ? sdk->MainActivity() : FindCurrentActivity();
        if (!activity) return false;
        activity->Call("startActivity", {intent});
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("Comment: the store page could not be opened: {}", e.what()));
        return false;
    }
}

}  // namespace game
