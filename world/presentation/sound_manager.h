// The scene form of the audio manager: clips by resource name, music with a short fade between tracks,
// a random next track.
//
// Contract:
// - GetClip(name): the cached clip, else Resources::Load and cached; a missing clip warns
//   "没有找到音效" + name on the engine's log every time it is asked for (it is not cached).
// - The cache empties at every scene load (SceneManager::sceneLoaded) while the manager is enabled.
// - FadeMusic: the music source's volume goes t / fadeTime while t runs from fadeTime down below 0 by
//   the frame's game time, then the clip plays (PlayBGaudio) and the volume comes back the same way,
//   ending at 1. A fade asked for while one runs stops the running one first.
// - RandomNextMusic: a clip of `music` drawn with the engine's seeded Random (the next one, wrapping,
//   when the draw is the clip the music source holds), faded to and looped; nothing without clips.
// - Disabling stops listening for scene loads and stops a running fade, the music's volume back at 1.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/coroutine/coroutine.h"
#include "world/presentation/audio_manager.h"

namespace game {

class SoundManager : public AudioManager {
public:
    std::map<std::string, engine::Handle<engine::AudioClip>, std::less<>> effclips;
    // The running fade, or none.
    engine::CoroutineHandle fadeCoroutine;
    // Not used.
    float oldVolume = 0;
    // Seconds each half of a fade takes.
    float fadeTime = 0.2f;
    std::vector<engine::Handle<engine::AudioClip>> music;

    engine::AudioClip* GetClip(const std::string& name);
    void PlayEffectOneShot(const std::string& name);
    void PlayMusic(const std::string& name, bool loop);
    void FadeMusic(engine::AudioClip* clip, bool loop);
    void FadeMusic(const std::string& name, bool loop);
    void RandomNextMusic();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Coroutine Fade(engine::Handle<engine::AudioClip> clip, bool loop);
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
};

}  // namespace game
