// The panel templates under assets/UI/ as the interface uses them: each builds under the panel manager with
// no error line and its references bound, each registered panel class has one, each template call names a
// method its target registers, and each panel the interface opens by name has a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "tests/support/table_files.h"
#include "tests/ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every panel the interface opens by name; each piece of interface work adds the ones it lands.
const std::vector<std::string>& OpenedByName() {
    static const std::vector<std::string> names{
        "AntiAddictionPanel",
        "InterstitialAdPanel",
        "Toast",
        "LoadingPanel",
        "HUDPanel",
        // Rebirth, wheel and cash.
        "RebornPanel",
        "AbschosePanel",
        "RebornTipsPanel",
        "TurntablePanel",
        "CashOutPanel",
        "CashPanel",
        // Tasks, sign-in, shop and leaderboard.
        "TaskPanel",
        "SignPanel",
        "ShopPanel",
        "RankPanel",
        // The hero panels.
        "HeroPanel",
        "HeroInfoPanel",
        // The castle panels.
        "CastlePanel",
        "HeroChoosePanel",
        "PreviewPanel",
        // The revive, settings, login, level-up, offline and reward panels.
        "ResurrectionPanel",
        "SettingPanel",
        "LoginPanel",
        "UpGoldPanel",
        "OfflinePanel",
        "RewardPanel",
        // The shaft detail, the received items and the bonus ball's award.
        "UpgradePanel",
        "GetPanel",
        "HotBallAwardPanel",
        // The tutorial guide.
        "GuidePanel",
        // The story prologue.
        "StoryPanel",
    };
    return names;
}

// The panel classes of the templates under assets/UI/ (each template is named after its class).
std::vector<std::string> TemplateNames() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(engine::Resources::Get().assetsDir() / "UI")) {
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Templates made before the interface's naming rule; their tests find widgets by these paths.
bool NamedBeforeTheRule(const std::string& name) {
    return name == "Toast" || name == "AntiAddictionPanel" || name == "InterstitialAdPanel";
}

// Types that tests register ("Tests.SignPanel", "HudTests.SignPanel"): a first name part ending in "Tests".
bool IsTestType(const engine::TypeInfo* t) {
    const std::string first = t->fullName.substr(0, t->fullName.find('.'));
    return first.size() >= 5 && first.compare(first.size() - 5, 5, "Tests") == 0;
}

class TemplateCheckTest : public testing_support::UiTest {};

TEST_F(TemplateCheckTest, EveryTemplateBuildsWithoutAnErrorAndItsReferencesBound) {
    const auto names = TemplateNames();
    ASSERT_FALSE(names.empty());
    const engine::TypeInfo* baseUi = engine::TypeRegistry::Get().Find<Vessmark::BaseUI>();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        log().Clear();
        Vessmark::BaseUI* panel = game::Panels::Create(name, 4);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->UIName(), name);  // the root carries the class of its name
        EXPECT_TRUE(panel->IsInitialize());
        // The dim mask is what blocks the screen behind a panel; the root itself never takes a hit.
        for (const engine::Graphic* g : panel->gameObject()->GetComponents<engine::Graphic>())
            EXPECT_FALSE(g->raycastTarget) << "the root of " << name << " takes hits";
        for (const auto& e : log().entries()) {
            EXPECT_NE(e.type, engine::LogType::Error) << e.message;
            EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
        }
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(std::type_index(typeid(*panel)));
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->IsA(baseUi));
        const void* address = type->AddressOf(panel);
        for (const engine::FieldInfo* f : type->AllFields()) {
            // Lists (copies made at run time) may start empty; every single reference is required.
            if (!f->HasReferences() || f->container != engine::FieldContainer::None) continue;
            const auto refs = f->GetReferences(*type, address);
            EXPECT_TRUE(!refs.empty() && refs.front() != nullptr)
                << name << "." << f->name << " is not bound";
            if (refs.empty() || !refs.front() || NamedBeforeTheRule(name)) continue;
            // Tests and the scripted player find widgets by the field's name.
            const auto* component = dynamic_cast<const engine::Component*>(refs.front());
            const engine::GameObject* object =
                component ? component->gameObject() : dynamic_cast<const engine::GameObject*>(refs.front());
            if (object && object != panel->gameObject()) {
                EXPECT_EQ(object->name(), f->name) << name << "." << f->name;
            }
        }
    }
}

TEST_F(TemplateCheckTest, EveryRegisteredPanelClassHasItsTemplate) {
    const auto names = TemplateNames();
    const engine::TypeInfo* baseUi = engine::TypeRegistry::Get().Find<Vessmark::BaseUI>();
    int panels = 0;
    for (const engine::TypeInfo* t : engine::TypeRegistry::Get().All()) {
        if (t == baseUi || t->kind != engine::TypeKind::Component || !t->IsA(baseUi) || IsTestType(t))
            continue;
        ++panels;
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), t->name)) << t->name << " has no template";
    }
    EXPECT_GE(panels, 2);
}

TEST_F(TemplateCheckTest, EveryPanelOpenedByNameHasATemplate) {
    const auto names = TemplateNames();
    for (const std::string& name : OpenedByName())
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
}

// Collects the template calls ({"target": {"ref", "component"}, "method"}) of a template with the object
// path of the node that holds each.
void Calls(const json& node, std::vector<json>& out) {
    if (node.is_object()) {
        if (node.contains("target") && node.contains("method")) out.push_back(node);
        for (const auto& [k, v] : node.items())
            Calls(v, out);
    } else if (node.is_array()) {
        for (const auto& v : node)
            Calls(v, out);
    }
}

// The template node at a path ("" the root, "a/b" below it).
const json* NodeAt(const json& root, const std::string& path) {
    const json* node = &root;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        const std::string part = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const json* next = nullptr;
        if (auto children = node->find("children"); children != node->end()) {
            for (const auto& child : *children) {
                if (child.value("name", "") == part) next = &child;
            }
        }
        if (!next) return nullptr;
        node = next;
        at = end == std::string::npos ? path.size() : end + 1;
    }
    return node;
}

TEST_F(TemplateCheckTest, EveryTemplateCallNamesAMethodItsTargetRegisters) {
    int checked = 0;
    for (const std::string& name : TemplateNames()) {
        const json root =
            testing_support::ReadJsonFile(engine::Resources::Get().assetsDir() / "UI" / (name + ".json"));
        std::vector<json> calls;
        Calls(root, calls);
        for (const json& call : calls) {
            SCOPED_TRACE(name + ": " + call.dump());
            const std::string method = call["method"].get<std::string>();
            const json& target = call["target"];
            const std::string path = target.is_string() ? target.get<std::string>() : target.value("ref", "");
            const json* node = NodeAt(root, path);
            ASSERT_NE(node, nullptr) << "no object at \"" << path << "\"";
            if (!target.is_object() || !target.contains("component")) {
                EXPECT_EQ(method, "SetActive");
                continue;
            }
            const std::string component = target["component"].get<std::string>();
            const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(component);
            ASSERT_NE(type, nullptr) << component;
            EXPECT_NE(type->FindMethod(method), nullptr) << component << " registers no " << method;
            bool onNode = false;
            if (auto components = node->find("components"); components != node->end()) {
                for (const auto& c : *components) {
                    const engine::TypeInfo* held = engine::TypeRegistry::Get().Find(c.value("type", ""));
                    onNode = onNode || (held && held->IsA(type));
                }
            }
            EXPECT_TRUE(onNode) << "\"" << path << "\" carries no " << component;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
