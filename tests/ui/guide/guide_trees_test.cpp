// The tutorial's trees as data (assets/UI/GuidePanel.json, written by tools/datagen/gen_guide.py): every
// tree walked for the rules that keep one guide at a time and never leave the cover over a screen whose
// target is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/table_files.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const json& Panel() {
    static const json panel = testing_support::ReadJsonFile("assets/UI/GuidePanel.json");
    return panel;
}

const json* Child(const json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (const json& c : node["children"]) {
        if (c.value("name", "") == name) return &c;
    }
    return nullptr;
}

const json* NodeAt(const json& root, const std::string& path) {
    const json* at = &root;
    size_t from = 0;
    while (at && from <= path.size()) {
        const size_t end = path.find('/', from);
        at = Child(*at, path.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return at;
}

struct Host {
    std::string name;
    const json* object;
    const json* tree;
};

std::vector<Host> Hosts() {
    std::vector<Host> out;
    const json* guides = Child(Panel(), "guides");
    if (!guides) return out;
    for (const json& h : (*guides)["children"]) {
        const json* tree = nullptr;
        for (const json& c : h["components"]) {
            if (c["type"] == "BehaviorTree") tree = &c["fields"]["tree"];
        }
        out.push_back({h.value("name", ""), &h, tree});
    }
    return out;
}

std::string Kind(const json& task) {
    const std::string t = task.value("type", "");
    const size_t dot = t.rfind('.');
    return dot == std::string::npos ? t : t.substr(dot + 1);
}

const json& Kids(const json& task) {
    static const json none = json::array();
    return task.contains("children") ? task["children"] : none;
}

// Every task below `task` (itself included), with its parent.
void Walk(const json& task, const json* parent, const std::function<void(const json&, const json*)>& fn) {
    fn(task, parent);
    for (const json& c : Kids(task))
        Walk(c, &task, fn);
}

bool IsRunningFlag(const json& fields) {
    return fields.value("variable", json()) == json{{"global", "guideRunning"}};
}

bool SetsRunning(const json& task, bool value) {
    return Kind(task) == "SetBool" && IsRunningFlag(task["fields"]) && task["fields"]["value"] == value;
}

bool HidesCover(const json& task) {
    return Kind(task) == "SetActive" && task["fields"]["gameObject"] == json{{"ref", "cover"}} &&
           task["fields"]["active"] == false;
}

// The panels that may lie over the display: every template but the display, the stage overlay, this
// panel and the toast.
std::vector<std::string> Popups() {
    std::vector<std::string> out{"StoryPanel"};
    for (const auto& e : fs::directory_iterator("assets/UI")) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() != ".json" || name == "HUDPanel" || name == "PassPanel" ||
            name == "GuidePanel" || name == "Toast" || name == "StoryPanel")
            continue;
        out.push_back(name);
    }
    return out;
}

