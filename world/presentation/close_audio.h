// Plays a clip once through the audio manager when its object is switched off.
//
// It never makes a manager: when none exists, or the manager's one-shot source is off (the scene is
// being taken down), nothing plays.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class CloseAudio : public engine::Component {
public:
    engine::Handle<engine::AudioClip> clip;

protected:
    void OnDisable() override;
};

}  // namespace game
