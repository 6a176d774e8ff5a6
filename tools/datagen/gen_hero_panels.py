#!/usr/bin/env python3
"""Writes the hero and castle panels' templates and the pictures and models they load from the tables.

    python3 tools/datagen/gen_hero_panels.py          # rewrite them
    python3 tools/datagen/gen_hero_panels.py --check  # fail if one is stale

Outputs (committed; the build never runs this script):
    UI/HeroPanel.json, UI/HeroInfoPanel.json        the hero collection and the hero detail
    UI/CastlePanel.json, UI/HeroChoosePanel.json    the castle panel and the hero picker
    UI/PreviewPanel.json                            the castle's looks
    <HeroConfig.uiRes[k]>.json                      one interface model a hero star: a skeleton graphic of
                                                    the hero's rig playing "idle", with the hero's name
    <path>.sprite.json                              every hero `icon` and `battle_icon`, every castle `icon`
                                                    and `zsIcon`, and the preview's placeholder
    Material/heroGray.mat.json                      the gray material of a locked hero's portrait

Layout: the portrait screen is 720 x 1280, positions from its centre. Objects a panel's field references are
named as the field; card objects get "hero_<id>", castle rows "slot_<i>" at run time.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_hud import full, slider, table  # noqa: E402
from gen_skills import image, rect, text, UI  # noqa: E402
from templates import ASSETS, dump  # noqa: E402

GRAY_MATERIAL = "Material/heroGray"
PLACEHOLDER = "UI/Icon/Castle/CastlePreview_Lock"
QUALITY_COLOURS = ["#7FA86BFF", "#4C8FD6FF", "#A35CD6FF", "#E0A030FF"]
WINDOW = "#1C1C2AF2"
STAR = "#FFD24DFF"
DIAMOND = "#6FD3FFFF"


def calls(component, method, ref=""):
    return [{"target": {"ref": ref, "component": component}, "method": method}]


def button(name, anchored, size, colour, label, font_size, on_click=None, children=None, ex=True, label_name="Label"):
    """A purchase or command button; `ex` makes it a ButtonEx whose label greys out while disabled."""
    kids = [text(label_name, [0, 0], [size[0] - 8, size[1] - 8], label, font_size)] if label is not None else []
    fields = {"onClick": on_click or []}
    if ex and label is not None:
        fields["text"] = {"ref": label_name, "component": "UI.Text"}
    node = {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": colour}},
                           {"type": "ButtonEx" if ex else "UI.Button", "fields": fields}],
            "children": kids + (children or [])}
    return node


def prefixed(node, prefix):
    """The node's references, written from its own root, rewritten from the root `prefix` lies under."""
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if k == "ref" and isinstance(v, str):
                out[k] = prefix if v == "" else prefix + "/" + v
            else:
                out[k] = prefixed(v, prefix)
        return out
    if isinstance(node, list):
        return [prefixed(v, prefix) for v in node]
    return node


def hidden(node):
    return dict(node, active=False)


def window(children, size=(680, 1120), anchored=(0, 0)):
    node = image("Window", list(anchored), list(size), WINDOW, children)
    node["components"][0]["fields"]["raycastTarget"] = True
    return node


def close_button(component, method="Hide", at=(300, 520)):
    return button("closeBtn", list(at), [64, 64], "#555566FF", "关", 28, calls(component, method), ex=False)


def fill_image(name, anchored, size, colour):
    """An image filled from the left (a progress fill)."""
    return image(name, anchored, size, colour, type=3, fillMethod=0, fillAmount=0)


def star_row(name, anchored, size, count=5):
    stars = [image("star%d" % (k + 1), [(k - (count - 1) / 2) * size, 0], [size - 4, size - 4], STAR)
             for k in range(count)]
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=[size * count, size]),
            "children": stars}


def frames(name, anchored, size):
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "children": [hidden(image("quality%d" % (q + 1), [0, 0], size, c)) for q, c in enumerate(QUALITY_COLOURS)]}


def refs(prefix, names, kind=None):
    out = []
    for n in names:
        r = {"ref": prefix + n}
        if kind:
            r["component"] = kind
        out.append(r)
    return out