TEST(GuideTreesTest, ThePanelHostsFourteenInactiveTreesOneABitAndTheCoverStartsOff) {
    const json& panel = Panel();
    ASSERT_EQ(panel.value("name", ""), "GuidePanel");
    // The root takes no hit; the cover is the only thing of the panel that does.
    for (const json& c : panel["components"])
        EXPECT_NE(c["type"], "UI.Image");
    const json* cover = Child(panel, "cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->value("active", true), false);
    ASSERT_EQ((*cover)["components"][0]["type"], "HollowOutMask");
    EXPECT_EQ((*cover)["components"][0]["fields"]["_target"], json({{"ref", "hole"}}));
    for (const char* path : {"hole", "hole/finger", "hole/tips", "hole/tips/text"})
        EXPECT_NE(NodeAt(panel, path), nullptr) << path;

    const std::vector<Host> hosts = Hosts();
    ASSERT_EQ(hosts.size(), 14u);
    const json& entries = panel["components"][0]["fields"]["guides"];
    ASSERT_EQ(entries.size(), hosts.size());
    int bits = 0;
    for (size_t i = 0; i < hosts.size(); ++i) {
        SCOPED_TRACE(hosts[i].name);
        EXPECT_EQ(hosts[i].object->value("active", true), false);
        ASSERT_NE(hosts[i].tree, nullptr);
        EXPECT_EQ(hosts[i].object->at("components").size(), 1u);
        EXPECT_EQ(entries[i]["guide"], json({{"ref", "guides/" + hosts[i].name}}));
        const int bit = entries[i]["type"].get<int>();
        EXPECT_EQ(bit & (bit - 1), 0) << "one bit a sequence";
        EXPECT_EQ(bits & bit, 0);
        bits |= bit;
        // The tree records its own bit and no other.
        std::set<int> recorded;
        Walk((*hosts[i].tree)["root"], nullptr, [&](const json& t, const json*) {
            if (Kind(t) == "RecordGuide") recorded.insert(t["fields"]["type"].get<int>());
        });
        EXPECT_EQ(recorded, std::set<int>{bit});
    }
    EXPECT_EQ(bits, (1 << 14) - 1);
}

TEST(GuideTreesTest, EachTreeTakesTheGuideOnlyWhileItIsFreeAndGivesItBackOnEveryWayOut) {
    for (const Host& h : Hosts()) {
        SCOPED_TRACE(h.name);
        const json& root = (*h.tree)["root"];
        ASSERT_EQ(Kind(root), "Sequence");
        const json& steps = Kids(root);
        ASSERT_GE(steps.size(), 5u);
        // Waiting: conditions and finders only, the free guide last, so the flag is set true in the tick
        // that saw it false.
        const json& wait = steps[0];
        ASSERT_EQ(Kind(wait), "UntilSuccess");
        const json& trigger = Kids(wait).at(0);
        ASSERT_EQ(Kind(trigger), "Sequence");
        const json& last = Kids(trigger).back();
        EXPECT_EQ(Kind(last), "CompareBool");
        EXPECT_TRUE(IsRunningFlag(last["fields"]));
        EXPECT_EQ(last["fields"]["compareTo"], false);
        EXPECT_TRUE(SetsRunning(steps[1], true));
        // A tree waiting for its trigger shows nothing.
        Walk(trigger, nullptr, [&](const json& t, const json*) {
            const std::string k = Kind(t);
            EXPECT_TRUE(k != "SetActive" && k != "SetText" && k != "SetMaskPos" &&
                        k != "SetUIPosBySenceNode" && k != "ListenButton" && k != "UIFllowMonter" &&
                        k != "RecordGuide" && k != "ToTop")
                << k << " while waiting";
        });
        // It looks a few times a second, not every frame.
        const json& poll = Kids(trigger).at(0);
        EXPECT_EQ(Kind(poll), "Wait");
        EXPECT_LE(poll["fields"]["duration"].get<double>(), 0.25);
        // Every tree but the prologue's fight waits for the prologue's end first.
        if (h.name != "AttackMonster") {
            const json& first = Kids(trigger).at(1);
            EXPECT_EQ(Kind(first), "StoryCondition");
            EXPECT_EQ(first["fields"]["isComplate"], true);
        }
        // The steps answer Success whatever happens in them, and then the guide is given back and the
        // cover hidden.
        EXPECT_EQ(Kind(steps[2]), "ReturnSuccess");
        EXPECT_TRUE(SetsRunning(steps[3], false));
        bool hidden = false;
        for (size_t i = 4; i < steps.size(); ++i)
            hidden = hidden || HidesCover(steps[i]);
        EXPECT_TRUE(hidden);
        // Nothing else touches the flag.
        int flags = 0;
        Walk(root, nullptr, [&](const json& t, const json*) {
            if (t.contains("fields") && IsRunningFlag(t["fields"])) ++flags;
        });
        EXPECT_EQ(flags, 3);
    }
}

TEST(GuideTreesTest, EveryButtonWaitIsRacedByTheTimeoutAndByTheButtonLeavingTheScreen) {
    int listens = 0;
    for (const Host& h : Hosts()) {
        SCOPED_TRACE(h.name);
        Walk((*h.tree)["root"], nullptr, [&](const json& t, const json* parent) {
            if (Kind(t) != "ListenButton") return;
            ++listens;
            ASSERT_NE(parent, nullptr);
            ASSERT_EQ(Kind(*parent), "ParallelComplete");
            // Raced together, the buttons of one step share the watch on the first of them.
            std::string first;
            for (const json& s : Kids(*parent)) {
                if (Kind(s) == "ListenButton" && first.empty()) first = s["fields"]["btnNode"]["var"];
            }
            bool timeout = false, leaving = false;
            for (const json& s : Kids(*parent)) {
                if (Kind(s) == "ReturnFailure" && Kind(Kids(s).at(0)) == "Wait")
                    timeout = timeout || Kids(s)[0]["fields"]["duration"] == 60;
                if (Kind(s) == "UntilFailure" && Kind(Kids(s).at(0)) == "IsActive")
                    leaving = leaving ||
                              Kids(s)[0]["fields"]["gameObject"]["var"].get<std::string>() + "Node" == first;
            }
            EXPECT_TRUE(timeout) << "no 60 s timeout";
            EXPECT_TRUE(leaving) << "no watch on the button leaving the screen";
        });
    }
    EXPECT_GE(listens, 12);
}

// A hole that opened onto a popup lying over its target could never be clicked through.
TEST(GuideTreesTest, TreesWithATargetBeneathThePopupsWaitUntilNoPopupIsShown) {
    const std::vector<std::string> popups = Popups();
    int guarded = 0;
    for (const Host& h : Hosts()) {
        SCOPED_TRACE(h.name);
        bool listens = false;
        Walk((*h.tree)["root"], nullptr, [&](const json& t, const json*) {
            if (Kind(t) == "ListenButton") listens = true;
        });
        if (!listens) continue;
        const json& trigger = Kids(Kids((*h.tree)["root"])[0])[0];
        bool waitsForAPopup = false, noPopup = false;
        for (const json& c : Kids(trigger)) {
            if (Kind(c) != "PanelOpenCondition") continue;
            // The revive sequence points into the popup its trigger waits for.
            for (const json& n : c["fields"]["showList"])
                waitsForAPopup = waitsForAPopup || std::find(popups.begin(), popups.end(), n) != popups.end();
            std::set<std::string> excluded;
            for (const json& n : c["fields"]["exclude"])
                excluded.insert(n.get<std::string>());
            bool all = true;
            for (const std::string& p : popups) {
                if (!excluded.count(p)) all = false;
            }
            noPopup = noPopup || all;
        }
        if (waitsForAPopup) continue;
        ++guarded;
        EXPECT_TRUE(noPopup) << "no wait for every popup to close";
    }
    EXPECT_GE(guarded, 11);
}

TEST(GuideTreesTest, EveryReferenceNamesAnObjectOfThePanelAndEveryTextIsSet) {
    for (const Host& h : Hosts()) {
        SCOPED_TRACE(h.name);
        Walk((*h.tree)["root"], nullptr, [&](const json& t, const json*) {
            if (!t.contains("fields")) return;
            for (const auto& [field, value] : t["fields"].items()) {
                if (value.is_object() && value.contains("ref")) {
                    EXPECT_NE(NodeAt(Panel(), value["ref"].get<std::string>()), nullptr)
                        << field << " " << value;
                }
            }
            if (Kind(t) == "SetText") {
                EXPECT_FALSE(t["fields"]["content"].get<std::string>().empty());
            }
        });
    }
}

}  // namespace
