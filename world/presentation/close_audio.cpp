/*
 * Answers its own switch-off by handing the clip to the shared manager, once manager and source
 * are known to be usable.
 */
#include "world/presentation/close_audio.h"

#include "world/presentation/sound_manager.h"

namespace game {

void CloseAudio::OnDisable() {
    if (!AudioManager::HasInstance()) return;
    SoundManager* manager = AudioManager::Instance();
    engine::AudioSource* source = manager->uiEffectTeller.get();
    if (!source || !source->isActiveAndEnabled()) return;
    manager->PlayOneShot(clip.get());
}

}  // namespace game