# ---------------------------------------------------------------- the hero collection

CARD = [200, 280]
PAGE = [660, 880]


def hero_card():
    star_refs = refs("stars/", ["star%d" % k for k in range(1, 6)])
    frame_refs = refs("colors/", ["quality%d" % k for k in range(1, 5)])
    fields = {
        "icon": {"ref": "icon", "component": "UI.Image"},
        "stars": star_refs,
        "colors": frame_refs,
        "item_name": {"ref": "item_name", "component": "UI.Text"},
        "collect_num": {"ref": "infoNode/collect_num", "component": "UI.Text"},
        "slider": {"ref": "infoNode/Bar/slider", "component": "UI.Image"},
        "type1": {"ref": "type1"},
        "type2": {"ref": "type2"},
        "unlock_mask": {"ref": "unlock_mask"},
        "unlock_eff": {"ref": "unlock_eff"},
        "info_btn": {"ref": "info_btn"},
        "lockMask": {"ref": "lockMask"},
        "grayMat": {"res": GRAY_MATERIAL},
        "infoNode": {"ref": "infoNode"},
        "revivalNode": {"ref": "revivalNode"},
        "revivalTime": {"ref": "revivalNode/revivalTime", "component": "UI.Text"},
        "revivalDiamond": {"ref": "revivalNode/revivalBtn/revivalDiamond", "component": "UI.Text"},
        "revivalBtn": {"ref": "revivalNode/revivalBtn", "component": "ButtonEx"},
        "redDot": {"ref": "redDot"},
    }
    info = {"name": "infoNode", "layer": UI, "transform": rect(anchoredPosition=[0, -108], sizeDelta=[190, 56]),
            "children": [text("collect_num", [0, 12], [190, 26], "0 / 0", 20),
                         image("Bar", [0, -14], [170, 14], "#000000B3", [fill_image("slider", [0, 0], [170, 14], "#5CD65CFF")])]}
    revive = hidden({"name": "revivalNode", "layer": UI, "transform": rect(anchoredPosition=[0, -100], sizeDelta=[190, 76]),
                     "children": [text("revivalTime", [0, 22], [190, 26], "复活时间：0S", 18, "#FF8080FF"),
                                  button("revivalBtn", [0, -14], [150, 40], "#3C6EB4FF", None, 18,
                                         calls("HeroItem", "OnRevival", ""), ex=True,
                                         children=[text("revivalDiamond", [0, 0], [140, 36], "0", 20, DIAMOND)])]})
    # The revive button's click names the card from the card's root.
    revive["children"][1]["components"][1]["fields"]["onClick"] = calls("HeroItem", "OnRevival", "")
    revive["children"][1]["components"][1]["fields"]["text"] = {"ref": "revivalNode/revivalBtn/revivalDiamond",
                                                                 "component": "UI.Text"}
    info_btn = {"name": "info_btn", "layer": UI, "transform": rect(anchoredPosition=[0, 20], sizeDelta=[196, 236]),
                "components": [{"type": "UI.EmptyGraphic"},
                               {"type": "UI.Button", "fields": {"transition": 0, "onClick": calls("HeroItem", "OnHeroInfo")}}]}
    unlock_mask = hidden({"name": "unlock_mask", "layer": UI, "transform": rect(anchoredPosition=[0, 0], sizeDelta=CARD),
                          "components": [{"type": "UI.Image", "fields": {"color": "#00000080"}},
                                         {"type": "UI.Button", "fields": {"onClick": calls("HeroItem", "OnUnlock")}}],
                          "children": [text("Label", [0, 0], [180, 40], "点击解锁", 28, "#FFE680FF")]})
    return {"name": "item", "layer": UI, "transform": rect(sizeDelta=CARD),
            "components": [{"type": "HeroItem", "fields": fields}],
            "children": [
                frames("colors", [0, 0], CARD),
                image("icon", [0, 50], [150, 150], "#FFFFFFFF"),
                hidden(image("lockMask", [0, 50], [150, 150], "#00000099")),
                text("item_name", [0, -40], [190, 30], "", 22),
                hidden(image("type1", [-78, 118], [36, 36], "#B2302BFF", [text("Label", [0, 0], [36, 36], "战", 20)])),
                hidden(image("type2", [-78, 118], [36, 36], "#2B8A3EFF", [text("Label", [0, 0], [36, 36], "弓", 20)])),
                star_row("stars", [0, -70], 30),
                info_btn,
                info,
                revive,
                hidden(image("unlock_eff", [0, 0], [CARD[0] + 12, CARD[1] + 12], "#FFE14D66")),
                unlock_mask,
                hidden(image("redDot", [88, 128], [22, 22], "#FF3030FF")),
            ]}


