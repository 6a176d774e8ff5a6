#!/usr/bin/env python3
"""Writes the battle overlays' interface templates.

    python3 tools/datagen/gen_hud.py          # rewrite them
    python3 tools/datagen/gen_hud.py --check  # fail if one is stale

Outputs: UI/PassPanel.json (the stage overlay with the buff bar of gen_skills.py inside `skillsObj`),
Animation/UI/victory.anim.json (its stage-passed clip), UI/BossInfoPanel.json (the boss preview), the preview
model at every `bossRes` of content/tables/ChallengeBossCfg.json (a coloured shape with the boss's name) and a
sprite entry for every item icon a boss chest shows, where none exists; and the bonus ball's "HotBall" line of
the hand-written UI/HUDPanel.json with the ball's skeleton (Skeleton/UI/HotBall) and gold clip
(Animation/UI/hot_ball_gold). The world scene's HUDManager node is
hand-written in assets/Scenes/World.json; `hud_manager()` prints it (--scene-node) for pasting.

Layout: the portrait screen is 720 x 1280, positions from its centre; the battle strip is the top 60 %.

Output committed; the build never runs this script.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_skills import buff_bar, image, rect, swipe_area, text, UI  # noqa: E402
from templates import ASSETS, ROOT, dump  # noqa: E402


def table(name):
    with open(os.path.join(ROOT, "content", "tables", name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def call(component, method):
    return [{"target": {"ref": "", "component": component}, "method": method}]


def button(name, anchored, size, colour, label, font_size, on_click, children=None):
    kids = [text("Label", [0, 0], [size[0] - 8, size[1] - 8], label, font_size)] if label else []
    node = {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": colour}},
                           {"type": "UI.Button", "fields": {"onClick": on_click}}],
            "children": kids + (children or [])}
    return node


def full(name, children, components=None, active=True):
    node = {"name": name, "layer": UI,
            "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": components or [], "children": children}
    if not active:
        node["active"] = False
    return node


def rebase(node, prefix):
    """The node's references, written from its own root, rewritten from the root `prefix` lies under."""
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if k == "ref" and isinstance(v, str):
                out[k] = prefix if v == "" else prefix + "/" + v
            else:
                out[k] = rebase(v, prefix)
        return out
    if isinstance(node, list):
        return [rebase(v, prefix) for v in node]
    return node


def slider(name, anchored, size, back, fill, value=0.0, path=None):
    """A bar that shows its value; `path` is its place from the template's root (default its name)."""
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": back, "raycastTarget": False}},
                           {"type": "UI.Slider", "fields": {
                               "interactable": False, "value": value,
                               "fillRect": {"ref": (path or name) + "/Fill"}}}],
            "children": [{"name": "Fill", "layer": UI,
                          "transform": rect(anchorMin=[0, 0], anchorMax=[value, 1], sizeDelta=[0, 0]),
                          "components": [{"type": "UI.Image", "fields": {"color": fill,
                                                                         "raycastTarget": False}}]}]}


# ---------------------------------------------------------------- the stage overlay


def victory_clip():
    return {"length": 1.5, "wrapMode": "Once", "curves": [
        {"path": "Banner", "property": "m_IsActive", "keys": [[0, 1], [1.5, 0]]},
        {"path": "Banner", "property": "localScale.x", "keys": [[0, 0.3], [0.3, 1.1], [0.45, 1], [1.5, 1]]},
        {"path": "Banner", "property": "localScale.y", "keys": [[0, 0.3], [0.3, 1.1], [0.45, 1], [1.5, 1]]},
        {"path": "Banner", "property": "alpha", "keys": [[0, 0], [0.2, 1], [1.2, 1], [1.5, 0]]},
    ]}


