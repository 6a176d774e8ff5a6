#!/usr/bin/env python3
"""Writes the game's effect templates: one coloured shape per fixed effect path, sized for its place.

    python3 tools/datagen/gen_effects.py          # rewrite the templates
    python3 tools/datagen/gen_effects.py --check  # fail if a template is stale

Where an effect sits decides its units and layer (README, world layout):
    layer 8   the mine yard, drawn by the mine-yard camera, sizes in world units
    layer 0   the battle strip, drawn by the main camera, sizes in world units
    layer 5   interface effects, placed and sized in screen pixels (the overlay canvases' space)
Effects whose callers write a text carry a world-space canvas child "Canvas" with one Text ("Canvas/Text");
its size is in canvas pixels, scaled down to world units.

Add an effect as an entry of EFFECTS (a castle buff's of BUFF_EFFECTS); the output is committed (the build never runs this script).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from templates import ASSETS, dump  # noqa: E402

MINE, BATTLE, INTERFACE = 8, 0, 5
CANVAS_SCALE = 0.01  # world units per canvas pixel of a text effect

# path, layer, size ([w, h]: world units, or pixels on layer 5), colour, text (None, or (colour, font size,
# a backing image's colour or None))
EFFECTS = [
    ("Effect/UiEffect/P_Effect_UnlockLine_01", MINE, [7.0, 1.8], "#FFE14D99", None),
    ("Effect/UiEffect/P_Effect_kuangdaoBlast", MINE, [1.2, 1.2], "#FF9A2ECC", None),
    ("Effect/UiEffect/P_UiEffect_LineLeveUp_01", MINE, [2.0, 2.0], "#6BE36BCC", None),
    ("Effect/SkillsEffect/P_Effect_JiaSu_02", MINE, [1.6, 1.6], "#4DE1FFB3", None),
    ("Prefabs/machine/P_Effect_LineGlod_01", MINE, [0.4, 0.4], "#FFD24DFF", ("#FFE680FF", 40, None)),
    ("Prefabs/UiPanel/BubblePanel", MINE, None, None, ("#202020FF", 30, "#FFFFFFE6")),
    ("Effect/UiEffect/P_FlyWord_01", BATTLE, None, None, ("#FF3B30FF", 44, None)),
    ("Effect/SkillsEffect/P_Effect_BigBigBlast_01", BATTLE, [5.0, 5.0], "#FF5A1FB3", None),
    ("Effect/UiEffect/P_Effect_GoldBlast_03", INTERFACE, [160, 160], "#FFD24DCC", None),
    ("Effect/UiEffect/P_Effect_GoldBlast_05", INTERFACE, [220, 220], "#FFC21ACC", None),
    ("Effect/UiEffect/P_Effect_UiLeveUp_02", INTERFACE, [180, 180], "#6BE36BCC", None),
    ("Effect/UiEffect/P_UiEffect_TimeTunnel_01", INTERFACE, [600, 600], "#9B59FF66", None),
    ("Effect/UiEffect/P_UiEffect_CushOut_01", INTERFACE, [240, 240], "#8CF28CB3", None),
    ("Effect/UiEffect/P_Effect_ZuanShiBlast_01", INTERFACE, [160, 160], "#4DB8FFCC", None),
    ("Effect/UiEffect/P_Effect_ExpBall_01", INTERFACE, [48, 48], "#7A6BFFFF", None),
    ("Effect/UiEffect/P_Effect_ExpBall_Blast", INTERFACE, [120, 120], "#7A6BFFB3", None),
    ("Effect/UiEffect/P_Effect_ExpBall_Blast02", INTERFACE, [160, 160], "#9E8CFFB3", None),
]

# The castle's buff effects: shown at the castle model's origin (its foot on the ground), so the shape sits on
# a child "Shape" lifted by half the castle's height: path, size, colour, lift.
BUFF_EFFECTS = [
    ("Effect/SkillsEffect/P_Effect_Buff_Invincible_01", [3.2, 3.6], "#FFF2A666", 1.6),
    ("Effect/SkillsEffect/P_Effect_Buff_Shield_01", [3.0, 3.4], "#4DA6FF59", 1.6),
    ("Effect/SkillsEffect/P_Effect_Buff_Shield_02", [3.6, 4.0], "#2E7DFF66", 1.8),
    ("Effect/SkillsEffect/P_Effect_Buff_GoldRush_01", [2.4, 0.8], "#FFD24DB3", 3.4),
    ("Effect/SkillsEffect/P_Effect_Buff_Turbo_01", [2.4, 0.8], "#4DE1FFB3", 3.4),
]

TEXT_SIZE = [320, 80]  # canvas pixels
# Over the shafts' canvases (-3) and the battle overlay (-5), under the drops (3) and every panel layer (2 and
# up), so a popup covers the world's numbers and bubbles behind it.
TEXT_ORDER = -2


def template(path, layer, size, colour, text):
    name = path.rsplit("/", 1)[1]
    node = {"name": name, "layer": layer, "components": []}
    if size is not None:
        node["components"].append(
            {"type": "SpriteRenderer", "fields": {"color": colour, "size": size, "sortingLayerName": "Effect"}}
        )
    if text is not None:
        text_colour, font_size, backing = text
        canvas_components = [{"type": "UI.Canvas", "fields": {"renderMode": 2, "sortingOrder": TEXT_ORDER}}]
        if backing is not None:
            canvas_components.append({"type": "UI.Image", "fields": {"color": backing, "raycastTarget": False}})
        node["children"] = [
            {
                "name": "Canvas",
                "layer": layer,
                "transform": {
                    "kind": "RectTransform",
                    "sizeDelta": TEXT_SIZE,
                    "scale": [CANVAS_SCALE, CANVAS_SCALE, CANVAS_SCALE],
                },
                "components": canvas_components,
                "children": [
                    {
                        "name": "Text",
                        "layer": layer,
                        "transform": {
                            "kind": "RectTransform",
                            "anchorMin": [0, 0],
                            "anchorMax": [1, 1],
                            "sizeDelta": [0, 0],
                        },
                        "components": [
                            {
                                "type": "UI.Text",
                                "fields": {
                                    "text": "",
                                    "fontSize": font_size,
                                    "alignment": 4,
                                    "color": text_colour,
                                    "raycastTarget": False,
                                },
                            }
                        ],
                    }
                ],
            }
        ]
    return node


def buff_template(path, size, colour, lift):
    name = path.rsplit("/", 1)[1]
    shape = template(path, BATTLE, size, colour, None)
    shape["name"] = "Shape"
    shape["transform"] = {"position": [0, lift, 0]}
    return {"name": name, "layer": BATTLE, "children": [shape]}




def outputs():
    for path, layer, size, colour, text in EFFECTS:
        yield os.path.join(ASSETS, path + ".json"), dump(template(path, layer, size, colour, text))
    for path, size, colour, lift in BUFF_EFFECTS:
        yield os.path.join(ASSETS, path + ".json"), dump(buff_template(path, size, colour, lift))


def main():
    return templates.sync(outputs(), "effect templates", "gen_effects.py")


if __name__ == "__main__":
    sys.exit(main())
