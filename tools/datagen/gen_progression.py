#!/usr/bin/env python3
"""Writes the progression panels' interface templates.

    python3 tools/datagen/gen_progression.py          # rewrite them
    python3 tools/datagen/gen_progression.py --check  # fail if one is stale

Outputs: UI/RebornPanel.json (the rebirth panel with its confirmation group and its row template),
UI/AbschosePanel.json (the attribute chooser), UI/RebornTipsPanel.json (one attribute's detail),
UI/TurntablePanel.json (the prize wheel, its sectors from content/scene/SceneLinks.json),
UI/CashOutPanel.json and UI/CashPanel.json (the cash counter and its award), the rebirth panel's interface
skeleton (Skeleton/UI/RebornPanel.asset.json), the wheel's spin clip (Animation/UI/turntable_spin.anim.json)
and a sprite entry for every rebirth and item picture these panels and the display's offer and wheel
indicator load, where none exists.

Layout: the portrait screen is 720 x 1280, positions from its centre. Output committed; the build never
runs this script.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_hud import button, call, full, rebase, slider, table  # noqa: E402
from gen_progress import scroll_view  # noqa: E402
from gen_skills import image, rect, scene_links, text, UI  # noqa: E402
from templates import ASSETS, dump  # noqa: E402

WINDOW = "#1C1C2AF2"
GOLD = "#FFD24DFF"
CLOSE = "#555566FF"


def window(size, children, anchored=(0, 0)):
    node = image("Window", list(anchored), size, WINDOW, children)
    node["components"][0]["fields"]["raycastTarget"] = True
    return node


def ad_button(name, anchored, size, key, label, component, method=None):
    """A rewarded-video button: pressable only while its video is ready (its own rule)."""
    node = {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": "#2E9E5BFF"}},
                           {"type": "ADButton", "fields": {"ADKey": key, "dailyTimes": 0}}],
            "children": [text("Label", [0, 0], [size[0] - 8, size[1] - 8], label, 28)]}
    if method:
        node["components"][1]["fields"]["onClick"] = call(component, method)
    return node


def inactive(node):
    node = dict(node)
    node["active"] = False
    return node


# ---------------------------------------------------------------- the rebirth panel


def reborn_row():
    row = {"name": "item", "active": False, "layer": UI, "transform": rect(sizeDelta=[560, 90]),
           "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6"}},
                          {"type": "UI.Button", "fields": {"onClick": call("RebornItem", "OnClick")}},
                          {"type": "RebornItem", "fields": {
                              "icon": {"ref": "icon", "component": "UI.Image"},
                              "level": {"ref": "level", "component": "UI.Text"},
                              "gold": {"ref": "gold", "component": "UI.Text"}}}],
           "children": [image("icon", [-230, 0], [72, 72], "#FFFFFFFF"),
                        text("level", [-60, 0], [200, 40], "等级.1", 28),
                        text("gold", [180, 0], [160, 40], "0", 28, GOLD)]}
    return row


def reborn_panel():
    tips = {"name": "tips", "active": False, "layer": UI,
            "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [{"type": "UI.Image", "fields": {"color": "#000000B3", "raycastTarget": True}}],
            "children": [image("Box", [0, 0], [560, 420], "#26263AFF", [
                text("Title", [0, 160], [480, 44], "确定重生？", 34, GOLD),
                text("Note", [0, 95], [500, 60], "重生后金币、等级和矿道重置，城堡等级和魔晶保留", 22),
                text("rebornShow2", [0, 30], [300, 50], "0", 40, GOLD),
                button("freeBtn", [-130, -90], [220, 80], "#3C6EB4FF", "重生", 30, call("RebornPanel", "OnReborn")),
                ad_button("adBtn", [130, -90], [220, 80], "video_RebornTips", "双倍重生", "RebornPanel"),
                button("closeTips", [240, 170], [56, 56], CLOSE, "关", 24, call("RebornPanel", "OnCloseTips")),
            ])]}
    # The owned attributes scroll: more rows than the window holds stay reachable.
    rows = scroll_view("scroll", [0, -130], [580, 500], [rebase(reborn_row(), "scroll/Viewport/Content/item")], 8)
    rows = rebase(rows, "Window")
    win = window([640, 1040], [
        text("Title", [0, 480], [400, 48], "重生", 38, GOLD),
        {"name": "skeleton", "layer": UI, "transform": rect(anchoredPosition=[0, 330], sizeDelta=[220, 220]),
         "components": [{"type": "Anim.SkeletonGraphic", "fields": {
             "skeletonDataAsset": {"res": "Skeleton/UI/RebornPanel"}, "startingAnimation": "idle",
             "startingLoop": True, "color": "#8A6BE0FF"}}]},
        {"name": "effectRoot", "layer": UI, "transform": rect(anchoredPosition=[0, 330], sizeDelta=[0, 0])},
        text("RewardLabel", [-120, 190], [200, 40], "重生奖励", 28),
        text("rebornShow", [80, 190], [200, 44], "0", 34, GOLD),
        text("DiamondLabel", [-120, 140], [200, 40], "拥有魔晶", 28),
        text("diamondShow", [80, 140], [200, 44], "0", 30),
        rows,
        button("chooseBtn", [-150, -420], [240, 80], "#8A6BE0FF", "选择强化", 28,
               call("RebornPanel", "OnOpenChooseBuff")),
        button("openTips", [150, -420], [240, 80], "#B2302BFF", "重生", 32, call("RebornPanel", "OnOpenTips")),
        button("closeBtn", [280, 480], [64, 64], CLOSE, "关", 28, call("RebornPanel", "Hide")),
    ])
    return full("RebornPanel", [win, tips], [{"type": "RebornPanel", "fields": {
        "skeleton": {"ref": "Window/skeleton", "component": "Anim.SkeletonGraphic"},
        "rebornShow": {"ref": "Window/rebornShow", "component": "UI.Text"},
        "rebornShow2": {"ref": "tips/Box/rebornShow2", "component": "UI.Text"},
        "diamondShow": {"ref": "Window/diamondShow", "component": "UI.Text"},
        "adBtn": {"ref": "tips/Box/adBtn", "component": "ADButton"},
        "effectRoot": {"ref": "Window/effectRoot"},
        "tips": {"ref": "tips"},
        "freeBtn": {"ref": "tips/Box/freeBtn", "component": "UI.Button"},
        "item": {"ref": "Window/scroll/Viewport/Content/item"},
        "scroll": {"ref": "Window/scroll", "component": "UI.ScrollRect"},
    }}])


def reborn_skeleton():
    return {"type": "Anim.SkeletonDataAsset", "fields": {"defaultMix": 0.2, "animations": [
        {"name": "idle", "duration": 2.0}, {"name": "attack", "duration": 1.2}]}}


def abschose_panel():
    row = {"name": "item", "active": False, "layer": UI, "transform": rect(sizeDelta=[120, 120]),
           "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6"}}, {"type": "UI.Button"}],
           "children": [image("icon", [0, 0], [96, 96], "#FFFFFFFF")]}
    win = window([620, 560], [
        text("Title", [0, 230], [400, 44], "选择一项重生强化", 32, GOLD),
        {"name": "parent", "layer": UI, "transform": rect(anchoredPosition=[0, 20], sizeDelta=[560, 300]),
         "components": [{"type": "UI.HorizontalLayoutGroup", "fields": {"spacing": 12, "childAlignment": 4}}],
         "children": [row]},
        button("closeBtn", [270, 230], [56, 56], CLOSE, "关", 24, call("AbschosePanel", "Hide")),
    ])
    return full("AbschosePanel", [win], [{"type": "AbschosePanel", "fields": {
        "item": {"ref": "Window/parent/item"},
        "icon": {"ref": "Window/parent/item/icon", "component": "UI.Image"},
        "parent": {"ref": "Window/parent"},
    }}])


def reborn_tips_panel():
    btn = button("btn", [0, -170], [260, 80], "#3C6EB4FF", "", 30, [], [
        {"name": "unlockObj", "layer": UI, "transform": rect(sizeDelta=[240, 70]),
         "children": [text("Label", [0, 0], [240, 60], "免费获得", 30)]},
        {"name": "upgradeObj", "layer": UI, "transform": rect(sizeDelta=[240, 70]),
         "children": [image("diamond_icon", [-70, 0], [40, 40], "#4DC3FFFF"),
                      text("gold", [20, 0], [130, 50], "0", 30, GOLD)]},
    ])
    # Its own click sound; the panel gives it its click action.
    btn["components"].append({"type": "AudioSource", "fields": {
        "clip": {"res": "Audio/Click"}, "playOnAwake": False, "loop": False,
        "output": {"mixer": "AudioMixer/M_O_AudioMixer", "group": "UI"}}})
    win = window([600, 560], [
        image("icon", [0, 170], [110, 110], "#FFFFFFFF"),
        text("title", [0, 85], [400, 44], "", 32, GOLD),
        text("level", [0, 40], [300, 40], "", 26),
        text("tip", [0, -30], [520, 80], "", 26),
        text("free_unlock", [0, -95], [400, 36], "重生后可免费获得一项强化", 22, "#9FE0A0FF"),
        btn,
        button("closeBtn", [260, 240], [56, 56], CLOSE, "关", 24, call("RebornTipsPanel", "Hide")),
    ])
    return full("RebornTipsPanel", [win], [{"type": "RebornTipsPanel", "fields": {
        "title": {"ref": "Window/title", "component": "UI.Text"},
        "icon": {"ref": "Window/icon", "component": "UI.Image"},
        "tip": {"ref": "Window/tip", "component": "UI.Text"},
        "level": {"ref": "Window/level", "component": "UI.Text"},
        "gold": {"ref": "Window/btn/upgradeObj/gold", "component": "UI.Text"},
        "btn": {"ref": "Window/btn", "component": "UI.Button"},
        "unlockObj": {"ref": "Window/btn/unlockObj"},
        "free_unlock": {"ref": "Window/free_unlock"},
        "upgradeObj": {"ref": "Window/btn/upgradeObj"},
        "diamond_icon": {"ref": "Window/btn/upgradeObj/diamond_icon"},
    }}])


# ---------------------------------------------------------------- the prize wheel

SECTOR_COLOURS = ["#D9A520FF", "#3C6EB4FF", "#B2302BFF", "#2E9E5BFF", "#8A6BE0FF", "#E07A30FF", "#2AA8B8FF",
                  "#C060C8FF"]


def items_by_id():
    return {row["id"]: row for row in table("ItemConfig")}


def turntable_panel():
    links = scene_links()["TurntablePanel"]
    ids = links["items"]
    items = items_by_id()
    n = len(ids)
    step = 360 // n
    sectors = []
    fields = []
    for k, item_id in enumerate(ids):
        # Sector k rests at the top once the wheel has turned by k x step: it sits k x step clockwise back.
        angle = math.radians(90 - k * step)
        pos = [round(200 * math.cos(angle)), round(200 * math.sin(angle))]
        name = "sector%d" % k
        sectors.append({"name": name, "layer": UI, "transform": rect(anchoredPosition=pos, sizeDelta=[110, 110]),
                        "components": [{"type": "UI.Image", "fields": {
                            "color": SECTOR_COLOURS[k % len(SECTOR_COLOURS)], "raycastTarget": False}}],
                        "children": [image("icon", [0, 10], [64, 64], "#FFFFFFFF",
                                           sprite={"res": items[item_id]["icon"]}),
                                     text("numText", [0, -40], [100, 28], "%d×" % items[item_id]["num"], 22)]})
        fields.append({"id": item_id,
                       "numText": {"ref": "Window/animation/wheelNode/%s/numText" % name, "component": "UI.Text"},
                       "icon": {"ref": "Window/animation/wheelNode/%s/icon" % name, "component": "UI.Image"}})
    wheel = {"name": "wheelNode", "layer": UI, "transform": rect(anchoredPosition=[0, 120], sizeDelta=[560, 560]),
             "components": [{"type": "UI.Image", "fields": {"color": "#3A3A52FF", "raycastTarget": False}}],
             "children": sectors}
    # The spin clip pulses the wheel under it.
    holder = {"name": "animation", "layer": UI, "transform": rect(sizeDelta=[0, 0]),
              "components": [{"type": "Engine.Animation", "fields": {
                  "playAutomatically": False, "clips": [{"res": "Animation/UI/turntable_spin"}]}}],
              "children": [wheel]}
    win = window([660, 1100], [
        text("Title", [0, 500], [400, 48], "幸运转盘", 38, GOLD),
        holder,
        image("Pointer", [0, 420], [40, 60], "#FF2A2AFF"),
        inactive(image("effect", [0, 120], [600, 600], "#FFE68055")),
        {"name": "lockObj", "layer": UI, "transform": rect(anchoredPosition=[0, -230], sizeDelta=[500, 50]),
         "children": [text("Label", [0, 0], [500, 44], "暂无转盘增益", 26, "#A0A0B0FF")]},
        inactive({"name": "unlockObj", "layer": UI,
                  "transform": rect(anchoredPosition=[0, -230], sizeDelta=[500, 60]),
                  "children": [image("useBuffIcon", [-80, 0], [56, 56], "#FFFFFFFF"),
                               text("buffTime", [40, 0], [160, 44], "00:00", 30, GOLD)]}),
        button("wheelBtn", [-150, -380], [240, 90], "#D9A520FF", "免费转动", 30,
               call("TurntablePanel", "OnClickedRotate")),
        ad_button("adBtn", [150, -380], [240, 90], "video_Turntable", "看视频转动", "TurntablePanel"),
        button("closeBtn", [290, 500], [64, 64], CLOSE, "关", 28, call("TurntablePanel", "OnClose")),
    ])
    return full("TurntablePanel", [win], [{"type": "TurntablePanel", "fields": {
        "items": fields,
        "cyclesNum": links["cyclesNum"], "duration": links["duration"], "delay": links["delay"],
        "wheelNode": {"ref": "Window/animation/wheelNode"},
        "animation": {"ref": "Window/animation", "component": "Engine.Animation"},
        "effect": {"ref": "Window/effect"},
        "wheelBtn": {"ref": "Window/wheelBtn", "component": "UI.Button"},
        "adBtn": {"ref": "Window/adBtn", "component": "ADButton"},
        "closeBtn": {"ref": "Window/closeBtn", "component": "UI.Button"},
        "lockObj": {"ref": "Window/lockObj"},
        "unlockObj": {"ref": "Window/unlockObj"},
        "useBuffIcon": {"ref": "Window/unlockObj/useBuffIcon", "component": "UI.Image"},
        "buffTime": {"ref": "Window/unlockObj/buffTime", "component": "UI.Text"},
    }}])


def spin_clip():
    return {"length": 0.4, "wrapMode": "Once", "curves": [
        {"path": "wheelNode", "property": "localScale.x", "keys": [[0, 1], [0.2, 1.05], [0.4, 1]]},
        {"path": "wheelNode", "property": "localScale.y", "keys": [[0, 1], [0.2, 1.05], [0.4, 1]]},
    ]}


# ---------------------------------------------------------------- cash


def cash_out_panel():
    bar = slider("bar", [0, 0], [480, 30], "#00000099", "#2E9E5BFF", path="Window/bar")
    win = window([600, 520], [
        text("Title", [0, 200], [400, 44], "提现", 36, GOLD),
        text("GoalLabel", [-120, 110], [200, 40], "提现目标", 26),
        text("total_dollar", [100, 110], [200, 44], "$10", 32, GOLD),
        text("NowLabel", [-120, 50], [200, 40], "当前余额", 26),
        text("now_dollar", [100, 50], [200, 44], "$0.00", 32),
        bar,
        button("cashout_btn", [0, -130], [260, 80], "#3C6EB4FF", "提现", 30, []),
        button("closeBtn", [260, 200], [56, 56], CLOSE, "关", 24, call("CashOutPanel", "Hide")),
    ])
    return full("CashOutPanel", [win], [{"type": "CashOutPanel", "fields": {
        "total_dollar": {"ref": "Window/total_dollar", "component": "UI.Text"},
        "now_dollar": {"ref": "Window/now_dollar", "component": "UI.Text"},
        "bar": {"ref": "Window/bar", "component": "UI.Slider"},
        "cashout_btn": {"ref": "Window/cashout_btn", "component": "UI.Button"},
    }}])


def cash_panel():
    win = window([560, 460], [
        text("Title", [0, 170], [400, 44], "恭喜获得现金", 34, GOLD),
        text("dollar_text", [0, 60], [300, 60], "$0.50", 44, GOLD),
        button("awardBtn", [0, -90], [260, 80], "#2E9E5BFF", "领取", 30, call("CashPanel", "GetDoller")),
        button("closeBtn", [240, 170], [56, 56], CLOSE, "关", 24, call("CashPanel", "CloseDoller")),
    ])
    return full("CashPanel", [win], [{"type": "CashPanel", "fields": {
        "dollar": 50,
        "dollar_text": {"ref": "Window/dollar_text", "component": "UI.Text"},
        "awardBtn": {"ref": "Window/awardBtn", "component": "UI.Button"},
    }}])


# ---------------------------------------------------------------- pictures


def icons():
    """Every rebirth picture, and the item pictures of the wheel, the indicator and the buff offer."""
    links = scene_links()
    items = items_by_id()
    wanted = {row["icon"] for row in table("RebornConfig")}
    ids = set(links["TurntablePanel"]["items"]) | set(links["TurnBuffShow"]["items"])
    ids |= {entry["itemID"] for entry in links["UIBuffs"]["buffList"]}
    wanted |= {items[i]["icon"] for i in ids if i in items}
    return sorted(wanted)


def outputs():
    yield os.path.join(ASSETS, "UI/RebornPanel.json"), dump(reborn_panel())
    yield os.path.join(ASSETS, "UI/AbschosePanel.json"), dump(abschose_panel())
    yield os.path.join(ASSETS, "UI/RebornTipsPanel.json"), dump(reborn_tips_panel())
    yield os.path.join(ASSETS, "UI/TurntablePanel.json"), dump(turntable_panel())
    yield os.path.join(ASSETS, "UI/CashOutPanel.json"), dump(cash_out_panel())
    yield os.path.join(ASSETS, "UI/CashPanel.json"), dump(cash_panel())
    yield os.path.join(ASSETS, "Skeleton/UI/RebornPanel.asset.json"), dump(reborn_skeleton())
    yield os.path.join(ASSETS, "Animation/UI/turntable_spin.anim.json"), dump(spin_clip())
    for icon in icons():
        path = os.path.join(ASSETS, icon + ".sprite.json")
        if not os.path.exists(path) or "--check" in sys.argv[1:]:
            current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            yield path, current or '{"width": 64, "height": 64}\n'


def main():
    return templates.sync(outputs(), "interface templates", "gen_progression.py")


if __name__ == "__main__":
    sys.exit(main())
