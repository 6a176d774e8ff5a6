// The reward popups' fixture: the panels from their real templates under the panel manager, the advert
// manager and placement service of the boot scene, the simulated Android side answering by hand (Pump
// before each frame's updates, so a result lands after the frame's updates as on a phone) and the
// analytics queue recording.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/android_device.h"
#include "engine/ui/event_system.h"
#include "services/adverts/ad.h"
#include "services/adverts/ad_manager.h"
#include "services/analytics/analytics.h"
#include "tests/ui/ui_fixture.h"
#include "world/battle/battlefield.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"

namespace testing_support {

// Runs a function on every send of a message type while it lives.
class Observe {
public:
    Observe(game::MsgType type, std::function<void(const game::MsgArgs&)> fn, int priority = 100)
        : type_(type), fn_(std::move(fn)) {
        game::MsgCenter::Instance().RegisterObserver(type_, Listener(), priority);
    }
    ~Observe() { game::MsgCenter::Instance().RemoveObserver(type_, Listener()); }
    Observe(const Observe&) = delete;
    Observe& operator=(const Observe&) = delete;

private:
    game::EventListenerDelegate Listener() { return game::EventListenerDelegate(this, &Observe::OnMsg); }
    void OnMsg(game::MsgType, const game::MsgArgs& args) { fn_(args); }
    game::MsgType type_;
    std::function<void(const game::MsgArgs&)> fn_;
};

class PopupTest : public UiTest {
protected:
    static constexpr double kDt = 1.0 / 30.0;

    PopupTest() { engine::EventSystem::Get().mouseActsAsTouch = true; }
    ~PopupTest() override { game::GameHelp::SetGround({}, 0); }

    engine::SimulatedAdManager& ads() { return engine::AndroidDevice::Get().adverts(); }

    // The advert manager and the placement service as the boot scene holds them, every video loaded;
    // with `videosOnly` no interstitial is kept loaded in the background.
    void MakeAdverts(bool videosOnly = false) {
        engine::GameObject::Create("AdManager")->AddComponent<game::AdManager>();
        auto* go = engine::GameObject::Create("AD");
        go->SetActive(false);
        auto* ad = go->AddComponent<game::AD>();
        if (videosOnly) {
            for (const char* key : game::AD::kPlacementKeys) {
                if (std::string_view(key).rfind("int_", 0) != 0)
                    ad->autoLoad.push_back({game::AD::ADType::Reward, key});
            }
        }
        go->SetActive(true);
        Frame(2);
    }
    // The world scene with its castle set up and play allowed, its run flow switched off so that it does
    // not answer the messages the panels send with its own sequences.
    void BootWorld() {
        game::GameHelp::SetGround({}, 0);
        engine::SceneManager::LoadSceneNow("World");
        Frame(1);
        game::GameWorld::Instance()->SetEnabled(false);
        player().SetStory(1);
        player().SetPlayerState(0);
        castle()->Init();
    }
    static game::Battlefield* castle() { return game::GameWorld::Instance()->Battlefield(); }
    // The placement ids the Android side was asked to load, in order.
    std::vector<std::string> Loads() {
        std::vector<std::string> out;
        for (const auto& r : ads().requests()) {
            if (r.method == "loadVideoAd" || r.method == "loadInsertAd") out.push_back(r.placementId);
        }
        return out;
    }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ads().Pump();
            Step(1, kDt);
        }
    }
    void FrameSeconds(double seconds) {
        const double end = runtime().unscaledTime() + seconds - 1e-9;
        while (runtime().unscaledTime() < end)
            Frame(1);
    }
    // Frames until the video of the key is loaded again (at most two seconds).
    void WaitForVideo(const char* key) {
        for (int i = 0; i < 60 && !game::AD::Instance()->CanVideoAd(key); ++i)
            Frame(1);
    }
    // A watched (or failed) video answered to the next show.
    void NextVideo(engine::AdShowOutcome outcome) { ads().ScriptShow({outcome, 0, false}); }

    // The event's parameters as texts, in order ("" for a missing event); the last such event.
    static std::vector<std::pair<std::string, std::string>> Params(const std::string& event) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : game::Analytics::Pending()) {
            if (e.name != event) continue;
            out.clear();
            for (const auto& [k, v] : e.params)
                out.emplace_back(k, game::Analytics::ToText(v));
        }
        return out;
    }
    static std::string Param(const std::string& event, const std::string& name) {
        for (const auto& [k, v] : Params(event)) {
            if (k == name) return v;
        }
        return {};
    }
    static void ClearAnalytics() { game::AnalyticsQueue::Instance().msgs.clear(); }
};

}  // namespace testing_support