def hero_panel():
    page = {"name": "page", "layer": UI, "transform": rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5],
                                                          sizeDelta=PAGE),
            "components": [{"type": "UI.GridLayoutGroup", "fields": {
                "cellSize": CARD, "spacing": [16, 20], "constraint": 1, "constraintCount": 3, "childAlignment": 1,
                "padding": {"left": 0, "right": 0, "top": 10, "bottom": 0}}}]}
    point = {"name": "point", "layer": UI, "transform": rect(sizeDelta=[24, 24]),
             "components": [{"type": "UI.Image", "fields": {"color": "#FFFFFF55", "raycastTarget": False}}],
             "children": [hidden(image("on", [0, 0], [24, 24], "#FFFFFFFF"))]}
    content = {"name": "page_parent", "layer": UI,
               "transform": rect(anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5], sizeDelta=[PAGE[0], 0])}
    scroll = {"name": "scroll", "layer": UI, "transform": rect(anchoredPosition=[0, -20], sizeDelta=PAGE),
              "components": [{"type": "UI.Image", "fields": {"color": "#00000033"}},
                             {"type": "UI.RectMask2D"},
                             {"type": "UI.ScrollRect", "fields": {
                                 "content": {"ref": "Window/scroll/page_parent"},
                                 "horizontal": True, "vertical": False}},
                             {"type": "UI.EventTrigger", "fields": {
                                 "onBeginDrag": calls("HeroPanel", "OnBeginDrag"),
                                 "onEndDrag": calls("HeroPanel", "OnEndDrag")}}],
              "children": [content]}
    templates_node = hidden({"name": "Templates", "layer": UI, "transform": rect(sizeDelta=[0, 0]),
                             "children": [prefixed(hero_card(), "Window/Templates/item"), page, point]})
    win = window([
        text("Title", [0, 520], [300, 50], "英雄", 38, "#FFD24DFF"),
        text("CountLabel", [-120, 470], [160, 34], "已解锁", 24),
        text("unlock_hero_text", [0, 470], [80, 34], "0", 26, "#5CD65CFF"),
        text("unlock_hero_text2", [70, 470], [80, 34], "/0", 26),
        scroll,
        {"name": "point_parent", "layer": UI, "transform": rect(anchoredPosition=[0, -485], sizeDelta=[400, 30]),
         "components": [{"type": "UI.HorizontalLayoutGroup", "fields": {"spacing": 14, "childAlignment": 4}}]},
        close_button("HeroPanel"),
        templates_node,
    ])
    # The card's references were written from the card's root; its template lives under Window/Templates.
    card = win["children"][-1]["children"][0]
    card["components"][0]["fields"]["grayMat"] = {"res": GRAY_MATERIAL}
    return full("HeroPanel", [win], [{"type": "HeroPanel", "fields": {
        "item": {"ref": "Window/Templates/item", "component": "HeroItem"},
        "page": {"ref": "Window/Templates/page"},
        "page_parent": {"ref": "Window/scroll/page_parent"},
        "point": {"ref": "Window/Templates/point"},
        "point_parent": {"ref": "Window/point_parent"},
        "unlock_hero_text": {"ref": "Window/unlock_hero_text", "component": "UI.Text"},
        "unlock_hero_text2": {"ref": "Window/unlock_hero_text2", "component": "UI.Text"},
        "scroll": {"ref": "Window/scroll", "component": "UI.ScrollRect"},
        "smooting": 4, "sensitivity": 0.2}}])