def pass_panel():
    bar = rebase(buff_bar(), "skillsObj/BuffBar")
    bar["transform"]["anchoredPosition"] = [0, 0]
    fight = {"name": "fightObj", "active": False, "layer": UI,
             "transform": rect(anchoredPosition=[0, 335], sizeDelta=[360, 70]),
             "children": [
                 text("Waves", [-120, 16], [100, 32], "波次", 24, "#FFE680FF"),
                 text("curGroupText", [40, 16], [60, 32], "0", 26),
                 text("allGroupText", [110, 16], [80, 32], "/0", 26),
                 slider("groupSlider", [0, -20], [320, 16], "#00000099", "#FF9A3CFF", path="fightObj/groupSlider"),
             ]}
    victory = {"name": "victory", "layer": UI, "transform": rect(anchoredPosition=[0, 200], sizeDelta=[420, 140]),
               "components": [{"type": "Engine.Animation", "fields": {
                   "playAutomatically": False, "clips": [{"res": "Animation/UI/victory"}]}}],
               "children": [dict(image("Banner", [0, 0], [420, 140], "#D9A520E6",
                                       [text("Label", [0, 0], [400, 100], "胜利！", 64, "#FFFFFFFF")]),
                                 active=False)]}
    panel_fields = {
        "bossBtn": {"ref": "bossBtn", "component": "UI.Button"},
        "victory": {"ref": "victory", "component": "Engine.Animation"},
        "fightObj": {"ref": "fightObj"},
        "skillsObj": {"ref": "skillsObj"},
        "levelText": {"ref": "levelText", "component": "UI.Text"},
        "curGroupText": {"ref": "fightObj/curGroupText", "component": "UI.Text"},
        "allGroupText": {"ref": "fightObj/allGroupText", "component": "UI.Text"},
        "groupSlider": {"ref": "fightObj/groupSlider", "component": "UI.Slider"},
        "upBtn": {"ref": "upBtn"},
        "downBtn": {"ref": "downBtn"},
        "intervalRange": [60, 90],
    }
    boss = button("bossBtn", [280, 300], [130, 130], "#B2302BFF", "首领", 30, call("PassPanel", "ChallengeBoss"))
    boss["active"] = False
    up = button("upBtn", [300, -180], [96, 96], "#3C6EB4FF", "顶部", 24, call("PassPanel", "OnUp"))
    down = button("downBtn", [300, -560], [96, 96], "#3C6EB4FF", "底部", 24, call("PassPanel", "OnDown"))
    up["active"] = down["active"] = False
    # The stage and its waves below the display's top rows (the feature buttons reach down to 440).
    return full("PassPanel", [
        text("levelText", [0, 405], [300, 44], "第 1 关", 34, "#FFFFFFFF"),
        fight,
        boss,
        # Above the hero slots and left of the boss button, so the bar's buttons cover neither.
        {"name": "skillsObj", "active": False, "layer": UI,
         "transform": rect(anchoredPosition=[-60, 230], sizeDelta=[480, 120]), "children": [bar]},
        up,
        down,
        victory,
    ], [{"type": "PassPanel", "fields": panel_fields}])


# ---------------------------------------------------------------- the boss preview


