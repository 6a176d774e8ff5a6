#!/usr/bin/env python3
"""Writes the progression panels' interface templates and the icons their tables name.

    python3 tools/datagen/gen_progress.py          # rewrite them
    python3 tools/datagen/gen_progress.py --check  # fail if one is stale

Outputs: UI/TaskPanel.json (two tabs over a vertical scroll view of task rows), UI/SignPanel.json (seven
day rows), UI/ShopPanel.json (six packs, each buy button passing its pack id), UI/RankPanel.json (the row
template in a vertical scroll view), and a sprite entry for every task and shop icon of the tables where
none exists.

Layout: the portrait screen is 720 x 1280, positions from its centre.

Output committed; the build never runs this script.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_hud import button, call, full, table  # noqa: E402
from gen_skills import image, rect, text, UI  # noqa: E402
from templates import ASSETS, dump  # noqa: E402

PANEL_BACK = "#1F2D3DF2"
ROW_BACK = "#2E4458FF"
GOLD = "#FFD54AFF"


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def dim_back():
    """The panel's frame: a dark card in the middle of the screen, under the dim mask the manager adds."""
    return image("back", [0, 0], [660, 1040], PANEL_BACK, raycastTarget=True)


def close_button(component):
    return button("closeBtn", [290, 480], [64, 64], "#C0392BFF", "X", 32, call(component, "Close"))


def scroll_view(name, anchored, size, rows, spacing, content_name="Content"):
    """A vertical scroll view: Viewport (clipping) > Content (a column from the top) > the rows."""
    content = {"name": content_name, "layer": UI,
               "transform": rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 0]),
               "components": [{"type": "UI.VerticalLayoutGroup",
                               "fields": {"spacing": spacing, "childAlignment": 1}}],
               "children": rows}
    viewport = {"name": "Viewport", "layer": UI,
                "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                "components": [{"type": "UI.Image", "fields": {"color": "#00000033", "raycastTarget": True}},
                               {"type": "UI.RectMask2D"}],
                "children": [content]}
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.ScrollRect",
                            "fields": {"content": ref(name + "/Viewport/" + content_name),
                                       "viewport": ref(name + "/Viewport"),
                                       "horizontal": False, "vertical": True, "scrollSensitivity": 60}}],
            "children": [viewport]}


def rebased(node, prefix):
    """Rewrites a row's own references ("btn") to paths from the panel's root ("list/.../daily/btn")."""
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if k == "ref" and isinstance(v, str):
                out[k] = prefix + ("/" + v if v else "")
            else:
                out[k] = rebased(v, prefix)
        return out
    if isinstance(node, list):
        return [rebased(v, prefix) for v in node]
    return node


# ---------------------------------------------------------------- tasks

def task_row(prefix):
    claim = button("btn", [220, 0], [150, 64], "#3CB371FF", "领取", 28, [])
    claim["components"][1]["fields"]["onClick"] = [{"target": ref(prefix, "TaskDailyItem"),
                                                    "method": "OnTaskComplete"}]
    claim["children"].append(dict(image("can_get_img", [0, 0], [150, 64], "#5A6470F0",
                                        [text("Label", [0, 0], [140, 56], "未完成", 26, "#C8C8C8FF")],
                                        raycastTarget=True)))
    fields = {"task_img": ref("icon", "UI.Image"), "des": ref("des", "UI.Text"), "all": ref("all", "UI.Text"),
              "diamond": ref("reward/diamond", "UI.Text"), "btn": ref("btn", "UI.Button"),
              "complete_img": ref("complete_img"), "can_get_img": ref("btn/can_get_img")}
    return {"name": "daily", "layer": UI, "active": False,
            "transform": rect(sizeDelta=[600, 130]),
            "components": [{"type": "UI.Image", "fields": {"color": ROW_BACK, "raycastTarget": False}},
                           {"type": "TaskDailyItem", "fields": rebased(fields, prefix)}],
            "children": [image("icon", [-235, 0], [96, 96], "#FFFFFFFF"),
                         text("des", [-40, 25], [280, 40], "", 26),
                         text("all", [-40, -25], [280, 36], "0 / 0", 24, "#B8E0FFFF"),
                         {"name": "reward", "layer": UI, "transform": rect(anchoredPosition=[95, 0],
                                                                            sizeDelta=[100, 60]),
                          "children": [image("gem", [-30, 0], [36, 36], "#5AD2FFFF"),
                                       text("diamond", [18, 0], [60, 40], "0", 26, GOLD)]},
                         claim,
                         dict(image("complete_img", [220, 0], [150, 64], "#2A6E3AFF",
                                    [text("Label", [0, 0], [140, 56], "已领取", 26)]), active=False)]}