# ---------------------------------------------------------------- the hero detail


def stat(label, name, up, y):
    return [text(label + "Label", [-200, y], [120, 34], label, 24, "#C8C8D8FF"),
            text(name, [-40, y], [180, 34], "0", 26),
            text(up, [130, y], [140, 34], "", 24, "#5CD65CFF")]


def hero_info_panel():
    lv_obj = {"name": "lv_obj", "layer": UI, "transform": rect(anchoredPosition=[0, -10], sizeDelta=[600, 60]),
              "children": [text("left_lv", [-250, 0], [100, 34], "LV.1", 24),
                           text("right_lv", [250, 0], [100, 34], "LV.1", 24),
                           dict(slider("lv_slider", [0, 0], [360, 18], "#00000099", "#FFB040FF",
                                       path="Window/lv_obj/lv_slider")),
                           ]}
    # The slider's fill is `lv_slider_img`.
    bar = lv_obj["children"][2]
    bar["children"][0]["name"] = "lv_slider_img"
    bar["components"][1]["fields"]["fillRect"] = {"ref": "Window/lv_obj/lv_slider/lv_slider_img"}
    up_btn = button("up_btn", [-150, -330], [240, 90], "#2E8B57FF", None, 28, calls("HeroInfoPanel", "OnUp", "Window/up_btn"),
                    children=[text("Label", [0, 18], [220, 36], "升级", 28),
                              text("up_cost", [0, -20], [220, 32], "0", 24, "#FFE680FF")])
    up_btn["components"][1]["fields"]["text"] = {"ref": "Window/up_btn/Label", "component": "UI.Text"}
    up_btn["components"][1]["fields"]["onClick"] = calls("HeroInfoPanel", "OnUp")
    up_btn["components"].append({"type": "UI.EventTrigger", "fields": {
        "onPointerDown": calls("HeroInfoPanel", "OnUpLevelBtnDown"),
        "onPointerUp": calls("HeroInfoPanel", "OnUpLevelBtnUp")}})
    up_star_btn = button("up_star_btn", [150, -330], [240, 90], "#8A4FD6FF", None, 28, [],
                         children=[text("up_star_text", [0, 0], [220, 40], "升阶", 28)])
    up_star_btn["components"][1]["fields"]["text"] = {"ref": "Window/up_star_btn/up_star_text", "component": "UI.Text"}
    star_area = [
        image("StarBar", [150, -250], [240, 22], "#000000B3", [fill_image("star_slider", [0, 0], [240, 22], "#A35CD6FF")]),
        text("lup_cost", [150, -220], [240, 30], "0 / 0", 22),
        {"name": "star_up_obj", "layer": UI, "transform": rect(anchoredPosition=[150, -395], sizeDelta=[240, 34]),
         "children": [image("Diamond", [-40, 0], [28, 28], DIAMOND), text("star_diamod", [30, 0], [120, 32], "0", 24, DIAMOND)]},
        hidden({"name": "star_obj", "layer": UI, "transform": rect(anchoredPosition=[150, -395], sizeDelta=[240, 34]),
                "children": [text("Tip", [0, 0], [240, 32], "碎片不足", 22, "#FF8080FF")]}),
    ]
    win = window([
        text("name", [0, 500], [360, 48], "", 36, "#FFD24DFF"),
        image("icon", [-250, 480], [90, 90], "#FFFFFFFF"),
        hidden(image("profession1", [250, 480], [48, 48], "#B2302BFF", [text("Label", [0, 0], [48, 48], "战", 26)])),
        hidden(image("profession2", [250, 480], [48, 48], "#2B8A3EFF", [text("Label", [0, 0], [48, 48], "弓", 26)])),
        {"name": "hero_show_parent", "layer": UI, "transform": rect(anchoredPosition=[0, 280], sizeDelta=[300, 300])},
        star_row("stars", [0, 110], 40),
        text("skill_info", [0, 60], [600, 34], "", 22, "#C8C8D8FF"),
        lv_obj,
        hidden(text("lock_tip", [0, -10], [600, 40], "解锁后可升级", 26, "#FF8080FF")),
        *stat("生命", "hp", "hp_up", -70),
        *stat("攻击", "attack", "attack_up", -115),
        *stat("攻速", "speed", "speed_up", -160),
        up_btn,
        hidden(text("max_level_text", [-150, -330], [240, 90], "升星后可继续升级", 22, "#FFE680FF")),
        *star_area,
        up_star_btn,
        close_button("HeroInfoPanel", "OnClose"),
    ], size=(680, 1140))
    f = {
        "icon": ("icon", "UI.Image"), "profession1": ("profession1", None), "profession2": ("profession2", None),
        "name": ("name", "UI.Text"), "skill_info": ("skill_info", "UI.Text"),
        "left_lv": ("lv_obj/left_lv", "UI.Text"), "right_lv": ("lv_obj/right_lv", "UI.Text"),
        "hp": ("hp", "UI.Text"), "hp_up": ("hp_up", "UI.Text"), "attack": ("attack", "UI.Text"),
        "attack_up": ("attack_up", "UI.Text"), "speed": ("speed", "UI.Text"), "speed_up": ("speed_up", "UI.Text"),
        "up_cost": ("up_btn/up_cost", "UI.Text"), "lup_cost": ("lup_cost", "UI.Text"),
        "lv_slider": ("lv_obj/lv_slider", "UI.Slider"), "lv_slider_img": ("lv_obj/lv_slider/lv_slider_img", None),
        "star_slider": ("StarBar/star_slider", "UI.Image"), "lv_obj": ("lv_obj", None), "lock_tip": ("lock_tip", None),
        "max_level_text": ("max_level_text", None), "star_up_obj": ("star_up_obj", None), "star_obj": ("star_obj", None),
        "up_btn": ("up_btn", "ButtonEx"), "up_star_btn": ("up_star_btn", "ButtonEx"),
        "up_star_text": ("up_star_btn/up_star_text", "UI.Text"), "star_diamod": ("star_up_obj/star_diamod", "UI.Text"),
        "hero_show_parent": ("hero_show_parent", None),
    }
    fields = {}
    for k, (path, kind) in f.items():
        fields[k] = {"ref": "Window/" + path}
        if kind:
            fields[k]["component"] = kind
    fields["stars"] = refs("Window/stars/", ["star%d" % k for k in range(1, 6)])
    fields["interval"] = 0.3
    return full("HeroInfoPanel", [win], [{"type": "HeroInfoPanel", "fields": fields}])