def boss_info_panel():
    entry = {"name": "template", "active": False, "layer": UI, "transform": rect(sizeDelta=[110, 110]),
             "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6", "raycastTarget": False}}],
             "children": [image("icon", [0, 10], [72, 72], "#FFFFFFFF"),
                          text("num", [0, -38], [104, 28], "0", 22)]}
    window = image("Window", [0, 0], [620, 820], "#1C1C2AF2", [
        text("Title", [0, 370], [400, 44], "首领挑战", 34, "#FFD24DFF"),
        text("boosName", [0, 310], [420, 40], "", 30),
        {"name": "root", "layer": UI, "transform": rect(anchoredPosition=[0, 140], sizeDelta=[300, 300])},
        text("HpLabel", [-150, -40], [120, 34], "生命", 26, "#FF8080FF"),
        text("hp", [60, -40], [300, 34], "", 26),
        text("AtkLabel", [-150, -90], [120, 34], "攻击", 26, "#FFC080FF"),
        text("atk", [60, -90], [300, 34], "", 26),
        text("RewardLabel", [0, -145], [300, 34], "击败奖励", 26, "#FFE680FF"),
        {"name": "items", "layer": UI, "transform": rect(anchoredPosition=[0, -230], sizeDelta=[560, 110]),
         "components": [{"type": "UI.HorizontalLayoutGroup", "fields": {"spacing": 12, "childAlignment": 4}}],
         "children": [entry]},
        button("challengeBtn", [0, -350], [260, 80], "#B2302BFF", "挑战", 32,
               call("BossInfoPanel", "OnChallengeBoss")),
        button("closeBtn", [270, 370], [64, 64], "#555566FF", "关", 28, call("BossInfoPanel", "Hide")),
    ])
    window["components"][0]["fields"]["raycastTarget"] = True
    return full("BossInfoPanel", [window], [{"type": "BossInfoPanel", "fields": {
        "root": {"ref": "Window/root"},
        "hp": {"ref": "Window/hp", "component": "UI.Text"},
        "atk": {"ref": "Window/atk", "component": "UI.Text"},
        "boosName": {"ref": "Window/boosName", "component": "UI.Text"},
        "template": {"ref": "Window/items/template"},
    }}])


BOSS_COLOURS = ["#6B8E23FF", "#C0C0C0FF", "#556B2FFF", "#8A2BE2FF", "#FF4500FF", "#1E90FFFF", "#B8860BFF",
                "#DC143CFF"]


def boss_models():
    seen = {}
    for row in table("ChallengeBossCfg"):
        seen.setdefault(row["bossRes"], row["name"])
    for i, (res, name) in enumerate(sorted(seen.items())):
        node = image(os.path.basename(res), [0, 0], [260, 260], BOSS_COLOURS[i % len(BOSS_COLOURS)],
                     [text("Name", [0, 0], [250, 44], name, 30)])
        yield res, node


def chest_icons():
    items = {row["id"]: row for row in table("ItemConfig")}
    icons = set()
    for row in table("ChallengeBossCfg"):
        chest = items.get(row["bossDropID"])
        if not chest:
            continue
        values = chest.get("values", [])
        for k in range(0, len(values) - 1, 2):
            if values[k] in items:
                icons.add(items[values[k]]["icon"])
    return sorted(icons)


# ---------------------------------------------------------------- the world scene's overlay

WORLD = 0  # the battle layer, drawn by the main camera


def on_world(node):
    node = dict(node)
    node["layer"] = WORLD
    if "children" in node:
        node["children"] = [on_world(c) for c in node["children"]]
    return node


def hud_manager():
    """The world-space canvas over the main camera's view (10 x 17.78 units around (0, 30)), 100 px a unit."""
    bar = lambda name, size, fill: dict(slider(name, [0, 0], size, "#000000B3", fill, 1.0), active=False)
    slot = {"name": "addHeroBtn", "active": False, "layer": WORLD, "transform": rect(sizeDelta=[80, 80]),
            "components": [{"type": "UI.Image", "fields": {"color": "#00000000"}}, {"type": "UI.Button"}],
            "children": [image("bottom", [0, 0], [80, 80], "#3A5A8ACC"),
                         image("lock", [0, 0], [44, 52], "#9A9AA8FF"),
                         image("add", [0, 0], [48, 48], "#5CD65CFF")]}
    strip = {"name": "BattleStrip", "layer": WORLD,
             "transform": rect(anchorMin=[0, 0.4], anchorMax=[1, 1], sizeDelta=[0, 0]),
             "children": [swipe_area()]}
    children = [strip, bar("hpTemplate", [80, 10], "#E03C3CFF"), bar("heroHp", [70, 9], "#4CD04CFF"),
                bar("bossHp", [140, 16], "#B01EC8FF"), slot,
                dict(image("finger", [0, 0], [56, 56], "#FFE14DE6"), active=False)]
    return on_world({
        "name": "HUDManager", "layer": WORLD,
        "transform": rect(position=[0, 30, 0], sizeDelta=[1000, 1777.78], scale=[0.01, 0.01, 0.01]),
        "components": [
            {"type": "UI.Canvas", "fields": {"renderMode": 2, "sortingOrder": -5}},
            {"type": "UI.GraphicRaycaster"},
            {"type": "HUDManager", "fields": {
                "hpTemplate": {"ref": "hpTemplate", "component": "UI.Slider"},
                "addHeroBtn": {"ref": "addHeroBtn", "component": "UI.Button"},
                "bossHp": {"ref": "bossHp", "component": "UI.Slider"},
                "heroHp": {"ref": "heroHp", "component": "UI.Slider"},
                "finger": {"ref": "finger"}}}],
        "children": children})


