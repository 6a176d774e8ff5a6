// The bonus ball on the head-up display: it flies along one of the authored paths every `cd` seconds, but
// only while a rewarded video for "video_HotBallAward" is ready. A tap while one is ready opens the award
// panel (layer 4, mask); otherwise the tap pays gold at once: capacity of the highest shaft ever unlocked
// (shaft 1's row before any was) times a random 10..50.
//
// Enabled: hidden, no offer, the next check at now + cd. Each frame once that time has passed and a video
// is ready: a path is drawn (seeded source), its points turned from `region`'s local space into world
// points, `pathTime` = the x-y length / speed; the ball starts on the first point, plays "hot_diamond"
// looping (speed 1, mix 0.2) and follows a linear Catmull-Rom flight through the points over `pathTime`;
// at the end it hides and the offer ends. The next check comes cd + max(pathTime, duration) after it came
// out. A flight of no length (points that differ only in depth) ends at once. After a tap the flight runs
// on and hides the hidden ball again at its end.
//
// Template data that cannot fly (no path, a path of fewer than two points, a speed of 0 or less): one log
// line (each time the ball is enabled) and the ball never comes out.
#pragma once

#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

class HotBall : public engine::Component {
public:
    static constexpr const char* kAnimation = "hot_diamond";
    static constexpr const char* kGoldBlast = "Effect/UiEffect/P_Effect_GoldBlast_05";

    struct Path {
        std::vector<engine::Vector3> pos;
        float speed = 0;
    };

    std::vector<Path> paths;
    engine::Handle<engine::RectTransform> region;
    float cd = 30;
    float duration = 10;
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::SkeletonGraphic> ani;
    engine::Handle<engine::Text> goldText;

    std::vector<engine::Vector3> temp;
    float t = 0;
    float pathTime = 0;
    bool isAD = false;

    void Play();
    void OnComplate();
    void OnAD();
    double Gold() const;
    // The ball is out (shown).
    bool Flying() const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    // Every path can fly; logs once an enabling when one cannot.
    bool PathsUsable();

    engine::Tween flight_;
    bool reported_ = false;
};

}  // namespace game
