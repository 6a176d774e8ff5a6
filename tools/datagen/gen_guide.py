#!/usr/bin/env python3
"""Writes the tutorial's panel template with its fourteen behaviour trees.

    python3 tools/datagen/gen_guide.py          # rewrite it
    python3 tools/datagen/gen_guide.py --check  # fail if it is stale

Output: UI/GuidePanel.json: a root that takes no hit; `cover`, a full-screen HollowOutMask (off until a tree
shows it) whose hole follows `hole`; `hole`, the rectangle the trees place over their target, with the
`finger` inside; `tips`, a text box the trees place beside the hole; and `guides`, one inactive host a
sequence, each with one BehaviorTree. The GuidePanel switches on the hosts whose bit is not saved yet.

Every tree is written from a short description (SEQUENCES) by the same rules:
- it looks for its trigger five times a second (the prologue finished first, except for AttackMonster; no
  popup open when its target lies beneath the popups) and for "guideRunning" false, and sets it true in the
  same tick;
- its steps sit under ReturnSuccess, so on every way out it sets "guideRunning" false and hides the cover,
  the finger and the text;
- every button it waits for is raced by a 60 s Wait under ReturnFailure and by the button leaving the
  screen (UntilFailure over IsActive), either of which ends the sequence without its bit;
- a target (which may come with the panel the previous click opened) is looked for each tick, for up to
  60 s, with the cover down.

Layout: the portrait screen is 720 x 1280, positions from its centre; the panel's canvas is a screen
overlay, so its world units are screen pixels.

Output committed; the build never runs this script.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_hud import full  # noqa: E402
from gen_skills import image, rect, text, UI  # noqa: E402
from templates import ASSETS, ROOT, dump  # noqa: E402

RUNNING = {"global": "guideRunning"}
TIMEOUT = 60
POLL = 0.2
MINE_CAMERA = "GameWorld/CameraControl/OreYardCamera"
SHAFT = "GameWorld/produceLine%d/Canvas/"
DROPS = "UIRoot/DropCanvas/"
ORDINARY_DROPS = ["GoldItem", "DiamondItem", "HeroDebrisItem", "BuffItem"]

# Panels that lie over the display and the world: every panel but the display, the stage panel, this one and
# the toast (the prologue's too, before its template lands). A tree whose target lies beneath them waits until
# none is shown, so the hole never opens onto a popup.
OVERLAYS = {"HUDPanel", "PassPanel", "GuidePanel", "Toast"}


def popups():
    names = {f[:-len(".json")] for f in os.listdir(os.path.join(ASSETS, "UI")) if f.endswith(".json")}
    return sorted((names | {"StoryPanel"}) - OVERLAYS)


# GuideType bits.
BITS = {"AttackMonster": 1, "LineUpgrade": 2, "CastleUpgrade": 4, "UnlockLine": 8, "PlayerUpgrade": 16,
        "UnlockTurnTable": 32, "Reborn": 64, "Dollar": 128, "Hero": 256, "MonsterDrop": 512,
        "CastleDead": 1024, "Skill": 2048, "Boss": 4096, "Chest": 8192}


def table(name):
    with open(os.path.join(ROOT, "content", "tables", name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def row(name, **match):
    return next(r for r in table(name) if all(r[k] == v for k, v in match.items()))


# ---------------------------------------------------------------- tree nodes

def node(kind, children=None, **fields):
    n = {"type": kind}
    if fields:
        n["fields"] = fields
    if children is not None:
        n["children"] = children
    return n


def seq(*children):
    return node("Sequence", list(children))


def task(name, **fields):
    return node("GameGuide." + name, **fields)


def var(name):
    return {"var": name}


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def until_success(child):
    return node("UntilSuccess", [child])


def race(*children):
    """ParallelComplete: the first child to answer decides."""
    return node("ParallelComplete", list(children))


def timeout(seconds=TIMEOUT):
    return node("ReturnFailure", [node("Wait", duration=seconds)])


def set_active(path, on):
    return node("SetActive", gameObject=ref(path), active=on)


def find(path, parent=None, result="target", active_only=True):
    """The object at `path` (below the transform `parent`, else from the scene's roots) into `result` +
    "Node", with its object in `result`; with `active_only`, only one on screen."""
    fields = {"path": path, "activeOnly": active_only, "result": var(result + "Node")}
    if parent:
        fields["parent"] = var(parent)
    out = [node("FindChild", **fields),
           task("GameObjectOrTranfrom", gameObject=var(result), transform=var(result + "Node"), toTransfrom=False)]
    if active_only:
        out.append(node("IsActive", gameObject=var(result)))
    return seq(*out)


def on_screen(result="target"):
    return node("IsActive", gameObject=var(result))


# ---------------------------------------------------------------- targets

def panel_target(panel, path, result="target", active_only=True):
    """A widget inside a live panel, found from the panel's root (on screen only while the panel shows)."""
    return seq(task("FindPanel", panelName=panel, panel=var("panel")),
               task("GameObjectOrTranfrom", gameObject=var("panel"), transform=var("panelNode"), toTransfrom=True),
               find(path, parent="panelNode", result=result, active_only=active_only))


def scene_target(path):
    return find(path)


def first_of(*targets):
    return node("Selector", list(targets))


def place_over_panel_widget(size, result="target", offset=(0, 0)):
    return task("SetMaskPos", follow=var(result + "Node"), sizeDelta=size, offset=list(offset), uiNode=ref("hole"))


def place_over_scene_widget(size, result="target"):
    """Through the camera that draws it (found before, into "sceneCamera")."""
    return task("SetUIPosBySenceNode", follow=var(result + "Node"), fllowCamera=var("sceneCamera"),
                sizeDelta=size, offset=[0, 0], uiNode=ref("hole"))


def show(words, tip, cover):
    """The finger in the hole, the text box at `tip` from the hole's centre, the cover when asked."""
    out = [set_active("hole/finger", True),
           task("SetMaskPos", follow=ref("hole"), sizeDelta=[440, 110], offset=tip, uiNode=ref("hole/tips")),
           task("SetText", text=ref("hole/tips/text", "UI.Text"), content=words),
           set_active("hole/tips", True)]
    if cover:
        out.insert(0, set_active("cover", True))
    return out


def hide():
    return [set_active("cover", False), set_active("hole/finger", False), set_active("hole/tips", False)]


def listen(place, *buttons):
    """Waits for a click on one of the buttons, raced by the timeout and by the first one leaving the
    screen; meanwhile the hole follows the target each tick (a panel's opening animation, a scrolled view)."""
    listeners = [task("ListenButton", btnNode=var(b + "Node")) for b in buttons]
    return race(*listeners, timeout(), node("UntilFailure", [on_screen(buttons[0])]),
                node("Repeater", [place], repeatForever=True))


def click_step(step):
    """Finds the step's target (looked for each tick up to the timeout, since it may come with the panel the
    last click opened), covers the screen but for it, and waits for its click."""
    kind, where = step["at"]
    out = []
    if kind == "panel":
        target = panel_target(*where)
        place = place_over_panel_widget(step["size"])
    elif kind == "scene":
        target = scene_target(where)
        out.append(task("FindCamera", path=step.get("camera", MINE_CAMERA), camera=var("sceneCamera")))
        place = place_over_scene_widget(step["size"])
    else:
        raise ValueError(kind)
    out += [race(until_success(target), timeout()), place]
    out += show(step["text"], step.get("tip", [0, -170]), cover=True)
    out.append(listen(place, "target"))
    out += hide()
    return out


# ---------------------------------------------------------------- the sequences

def castle_price():
    return row("BattlefieldCfg", lv=1)["gold"]


def shaft_upgrade_price():
    first = row("ProduceLineCfg", id=1)["summoner"]
    return row("SummonerCfg", sub_id=first, lv=1)["upgradeGold"]


def slot_price():
    links = json.load(open(os.path.join(ROOT, "content", "scene", "SceneLinks.json"), encoding="utf-8"))
    return row("ItemConfig", id=links["ActiveSkillHandle"]["items"][0]["id"])["diamond"]


def no_popup():
    return task("PanelOpenCondition", exclude=popups(), showList=[])


def hud(path, size, words, tip=(0, -170)):
    return {"at": ("panel", ("HUDPanel", path)), "size": size, "text": words, "tip": list(tip)}


def panel(name, path, size, words, tip=(0, -170)):
    return {"at": ("panel", (name, path)), "size": size, "text": words, "tip": list(tip)}


def shown(panel_name, path):
    return seq(panel_target(panel_name, path), on_screen())


SEQUENCES = [
    # name, trigger conditions (after the prologue's end), steps
    ("UnlockLine", [task("HighestUnlockLevelCondition", line=0), no_popup()],
     [{"at": ("scene", SHAFT % 1 + "LockGroup/GoldRow/UnlockBtn"), "size": [200, 80], "text": "点击解锁第一条矿道",
       "tip": [0, 170], "pre": [task("ToTop")]}]),
    ("LineUpgrade", [task("HighestUnlockLevelCondition", line=1), task("GoldCondition", gold=shaft_upgrade_price()),
                     no_popup()],
     [{"at": ("scene", SHAFT % 1 + "UnlockGroup/Detail"), "size": [120, 120], "text": "打开矿道详情",
       "tip": [0, 170], "pre": [task("ToTop")]},
      panel("UpgradePanel", "Window/goldBtn", [260, 100], "花金币升级矿道")]),
    ("PlayerUpgrade", [shown("HUDPanel", "upgradeBtn"), no_popup()],
     [hud("upgradeBtn", [200, 90], "经验已满，点击升级"),
      panel("UpGoldPanel", "Window/btn", [260, 84], "领取升级奖励")]),
    ("UnlockTurnTable", [task("LevelCondition", playerMinLevel=4, playerMaxLevel=100000), no_popup()],
     [hud("group/turntableBtn", [120, 120], "转盘开启了，去转一转"),
      panel("TurntablePanel", "Window/wheelBtn", [260, 110], "免费转一次")]),
    ("CastleUpgrade", [task("CastleLevelCondition", castleMinLevel=1, castleMaxLevel=2),
                       task("DiamondCondition", diamond=castle_price()), no_popup()],
     [hud("group/castleBtn", [120, 120], "魔晶够了，去升级城堡"),
      panel("CastlePanel", "Window/up_btn", [240, 100], "升级城堡，城墙更坚固")]),
    ("Hero", [task("HeroSynthesizeCondition", heroID=1), no_popup()],
     [hud("group/heroBtn", [120, 120], "英雄碎片够了，去招募"),
      panel("HeroPanel", "Window/scroll/page_parent/page_0/hero_1/unlock_mask", [220, 300], "点击解锁英雄", (0, -230)),
      panel("HeroPanel", "Window/closeBtn", [84, 84], "关闭英雄界面"),
      hud("group/castleBtn", [120, 120], "去城堡安排英雄"),
      panel("CastlePanel", "Window/item_parent/slot_0/unlock/chooseBtn", [130, 80], "选择驻守的英雄"),
      panel("HeroChoosePanel", "Window/scroll/parent/hero_1/btn", [140, 74], "让英雄上阵")]),
    ("Skill", [task("DiamondCondition", diamond=slot_price()), shown("PassPanel", "skillsObj/BuffBar/Slot0"),
               no_popup()],
     [{"at": ("panel", ("PassPanel", "skillsObj/BuffBar/Slot0")), "size": [120, 120], "text": "点击使用增益道具",
       "tip": [0, -170]}]),
    ("Boss", [shown("PassPanel", "bossBtn"), no_popup()],
     [{"at": ("panel", ("PassPanel", "bossBtn")), "size": [150, 150], "text": "首领来了，挑战它", "tip": [-120, -190]},
      panel("BossInfoPanel", "Window/challengeBtn", [280, 100], "开始挑战首领", (0, 170))]),
    ("CastleDead", [task("CastleDeadCondition"), task("PanelOpenCondition", exclude=[], showList=["ResurrectionPanel"])],
     [{"at": ("panel", ("ResurrectionPanel", "Window/AdButton")), "or": ("ResurrectionPanel", "Window/reviveBtn"),
       "size": [360, 250], "offset": [0, -65], "text": "城堡被攻破了，复活它", "tip": [0, 200]}]),
    ("Reborn", [task("LevelCondition", playerMinLevel=10, playerMaxLevel=100000), no_popup()],
     [hud("group/rebornBtn", [120, 120], "可以重生了，去看看"),
      panel("RebornPanel", "Window/openTips", [260, 100], "重生获得魔晶奖励", (0, 170))]),
    ("Dollar", [task("DollarCondition", dollar=0), shown("HUDPanel", "dollar/cashOutBtn"), no_popup()],
     [hud("dollar/cashOutBtn", [150, 100], "这里可以提现"),
      panel("CashOutPanel", "Window/closeBtn", [80, 80], "看完了，关闭", (0, -150))]),
    ("Chest", [scene_target(DROPS + "ChestItem(Clone)/Chest"), no_popup()],
     [{"at": ("scene", DROPS + "ChestItem(Clone)/Chest"), "size": [116, 100], "text": "宝箱掉落了，点开它",
       "tip": [0, 170], "camera": "UIRoot/UICamera"}]),
]


def click_tree(name, trigger, steps):
    body = []
    for step in steps:
        body += step.get("pre", [])
        body += either_step(step) if "or" in step else click_step(step)
    body.append(task("RecordGuide", type=BITS[name]))
    return guarded(name, [task("StoryCondition", isComplate=True)] + trigger, body)


def either_step(step):
    """Two buttons of one panel under one hole: a click on either ends the step."""
    # The second may come later (a plain button shown after a wait): it is listened to while hidden.
    place = place_over_panel_widget(step["size"], "window", step["offset"])
    out = [race(until_success(panel_target(*step["at"][1])), timeout()), panel_target(*step["or"], result="other", active_only=False),
           find("Window", parent="panelNode", result="window"), place]
    out += show(step["text"], step["tip"], cover=True)
    out.append(listen(place, "target", "other"))
    out += hide()
    return out


def guarded(name, trigger, body):
    """Waits for the trigger and the guide free, takes it, runs the body and always gives it back. The
    trigger is looked at every POLL seconds: a tutorial that starts a fifth of a second late is not missed,
    fourteen trees looking every frame are."""
    take = until_success(seq(node("Wait", duration=POLL), *trigger,
                             node("CompareBool", variable=RUNNING, compareTo=False)))
    return {"name": name, "root": seq(take, node("SetBool", variable=RUNNING, value=True),
                                      node("ReturnSuccess", [seq(*body)]),
                                      node("SetBool", variable=RUNNING, value=False), *hide())}


def attack_monster():
    """The prologue's fight: finger and text follow the story monster until it is down; the story's end
    (or a skip) or the monster's leaving ends it too."""
    body = show("滑动屏幕攻击怪物", [0, 200], cover=False)
    body.append(race(task("UIFllowMonter", monster=var("monster"), uiNode=ref("hole")),
                     until_success(task("MonsterCondition", hp=0, monster=var("monster"))),
                     node("ReturnFailure", [until_success(task("StoryCondition", isComplate=True))])))
    body.append(task("RecordGuide", type=BITS["AttackMonster"]))
    return guarded("AttackMonster", [task("FindStoryMonter", monster=var("monster"))], body)


def monster_drop():
    """An ordinary drop: finger and text on it while it flies, for 2.5 s."""
    icon = first_of(*[scene_target(DROPS + n + "(Clone)") for n in ORDINARY_DROPS])
    follow = place_over_scene_widget([110, 110])
    body = [icon, task("FindCamera", path="UIRoot/UICamera", camera=var("sceneCamera")), follow]
    body += show("击败怪物会掉落道具", [0, 170], cover=False)
    body.append(race(node("Wait", duration=2.5), node("Repeater", [follow], repeatForever=True)))
    body.append(task("RecordGuide", type=BITS["MonsterDrop"]))
    return guarded("MonsterDrop", [task("StoryCondition", isComplate=True), icon], body)


def trees():
    out = [attack_monster()]
    for name, trigger, steps in SEQUENCES:
        out.append(click_tree(name, trigger, steps))
    out.append(monster_drop())
    order = list(BITS)
    return sorted(out, key=lambda t: order.index(t["name"]))


# ---------------------------------------------------------------- the panel

def host(tree):
    return {"name": tree["name"], "active": False, "layer": UI,
            "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [{"type": "BehaviorTree", "fields": {"behaviorName": tree["name"], "tree": tree}}]}


def guide_panel():
    hosts = [host(t) for t in trees()]
    cover = {"name": "cover", "active": False, "layer": UI,
             "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
             "components": [{"type": "HollowOutMask", "fields": {"color": "#000000A6", "raycastTarget": True,
                                                                  "_target": ref("hole")}}]}
    finger = dict(image("finger", [46, -56], [96, 96], "#FFFFFFFF", sprite={"res": "UI/Sprite/Guide_Finger"}),
                  active=False)
    tips = dict(image("tips", [0, -170], [440, 110], "#1F2D3DF0",
                      [text("text", [0, 0], [420, 96], "", 30, "#FFE680FF")]), active=False)
    # The text box moves with the hole.
    hole = {"name": "hole", "layer": UI, "transform": rect(sizeDelta=[100, 100]), "children": [finger, tips]}
    guides = {"name": "guides", "layer": UI, "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
              "children": hosts}
    entries = [{"type": BITS[h["name"]], "guide": ref("guides/" + h["name"])} for h in hosts]
    return full("GuidePanel", [cover, hole, guides], [{"type": "GuidePanel", "fields": {"guides": entries}}])


def tree_text(n, indent):
    """A tree node on one line, its children one a line below it, so a change reads as one line."""
    kids = n.get("children")
    head = {k: v for k, v in n.items() if k != "children"}
    line = json.dumps(head, ensure_ascii=False)
    if not kids:
        return line
    pad = " " * (indent + 2)
    inner = (",\n" + pad).join(tree_text(c, indent + 2) for c in kids)
    return line[:-1] + ', "children": [\n' + pad + inner + "]}"


def panel_text():
    """The template as the other generators write it, with each tree in the form of tree_text."""
    panel = guide_panel()
    texts = {}
    for h in panel["children"][2]["children"]:
        fields = h["components"][0]["fields"]
        key = "@tree:" + h["name"]
        texts[key] = fields["tree"]
        fields["tree"] = key
    out = dump(panel)
    for key, tree in texts.items():
        body = '{"name": "%s", "root": %s}' % (tree["name"], tree_text(tree["root"], 2))
        out = out.replace(json.dumps(key), body)
    return out


def outputs():
    yield os.path.join(ASSETS, "UI/GuidePanel.json"), panel_text()


def main():
    return templates.sync(outputs(), "interface templates", "gen_guide.py")


if __name__ == "__main__":
    sys.exit(main())
