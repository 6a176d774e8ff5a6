/*
 * Runs a timed bonus: Update waits for the time `t` and a ready video, then has Play launch the
 * ball along a random path. Play also sets `pathTime`, from which Update works out the next check.
 * `isAD` marks a standing offer: Update raises it, and the end of the flight or a tap clears it. A
 * tap goes to OnAD, which opens the award panel or pays gold on the spot.
 */
#include "ui/panels/hot_ball.h"

#include <algorithm>
#include <cmath>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "engine/ui/animation.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/number_convert.h"
#include "services/adverts/ad.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/rig_animation_tool.h"
#include "world/run/panels.h"

namespace game {

ENGINE_REGISTRATION(HotBall) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<HotBall::Path>("HotBall.Path")
        .Field("pos", &HotBall::Path::pos)
        .Field("speed", &HotBall::Path::speed);
    r.Component<HotBall>("HotBall")
        .Field("paths", &HotBall::paths)
        .Field("region", &HotBall::region)
        .Field("cd", &HotBall::cd)
        .Field("duration", &HotBall::duration)
        .Field("btn", &HotBall::btn)
        .Field("ani", &HotBall::ani)
        .Field("goldText", &HotBall::goldText)
        .Method("OnAD", 0, [](HotBall& b, const std::vector<std::string>&) { b.OnAD(); });
}

namespace {

void ShowBall(engine::Button* ball, bool on) {
    if (ball) ball->gameObject()->SetActive(on);
}

}  // namespace

void HotBall::OnEnable() {
    // Clearing this lets bad path data be logged once more after each enabling.
    reported_ = false;
    ShowBall(btn.get(), false);
    isAD = false;
    t = engine::Time::time() + cd;
}

bool HotBall::Flying() const {
    const engine::Button* ball = btn.get();
    return ball && ball->gameObject()->activeSelf();
}

bool HotBall::PathsUsable() {
    bool usable = !paths.empty();
    // One bad path rules out the whole list, because Play draws from it without checking the entry
    // it gets.
    for (const Path& p : paths)
        usable = usable && p.pos.size() >= 2 && p.speed > 0;
    if (!usable && !reported_) {
        reported_ = true;
        engine::Debug::LogError(
            "HotBall: every path needs two points or more and a speed above 0; the ball stays");
    }
    return usable;
}

void HotBall::Update() {
    if (!(t < engine::Time::time())) return;
    // `t` stays as it is here, so the check repeats each frame and the ball comes out as soon as a
    // video is ready.
    if (!AD::Instance()->CanVideoAd(AD::video_HotBallAward)) return;
    if (!PathsUsable()) {
        // Waiting another `cd` keeps unusable paths from being scanned every frame.
        t = engine::Time::time() + cd;
        return;
    }
    // The offer stands from the start of the flight; a flight of no length ends it again at once.
    isAD = true;
    // Play has to run before `t` is set below, since it computes the `pathTime` used there. With
    // cd 30 and duration 10, a 14-second flight puts the next check 44 seconds away, a 6-second
    // one 40.
    Play();
    RigAnimationTool::PlayAnimation(ani.get(), kAnimation, true, 1, 0.2f, false);
    t = engine::Time::time() + cd + std::max(pathTime, duration);
}

// Needs PathsUsable to have passed: it indexes `paths`, divides by the speed and reads the first
// point unchecked.
void HotBall::Play() {
    const Path& path = paths[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(paths.size())))];
    temp.resize(path.pos.size());
    const engine::RectTransform* area = region.get();
    // Without a region the points are taken as world positions already.
    for (size_t i = 0; i < path.pos.size(); ++i)
        temp[i] = area ? area->TransformPoint(path.pos[i]) : path.pos[i];
    float length = 0;
    for (size_t i = 1; i < temp.size(); ++i)
        length += std::hypot(temp[i].x - temp[i - 1].x, temp[i].y - temp[i - 1].y);
    pathTime = length / path.speed;
    engine::Button* ball = btn.get();
    if (!ball) return;
    // An earlier flight is ended first, so that two tweens don't pull the same transform.
    flight_.Kill();
    ball->transform()->SetPosition(temp[0]);
    ShowBall(ball, true);
    ball->SetInteractable(true);
    if (!(pathTime > 0)) {
        OnComplate();
        return;
    }
    // The callback holds a handle instead of a bare pointer, so a flight that ends after the
    // component is gone does nothing. The path given to the tween leaves out the first point,
    // where the ball already stands.
    engine::Handle<HotBall> self(this);
    flight_ = engine::tween::Path(ball->transform(),
                                  std::vector<engine::Vector3>(temp.begin() + 1, temp.end()), pathTime)
                  .SetEase(engine::Ease::Linear)
                  .OnComplete([self] {
                      if (HotBall* b = self.get()) b->OnComplate();
                  });
}

void HotBall::OnComplate() {
    ShowBall(btn.get(), false);
    isAD = false;
}

double HotBall::Gold() const {
    // A new player has never unlocked a shaft (0 has no row): shaft 1 pays.
    const int line = std::max(1, PlayerData::Instance().GetHistoryHighestUnlockLevel());
    const ProduceLineCfg* row = GameDataHelp::Instance().GetLineConfig(line);
    const double capacity = row ? row->capaciity : 0;
    // The upper bound is exclusive. A capacity of 200 and a draw of 25 pay 5000; a missing row
    // pays 0.
    return capacity * engine::Random::Range(10, 51);
}

void HotBall::OnAD() {
    // The offer is copied before it is cleared below, because the choice between video and gold
    // still depends on it.
    const bool offer = isAD;
    engine::Button* ball = btn.get();
    const engine::Vector3 at = ball ? ball->transform()->position() : engine::Vector3{};
    ShowBall(ball, false);
    isAD = false;
    // Readiness is asked again, as the video may have gone since the ball came out; the tap then
    // falls through to gold.
    if (offer && AD::Instance()->CanVideoAd(AD::video_HotBallAward)) {
        Panels::Show("HotBallAwardPanel", 4, true);
        return;
    }
    const double gold = Gold();
    // The gold is added before the message goes out, so listeners that read the balance see the
    // new amount.
    PlayerData::Instance().AddGold(gold);
    MsgCenter::Instance().SendMsg(MsgType::GoldChange, {});
    if (engine::Text* text = goldText.get()) {
        text->text = NumberConvert::ConvertNumberToUnit(gold, 3);
        // The text's parent is what moves to the tapped spot and plays the clip, carrying the text
        // with it.
        if (engine::Transform* parent = text->transform()->parent()) {
            parent->SetPosition(at);
            if (auto* clip = parent->gameObject()->GetComponent<engine::Animation>()) clip->Play();
        }
    }
    EffectHelp::Instance()->PlayEffect(kGoldBlast, at, 3);
}

}  // namespace game