# ---------------------------------------------------------------- the display's buff offer and wheel indicator


def hud_buffs():
    """UIBuffs (the attribute list and the video offer) and TurnBuffShow (the wheel buff's clock)."""
    links = templates_links()
    row = {"name": "row", "active": False, "layer": UI, "transform": rect(sizeDelta=[74, 34]),
           "children": [image("icon", [-20, 0], [30, 30], "#FFFFFFFF"), text("value", [16, 0], [44, 30], "0%", 18)]}
    attributs = {"name": "attributs", "layer": UI, "transform": rect(anchoredPosition=[0, 400], sizeDelta=[400, 36]),
                 "components": [{"type": "UI.HorizontalLayoutGroup", "fields": {"spacing": 4, "childAlignment": 4}}],
                 "children": [row]}
    offer = {"name": "buffNode", "active": False, "layer": UI,
             "transform": rect(anchoredPosition=[285, 120], sizeDelta=[140, 200]),
             "children": [
                 {"name": "buttton", "layer": UI, "transform": rect(anchoredPosition=[0, 40], sizeDelta=[100, 100]),
                  "components": [{"type": "UI.Image", "fields": {"color": "#2E9E5BFF"}},
                                 {"type": "ADButton", "fields": {"ADKey": "video_Home_Buff", "dailyTimes": 0}}],
                  "children": [image("icon", [0, 0], [72, 72], "#FFFFFFFF"),
                               image("iconTime", [0, 0], [100, 100], "#00000066", type=3, fillMethod=4,
                                     fillAmount=1.0)]},
                 text("tip", [0, -80], [140, 84], "", 22)]}
    buffs = {"name": "UIBuffs", "layer": UI, "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
             "components": [{"type": "UIBuffs", "fields": dict({
                 "buffNode": {"ref": "buffNode"},
                 "buttton": {"ref": "buffNode/buttton", "component": "ADButton"},
                 "iconTime": {"ref": "buffNode/buttton/iconTime", "component": "UI.Image"},
                 "icon": {"ref": "buffNode/buttton/icon", "component": "UI.Image"},
                 "tip": {"ref": "buffNode/tip", "component": "UI.Text"},
                 "attributs": {"ref": "attributs"}}, **links["UIBuffs"])}],
             "children": [attributs, offer]}
    buffs = rebase(buffs, "UIBuffs")
    indicator = {"name": "buffObj", "active": False, "layer": UI,
                 "transform": rect(anchoredPosition=[-250, 335], sizeDelta=[160, 50]),
                 "components": [{"type": "UI.Image", "fields": {"color": "#000000A0", "raycastTarget": False}}],
                 "children": [image("useBuffIcon", [-50, 0], [40, 40], "#FFFFFFFF"),
                              text("buffTime", [20, 0], [100, 40], "00:00", 24, "#FFD24DFF")]}
    wheel = {"name": "TurnBuffShow", "layer": UI,
             "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
             "components": [{"type": "TurnBuffShow", "fields": {
                 "items": [{"id": i} for i in links["TurnBuffShow"]["items"]],
                 "buffObj": {"ref": "buffObj"},
                 "useBuffIcon": {"ref": "buffObj/useBuffIcon", "component": "UI.Image"},
                 "buffTime": {"ref": "buffObj/buffTime", "component": "UI.Text"}}}],
             "children": [indicator]}
    return [buffs, rebase(wheel, "TurnBuffShow")]


