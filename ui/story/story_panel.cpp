/*
 * Runs the prologue as a chain of callbacks: showing the panel leads to the first timeline, its
 * stop to the second, that one's stop to a per-frame watch on the story monster, and the monster's
 * end to the close. Since each link starts the next, a link that cannot go on calls GiveUp instead
 * of just returning. Played, skipped and cut-short endings all meet in Close(End), where end_ lets
 * only the first call through.
 */
#include "ui/story/story_panel.h"

#include <utility>

#include "data/save/player_data.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/resources_builder.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

// The quoted names are separate from the C++ identifiers, so renaming a member does not change the
// name it is registered under.
ENGINE_REGISTRATION(StoryPanel) {
    engine::TypeRegistry::Get()
        .Component<StoryPanel>("StoryPanel")
        .Base<Vessmark::BaseUI>()
        .Field("startDelay", &StoryPanel::startDelay)
        .Field("midDelay", &StoryPanel::midDelay)
        .Field("storyPos", &StoryPanel::storyPos)
        .Field("curtainPos", &StoryPanel::curtainPos)
        .Field("monsterNode", &StoryPanel::monsterNode)
        .Field("stopDelay", &StoryPanel::stopDelay)
        .Field("monsterPos", &StoryPanel::monsterPos)
        .Field("mask", &StoryPanel::mask)
        .Field("curtain", &StoryPanel::curtain)
        .Field("skeleton", &StoryPanel::skeleton)
        .Field("ani", &StoryPanel::ani)
        .Field("skipBtn", &StoryPanel::skipBtn)
        .Method("OnSkip", 0, [](StoryPanel& p, const std::vector<std::string>&) { p.OnSkip(); });
}

void StoryPanel::Start() {
    BaseUI::Start();
    RigAnimationTool::PlayAnimation(skeleton.get(), "Open", false, 1, kMix, false);
}

void StoryPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    if (engine::Graphic* m = mask.get()) m->raycastTarget = true;
    PlaceCurtain();
    Delay(startDelay, [this] { StartStory(); });
}

void StoryPanel::PlaceCurtain() {
    engine::RectTransform* c = curtain.get();
    const engine::Camera* main = engine::Camera::main();
    // Without a curtain or a main camera the curtain keeps its place and the story still goes on.
    if (!c || !main) return;
    const engine::Vector3 screen = main->WorldToScreenPoint(curtainPos);
    const engine::Canvas* canvas = c->gameObject()->GetComponentInParent<engine::Canvas>();
    const engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    const engine::Camera* ui = root ? root->eventCamera() : nullptr;
    // With no event camera, screen pixels serve directly as world units: pixel (300, 200) puts the
    // curtain at (300, 200, 0).
    const engine::Vector3 world =
        ui ? ui->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3{screen.x, screen.y, 0};
    c->SetPosition({world.x, world.y, 0});
}

void StoryPanel::Delay(float seconds, std::function<void()> step) {
    if (seconds <= kNoWait) {
        // The step runs inside this call, so a startDelay of 0 starts the story before OnShow
        // returns.
        step();
        return;
    }
    StartCoroutine(After(seconds, std::move(step)));
}

// `step` is taken by value so that it lives in the coroutine's frame; a reference would dangle
// once Delay has returned.
engine::Coroutine StoryPanel::After(float seconds, std::function<void()> step) {
    co_await engine::WaitForSeconds(seconds);
    step();
}

void StoryPanel::GiveUp(const std::string& why) {
    engine::Debug::LogError("StoryPanel: " + why + "; the prologue ends here");
    Close(End::CutShort);
}

void StoryPanel::StartStory() {
    if (closed()) return;
    engine::GameObject* story = ResourcesBuilder::Instance()->GetGameObject(kStoryObject);
    if (!story) {
        GiveUp(std::string("no story object \"") + kStoryObject + "\"");
        return;
    }
    // Stored before the director is looked up, so that Finish can still destroy the object when
    // GiveUp ends the story just below.
    story_ = story;
    story->transform()->SetPosition(storyPos);
    auto* director = story->GetComponentInChildren<engine::PlayableDirector>(true);
    if (!director) {
        GiveUp(std::string("\"") + kStoryObject + "\" has no director");
        return;
    }
    current = director;
    story->SetActive(true);
    PlayTimeline(kFirstTimeline, &StoryPanel::OnStop);
}

