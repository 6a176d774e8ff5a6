/*
 * Makes the channel's settings readable as a data asset and loads them from their fixed path.
 */
#include "services/native/channel_settings.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

ENGINE_REGISTRATION(ChannelSettings) {
    auto& r = engine::TypeRegistry::Get();
    // AutoLoad is registered as a record of its own because the autoLoad field below holds a list
    // of them.
    r.Record<ChannelSettings::AutoLoad>("ChannelSettings.AutoLoad")
        .Field("type", &ChannelSettings::AutoLoad::type)
        .Field("id", &ChannelSettings::AutoLoad::id);
    r.AssetType<ChannelSettings>("ChannelSettings")
        .Field("idsMap", &ChannelSettings::idsMap)
        .Field("autoLoad", &ChannelSettings::autoLoad)
        .Field("analyticsKey", &ChannelSettings::analyticsKey)
        .Field("analyticsChannel", &ChannelSettings::analyticsChannel);
}

const ChannelSettings* ChannelSettings::Load() {
    const auto* settings = engine::Resources::Load<ChannelSettings>(kPath);
    // A missing asset is reported here but not raised, so callers must test the result for null,
    // as Analytics::Awake does.
    if (!settings) engine::Debug::LogError(fmt::format("{} 资源不存在!", kPath));
    return settings;
}

}  // namespace game
