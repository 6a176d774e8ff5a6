#!/usr/bin/env python3
"""Writes the shaft detail, received-items and bonus-ball award panels.

    python3 tools/datagen/gen_detail_panels.py          # rewrite them
    python3 tools/datagen/gen_detail_panels.py --check  # fail if one is stale

Outputs: UI/UpgradePanel.json (the shaft detail with its four comparison rows), UI/GetPanel.json (the
received items: an entry template, a grid sized for the largest pack or chest of content/tables, the close
button), UI/HotBallAwardPanel.json (the award and its video button), and a sprite entry for every shop,
summoner and miner icon of content/tables where none exists. The bonus ball itself sits on the head-up
display (gen_hud.py).

Layout: the portrait screen is 720 x 1280, positions from its centre.

Output committed; the build never runs this script.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_skills import image, rect, text, UI  # noqa: E402
from templates import ASSETS, ROOT, dump  # noqa: E402

# The received-items grid: columns and rows of entries (the content test checks that the largest pack or
# chest fits).
GRID_COLUMNS = 4
GRID_ROWS = 2
CELL = [120, 140]
SPACING = [16, 16]


def table(name):
    with open(os.path.join(ROOT, "content", "tables", name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def call(component, method):
    return [{"target": {"ref": "", "component": component}, "method": method}]


def button(name, anchored, size, colour, label, font_size, on_click, kind="UI.Button", fields=None,
           children=None):
    kids = [text("Label", [0, 0], [size[0] - 8, size[1] - 8], label, font_size)] if label is not None else []
    button_fields = dict({"onClick": on_click}, **(fields or {}))
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": {"color": colour}},
                           {"type": kind, "fields": button_fields}],
            "children": kids + (children or [])}


def window(size, children):
    """The panel's window, kept above the mine view (the lower 40 % of the screen), whose world-space
    canvases sort above the popups' layers and would take the clicks meant for the window's buttons."""
    return image("Window", [0, -128 + 24 + size[1] / 2], size, "#1C1C2AF2", children, raycastTarget=True)


def panel(name, body, fields):
    return {"name": name, "layer": UI,
            "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [{"type": name, "fields": fields}], "children": [body]}


def ref(path, component=None):
    out = {"ref": path}
    if component:
        out["component"] = component
    return out


def close_button(component, at):
    return button("closeBtn", at, [64, 64], "#8A2E2EFF", "X", 30, call(component, "OnClose"))


# ---------------------------------------------------------------- the shaft detail


ROWS = [("summonerCD", "出矿间隔"), ("summonerMax", "矿工数量"), ("minerCapacity", "矿工产量"),
        ("minerSpeed", "工作时间")]


def comparison_row(name, label, y):
    """A row between the paging buttons: label, current value, arrow and gain."""
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=[0, y], sizeDelta=[470, 52]),
            "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6", "raycastTarget": False}}],
            "children": [text("Label", [-160, 0], [140, 44], label, 26, "#FFE680FF"),
                         text("curValue", [0, 0], [160, 44], "0", 26),
                         image("arrow", [110, 0], [28, 28], "#5CD65CFF"),
                         text("up", [180, 0], [100, 44], "0%", 26, "#5CD65CFF")]}


def upgrade_panel():
    rows = [comparison_row(name, label, 80 - 62 * i) for i, (name, label) in enumerate(ROWS)]
    gold = button("goldBtn", [120, -250], [240, 84], "#2E8A3CFF", None, 0, call("UpgradePanel", "OnGoldUpgrade"),
                  kind="ButtonEx", fields={"text": ref("Window/goldBtn/goldText", "UI.Text"),
                                           "normalTextColor": "#FFFFFFFF"},
                  children=[text("goldText", [0, 0], [220, 60], "0", 30)])
    multiplier = button("multilBtn", [-140, -250], [160, 84], "#3C6EB4FF", None, 0,
                        call("UpgradePanel", "OnMultilBtn"),
                        children=[text("multilInfo", [0, 0], [150, 60], "×1", 30)])
    body = window([640, 740], [
        text("title", [0, 325], [400, 48], "矿层 1", 36, "#FFD24DFF"),
        image("summonerImage", [-150, 225], [100, 100], "#FFFFFFFF"),
        text("Level", [-150, 150], [200, 36], "等级.1", 26),
        image("minerImage", [150, 225], [100, 100], "#FFFFFFFF"),
        text("minerLevel", [150, 150], [200, 36], "等级.1", 26),
    ] + rows + [
        multiplier,
        gold,
        button("preBtn", [-280, -13], [60, 120], "#3C6EB4FF", "<", 36, call("UpgradePanel", "OnPre")),
        button("nextBtn", [280, -13], [60, 120], "#3C6EB4FF", ">", 36, call("UpgradePanel", "OnNext")),
        close_button("UpgradePanel", [280, 330]),
    ])
    fields = {
        "title": ref("Window/title", "UI.Text"),
        "summonerImage": ref("Window/summonerImage", "UI.Image"),
        "minerImage": ref("Window/minerImage", "UI.Image"),
        "Level": ref("Window/Level", "UI.Text"),
        "minerLevel": ref("Window/minerLevel", "UI.Text"),
        "goldText": ref("Window/goldBtn/goldText", "UI.Text"),
        "goldBtn": ref("Window/goldBtn", "ButtonEx"),
        "multilBtn": ref("Window/multilBtn", "UI.Button"),
        "multilInfo": ref("Window/multilBtn/multilInfo", "UI.Text"),
    }
    for name, _ in ROWS:
        fields[name] = {"curValue": ref(f"Window/{name}/curValue", "UI.Text"),
                        "up": ref(f"Window/{name}/up", "UI.Text"),
                        "arrow": ref(f"Window/{name}/arrow", "UI.Image")}
    return panel("UpgradePanel", body, fields)


# ---------------------------------------------------------------- received items


def get_panel():
    entry = {"name": "item", "active": False, "layer": UI, "transform": rect(sizeDelta=CELL),
             "components": [{"type": "UI.Image", "fields": {"color": "#2A2A3AE6", "raycastTarget": False}}],
             "children": [dict(image("effect", [0, 10], [110, 110], "#FFD24D80"), active=False),
                          image("icon", [0, 10], [80, 80], "#FFFFFFFF"),
                          text("num", [0, -50], [CELL[0] - 6, 30], "0", 24)]}
    width = GRID_COLUMNS * CELL[0] + (GRID_COLUMNS - 1) * SPACING[0]
    height = GRID_ROWS * CELL[1] + (GRID_ROWS - 1) * SPACING[1]
    grid = {"name": "grid", "layer": UI, "transform": rect(anchoredPosition=[0, 20], sizeDelta=[width, height]),
            "components": [{"type": "UI.GridLayoutGroup", "fields": {
                "cellSize": CELL, "spacing": SPACING, "constraint": 1, "constraintCount": GRID_COLUMNS,
                "childAlignment": 4}}],
            "children": [entry]}
    close = button("close_btn", [0, -260], [220, 80], "#2E8A3CFF", "确定", 30, call("GetPanel", "OnClose"))
    body = window([640, 640], [
        text("Title", [0, 260], [400, 48], "恭喜获得", 36, "#FFD24DFF"),
        grid,
        close,
    ])
    return panel("GetPanel", body, {"item": ref("Window/grid/item"), "close_btn": ref("Window/close_btn")})


# ---------------------------------------------------------------- the bonus ball's award


def award_panel():
    video = button("btn", [0, -150], [280, 90], "#D9A520FF", "看视频领取", 28, [], kind="ADButton", fields={
        "ADKey": "video_HotBallAward", "dailyTimes": 5, "interval": [0, 60], "style": "今日剩余{0}次数",
        "timeText": ref("Window/btn/timeText", "UI.Text"), "timesText": ref("Window/btn/timesText", "UI.Text")},
        children=[text("timeText", [0, -62], [260, 30], "", 22), text("timesText", [0, 62], [260, 30], "", 22)])
    body = window([560, 560], [
        text("Title", [0, 220], [400, 48], "幸运宝珠", 36, "#FFD24DFF"),
        image("icon", [0, 60], [140, 140], "#FFFFFFFF", sprite={"res": "UI/Icon/Item/Item_Diamond"}),
        text("diamondText", [0, -40], [240, 48], "50", 36),
        video,
        close_button("HotBallAwardPanel", [240, 240]),
    ])
    return panel("HotBallAwardPanel", body, {"btn": ref("Window/btn", "ADButton"),
                                               "diamondText": ref("Window/diamondText", "UI.Text")})


def icons():
    """The sprites these panels show: shop packs, summoners and miners."""
    return sorted({row["icon"] for name in ("StoreConfig", "SummonerCfg", "MinerCfg") for row in table(name)
                   if row.get("icon")})


def outputs():
    yield os.path.join(ASSETS, "UI/UpgradePanel.json"), dump(upgrade_panel())
    yield os.path.join(ASSETS, "UI/GetPanel.json"), dump(get_panel())
    yield os.path.join(ASSETS, "UI/HotBallAwardPanel.json"), dump(award_panel())
    for icon in icons():
        path = os.path.join(ASSETS, icon + ".sprite.json")
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        yield path, current or '{"width": 64, "height": 64}\n'


def main():
    return templates.sync(outputs(), "interface templates", "gen_detail_panels.py")


if __name__ == "__main__":
    sys.exit(main())