# ---------------------------------------------------------------- the castle panel

ROW = [640, 100]


def castle_row():
    use = hidden({"name": "use", "layer": UI, "transform": rect(sizeDelta=ROW), "children": [
        frames("qualitys", [-260, 0], [90, 90]),
        image("icon", [-260, 0], [80, 80], "#FFFFFFFF"),
        text("hero_name", [-110, 22], [180, 32], "", 24),
        text("lv", [40, 22], [100, 32], "LV.1", 22),
        star_row("stars", [-110, -22], 24),
        text("hp", [60, -22], [120, 30], "0", 20, "#FF8080FF"),
        text("attack", [170, -22], [100, 30], "0", 20, "#FFC080FF"),
        button("unloadBtn", [250, 0], [110, 60], "#8A3A3AFF", "下阵", 24, calls("CastleItem", "OnUnload", ""), ex=False)]})
    unlock = hidden({"name": "unlock", "layer": UI, "transform": rect(sizeDelta=ROW), "children": [
        text("Free", [-180, 0], [200, 34], "空闲位置", 26, "#C8C8D8FF"),
        text("hero_unlock_count", [20, 0], [60, 34], "0", 26, "#5CD65CFF"),
        text("hero_all_count", [80, 0], [80, 34], "/0", 26),
        button("chooseBtn", [250, 0], [110, 60], "#2E8B57FF", "上阵", 24, calls("CastleItem", "OnChooseHero", ""), ex=False)]})
    locking = {"name": "locking", "layer": UI, "transform": rect(sizeDelta=ROW), "children": [
        image("Lock", [-260, 0], [50, 60], "#9A9AA8FF"),
        text("lock_text", [40, 0], [400, 34], "", 24, "#C8C8D8FF")]}
    fields = {"unlock": {"ref": "unlock"}, "use": {"ref": "use"}, "locking": {"ref": "locking"},
              "lock_text": {"ref": "locking/lock_text", "component": "UI.Text"},
              "hero_unlock_count": {"ref": "unlock/hero_unlock_count", "component": "UI.Text"},
              "hero_all_count": {"ref": "unlock/hero_all_count", "component": "UI.Text"},
              "lv": {"ref": "use/lv", "component": "UI.Text"},
              "hero_name": {"ref": "use/hero_name", "component": "UI.Text"},
              "hp": {"ref": "use/hp", "component": "UI.Text"},
              "attack": {"ref": "use/attack", "component": "UI.Text"},
              "icon": {"ref": "use/icon", "component": "UI.Image"},
              "stars": refs("use/stars/", ["star%d" % k for k in range(1, 6)]),
              "qualitys": refs("use/qualitys/", ["quality%d" % k for k in range(1, 5)])}
    # The buttons' calls name the row's root.
    node = {"name": "item", "active": False, "layer": UI, "transform": rect(sizeDelta=ROW),
            "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6", "raycastTarget": False}},
                           {"type": "CastleItem", "fields": fields}],
            "children": [use, unlock, locking]}
    return node


