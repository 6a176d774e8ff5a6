// The progression panels' fixture: the real world scene on our compiled tables (or on the content with
// changes), the world running (its Reborn resets the real run), the advert side simulated in its manual
// mode with the three progression videos ready unless a test says otherwise, and the analytics recording.
#pragma once

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/android_device.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/toast.h"
#include "foundation/messaging/msg_center.h"
#include "services/adverts/ad.h"
#include "services/adverts/ad_manager.h"
#include "services/analytics/analytics.h"
#include "tests/ui/hud/hud_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "world/run/panels.h"

namespace testing_support {

class ProgressionTest : public HudTest {
protected:
    // The world scene with play started, and the advert side with `ready` videos kept loaded.
    void BootWorld(const std::set<std::string>& ready = {
                       game::AD::video_RebornTips, game::AD::video_Turntable, game::AD::video_Home_Buff}) {
        pd().SetKvsSetting("adult.kvs");
        pd().SetRole(game::Role::Adult);
        game::GameHelp::SetGround({}, 0);
        engine::SceneManager::LoadSceneNow("World");
        MakeAds(ready);
        pd().SetStory(1);
        pd().SetPlayerState(0);
        pd().SetSignFlag(1);  // today's sign-in taken: the display's show opens nothing
        Frames(1);
        Send(game::MsgType::GameStart);
        Frames(3);
    }

    void MakeAds(const std::set<std::string>& ready) {
        auto make = [](const char* name, auto setUp) {
            auto* go = engine::GameObject::Create(name);
            go->SetActive(false);
            setUp(go);
            go->SetActive(true);
        };
        make("AdManager", [](engine::GameObject* go) { go->AddComponent<game::AdManager>(); });
        make("AD", [&](engine::GameObject* go) {
            auto* ad = go->AddComponent<game::AD>();
            int id = 1;
            for (const char* key : game::AD::kPlacementKeys) {
                ad->idsMap[key] = std::to_string(id++);
                if (ready.count(key)) ad->autoLoad.push_back({game::AD::ADType::Reward, key});
            }
        });
    }

    engine::SimulatedAdManager& ads() { return engine::AndroidDevice::Get().adverts(); }

    // Frames in which the advert side first delivers what is due.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ads().Pump();
            Step(1, kStep);
        }
    }
    void Seconds(double s) {
        const int n = static_cast<int>(std::lround(s / kStep));
        Frames(n);
    }

    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (Vessmark::Toast* t = Vessmark::Toast::Current()) {
            for (const auto& h : t->list) {
                if (h.get() && h->activeInHierarchy())
                    out.push_back(h->GetComponentInChildren<engine::Text>(true)->text);
            }
        }
        return out;
    }

    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : game::Analytics::Pending())
            out.push_back(e.name);
        return out;
    }
    static std::vector<std::string> EventsAfter(size_t from) {
        std::vector<std::string> all = Events();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
};

}  // namespace testing_support
