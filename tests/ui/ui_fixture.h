// Panels built from their real templates under the panel manager, on our compiled tables, with the save
// store on "adult.kvs" in the test's data folder.
//
// Panels of later interface work that a test needs opened are recording panels (ShowRecorder<name>, type
// "Tests.<name>"): with UseRecordingPanels() the runtime restarts over an overlay of its own, the shared test
// assets plus one template a recording panel, so a recording never shadows a real panel of assets/UI for
// other tests. Every show of a recording panel, and every message a MessageLog listens to, lands in one
// ordered list.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "services/analytics/analytics.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_dir.h"
#include "world/run/panels.h"

namespace testing_support {

// One thing that happened: a recording panel shown (name, layer, masked) or a message sent (its name).
struct Happened {
    std::string name;
    int layer = 0;
    bool masked = false;
    bool operator==(const Happened&) const = default;
};
inline std::vector<Happened>& Timeline() {
    static std::vector<Happened> timeline;
    return timeline;
}
inline std::ostream& operator<<(std::ostream& os, const Happened& h) {
    return os << h.name << " L" << h.layer << (h.masked ? " mask" : "");
}

template <const char* kName>
class ShowRecorder : public Vessmark::BaseUI {
public:
    void OnShow(const std::any& arg) override {
        Vessmark::BaseUI::OnShow(arg);
        Vessmark::UIManager* m = Vessmark::UIManager::Instance();
        const auto masked = m->MaskedPanels();
        Timeline().push_back(
            {kName, m->FindUILayerInfo(this), std::find(masked.begin(), masked.end(), this) != masked.end()});
    }
};

// The names of the recording panels (every panel the display opens that later work builds).
inline const std::vector<std::string>& RecordedPanelNames() {
    static const std::vector<std::string> names{"SignPanel", "TurntablePanel", "CastlePanel", "RebornPanel",
                                                "HeroPanel", "CashOutPanel",   "ShopPanel",   "TaskPanel"};
    return names;
}

// Records the sends of the given message types into the timeline while it lives.
class MessageLog {
public:
    explicit MessageLog(std::initializer_list<game::MsgType> types) : types_(types) {
        for (game::MsgType t : types_)
            game::MsgCenter::Instance().RegisterObserver(t, Listener(), -1000);
    }
    ~MessageLog() {
        for (game::MsgType t : types_)
            game::MsgCenter::Instance().RemoveObserver(t, Listener());
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    int Count(game::MsgType type) const {
        return static_cast<int>(std::count(seen_.begin(), seen_.end(), type));
    }

private:
    game::EventListenerDelegate Listener() { return game::EventListenerDelegate(this, &MessageLog::OnMsg); }
    void OnMsg(game::MsgType type, const game::MsgArgs&) {
        seen_.push_back(type);
        Timeline().push_back({game::MsgTypeName(type), 0, false});
    }
    std::vector<game::MsgType> types_;
    std::vector<game::MsgType> seen_;
};

class UiTest : public GameTest {
protected:
    UiTest() {
        Timeline().clear();
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        game::PlayerData::Instance().SetRole(game::Role::Adult);  // as start-up stores it
    }
    ~UiTest() override { Timeline().clear(); }

    // Restarts over the shared test assets plus a template for every recording panel.
    void UseRecordingPanels() {
        namespace fs = std::filesystem;
        const fs::path root = overlay_.path();
        for (const auto& entry : fs::directory_iterator(TestAssetsDir())) {
            if (entry.path().filename() != "UI")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
        fs::create_directories(root / "UI");
        for (const auto& entry : fs::directory_iterator(TestAssetsDir() / "UI")) {
            if (entry.is_directory()) {
                fs::create_directory_symlink(entry.path(), root / "UI" / entry.path().filename());
            } else {
                fs::create_symlink(entry.path(), root / "UI" / entry.path().filename());
            }
        }
        for (const std::string& name : RecordedPanelNames()) {
            std::ofstream(root / "UI" / (name + ".json"))
                << R"({"name": ")" << name
                << R"(", "transform": {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}, )"
                << R"("components": [{"type": "Tests.)" << name << R"("}]})";
        }
        options_.overlay = root;
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        game::PlayerData::Instance().SetRole(game::Role::Adult);
    }

    game::PlayerData& player() { return game::PlayerData::Instance(); }

    // The panel as the display opens panels.
    template <class T>
    T* Open(const char* name, int layer, bool mask) {
        return dynamic_cast<T*>(game::Panels::Show(name, layer, mask, true));
    }

    // The messages shown by the toast panel, oldest first.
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
    static std::vector<std::string> AnalyticsNames() {
        std::vector<std::string> out;
        for (const auto& e : game::Analytics::Pending())
            out.push_back(e.name);
        return out;
    }
    // Of the named real panels, those shown now (layer and mask), in the order named.
    static std::vector<Happened> ShownPanels(std::initializer_list<const char*> names) {
        std::vector<Happened> out;
        Vessmark::UIManager* m = Vessmark::UIManager::Instance();
        const auto masked = m->MaskedPanels();
        for (const char* name : names) {
            Vessmark::BaseUI* ui = m->FindUI(name);
            if (!ui || !ui->gameObject()->activeSelf()) continue;
            out.push_back(
                {name, m->FindUILayerInfo(ui), std::find(masked.begin(), masked.end(), ui) != masked.end()});
        }
        return out;
    }
    // The "UI创建失败:" lines logged so far, as the panel names they give.
    std::vector<std::string> MissingPanels() {
        std::vector<std::string> out;
        const std::string prefix = "UI创建失败:";
        for (const auto& e : log().entries()) {
            if (e.message.rfind(prefix, 0) == 0) out.push_back(e.message.substr(prefix.size()));
        }
        return out;
    }

private:
    TempDir overlay_{"minecastle-ui-overlay"};
};

}  // namespace testing_support