def miniature(i):
    x = (i - 2.5) * 100
    return {"name": "pos%d" % i, "layer": UI, "transform": rect(anchoredPosition=[x, 0], sizeDelta=[90, 90]),
            "children": [image("lock", [0, 0], [80, 80], "#4A4A5AFF", [text("lv", [0, 0], [80, 30], "LV.1", 20)]),
                         hidden(image("open", [0, 0], [80, 80], "#3A5A8AFF", [hidden(image("hero", [0, 0], [70, 70], "#FFFFFFFF"))]))]}


def castle_panel():
    row = prefixed(castle_row(), "Window/item_parent/item")
    icon = image("icon", [-200, 420], [200, 200], "#FFFFFFFF")
    icon["components"][0]["fields"]["raycastTarget"] = True
    icon["components"].append({"type": "UI.Button", "fields": {"onClick": calls("CastlePanel", "OpenPreview")}})
    up = button("up_btn", [200, 250], [220, 80], "#3C6EB4FF", None, 26, calls("CastlePanel", "OnUp"),
                children=[text("Label", [0, 16], [200, 32], "升级", 26),
                          image("Diamond", [-40, -18], [24, 24], DIAMOND),
                          text("cost_diamond", [20, -18], [120, 30], "0", 22, DIAMOND)])
    up["components"][1]["fields"]["text"] = {"ref": "Window/up_btn/Label", "component": "UI.Text"}
    win = window([
        text("Title", [0, 555], [300, 48], "城堡", 38, "#FFD24DFF"),
        icon,
        text("lv", [100, 480], [160, 40], "LV:1", 30),
        text("lv_max", [260, 480], [160, 40], "LV:1", 24, "#C8C8D8FF"),
        slider("bar", [180, 430], [300, 18], "#00000099", "#FFB040FF", path="Window/bar"),
        text("BloodLabel", [60, 370], [100, 34], "生命", 24, "#FF8080FF"),
        text("blood", [170, 370], [120, 34], "0", 26),
        text("up_blood", [280, 370], [120, 34], "", 24, "#5CD65CFF"),
        up,
        {"name": "top_pos_parent", "layer": UI, "transform": rect(anchoredPosition=[0, 130], sizeDelta=[620, 100]),
         "children": [miniature(i) for i in range(6)]},
        {"name": "item_parent", "layer": UI, "transform": rect(anchoredPosition=[0, -220], sizeDelta=[640, 640]),
         "components": [{"type": "UI.VerticalLayoutGroup", "fields": {"spacing": 8, "childAlignment": 1}}],
         "children": [row]},
        close_button("CastlePanel", at=(300, 555)),
    ], size=(680, 1200))
    return full("CastlePanel", [win], [{"type": "CastlePanel", "fields": {
        "lv": {"ref": "Window/lv", "component": "UI.Text"},
        "lv_max": {"ref": "Window/lv_max", "component": "UI.Text"},
        "blood": {"ref": "Window/blood", "component": "UI.Text"},
        "up_blood": {"ref": "Window/up_blood", "component": "UI.Text"},
        "cost_diamond": {"ref": "Window/up_btn/cost_diamond", "component": "UI.Text"},
        "bar": {"ref": "Window/bar", "component": "UI.Slider"},
        "icon": {"ref": "Window/icon", "component": "UI.Image"},
        "up_btn": {"ref": "Window/up_btn", "component": "ButtonEx"},
        "item": {"ref": "Window/item_parent/item", "component": "CastleItem"},
        "item_parent": {"ref": "Window/item_parent"},
        "top_pos_parent": {"ref": "Window/top_pos_parent"}}}])