def templates_links():
    with open(os.path.join(ROOT, "content", "scene", "SceneLinks.json"), encoding="utf-8") as f:
        return json.load(f)


def line_form(node, indent):
    """A node in the display template's hand-written form: one line a node, its children below it."""
    pad = " " * indent
    kids = node.get("children")
    head = json.dumps({k: v for k, v in node.items() if k != "children"}, ensure_ascii=False)
    if not kids:
        return pad + head
    body = ",\n".join(line_form(c, indent + 2) for c in kids)
    return pad + head[:-1] + ', "children": [\n' + body + "\n" + pad + "]}"


def hud_panel_with(nodes):
    """The display's template with `nodes` in place of its top-level children of the same names (appended
    when new), the rest of the file as it stands."""
    path = os.path.join(ASSETS, "UI/HUDPanel.json")
    with open(path, encoding="utf-8") as f:
        lines = f.read().rstrip("\n").split("\n")
    starts = [i for i, ln in enumerate(lines) if ln.startswith('  {"name": ')]
    close = len(lines) - 1  # the root's closing "]}"
    blocks = [(json.loads(lines[i][len('  {"name": '):].split(",")[0]), i, j)
              for i, j in zip(starts, starts[1:] + [close])]
    for node in nodes:
        text_ = line_form(node, 2).split("\n")
        found = [(i, j) for name, i, j in blocks if name == node["name"]]
        if found:
            i, j = found[0]
            last = j == close
            lines[i:j] = text_ if last else text_[:-1] + [text_[-1] + ","]
        else:
            lines[close - 1] = lines[close - 1].rstrip(",") + ","
            lines[close:close] = text_
        starts = [i for i, ln in enumerate(lines) if ln.startswith('  {"name": ')]
        close = len(lines) - 1
        blocks = [(json.loads(lines[i][len('  {"name": '):].split(",")[0]), i, j)
                  for i, j in zip(starts, starts[1:] + [close])]
    body = "\n".join(lines) + "\n"
    json.loads(body)  # still one template
    return path, body
# ---------------------------------------------------------------- the bonus ball on the head-up display
# The display's template is hand-written; this block owns its "HotBall" child (one line, before "finger")
# and the ball's skeleton and gold clip.

HOT_BALL_LINE = '  {"name": "HotBall"'


def hot_ball_paths():
    """Flights across the upper screen, in the region's local space (720 x 560 around its centre)."""
    return [
        {"pos": [[-420, 180, 0], [-150, 240, 0], [150, 120, 0], [420, 200, 0]], "speed": 140},
        {"pos": [[420, 60, 0], [160, 200, 0], [-120, 40, 0], [-420, 150, 0]], "speed": 140},
        {"pos": [[-420, -120, 0], [-100, 80, 0], [200, -60, 0], [420, 120, 0]], "speed": 120},
        {"pos": [[420, 240, 0], [0, -100, 0], [-420, 220, 0]], "speed": 160},
    ]


