#!/usr/bin/env python3
"""Writes the templates of the reward popups and the small panels around them.

    python3 tools/datagen/gen_popup_panels.py          # rewrite them
    python3 tools/datagen/gen_popup_panels.py --check  # fail if one is stale

Outputs: UI/ResurrectionPanel.json (the revive offer), UI/UpGoldPanel.json (the level-up award),
UI/OfflinePanel.json (the gold earned away), UI/RewardPanel.json (one item, doubled by videos),
UI/SettingPanel.json (music and sound switches, store page and share), UI/LoginPanel.json (the unused login
form), and a sprite entry for every item icon of content/tables/ItemConfig.json where none exists.

The advert buttons' daily limits and cooldowns are set here (the README lists them).

Layout: the portrait screen is 720 x 1280, positions from its centre; each panel is a window in the middle.

Output committed; the build never runs this script.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_skills import image, rect, text, UI  # noqa: E402
from templates import ASSETS, ROOT, dump  # noqa: E402

# Placement key, videos a day, cooldowns after the n-th video of the day (seconds).
ADVERTS = {
    "ResurrectionPanel": ("video_Resurrection", 5, []),
    "UpGoldPanel": ("video_UpGold", 10, [30]),
    "OfflinePanel": ("video_Offline", 3, []),
    "RewardPanel": ("video_Turntable", 5, []),
}

WINDOW = "#1C2433F2"
GOLD = "#FFD24DFF"
GREEN = "#3FA34DFF"
VIDEO = "#D9822BFF"
GREY = "#555566FF"


def call(component, method, args=None):
    c = {"target": {"ref": "", "component": component}, "method": method}
    if args is not None:
        c["args"] = args
    return [c]


def button(name, anchored, size, colour, label, font_size, on_click, active=True):
    node = {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": colour}},
                           {"type": "UI.Button", "fields": {"onClick": on_click}}],
            "children": [text("Label", [0, 0], [size[0] - 8, size[1] - 8], label, font_size)]}
    if not active:
        node["active"] = False
    return node


def ad_button(panel, name, path, anchored, size, label):
    """The rewarded-video button: its label, the videos left today and, with cooldowns, the clock."""
    key, daily, interval = ADVERTS[panel]
    fields = {"ADKey": key, "dailyTimes": daily, "interval": interval,
              "timesText": {"ref": path + "/timesText", "component": "UI.Text"}}
    children = [text("Label", [0, 8], [size[0] - 8, 44], label, 30),
                text("timesText", [0, -size[1] / 2 - 18], [size[0], 28], "", 20, "#C8C8D2FF")]
    if interval:
        fields["timeText"] = {"ref": path + "/timeText", "component": "UI.Text"}
        children.append(text("timeText", [0, -26], [size[0] - 8, 28], "", 22, "#FFE680FF"))
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": VIDEO}},
                           {"type": "ADButton", "fields": fields}],
            "children": children}


def window(size, children):
    # Above the mine view (the lower 40 % of the screen), whose world-space canvases sort above layer 4 and
    # would take the clicks meant for the window's buttons.
    node = image("Window", [0, -128 + 24 + size[1] / 2], size, WINDOW, children)
    node["components"][0]["fields"]["raycastTarget"] = True
    return node


def panel(name, size, children, fields):
    return {"name": name, "layer": UI,
            "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [{"type": name, "fields": fields}],
            "children": [window(size, children)]}


def ref(path, component=None):
    r = {"ref": "Window/" + path}
    if component:
        r["component"] = component
    return r


# ---------------------------------------------------------------- the panels


def resurrection_panel():
    name = "ResurrectionPanel"
    return panel(name, [600, 560], [
        text("Title", [0, 220], [500, 50], "城堡陷落", 40, "#FF7070FF"),
        text("Tip", [0, 120], [540, 40], "观看视频复活：矿道全部恢复", 28),
        text("Tip2", [0, 75], [540, 40], "并获得城堡护盾", 28),
        text("FreeTip", [0, 20], [520, 40], "免费复活：金币减半，城堡等级降为 1", 22, "#C8C8D2FF"),
        ad_button(name, "AdButton", "Window/AdButton", [0, -80], [320, 90], "视频复活"),
        button("reviveBtn", [0, -210], [260, 70], GREY, "免费复活", 28, call(name, "OnReviveBtn")),
    ], {"AdButton": ref("AdButton", "ADButton"), "reviveBtn": ref("reviveBtn", "UI.Button"), "buffID": 5})


def up_gold_panel():
    name = "UpGoldPanel"
    return panel(name, [600, 600], [
        text("Title", [0, 240], [500, 50], "等级提升", 42, GOLD),
        image("GoldIcon", [0, 130], [96, 96], "#FFC83CFF"),
        text("gold1Text", [0, 50], [400, 56], "0", 44, GOLD),
        text("gold2Text", [0, 2], [500, 36], "0", 24, "#C8C8D2FF"),
        text("AdTip", [0, -42], [500, 30], "观看视频可获得三倍金币", 22, "#FFE680FF"),
        ad_button(name, "adBtn", "Window/adBtn", [0, -115], [340, 96], "三倍领取"),
        button("btn", [0, -252], [240, 64], GREEN, "领取", 28, call(name, "OnGetGold"), active=False),
    ], {"wait_time": 3, "btn": ref("btn"), "adBtn": ref("adBtn", "ADButton"),
        "gold1Text": ref("gold1Text", "UI.Text"), "gold2Text": ref("gold2Text", "UI.Text"),
        "_levelup_time": 10})


def offline_panel():
    name = "OfflinePanel"
    return panel(name, [600, 600], [
        text("Title", [0, 240], [500, 50], "离线收益", 42, GOLD),
        text("AwayLabel", [0, 160], [500, 36], "你离开了", 26, "#C8C8D2FF"),
        text("info", [0, 110], [500, 44], "0 分钟", 32),
        image("GoldIcon", [-150, 20], [72, 72], "#FFC83CFF"),
        text("goldInfo", [30, 20], [300, 56], "0", 44, GOLD),
        text("AdTip", [0, -38], [500, 30], "观看视频可获得三倍金币", 22, "#FFE680FF"),
        ad_button(name, "adBtn", "Window/adBtn", [0, -110], [340, 96], "三倍领取"),
        button("btn", [0, -252], [240, 64], GREEN, "领取", 28, call(name, "OnGetBtn"), active=False),
    ], {"info": ref("info", "UI.Text"), "goldInfo": ref("goldInfo", "UI.Text"),
        "adBtn": ref("adBtn", "ADButton"), "wait_time": 3, "btn": ref("btn")})


def reward_panel():
    name = "RewardPanel"
    return panel(name, [600, 600], [
        text("Title", [0, 240], [500, 50], "获得奖励", 42, GOLD),
        image("icon", [0, 120], [120, 120], "#FFFFFFFF"),
        text("numText", [0, 30], [300, 50], "×0", 40),
        text("tip", [0, -25], [520, 40], "", 24, "#C8C8D2FF"),
        ad_button(name, "adBtn", "Window/adBtn", [0, -120], [340, 96], "双倍领取"),
        button("btn", [0, -255], [240, 64], GREEN, "领取", 28, call(name, "OnGet"), active=False),
    ], {"wait_time": 3, "btn": ref("btn"), "icon": ref("icon", "UI.Image"),
        "numText": ref("numText", "UI.Text"), "tip": ref("tip", "UI.Text"), "adBtn": ref("adBtn", "ADButton")})


def switch(name, anchored, label, handler):
    """A switch that shows its child "True" while on, "False" while off; its changes call the handler."""
    path = "Window/" + name
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=[160, 64]),
            "components": [{"type": "UI.Image", "fields": {"color": "#00000000"}},
                           {"type": "TogglePro", "fields": {
                               "isOn": True, "graphic": {"ref": path + "/True", "component": "UI.Image"},
                               "onValueChanged": call("SettingPanel", handler)}}],
            "children": [image("True", [0, 0], [160, 64], GREEN, [text("Label", [0, 0], [150, 56], "开", 28)]),
                         dict(image("False", [0, 0], [160, 64], GREY, [text("Label", [0, 0], [150, 56], "关", 28)]),
                              active=False)],
            "label": label}


def setting_panel():
    name = "SettingPanel"
    music, sound = switch("miusc", [110, 120], "音乐", "MiuscSwtich"), switch("sound", [110, 20], "音效",
                                                                              "SoundSwtich")
    labels = [text(s["name"] + "Label", [-110, s["transform"]["anchoredPosition"][1]], [200, 44], s.pop("label"),
                   30) for s in (music, sound)]
    return panel(name, [560, 560], [
        text("Title", [0, 220], [400, 50], "设置", 42, GOLD),
        *labels, music, sound,
        button("commentBtn", [-120, -110], [200, 70], "#3C6EB4FF", "去评分", 28, call(name, "OnComment")),
        button("shareBtn", [120, -110], [200, 70], "#3C6EB4FF", "分享", 28, call(name, "OnShare")),
        button("closeBtn", [0, -220], [200, 64], GREY, "关闭", 28, call(name, "Hide")),
    ], {"miusc": ref("miusc", "TogglePro"), "sound": ref("sound", "TogglePro")})


def input_field(name, anchored, hint, on_end):
    path = "Window/" + name
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=[400, 64]),
            "components": [{"type": "UI.Image", "fields": {"color": "#FFFFFF26"}},
                           {"type": "UI.InputField", "fields": {
                               "textComponent": {"ref": path + "/Text", "component": "UI.Text"},
                               "placeholder": {"ref": path + "/Placeholder", "component": "UI.Text"},
                               "onEndEdit": [{"target": {"ref": "", "component": "LoginPanel"},
                                              "method": on_end, "args": []}]}}],
            "children": [text("Placeholder", [0, 0], [380, 56], hint, 26, "#FFFFFF80"),
                         text("Text", [0, 0], [380, 56], "", 26)]}


def login_panel():
    name = "LoginPanel"
    return panel(name, [560, 460], [
        text("Title", [0, 170], [400, 50], "登录", 42, GOLD),
        input_field("name", [0, 70], "请输入账号", "OnHideName"),
        input_field("pw", [0, -20], "请输入密码", "OnHidePw"),
        button("loginBtn", [0, -130], [240, 70], GREEN, "登录", 30, call(name, "OnLogin")),
    ], {"name": ref("name", "UI.InputField"), "pw": ref("pw", "UI.InputField")})


PANELS = [resurrection_panel, up_gold_panel, offline_panel, reward_panel, setting_panel, login_panel]


def item_icons():
    with open(os.path.join(ROOT, "content", "tables", "ItemConfig.json"), encoding="utf-8") as f:
        return sorted({row["icon"] for row in json.load(f) if row.get("icon")})


def outputs():
    for make in PANELS:
        node = make()
        yield os.path.join(ASSETS, "UI", node["name"] + ".json"), dump(node)
    for icon in item_icons():
        path = os.path.join(ASSETS, icon + ".sprite.json")
        if not os.path.exists(path) or "--check" in sys.argv[1:]:
            current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            yield path, current or '{"width": 64, "height": 64}\n'


def main():
    return templates.sync(outputs(), "interface templates", "gen_popup_panels.py")


if __name__ == "__main__":
    sys.exit(main())