# ---------------------------------------------------------------- the hero picker

PICK = [620, 70]


def choose_row():
    fields = {"icon": {"ref": "icon", "component": "UI.Image"},
              "stars": refs("stars/", ["star%d" % k for k in range(1, 6)]),
              "qualitys": refs("qualitys/", ["quality%d" % k for k in range(1, 5)]),
              "type1": {"ref": "type1"}, "type2": {"ref": "type2"},
              "btn": {"ref": "btn", "component": "ButtonEx"},
              "btn_text": {"ref": "btn/btn_text", "component": "UI.Text"},
              "choose_kuang": {"ref": "choose_kuang"}}
    btn = button("btn", [240, 0], [120, 54], "#2E8B57FF", None, 24, calls("HeroChooseItem", "OnChoose", ""),
                 children=[text("btn_text", [0, 0], [110, 50], "上阵", 24)])
    btn["components"][1]["fields"]["text"] = {"ref": "btn/btn_text", "component": "UI.Text"}
    return {"name": "item", "active": False, "layer": UI, "transform": rect(sizeDelta=PICK),
            "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6", "raycastTarget": False}},
                           {"type": "HeroChooseItem", "fields": fields}],
            "children": [frames("qualitys", [-270, 0], [66, 66]),
                         image("icon", [-270, 0], [60, 60], "#FFFFFFFF"),
                         hidden(image("type1", [-200, 0], [36, 36], "#B2302BFF", [text("Label", [0, 0], [36, 36], "战", 20)])),
                         hidden(image("type2", [-200, 0], [36, 36], "#2B8A3EFF", [text("Label", [0, 0], [36, 36], "弓", 20)])),
                         star_row("stars", [-50, 0], 30),
                         hidden(image("choose_kuang", [0, 0], PICK, "#FF303040")),
                         btn]}


def hero_choose_panel():
    row = prefixed(choose_row(), "Window/scroll/parent/item")
    # The view is pinned at its top, so the rows' parent at local 0 shows the list from its first row; the
    # parent grows with its rows and scrolls once they pass the view.
    scroll = {"name": "scroll", "layer": UI,
              "transform": rect(anchoredPosition=[0, 410], pivot=[0.5, 1], sizeDelta=[640, 880]),
              "components": [{"type": "UI.Image", "fields": {"color": "#00000033"}}, {"type": "UI.RectMask2D"},
                             {"type": "UI.ScrollRect", "fields": {
                                 "content": {"ref": "Window/scroll/parent"},
                                 "horizontal": False, "vertical": True, "scrollSensitivity": 72}}],
              "children": [{"name": "parent", "layer": UI,
                            "transform": rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 880]),
                            "components": [{"type": "UI.VerticalLayoutGroup", "fields": {
                                "spacing": 2, "childAlignment": 1, "padding": {"left": 0, "right": 0, "top": 6, "bottom": 6}}},
                                {"type": "UI.ContentSizeFitter", "fields": {"horizontalFit": 0, "verticalFit": 2}}],
                            "children": [row]}]}
    win = window([text("Title", [0, 470], [300, 48], "选择英雄", 36, "#FFD24DFF"), scroll,
                  close_button("HeroChoosePanel", at=(290, 470))], size=(680, 1020))
    return full("HeroChoosePanel", [win], [{"type": "HeroChoosePanel", "fields": {
        "scroll": {"ref": "Window/scroll", "component": "UI.ScrollRect"},
        "parent": {"ref": "Window/scroll/parent"},
        "item": {"ref": "Window/scroll/parent/item", "component": "HeroChooseItem"}}}])


