// The castle and hero panels' fixture: the real world scene (the castle stands, so a chosen hero stands on
// it), the panels from their real templates under the panel manager, clicks through the event system's
// hit test, and small content tables for the edge cases.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/roster/hero_data_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/log.h"
#include "foundation/framework/toast.h"
#include "foundation/utility/singleton.h"
#include "tests/ui/hud/hud_fixture.h"
#include "world/run/panels.h"

namespace testing_support {

class PanelTest : public HudTest {
protected:
    template <class T>
    static T* Open(const char* name, int layer = 4, const std::any& arg = {}) {
        return dynamic_cast<T*>(game::Panels::Show(name, layer, true, true, arg));
    }
    // The object at `path` below `root`; a failed look-up fails the test.
    static engine::GameObject* At(engine::Component* root, const std::string& path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    static std::string TextAt(engine::Component* root, const std::string& path) {
        engine::GameObject* go = At(root, path);
        const auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    // A click through the hit test on the object at `path`: the object (or a child) takes it.
    static void Click(engine::Component* root, const std::string& path) {
        engine::GameObject* go = At(root, path);
        ASSERT_NE(go, nullptr);
        engine::GameObject* hit = engine::EventSystem::Get().Click(go);
        ASSERT_NE(hit, nullptr) << path << " took no click";
    }
    static bool Shows(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shows(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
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
    static game::HeroDataManager& roster() { return game::HeroDataManager::Instance(); }
    static void Unlock(int id) { roster().UnLockHero(id); }

    static void SetRow(nlohmann::json& rows, int id, const char* column, nlohmann::json value) {
        for (auto& r : rows) {
            if (r["id"] == id) r[column] = std::move(value);
        }
    }
    // A hero table of n rows: the content's rows, repeated with new ids past the twelfth.
    void UseHeroRows(int n) {
        UseContent([n](const std::string& type, nlohmann::json& rows) {
            if (type != "HeroConfig") return;
            nlohmann::json out = nlohmann::json::array();
            for (int i = 0; i < n; ++i) {
                nlohmann::json r = rows[static_cast<size_t>(i % 12)];
                r["id"] = i + 1;
                out.push_back(r);
            }
            rows = out;
        });
        // The table store and the roster read the new rows.
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
    }
    // Castle levels whose models are A, A, B, B, C, and slots opening at 1, 1, 3 (warrior, archer,
    // warrior).
    void UseSmallCastle() {
        UseContent([](const std::string& type, nlohmann::json& rows) {
            if (type == "BattlefieldCfg") {
                nlohmann::json kept;
                const char* tiers[] = {"T1", "T1", "T2", "T2", "T3"};
                for (int i = 0; i < 5; ++i) {
                    nlohmann::json r = rows[static_cast<size_t>(i)];
                    const std::string t = tiers[i];
                    r["res"] = "Prefabs/Castle/Castle_" + t;
                    r["die"] = "Prefabs/Castle/CastleRuin_" + t;
                    r["icon"] = "UI/Icon/Castle/Castle_" + t;
                    r["zsIcon"] = "UI/Icon/Castle/CastlePreview_" + t;
                    kept.push_back(r);
                }
                rows = kept;
            }
            if (type == "BattleFiledPosCfg") {
                rows = nlohmann::json::array();
                const int unlock[] = {1, 1, 3};
                const int post[] = {1, 2, 1};
                for (int i = 0; i < 3; ++i)
                    rows.push_back(
                        {{"id", i + 1}, {"sub_id", 1}, {"unlockLV", unlock[i]}, {"type", post[i]}});
            }
        });
    }
};

}  // namespace testing_support