def tab(name, anchored, label, method):
    node = button(name, anchored, [220, 72], "#4A5A6AFF", None, 0, call("TaskPanel", method))
    node["children"] = [image("on", [0, 0], [220, 72], "#F0A030FF", [text("Label", [0, 0], [210, 64], label, 30)]),
                        image("off", [0, 0], [220, 72], "#4A5A6AFF",
                              [text("Label", [0, 0], [210, 64], label, 30, "#C0C0C0FF")])]
    return node


def task_panel():
    prefix = "list/Viewport/Content/daily"
    rows = [task_row(prefix)]
    dot = lambda name, at: dict(image(name, at, [26, 26], "#FF3030FF"), active=False)
    fields = {"daily": ref(prefix, "TaskDailyItem"), "daily_btn": ref("daily_btn", "UI.Button"),
              "achievement_btn": ref("achievement_btn", "UI.Button"),
              "daily_red_point": ref("daily_red_point"), "achievement_red_point": ref("achievement_red_point")}
    return full("TaskPanel", [dim_back(),
                              text("title", [0, 470], [400, 60], "任务", 40, GOLD),
                              tab("daily_btn", [-120, 390], "每日任务", "OnDaily"),
                              tab("achievement_btn", [120, 390], "成就", "OnAchievenment"),
                              dot("daily_red_point", [-20, 420]), dot("achievement_red_point", [220, 420]),
                              scroll_view("list", [0, -60], [620, 840], rows, 10),
                              close_button("TaskPanel")],
                [{"type": "TaskPanel", "fields": fields}])


# ---------------------------------------------------------------- sign-in

def sign_row(day, at):
    prefix = "days/day%d" % day
    fields = {"day": day, "icon": ref(prefix + "/icon", "UI.Image"), "num": ref(prefix + "/num", "UI.Text"),
              "icon2": ref(prefix + "/icon2", "UI.Image"), "num2": ref(prefix + "/num2", "UI.Text"),
              "check": ref(prefix + "/check")}
    big = day == 7
    size = [600, 170] if big else [180, 220]
    icon_at = [-120, 10] if big else [0, 10]
    # A second picture: beside the first on the wide card, a badge in the corner of a small one.
    icon2_at, icon2_size, num2_at = ([120, 10], [96, 96], [120, -70]) if big else ([52, 48], [56, 56], [52, 6])
    return {"name": "day%d" % day, "layer": UI, "transform": rect(anchoredPosition=at, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": ROW_BACK, "raycastTarget": False}},
                           {"type": "SignItem", "fields": fields}],
            "children": [text("title", [0, size[1] / 2 - 22], [170, 36], "第%d天" % day, 26, GOLD),
                         image("icon", icon_at, [96, 96], "#FFFFFFFF"),
                         text("num", [icon_at[0], -70], [120, 34], "0", 26),
                         dict(image("icon2", icon2_at, icon2_size, "#FFFFFFFF"), active=False),
                         dict(text("num2", num2_at, [70, 30], "0", 24), active=False),
                         dict(image("check", [0, 0], size, "#000000A0",
                                    [text("Label", [0, 0], [170, 50], "已领取", 30, "#7CFC7CFF")]), active=False)]}


def sign_panel():
    spots = [[-200, 230], [0, 230], [200, 230], [-200, -10], [0, -10], [200, -10], [0, -230]]
    days = {"name": "days", "layer": UI, "transform": rect(anchoredPosition=[0, 60], sizeDelta=[620, 700]),
            "children": [sign_row(d + 1, at) for d, at in enumerate(spots)]}
    fields = {"items": [ref("days/day%d" % d, "SignItem") for d in range(1, 8)],
              "getBtn": ref("getBtn", "UI.Button"), "clsBtn": ref("clsBtn", "UI.Button")}
    return full("SignPanel", [image("back", [0, 0], [660, 960], PANEL_BACK, raycastTarget=True),
                              text("title", [0, 430], [400, 60], "每日签到", 40, GOLD),
                              days,
                              button("getBtn", [0, -390], [260, 84], "#3CB371FF", "签到", 34,
                                     call("SignPanel", "OnGetReward")),
                              dict(button("clsBtn", [290, 440], [64, 64], "#C0392BFF", "X", 32,
                                          call("SignPanel", "Close")), active=False)],
                [{"type": "SignPanel", "fields": fields}])


# ---------------------------------------------------------------- shop