# ---------------------------------------------------------------- the castle preview


def preview_panel():
    entry = {"name": "item", "active": False, "layer": UI, "transform": rect(sizeDelta=[190, 220]),
             "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6", "raycastTarget": False}}],
             "children": [image("Picture", [0, 20], [170, 170], "#FFFFFFFF"),
                          text("Level", [0, -92], [180, 32], "等级.1", 24)]}
    # The entry's own background is no picture: its first image in the hierarchy is the picture.
    entry["components"] = []
    win = window([
        text("Title", [0, 400], [300, 48], "城堡外观", 36, "#FFD24DFF"),
        {"name": "content", "layer": UI, "transform": rect(anchoredPosition=[0, -20], sizeDelta=[620, 720]),
         "components": [{"type": "UI.GridLayoutGroup", "fields": {
             "cellSize": [190, 220], "spacing": [16, 20], "constraint": 1, "constraintCount": 3, "childAlignment": 1}}],
         "children": [entry]},
        close_button("PreviewPanel", at=(290, 400)),
    ], size=(680, 880))
    return full("PreviewPanel", [win], [{"type": "PreviewPanel", "fields": {
        "item": {"ref": "Window/content/item"},
        "sprite": {"res": PLACEHOLDER},
        "unlockColor": "#FFFFFFFF", "currentColor": "#5CD65CFF", "lockColor": "#8A8A9AFF"}}])


# ---------------------------------------------------------------- models and pictures


def ui_model(path, hero):
    name = os.path.basename(path)
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=[0, 0], sizeDelta=[260, 260]),
            "components": [{"type": "Anim.SkeletonGraphic", "fields": {
                "skeletonDataAsset": {"res": "Skeleton/Hero_%02d" % hero["id"]},
                "startingAnimation": "idle", "startingLoop": True,
                "color": QUALITY_COLOURS[max(0, min(3, hero["quality"] - 1))]}}],
            "children": [text("Name", [0, -110], [250, 40], hero["name"], 28)]}


def pictures():
    paths = {PLACEHOLDER}
    for h in table("HeroConfig"):
        paths.update(h["icon"])
        paths.update(h["battle_icon"])
    for b in table("BattlefieldCfg"):
        paths.update([b["icon"], b["zsIcon"]])
    return sorted(p for p in paths if p)


def outputs():
    yield os.path.join(ASSETS, "UI/HeroPanel.json"), dump(hero_panel())
    yield os.path.join(ASSETS, "UI/HeroInfoPanel.json"), dump(hero_info_panel())
    yield os.path.join(ASSETS, "UI/CastlePanel.json"), dump(castle_panel())
    yield os.path.join(ASSETS, "UI/HeroChoosePanel.json"), dump(hero_choose_panel())
    yield os.path.join(ASSETS, "UI/PreviewPanel.json"), dump(preview_panel())
    for h in table("HeroConfig"):
        for path in h["uiRes"]:
            yield os.path.join(ASSETS, path + ".json"), dump(ui_model(path, h))
    for path in pictures():
        size = 128 if "Castle" in path else 96
        yield os.path.join(ASSETS, path + ".sprite.json"), json.dumps({"width": size, "height": size}) + "\n"
    yield os.path.join(ASSETS, GRAY_MATERIAL + ".mat.json"), json.dumps(
        {"color": [1, 1, 1, 1], "grayscale": True}, indent=2) + "\n"


def main():
    return templates.sync(outputs(), "hero panel files", "gen_hero_panels.py")


if __name__ == "__main__":
    sys.exit(main())