def hot_ball():
    ball = {"name": "Ball", "layer": UI, "active": False, "transform": rect(sizeDelta=[96, 96]),
            "components": [{"type": "UI.Image", "fields": {"color": "#4FD2FFFF", "raycastTarget": True,
                                                           "sprite": {"res": "UI/Icon/Item/Item_Diamond"}}},
                           {"type": "UI.Button", "fields": {"onClick": [
                               {"target": {"ref": "HotBall", "component": "HotBall"}, "method": "OnAD"}]}}],
            "children": [{"name": "ani", "layer": UI, "transform": rect(sizeDelta=[96, 96]),
                          "components": [{"type": "Anim.SkeletonGraphic", "fields": {
                              "skeletonDataAsset": {"res": "Skeleton/UI/HotBall"}, "raycastTarget": False}}]}]}
    gold = {"name": "GoldFly", "layer": UI, "transform": rect(sizeDelta=[240, 60]),
            "components": [{"type": "Engine.Animation", "fields": {
                "playAutomatically": False, "clips": [{"res": "Animation/UI/hot_ball_gold"}]}}],
            "children": [dict(text("goldText", [0, 0], [240, 50], "", 32, "#FFD700FF"), active=False)]}
    region = {"name": "region", "layer": UI, "transform": rect(anchoredPosition=[0, 300], sizeDelta=[720, 560])}
    return {"name": "HotBall", "layer": UI, "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [{"type": "HotBall", "fields": {
                "paths": hot_ball_paths(), "region": {"ref": "HotBall/region"},
                "cd": 30, "duration": 10, "btn": {"ref": "HotBall/Ball", "component": "UI.Button"},
                "ani": {"ref": "HotBall/Ball/ani", "component": "Anim.SkeletonGraphic"},
                "goldText": {"ref": "HotBall/GoldFly/goldText", "component": "UI.Text"}}}],
            "children": [region, ball, gold]}


def hot_ball_skeleton():
    return {"type": "Anim.SkeletonDataAsset", "fields": {"defaultMix": 0.2, "animations": [
        {"name": "hot_diamond", "duration": 1.0}]}}


def hot_ball_gold_clip():
    return {"length": 1.2, "wrapMode": "Once", "curves": [
        {"path": "goldText", "property": "m_IsActive", "keys": [[0, 1], [1.2, 0]]},
        {"path": "goldText", "property": "localPosition.y", "keys": [[0, 0], [1.2, 80]]},
        {"path": "goldText", "property": "color.a", "keys": [[0, 1], [0.9, 1], [1.2, 0]]},
    ]}


def hud_with_hot_ball():
    """The display's template with its "HotBall" line written afresh just before the "finger" line."""
    path = os.path.join(ASSETS, "UI/HUDPanel.json")
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f.read().split("\n") if not line.startswith(HOT_BALL_LINE)]
    at = next(i for i, line in enumerate(lines) if line.startswith('  {"name": "finger"'))
    lines.insert(at, "  " + json.dumps(hot_ball(), ensure_ascii=False) + ",")
    return "\n".join(lines)


def hot_ball_outputs():
    yield os.path.join(ASSETS, "UI/HUDPanel.json"), hud_with_hot_ball()
    yield os.path.join(ASSETS, "Skeleton/UI/HotBall.asset.json"), dump(hot_ball_skeleton())
    yield os.path.join(ASSETS, "Animation/UI/hot_ball_gold.anim.json"), dump(hot_ball_gold_clip())


def outputs():
    yield os.path.join(ASSETS, "UI/PassPanel.json"), dump(pass_panel())
    yield os.path.join(ASSETS, "Animation/UI/victory.anim.json"), dump(victory_clip())
    yield os.path.join(ASSETS, "UI/BossInfoPanel.json"), dump(boss_info_panel())
    yield hud_panel_with(hud_buffs())
    for res, node in boss_models():
        yield os.path.join(ASSETS, res + ".json"), dump(node)
    for icon in chest_icons():
        path = os.path.join(ASSETS, icon + ".sprite.json")
        if not os.path.exists(path) or "--check" in sys.argv[1:]:
            current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            yield path, current or '{"width": 64, "height": 64}\n'
    yield from hot_ball_outputs()


def main():
    if "--scene-node" in sys.argv[1:]:
        sys.stdout.write(dump(hud_manager()))
        return 0
    return templates.sync(outputs(), "interface templates", "gen_hud.py")


if __name__ == "__main__":
    sys.exit(main())
