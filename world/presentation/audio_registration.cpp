// The audio manager, its scene form and CloseAudio as templates and scene controls know them.
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "foundation/utility/parse_binder.h"
#include "world/presentation/close_audio.h"
#include "world/presentation/sound_manager.h"

namespace {
using Args = std::vector<std::string>;

// Only these three spellings count as true. Others, such as "TRUE", "yes" or an empty text, give
// false without an error.
bool Flag(const std::string& text) {
    return text == "true" || text == "True" || text == "1";
}

game::AudioGroup GroupNamed(const std::string& name) {
    // Looked up at call time among the names registered below, so a new group needs its Value line
    // there before text can name it. An unknown name throws instead of falling back to some group.
    const auto* info = engine::TypeRegistry::Get().Find<game::AudioGroup>();
    auto value = info ? info->EnumValue(name) : std::nullopt;
    if (!value) throw engine::Exception("no audio group \"" + name + "\"");
    return static_cast<game::AudioGroup>(*value);
}
}  // namespace

ENGINE_REGISTRATION(GameAudio) {
    using namespace game;
    auto& reg = engine::TypeRegistry::Get();
    reg.Enum<AudioGroup>("AudioGroup")
        .Value("All", AudioGroup::All)
        .Value("Background", AudioGroup::Background)
        .Value("Effect", AudioGroup::Effect)
        .Value("UI", AudioGroup::UI);
    // The quoted names are the ones templates use; if a member is renamed, keep its text or change
    // the templates too.
    reg.Component<AudioManager>("AudioManager")
        .Field("uiVolume", &AudioManager::uiVolume)
        .Field("effectVolume", &AudioManager::effectVolume)
        .Field("backgroundVolme", &AudioManager::backgroundVolme)
        .Field("mixer", &AudioManager::mixer)
        .Field("uiEffectTeller", &AudioManager::uiEffectTeller)
        .Field("backgroundTeller", &AudioManager::backgroundTeller)
        .Field("curUI", &AudioManager::curUI)
        .Field("curEffect", &AudioManager::curEffect)
        .Field("curBackground", &AudioManager::curBackground)
        .Method("SetVolume", 2, [](AudioManager& m, const Args& a) {
            // A missing argument makes at() throw. Example: "0.5" and "UI" set the interface
            // volume to 0.5, or -25 dB; "2" is clamped to 1 by SetVolume.
            m.SetVolume(static_cast<float>(ParseBinder::ParseNumber(a.at(0))), GroupNamed(a.at(1)));
        });
    // Base brings in the fields and SetVolume registered above. The second argument of PlayMusic
    // and FadeMusic goes through Flag, so a misspelt one counts as false.
    reg.Component<SoundManager>("SoundManager")
        .Base<AudioManager>()
        .Field("oldVolume", &SoundManager::oldVolume)
        .Field("fadeTime", &SoundManager::fadeTime)
        .Field("music", &SoundManager::music)
        .Method("PlayEffectOneShot", 1, [](SoundManager& m, const Args& a) { m.PlayEffectOneShot(a.at(0)); })
        .Method("PlayMusic", 2, [](SoundManager& m, const Args& a) { m.PlayMusic(a.at(0), Flag(a.at(1))); })
        .Method("FadeMusic", 2, [](SoundManager& m, const Args& a) { m.FadeMusic(a.at(0), Flag(a.at(1))); })
        .Method("RandomNextMusic", 0, [](SoundManager& m, const Args&) { m.RandomNextMusic(); });
    reg.Component<CloseAudio>("CloseAudio").Field("clip", &CloseAudio::clip);
}