void StoryPanel::PlayTimeline(const char* path, void (StoryPanel::*handler)(engine::PlayableDirector*)) {
    engine::PlayableDirector* director = current.get();
    auto* timeline = engine::Resources::Load<engine::TimelineAsset>(path);
    if (!director || !timeline) {
        GiveUp(director ? std::string("no timeline \"") + path + "\"" : std::string("the director is gone"));
        return;
    }
    // Subscribed before Play, so a stop raised during Play itself is not missed.
    director->stopped += engine::Delegate<engine::PlayableDirector*>(this, handler);
    director->Play(timeline);
}

void StoryPanel::OnStop(engine::PlayableDirector* director) {
    // The same director plays both timelines. Left attached, this handler would run again when the
    // second one stops and start it over.
    director->stopped -= engine::Delegate<engine::PlayableDirector*>(this, &StoryPanel::OnStop);
    RigAnimationTool::PlayAnimation(skeleton.get(), "Shut", false, 1, kMix, false);
    RigAnimationTool::AddAnimation(skeleton.get(), "Open", false, kMix);
    Delay(midDelay, [this] { PlayTimeline(kSecondTimeline, &StoryPanel::OnStop2); });
}

void StoryPanel::OnStop2(engine::PlayableDirector* director) {
    director->stopped -= engine::Delegate<engine::PlayableDirector*>(this, &StoryPanel::OnStop2);
    StartCoroutine(FightWatch());
}

engine::Coroutine StoryPanel::FightWatch() {
    if (engine::Graphic* m = mask.get()) m->raycastTarget = false;
    engine::GameObject* story = story_.get();
    // A lost story object, an empty name and a missing child all give a null node and end in the
    // same message.
    engine::Transform* node = story && !monsterNode.empty() ? story->transform()->Find(monsterNode) : nullptr;
    StoryMonstory* monster = node ? StoryMonstory::Create(node->gameObject()) : nullptr;
    if (!monster) {
        GiveUp(node ? "no story monster could be made of \"" + monsterNode + "\""
                    : "no monster node \"" + monsterNode + "\" under the story object");
        co_return;
    }
    monster_ = monster;
    fighting_ = true;
    for (;;) {
        // The handle is read afresh each frame, so a monster that has vanished ends the watch just
        // as one marked IsDestroy does.
        StoryMonstory* m = monster_.get();
        if (!m || m->IsDestroy) break;
        co_await engine::NextFrame();
    }
    // Close stops all coroutines, this one included, so nothing may follow it here.
    Close();
}

void StoryPanel::OnSkip() {
    if (closed()) return;
    PlayerData& pd = PlayerData::Instance();
    // Sets bit 0 and keeps the others: 6 becomes 7, and 7 stays 7. It comes before Close so that
    // the value is in place when StoryStop goes out.
    pd.SetGuides(pd.GetGuides() | 1);
    Close(End::Skipped);
}

void StoryPanel::Close() {
    Close(End::Played);
}

void StoryPanel::Close(End end) {
    if (closed()) return;
    // Set before any outside call, so a listener that calls Close again returns at the check
    // above.
    end_ = end;
    fighting_ = false;
    StopAllCoroutines();
    if (engine::PlayableDirector* d = current.get()) {
        // Both handlers are removed because the close can come during either timeline; a later
        // stop would otherwise call back into a closed panel.
        d->stopped -= engine::Delegate<engine::PlayableDirector*>(this, &StoryPanel::OnStop2);
        d->stopped -= engine::Delegate<engine::PlayableDirector*>(this, &StoryPanel::OnStop);
    }
    PlayerData::Instance().SetStory(1);
    if (engine::Animation* a = ani.get()) a->Play(kExitClip);
    if (engine::Button* b = skipBtn.get()) b->SetInteractable(false);
    // Must come after StopAllCoroutines, which would otherwise cancel this wait and leave the
    // panel undestroyed.
    StartCoroutine(After(kExitTime, [this] { Finish(); }));
    MsgCenter::Instance().SendMsg(MsgType::StoryStop, {});
}

void StoryPanel::Finish() {
    // There is no story object yet when the skip comes during startDelay.
    if (engine::GameObject* story = story_.get()) ResourcesBuilder::Instance()->Destroy(story);
    story_.Reset();
    current.Reset();
    DestroySelf();
}

}  // namespace game