def shop_pack(row, at):
    """One pack card: its picture, its contents, and a buy button passing the pack's id."""
    pid = row["id"]
    name = "pack%d" % pid
    kids = [image("icon", [0, 60], [120, 120], "#FFFFFFFF", sprite={"res": row["icon"]})]
    if row["type"] == 1:
        kids += [image("gem", [-50, -30], [36, 36], "#5AD2FFFF"),
                 text("diamond", [20, -30], [120, 40], "0", 30, GOLD),
                 text("extra", [0, -70], [180, 34], "送 0", 24, "#7CFC7CFF")]
    else:
        kids += [text("debris%d" % j, [0, -30 - 36 * j], [180, 34], "0", 24) for j in range(len(row["num"]))]
    buy = button("buy", [0, -150], [170, 60], "#F0A030FF", None, 0,
                 [{"target": ref("", "ShopPanel"), "method": "OnBuyDiamond", "args": [str(pid)]}])
    buy["children"] = [text("price", [0, 0], [160, 52], "0￥", 28)]
    kids.append(buy)
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=at, sizeDelta=[200, 360]),
            "components": [{"type": "UI.Image", "fields": {"color": ROW_BACK, "raycastTarget": False}}],
            "children": kids}


def shop_panel():
    rows = {row["id"]: row for row in table("StoreConfig")}
    spots = {1: [-210, 170], 2: [0, 170], 3: [210, 170], 4: [-210, -230], 5: [0, -230], 6: [210, -230]}
    packs = [shop_pack(rows[i], spots[i]) for i in range(1, 7)]
    fields = {"gold_texts": [ref("packs/pack%d/buy/price" % i, "UI.Text") for i in range(1, 7)],
              "dimond_texts": [ref("packs/pack%d/diamond" % i, "UI.Text") for i in range(4, 7)],
              "extra_texts": [ref("packs/pack%d/extra" % i, "UI.Text") for i in range(4, 7)]}
    for i in range(1, 4):
        fields["debris_texts%d" % i] = [ref("packs/pack%d/debris%d" % (i, j), "UI.Text")
                                        for j in range(len(rows[i]["num"]))]
    return full("ShopPanel", [dim_back(),
                              text("title", [0, 470], [400, 60], "商店", 40, GOLD),
                              text("chests", [0, 380], [400, 40], "英雄碎片宝箱", 28),
                              text("gems", [0, -20], [400, 40], "魔晶", 28),
                              {"name": "packs", "layer": UI, "transform": rect(sizeDelta=[660, 1000]),
                               "children": packs},
                              close_button("ShopPanel")],
                [{"type": "ShopPanel", "fields": fields}])


# ---------------------------------------------------------------- leaderboard

def rank_panel():
    prefix = "list/Viewport/parent/item"
    fields = {"icon": ref("icon", "UI.Image"), "rank_text": ref("rank_text", "UI.Text"),
              "rank_name": ref("rank_name", "UI.Text"), "rank_point": ref("rank_point", "UI.Text")}
    row = {"name": "item", "layer": UI, "active": False, "transform": rect(sizeDelta=[600, 90]),
           "components": [{"type": "UI.Image", "fields": {"color": ROW_BACK, "raycastTarget": False}},
                          {"type": "RankItem", "fields": rebased(fields, prefix)}],
           "children": [text("rank_text", [-240, 0], [100, 50], "#0", 30, GOLD),
                        image("icon", [-150, 0], [70, 70], "#8AA0B4FF"),
                        text("rank_name", [10, 0], [240, 50], "", 28),
                        text("rank_point", [210, 0], [160, 50], "0分", 28, "#B8E0FFFF")]}
    fields = {"count": 100, "item": ref(prefix, "RankItem"), "parent": ref("list/Viewport/parent")}
    return full("RankPanel", [dim_back(),
                              text("title", [0, 470], [400, 60], "排行榜", 40, GOLD),
                              scroll_view("list", [0, -30], [620, 900], [row], 6, "parent"),
                              close_button("RankPanel")],
                [{"type": "RankPanel", "fields": fields}])


# ---------------------------------------------------------------- icons

def table_icons():
    icons = {row["icon"] for row in table("TaskConfig")}
    icons |= {row["icon"] for row in table("StoreConfig")}
    items = {row["id"]: row for row in table("ItemConfig")}
    for row in table("DayRewardConfig"):
        item = items.get(row["itemId"])
        if not item:
            continue
        icons.add(item["icon"])
        values = item.get("values", [])
        if len(values) == 4:
            icons |= {items[v]["icon"] for v in (values[0], values[2]) if v in items}
    return sorted(icons)


def outputs():
    yield os.path.join(ASSETS, "UI/TaskPanel.json"), dump(task_panel())
    yield os.path.join(ASSETS, "UI/SignPanel.json"), dump(sign_panel())
    yield os.path.join(ASSETS, "UI/ShopPanel.json"), dump(shop_panel())
    yield os.path.join(ASSETS, "UI/RankPanel.json"), dump(rank_panel())
    for icon in table_icons():
        path = os.path.join(ASSETS, icon + ".sprite.json")
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        yield path, current or '{"width": 64, "height": 64}\n'


def main():
    return templates.sync(outputs(), "interface templates", "gen_progress.py")


if __name__ == "__main__":
    sys.exit(main())
