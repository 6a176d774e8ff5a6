/*
 * Turns clip names into audio clips through a cache and feeds them to the base manager's playback
 * calls. The overloads that take a name go through GetClip first. A faded change of music runs as
 * one coroutine, held in fadeCoroutine, which lowers the volume of backgroundTeller, switches the
 * clip and raises the volume again. FadeMusic and OnDisable both rely on that handle to find a
 * fade still running.
 */
#include "world/presentation/sound_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/resources/resources.h"
#include "engine/time/random.h"

namespace game {

engine::AudioClip* SoundManager::GetClip(const std::string& name) {
    // A cached handle that has gone null counts as a miss: the clip is loaded again and replaces
    // the entry.
    if (auto it = effclips.find(name); it != effclips.end() && it->second) return it->second.get();
    auto* clip = engine::Resources::Load<engine::AudioClip>(name);
    if (!clip) {
        // Asked again, it warns again: a missing clip is not cached.
        engine::Debug::LogWarning("没有找到音效" + name);
        return nullptr;
    }
    effclips[name] = clip;
    return clip;
}

void SoundManager::PlayEffectOneShot(const std::string& name) {
    PlayOneShot(GetClip(name));
}

void SoundManager::PlayMusic(const std::string& name, bool loop) {
    PlayBGaudio(GetClip(name), loop);
}

void SoundManager::FadeMusic(engine::AudioClip* clip, bool loop) {
    // One fade at a time, so that disabling stops the one that runs.
    if (fadeCoroutine) StopCoroutine(fadeCoroutine);
    fadeCoroutine = {};
    fadeCoroutine = StartCoroutine(Fade(clip, loop));
}

void SoundManager::FadeMusic(const std::string& name, bool loop) {
    FadeMusic(GetClip(name), loop);
}

void SoundManager::RandomNextMusic() {
    if (music.empty()) return;
    int count = static_cast<int>(music.size());
    int index = engine::Random::Range(0, count);
    engine::AudioSource* s = backgroundTeller.get();
    // With 3 clips, a draw of 2 that matches the current clip becomes (2 + 1) % 3 = 0. A single
    // clip steps back to itself, so it fades out and in again.
    if (s && music[static_cast<size_t>(index)].get() == s->clip.get()) index = (index + 1) % count;
    FadeMusic(music[static_cast<size_t>(index)].get(), true);
}

// The clip is kept as a handle across the waits and resolved only when the first half is over.
engine::Coroutine SoundManager::Fade(engine::Handle<engine::AudioClip> clip, bool loop) {
    // A fade time of 0 switches at once instead of dividing by it.
    auto setVolume = [this](float t) {
        if (engine::AudioSource* s = backgroundTeller.get()) s->volume = fadeTime > 0 ? t / fadeTime : 0.0f;
    };
    float t = fadeTime;
    // With fadeTime 0.2 and frames of 0.08 s the volume goes 1, 0.6, 0.2; then t is -0.04 and the
    // loop ends.
    while (t >= 0) {
        setVolume(t);
        co_await engine::NextFrame();
        t -= engine::Time::deltaTime();
    }
    PlayBGaudio(clip.get(), loop);
    while (true) {
        setVolume(t);
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        // Frame steps seldom land on fadeTime exactly, so the end is taken once t has passed it
        // and the volume is set to a full 1.
        if (t > fadeTime) {
            if (engine::AudioSource* s = backgroundTeller.get()) s->volume = 1;
            fadeCoroutine = {};
            co_return;
        }
    }
}

void SoundManager::OnEnable() {
    AudioManager::OnEnable();
    engine::SceneManager::sceneLoaded.Add({this, &SoundManager::OnSceneLoaded});
}

void SoundManager::OnDisable() {
    engine::SceneManager::sceneLoaded.Remove({this, &SoundManager::OnSceneLoaded});
    if (fadeCoroutine) {
        StopCoroutine(fadeCoroutine);
        fadeCoroutine = {};
        if (engine::AudioSource* s = backgroundTeller.get()) s->volume = 1;
    }
    AudioManager::OnDisable();
}

void SoundManager::OnSceneLoaded(engine::Scene*, engine::LoadSceneMode) {
    effclips.clear();
}

}  // namespace game
