#!/usr/bin/env python3
"""Writes the mine's templates and data: the 20 shaft templates, the miner templates and skins, the
skeleton data of miners and figures, the mine effects and the sprites the shafts name.

    python3 tools/datagen/gen_mine.py          # rewrite the files
    python3 tools/datagen/gen_mine.py --check  # fail if a file is stale

Reads content/tables (shafts, miners) and content/scene/SceneLinks.json (the all-shafts bonus tiers: one
star a tier). Outputs (committed; the build never runs this script):
    assets/Prefabs/machine/ProduceLine_NN.json   shaft templates, one per ProduceLineCfg row
    assets/Prefabs/machine/Miner_T1..T5.json     miner templates (MinerCfg.res) and the skins
    assets/Skeleton/Mine/*.asset.json            skeleton data of miners, figures and the bread
    assets/Effect/MineEffect/*.json              effects the scripts and figures play
    assets/UI/...*.sprite.json                   named pictures the shafts and the upgrade button show
    the mine resource list inside content/tables/README.md (between markers)

Geometry (shaft-local world units; the mine-yard camera shows 10 units across): a shaft is 10 x 2.4, so
three fill the mine view. Miners walk on the floor (y -0.6) between the cart at x -1.6 and the ore face at
x 1.6: 3.2 units each way, 6.4 a cycle, as content/tables/README.md paces the mine. Every script pays one
AddOre and one AddGold (or AddGoldOnMiner) a cycle. The world-space canvas is 1000 x 240 canvas pixels
scaled by 0.01, so one canvas pixel is 0.01 units.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from templates import ASSETS, ROOT  # noqa: E402

TABLES = os.path.join(ROOT, "content", "tables")
SCENE = os.path.join(ROOT, "content", "scene")

MINE_LAYER = 8
WIDTH, HEIGHT = 10.0, 2.4
CANVAS_W, CANVAS_H, CANVAS_SCALE = 1000, 240, 0.01
FLOOR_Y = -0.6
CART_X, ORE_X = -1.6, 1.6

# ---------------------------------------------------------------- data of the rigs

# name, duration, keyed events [(name, time)]
MINER_ANIMATIONS = [
    ("idle", 1.2, []),
    ("walk", 0.8, [("step", 0.2), ("step", 0.6)]),
    ("walk_b", 0.9, [("step", 0.25), ("step", 0.7)]),
    ("dig", 1.0, [("strike", 0.35), ("strike", 0.75)]),
    ("work", 1.0, []),
    ("hop", 0.5, []),
    ("throw", 0.5, [("release", 0.3)]),
    ("cheer", 0.6, []),
    ("die", 0.9, []),
]
FIGURE_ANIMATIONS = [("idle", 1.2, []), ("attack", 1.0, [("hit", 0.5)])]
BREAD_ANIMATIONS = [("fly_a", 0.8, []), ("fly_b", 0.8, []), ("fly_c", 1.0, [])]

SKELETONS = {
    "Skeleton/Mine/Miner": MINER_ANIMATIONS,
    "Skeleton/Mine/Grill": FIGURE_ANIMATIONS,
    "Skeleton/Mine/Midas": FIGURE_ANIMATIONS,
    "Skeleton/Mine/FlyBread": BREAD_ANIMATIONS,
}

MINER_SKELETON = "Skeleton/Mine/Miner"
TIER_COLOURS = ["#C98B4FFF", "#B8B8C8FF", "#E0C040FF", "#5FC0E0FF", "#C070E0FF"]
SKINS = {
    "Prefabs/machine/MinerSkin_Lamp": "#E8A040FF",
    "Prefabs/machine/MinerSkin_Helmet": "#E05050FF",
}

# ---------------------------------------------------------------- effects

ORE_CHIP = "Effect/MineEffect/P_Effect_OreChip_01"
SPARKLE = "Effect/MineEffect/P_Effect_Sparkle_01"
FLY_BREAD = "Effect/MineEffect/P_Effect_FlyBread_01"
GRILL_FIRE = "Effect/MineEffect/P_Effect_GrillFire_01"
MIDAS_GOLD = "Effect/MineEffect/P_Effect_MidasGold_01"

# path, size, colour, skeleton (or None)
EFFECTS = [
    (ORE_CHIP, [0.5, 0.5], "#B08A60CC", None),
    (SPARKLE, [0.8, 0.8], "#FFF27ACC", None),
    (FLY_BREAD, [0.35, 0.25], "#E8B070FF", "Skeleton/Mine/FlyBread"),
    (GRILL_FIRE, [0.8, 0.6], "#FF6A20CC", None),
    (MIDAS_GOLD, [1.2, 1.2], "#FFD700B3", None),
]

# ---------------------------------------------------------------- sprites

STAR = "UI/Sprite/Shaft_Star"
BTN_UNLOCK = "UI/Sprite/Btn_Unlock"
BTN_VIDEO = "UI/Sprite/Btn_Video"
BTN_REVIVE = "UI/Sprite/Btn_Revive"
BTN_QUICK = "UI/Sprite/Btn_LineUpgrade_Quick"
DIAMOND = "UI/Icon/Item/Item_Diamond"
TURBO_ICON = "UI/Icon/Buff/LineTurbo_01"
TEMPLATE_SPRITES = {
    STAR: (20, 20),
    BTN_UNLOCK: (220, 80),
    BTN_VIDEO: (220, 60),
    BTN_REVIVE: (260, 90),
    BTN_QUICK: (150, 70),
    DIAMOND: (40, 40),
    TURBO_ICON: (48, 48),
}

# ---------------------------------------------------------------- shafts

# How each shaft's miners work (see script()).
STYLES = {
    1: "dig", 2: "wander", 3: "sparkle", 4: "bbq", 5: "queue", 6: "dig", 7: "chatter", 8: "midas",
    9: "sparkle", 10: "dig", 11: "wander", 12: "sparkle", 13: "bbq", 14: "dig", 15: "dig", 16: "chatter",
    17: "midas", 18: "sparkle", 19: "wander", 20: "dig",
}
SKINNED = {3, 11}

EARTH = ["#6B4A2FFF", "#5E4330FF", "#7A5435FF", "#54402EFF", "#674B36FF"]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def call(target, component, method, args=None):
    c = {"target": ref(target, component), "method": method}
    if args is not None:
        c["args"] = args
    return c


def node(name, position=None, components=None, children=None, active=True, transform=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["layer"] = MINE_LAYER
    if transform is not None:
        n["transform"] = transform
    elif position is not None:
        n["transform"] = {"position": position}
    n["components"] = components or []
    if children:
        n["children"] = children
    return n


def sprite_renderer(size, colour, layer="Mine", order=0, sprite=None):
    fields = {"color": colour, "size": size, "sortingLayerName": layer, "sortingOrder": order}
    if sprite:
        fields["sprite"] = sprite
    return {"type": "SpriteRenderer", "fields": fields}


def skeleton(path, start="idle"):
    return {"type": "Anim.SkeletonAnimation",
            "fields": {"skeletonDataAsset": {"res": path}, "startingAnimation": start, "startingLoop": True}}


# ---- widgets (canvas pixels, centred on their parent)

def rect(pos, size):
    return {"kind": "RectTransform", "anchoredPosition": pos, "sizeDelta": size}


def fill():
    return {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(name, pos, size, value="", font=24, colour="#FFFFFFFF", align=4, transform=None):
    return node(name, transform=transform or rect(pos, size),
                components=[{"type": "UI.Text", "fields": {"text": value, "fontSize": font, "alignment": align,
                                                           "color": colour, "raycastTarget": False}}])


def image(colour, sprite=None, raycast=True):
    fields = {"color": colour, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = {"res": sprite}
    return {"type": "UI.Image", "fields": fields}


def button(name, pos, size, colour, calls, children=None, sprite=None, active=True):
    return node(name, transform=rect(pos, size), active=active,
                components=[image(colour, sprite), {"type": "UI.Button", "fields": {"onClick": calls}}],
                children=children)


def group(name, children, active=True):
    return node(name, transform=fill(), children=children, active=active)


# ---- the action script

def p_transform(name, path):
    return {"name": name, "value": {"transform": ref(path)}}


def p_float(name, v):
    return {"name": name, "value": {"floatVal": v}}


def p_int(name, v):
    return {"name": name, "value": {"intVal": v}}


def p_string(name, v):
    return {"name": name, "value": {"stringValue": v}}


def step(action, *parameters):
    return {"activeName": action, "parameters": list(parameters)}


POINTS = "Summoner/Points/"


def walk(target, action="MinerMoveToTarget", animation="walk"):
    return step(action, p_float("aniControl", 1.6), p_transform("target", POINTS + target),
                p_string("moveAni", animation))


def event(kind):
    return step("EventAction", p_int("type", kind))


ADD_ORE, ADD_GOLD, ADD_GOLD_ON_MINER, MIDAS_TOUCH, TALK = 1, 2, 3, 4, 6


def script(style):
    """One cycle: to the ore face (3.2 units), the work, one ore, back to the cart (3.2), one delivery."""
    dig = step("Digging", p_string("aniName", "dig"), p_int("aniScale", 1),
               p_transform("effectPos", POINTS + "OreFace"), p_string("effectName", ORE_CHIP))
    if style == "dig":
        return [walk("OreFace"), dig, event(ADD_ORE), walk("Cart"), event(ADD_GOLD)]
    if style in ("wander", "chatter"):
        steps = [walk("OreFace", "MinerRandomMoveToTarget", "walk#walk_b"),
                 step("Working", p_string("aniName", "work")),
                 event(ADD_ORE),
                 walk("Cart", "MinerRandomMoveToTarget", "walk#walk_b"),
                 event(ADD_GOLD_ON_MINER)]
        if style == "chatter":
            steps.append(event(TALK))
        return steps
    if style == "sparkle":
        return [walk("OreFace"),
                step("WorkingWithEffect", p_string("aniName", "dig"), p_int("aniScale", 1),
                     p_string("effectName", SPARKLE)),
                event(ADD_ORE), walk("Cart"), event(ADD_GOLD),
                step("Jump", p_float("speedControl", 1.0), p_string("aniName", "hop"), p_float("range", 0.2)),
                step("WaitAction")]
    if style == "bbq":
        return [walk("OreFace"), step("Working", p_string("aniName", "dig"), p_int("aniScale", 1)),
                event(ADD_ORE), walk("Cart"),
                step("FlyBread", p_string("breadName", FLY_BREAD), p_string("aniName", "throw"),
                     p_string("breadAniName", "fly_a#fly_b#fly_c")),
                event(ADD_GOLD)]
    if style == "midas":
        return [walk("OreFace"),
                step("Working", p_string("aniName", "dig"), p_int("aniScale", 1), p_int("aniAdd", 1)),
                event(ADD_ORE), walk("Cart"), event(MIDAS_TOUCH), event(ADD_GOLD)]
    if style == "queue":
        # A narrow tunnel: miners queue for the ore face and wait while one of them works there.
        return [step("QueueMoveToTarget", p_float("aniControl", 1.6), p_transform("target", POINTS + "OreFace"),
                     p_string("moveAni", "walk"), p_float("interval", 0.6), p_string("idleAni", "idle")),
                dig, event(ADD_ORE), walk("Cart"),
                step("MoveToTarget", p_transform("target", POINTS + "CartStep"), p_string("moveAni", "walk"),
                     p_float("speed", 1.5)),
                event(ADD_GOLD),
                step("PlayAnimation", p_string("aniName", "cheer")),
                step("SetPosition", p_transform("target", POINTS + "Cart"))]
    raise SystemExit("unknown style " + style)


def summoner(shaft, style):
    kind = {"bbq": "BBQSummoner", "midas": "MidasTouchSummoner"}.get(style, "CommonSummoner")
    fields = {
        "background": ref("Background", "SpriteRenderer"),
        "turbo": ref("Summoner/Turbo"),
        "goldEffect": ref(POINTS + "GoldPos"),
        "goldPath": "Prefabs/machine/P_Effect_LineGlod_01",
        "minreCfg": {"list": script(style)},
        "hideGroup": [ref("Summoner/Cart")],
        "bornPos": [ref(POINTS + "Spawn0"), ref(POINTS + "Spawn1"), ref(POINTS + "Spawn2")],
    }
    if shaft in SKINNED:
        fields["skins"] = sorted(SKINS)
    figure_components = [sprite_renderer([1.2, 1.5], "#8C6A4AFF", order=1)]
    figure_children = []
    if kind == "BBQSummoner":
        figure_components.append(skeleton("Skeleton/Mine/Grill"))
        figure_children.append(node("EffectNode", [0.3, 0.7, 0]))
        fields.update({"ani": ref("Summoner/Figure", "Anim.SkeletonAnimation"), "interval": 0.5,
                       "effectNode": ref("Summoner/Figure/EffectNode"), "effectPath": GRILL_FIRE,
                       "effectLife": 4.0})
    elif kind == "MidasTouchSummoner":
        figure_components.append(skeleton("Skeleton/Mine/Midas"))
        figure_children.append(node("EffectNode", [0.0, 0.9, 0]))
        fields.update({"ani": ref("Summoner/Figure", "Anim.SkeletonAnimation"),
                       "effectNode": ref("Summoner/Figure/EffectNode"), "effectPath": MIDAS_GOLD})
    points = [
        node("Spawn0", [CART_X, FLOOR_Y + 0.08, -0.02]),
        node("Spawn1", [CART_X, FLOOR_Y, 0]),
        node("Spawn2", [CART_X, FLOOR_Y - 0.08, 0.02]),
        node("OreFace", [ORE_X, FLOOR_Y, 0]),
        node("Cart", [CART_X, FLOOR_Y, 0]),
        node("CartStep", [CART_X - 0.3, FLOOR_Y, 0]),
        node("GoldPos", [CART_X - 0.3, 0.2, 0]),
    ]
    return node("Summoner", [0, 0, 0], components=[{"type": kind, "fields": fields}], children=[
        node("Figure", [-3.9, -0.25, 0], components=figure_components, children=figure_children or None),
        node("Turbo", [-3.9, 0.3, 0]),
        node("Cart", [CART_X - 0.4, FLOOR_Y - 0.1, 0], components=[sprite_renderer([0.9, 0.5], "#705030FF", order=2)]),
        node("Points", [0, 0, 0], children=points),
    ])


# ---- the canvas

LINE = "ProduceLine"
UPGRADE = "Canvas/UnlockGroup/Upgrade"


def line_call(method):
    return [call("", LINE, method)]


def upgrade_call(method):
    return [call(UPGRADE, "UpgradeButton", method)]


def upgrade_button():
    main = button("MainBtn", [0, 0], [170, 90], "#3A8F3AFF", upgrade_call("OnBtnCklick"), children=[
        text("Level", [0, 22], [160, 36], "等级.1", 24),
        text("Gold", [0, -20], [160, 40], "", 26, "#FFE680FF"),
    ], sprite="UI/Sprite/Btn_LineUpgrade_On")
    quick = [
        button("X5", [-180, 0], [150, 70], "#2F7FBFFF", upgrade_call("OnBtnX5Cklick"), active=False,
               sprite=BTN_QUICK, children=[text("Label", [0, 16], [140, 30], "×5", 22),
                                           text("Gold", [0, -16], [140, 30], "", 20, "#FFE680FF")]),
        button("X10", [-340, 0], [150, 70], "#2F7FBFFF", upgrade_call("OnBtnX10Cklick"), active=False,
               sprite=BTN_QUICK, children=[text("Label", [0, 16], [140, 30], "×10", 22),
                                           text("Gold", [0, -16], [140, 30], "", 20, "#FFE680FF")]),
    ]
    ad = button("AdBtn", [0, 0], [170, 90], "#C05AC0FF", upgrade_call("OnBtnAD"), active=False,
                sprite=BTN_VIDEO, children=[text("Count", [0, -20], [160, 36], "0/1", 24),
                                            text("Level", [0, 22], [160, 36], "等级.1", 24)])
    extra = node("UpAdBtn", transform=rect([0, -75], [170, 50]), active=False, components=[image("#C05AC0FF")],
                 children=[text("Label", [0, 0], [160, 40], "", 20)])
    fields = {
        "mainBtn": ref(UPGRADE + "/MainBtn", "UI.Button"),
        "levelText": ref(UPGRADE + "/MainBtn/Level", "UI.Text"),
        "goldText": ref(UPGRADE + "/MainBtn/Gold", "UI.Text"),
        "upgradeBtnImage": ref(UPGRADE + "/MainBtn", "UI.Image"),
        "subBtns": [ref(UPGRADE + "/X5", "UI.Button"), ref(UPGRADE + "/X10", "UI.Button")],
        "subGolds": [ref(UPGRADE + "/X5/Gold", "UI.Text"), ref(UPGRADE + "/X10/Gold", "UI.Text")],
        "gg_btn": ref(UPGRADE + "/AdBtn", "UI.Button"),
        "adText": ref(UPGRADE + "/AdBtn/Count", "UI.Text"),
        "adLvText": ref(UPGRADE + "/AdBtn/Level", "UI.Text"),
        "up_ad_btn": ref(UPGRADE + "/UpAdBtn"),
        "up_ad_text": ref(UPGRADE + "/UpAdBtn/Label", "UI.Text"),
    }
    return node("Upgrade", transform=rect([395, 45], [170, 90]),
                components=[{"type": "UpgradeButton", "fields": fields}], children=[main] + quick + [ad, extra])


def canvas(stars):
    star_nodes = [node("Star%d" % (i + 1), transform=rect([-60 + 20 * i, 0], [18, 18]), active=False,
                       components=[image("#FFE14DFF", STAR, raycast=False)]) for i in range(stars)]
    running = group("UnlockGroup", active=False, children=[
        node("Stats", transform=rect([-330, 55], [300, 120]), components=[image("#00000066", raycast=False)],
             children=[
                 text("Input", [0, 40], [290, 36], "", 26, "#FFE680FF"),
                 text("MinerNum", [-75, 0], [140, 32], "", 22),
                 text("DigTime", [75, 0], [140, 32], "", 22),
                 text("Capacity", [0, -40], [290, 32], "", 22),
             ]),
        upgrade_button(),
        button("Detail", [395, -62], [170, 56], "#50607AFF", line_call("OnUpgradeBtn"),
               children=[text("Label", [0, 0], [160, 50], "详情", 24)]),
        button("DiamondBtn", [-120, 92], [100, 44], "#2F6FBFFF", line_call("OnGetDiamodBtn"), sprite=DIAMOND,
               children=[text("Count", [0, 0], [96, 40], "", 24)]),
        node("DiamondSlider", transform=rect([30, 92], [140, 22]),
             components=[image("#00000088", raycast=False),
                         {"type": "UI.Slider", "fields": {"interactable": False, "transition": 0,
                                                          "fillRect": ref("Canvas/UnlockGroup/DiamondSlider/Fill")}}],
             children=[
                 node("Fill", transform=fill(), components=[image("#4DB8FFFF", raycast=False)]),
                 text("Percent", [0, 0], [140, 22], "0%", 18),
             ]),
        node("Stars", transform=rect([240, 92], [200, 44]), components=[image("#FFFFFF", "UI/Icon/Buff/ShaftStar_Bg_0",
                                                                             raycast=False)],
             children=[
                 node("Row", transform=rect([0, 8], [160, 20]), children=star_nodes),
                 text("Need", [-40, -12], [120, 20], "", 14),
                 text("Bonus", [60, -12], [80, 20], "", 16, "#FFE14DFF"),
             ]),
        button("TurboBtn", [-120, -70], [80, 80], "#4DE1FFFF", line_call("OnTurboBtn"), active=False,
               children=[node("Icon", transform=fill(), components=[image("#FFFFFFFF", TURBO_ICON, raycast=False)])]),
    ])
    locked = group("LockGroup", active=False, children=[
        node("LvRow", transform=rect([-230, 40], [240, 44]), children=[
            text("Label", [-50, 0], [140, 40], "玩家等级", 24),
            text("Value", [70, 0], [90, 40], "", 26, "#FFE680FF"),
        ]),
        node("BattleLvRow", transform=rect([-230, -20], [240, 44]), children=[
            text("Label", [-50, 0], [140, 40], "城堡等级", 24),
            text("Value", [70, 0], [90, 40], "", 26, "#FFE680FF"),
        ]),
        node("GoldRow", transform=rect([150, 30], [240, 90]), children=[
            button("UnlockBtn", [0, 0], [220, 80], "#3A8F3AFF", line_call("OnUnlockBtn"), sprite=BTN_UNLOCK,
                   children=[
                       node("Effect", transform=fill(), active=False,
                            components=[image("#FFF27A66", raycast=False)]),
                       text("Label", [0, 18], [210, 36], "解锁", 24),
                       text("Gold", [0, -18], [210, 36], "", 26, "#FFE680FF"),
                   ]),
        ]),
        button("AdUnlockBtn", [150, -62], [220, 60], "#C05AC0FF", line_call("OnAdUnlockBtn"), sprite=BTN_VIDEO,
               children=[text("Tip", [0, 0], [210, 50], "", 24)]),
    ])
    dead = group("DeadGroup", active=False, children=[
        button("ReviveBtn", [0, 0], [260, 90], "#BF5A2FFF", line_call("OnRevive"), sprite=BTN_REVIVE,
               children=[text("Label", [0, 0], [250, 80], "修复矿道", 30)]),
    ])
    return node("Canvas", transform={"kind": "RectTransform", "position": [0, 0, -0.1],
                                     "sizeDelta": [CANVAS_W, CANVAS_H],
                                     "scale": [CANVAS_SCALE, CANVAS_SCALE, CANVAS_SCALE]},
                active=False,
                # Below every panel layer (1 and up), so panels, their dim mask and the stage overlay's
                # jump buttons cover a shaft's buttons; above the mine view's drag surface (-10).
                components=[{"type": "UI.Canvas", "fields": {"renderMode": 2, "sortingOrder": -3}},
                            {"type": "UI.GraphicRaycaster"}],
                children=[text("LineInfo", [-470, 95], [50, 40], "", 28, "#FFE14DFF"), running, locked, dead])


def shaft_template(shaft, res, stars):
    style = STYLES[shaft]
    c = "Canvas/"
    fields = {
        "lockOre": ref("LockOre", "SpriteRenderer"),
        "background": ref("Background", "SpriteRenderer"),
        "rootCanvas": ref("Canvas", "UI.Canvas"),
        "lineInfo": ref(c + "LineInfo", "UI.Text"),
        "inputInfo": ref(c + "UnlockGroup/Stats/Input", "UI.Text"),
        "minerNumInfo": ref(c + "UnlockGroup/Stats/MinerNum", "UI.Text"),
        "digTimeInfo": ref(c + "UnlockGroup/Stats/DigTime", "UI.Text"),
        "capacityInfo": ref(c + "UnlockGroup/Stats/Capacity", "UI.Text"),
        "upgradeButton": ref(UPGRADE, "UpgradeButton"),
        "unlockGroup": ref(c + "UnlockGroup"),
        "lockGroup": ref(c + "LockGroup"),
        "deadGroup": ref(c + "DeadGroup"),
        "unlockLvInfo": ref(c + "LockGroup/LvRow/Value", "UI.Text"),
        "unlockBattleLvInfo": ref(c + "LockGroup/BattleLvRow/Value", "UI.Text"),
        "unlockGoldInfo": ref(c + "LockGroup/GoldRow/UnlockBtn/Gold", "UI.Text"),
        "unlockGoldBtn": ref(c + "LockGroup/GoldRow/UnlockBtn", "UI.Button"),
        "unlockADBtn": ref(c + "LockGroup/AdUnlockBtn", "UI.Button"),
        "unlockADTip": ref(c + "LockGroup/AdUnlockBtn/Tip", "UI.Text"),
        "turboBtn": ref(c + "UnlockGroup/TurboBtn"),
        "turboIcon": ref(c + "UnlockGroup/TurboBtn/Icon", "UI.Image"),
        "summoner": ref("Summoner", {"bbq": "BBQSummoner", "midas": "MidasTouchSummoner"}.get(style, "CommonSummoner")),
        "stars": ref(c + "UnlockGroup/Stars/Row"),
        "starsObj": ref(c + "UnlockGroup/Stars"),
        "starInfo1": ref(c + "UnlockGroup/Stars/Need", "UI.Text"),
        "starInfo2": ref(c + "UnlockGroup/Stars/Bonus", "UI.Text"),
        "starBG": ref(c + "UnlockGroup/Stars", "UI.Image"),
        "diamod": ref(c + "UnlockGroup/DiamondBtn/Count", "UI.Text"),
        "diamodSlider": ref(c + "UnlockGroup/DiamondSlider", "UI.Slider"),
        "diamodSliderInfo": ref(c + "UnlockGroup/DiamondSlider/Percent", "UI.Text"),
        "diamodBtn": ref(c + "UnlockGroup/DiamondBtn", "UI.Button"),
    }
    name = res.rsplit("/", 1)[1]
    return node(name, components=[{"type": "ProduceLine", "fields": fields}], children=[
        node("Background", [0, 0, 0.5], components=[sprite_renderer([WIDTH, HEIGHT], EARTH[shaft % len(EARTH)],
                                                                     order=0)]),
        node("LockOre", [ORE_X + 1.0, -0.2, 0.2], components=[sprite_renderer([2.2, 1.4], "#3C3C46FF", order=3)]),
        summoner(shaft, style),
        canvas(stars),
    ])


# ---- miners, skeletons, effects, sprites

def miner_template(res, colour):
    name = res.rsplit("/", 1)[1]
    return node(name, components=[{"type": "Miner"}], children=[
        node("Body", [0, 0.35, 0], components=[sprite_renderer([0.45, 0.7], colour, "Units"),
                                               skeleton(MINER_SKELETON)]),
        node("hud", [0, 0.95, 0]),
        node("effect", [0.3, 0.3, 0]),
        node("turbo", [0, 0.3, 0]),
    ])


def skeleton_asset(animations):
    anims = []
    for name, duration, events in animations:
        a = {"name": name, "duration": duration}
        if events:
            a["events"] = [{"name": n, "time": t} for n, t in events]
        anims.append(a)
    return {"type": "Anim.SkeletonDataAsset", "fields": {"defaultMix": 0.1, "animations": anims}}


def effect_template(path, size, colour, rig):
    components = [sprite_renderer(size, colour, "Effect")]
    if rig:
        components.append(skeleton(rig, BREAD_ANIMATIONS[0][0]))
        components[-1]["fields"]["startingLoop"] = False
    return node(path.rsplit("/", 1)[1], components=components)


def sprite_paths():
    other = load(os.path.join(SCENE, "GameOtherConfig.json"))["GameOtherConfig"]
    links = load(os.path.join(SCENE, "SceneLinks.json"))["ProduceLineBuff"]
    sizes = dict(TEMPLATE_SPRITES)
    sizes[other["canLineUpgrade"]] = (170, 90)
    sizes[other["noCanLineUpgrade"]] = (170, 90)
    sizes[links["bg"]] = (200, 44)
    for info in links["infos"]:
        sizes[info["bg"]] = (200, 44)
    return sizes


# ---------------------------------------------------------------- output

def dump(obj, indent=0):
    """Indented JSON with short lists and objects kept on one line."""
    one = json.dumps(obj, ensure_ascii=False, separators=(", ", ": "))
    if len(one) + indent <= 110 or not isinstance(obj, (dict, list)):
        return one if indent else one + "\n"
    pad = " " * (indent + 2)
    if isinstance(obj, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), dump(v, indent + 2)) for k, v in obj.items()]
        body = "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    else:
        items = [pad + dump(v, indent + 2) for v in obj]
        body = "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return body if indent else body + "\n"


README = os.path.join(TABLES, "README.md")
README_BEGIN = "<!-- mine-resources:begin (written by tools/datagen/gen_mine.py) -->"
README_END = "<!-- mine-resources:end -->"


def readme_section(skins, sprites):
    kinds = {
        "Miner skins (the shafts' `skins`; a skeleton, \"hud\", \"effect\", \"turbo\")": sorted(skins),
        "Skeleton data (miners: %s; figures: \"idle\", \"attack\")" % ", ".join(
            '"%s"' % a[0] for a in MINER_ANIMATIONS): sorted(SKELETONS),
        "Mine effects (what the scripts and figures play)": sorted(e[0] for e in EFFECTS),
        "Sprites of the shaft templates and the upgrade button (named pictures, `.sprite.json`)": sorted(sprites),
    }
    lines = [README_BEGIN, ""]
    for kind, paths in kinds.items():
        lines += ["### %s (%d)" % (kind, len(paths)), "", "```"] + list(paths) + ["```", ""]
    lines.append(README_END)
    return "\n".join(lines)


def outputs():
    lines = load(os.path.join(TABLES, "ProduceLineCfg.json"))
    miners = load(os.path.join(TABLES, "MinerCfg.json"))
    stars = len(load(os.path.join(SCENE, "SceneLinks.json"))["ProduceLineBuff"]["infos"])
    out = {}
    for row in lines:
        out[row["res"] + ".json"] = dump(shaft_template(row["id"], row["res"], stars))
    for i, row in enumerate(miners):
        out[row["res"] + ".json"] = dump(miner_template(row["res"], TIER_COLOURS[i % len(TIER_COLOURS)]))
    for res, colour in SKINS.items():
        out[res + ".json"] = dump(miner_template(res, colour))
    for path, animations in SKELETONS.items():
        out[path + ".asset.json"] = dump(skeleton_asset(animations))
    for path, size, colour, rig in EFFECTS:
        out[path + ".json"] = dump(effect_template(path, size, colour, rig))
    sprites = sprite_paths()
    for path, (w, h) in sorted(sprites.items()):
        out[path + ".sprite.json"] = json.dumps({"width": w, "height": h}) + "\n"
    files = {os.path.join(ASSETS, k): v for k, v in out.items()}

    with open(README, encoding="utf-8") as f:
        text_ = f.read()
    section = readme_section(SKINS, sprites)
    if README_BEGIN in text_:
        head, rest = text_.split(README_BEGIN, 1)
        _old, tail = rest.split(README_END, 1)
        text_ = head + section + tail
    else:
        text_ = text_.rstrip("\n") + "\n\n" + section + "\n"
    files[README] = text_
    return files


def main():
    return templates.sync(sorted(outputs().items()), "mine files", "gen_mine.py")


if __name__ == "__main__":
    sys.exit(main())
