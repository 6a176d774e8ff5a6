#!/usr/bin/env python3
"""Writes the castle's models, its ruins and the battle backgrounds, one of each per castle tier.

    python3 tools/datagen/gen_castles.py          # rewrite them
    python3 tools/datagen/gen_castles.py --check  # fail if one is stale

Outputs (committed; the build never runs this script), at the paths the castle table names:
    assets/Prefabs/Castle/Castle_T<n>.json          the standing castle of tier n
    assets/Prefabs/Castle/CastleRuin_T<n>.json      its ruin
    assets/Sprites/Battle/BattleBg_T<n>.sprite.json the battle strip's picture of tier n

A model stands with its origin on the ground at the strip's left end, the monsters coming from the right
(README, world layout). Its children:
    Castle_T<n>   the castle's shape (a sprite renderer named after the tier)
    hit           where melee attacks land, on the monsters' side
    shakeEffect   inactive; a flash that switches itself off 0.3 s after it is switched on
    arms          the six hero slots in slot order: warriors (odd slots) stand before the walls at drawn
                  points that GameHelp.ConvertCoord2To3 puts on the ground at a small depth, archers (even
                  slots) on the wall top
    body          the box collider (ranged attacks land on its right face), one unit deep
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from templates import ASSETS, dump  # noqa: E402

TIERS = 6
# Tier colours: wood, stone, iron, gold, fire, sky.
COLOURS = ["#9C6B3CFF", "#8E8E8EFF", "#5E6B78FF", "#D8B441FF", "#C8452DFF", "#8FC8F0FF"]
BACKGROUND_PIXELS = [1080, 1152]  # the strip above the boundary, 10 x 10.67 units

# Warrior slots: drawn points (right of the wall, height above the ground); ConvertCoord2To3 turns the
# height into depth x 0.45, so these stand 0.14, 0.41 and 0.68 deep.
WARRIOR_SLOTS = [(0.8, 0.3), (1.4, 0.9), (0.8, 1.5)]
# Archer slots along the wall top, as fractions of the half width.
ARCHER_SLOTS = [-0.5, 0.0, 0.5]


def size_of(tier):
    """Width and height of tier `tier` (1-based): each tier a little larger."""
    return round(2.0 + 0.2 * (tier - 1), 2), round(2.6 + 0.3 * (tier - 1), 2)


def r(v):
    return round(v, 3)


def sprite(name, colour, size, lift, layer="Default", order=0):
    return {
        "name": name,
        "transform": {"position": [0, r(lift), 0]},
        "components": [
            {
                "type": "SpriteRenderer",
                "fields": {
                    "sprite": name,
                    "color": colour,
                    "size": size,
                    "sortingLayerName": layer,
                    "sortingOrder": order,
                },
            }
        ],
    }


def castle(tier):
    name = f"Castle_T{tier}"
    w, h = size_of(tier)
    slots = []
    for i in range(3):
        wx, wy = WARRIOR_SLOTS[i]
        slots.append({"name": str(2 * i + 1), "transform": {"position": [r(w / 2 + wx), r(wy), 0]}})
        slots.append({"name": str(2 * i + 2), "transform": {"position": [r(ARCHER_SLOTS[i] * w / 2), r(h + 0.1), 0]}})
    return {
        "name": name,
        "children": [
            sprite(name, COLOURS[tier - 1], [w, h], h / 2),
            {"name": "hit", "transform": {"position": [r(w / 2 + 0.1), 0.8, 0.5]}},
            {
                "name": "shakeEffect",
                "active": False,
                "transform": {"position": [0, r(h / 2), 0]},
                "components": [
                    {
                        "type": "SpriteRenderer",
                        "fields": {"color": "#FFFFFF59", "size": [w, h], "sortingLayerName": "Effect"},
                    },
                    {
                        "type": "TriggerEvent",
                        "fields": {
                            "onEnable": [
                                {
                                    "target": {"ref": "shakeEffect", "component": "TriggerEvent"},
                                    "method": "DoDelayed",
                                    "args": ["0.3"],
                                }
                            ],
                            "onDelayed": [{"target": {"ref": "shakeEffect"}, "method": "SetActive", "args": ["false"]}],
                        },
                    },
                ],
            },
            {"name": "arms", "children": slots},
            {
                "name": "body",
                "components": [
                    {"type": "BoxCollider", "fields": {"center": [0, r(h / 2), 0.5], "size": [w, h, 1]}}
                ],
            },
        ],
    }


def ruin(tier):
    name = f"CastleRuin_T{tier}"
    w, h = size_of(tier)
    return {"name": name, "children": [sprite(name, "#5A5048FF", [w, r(h * 0.35)], h * 0.175)]}




def outputs():
    for t in range(1, TIERS + 1):
        yield os.path.join(ASSETS, "Prefabs", "Castle", f"Castle_T{t}.json"), dump(castle(t))
        yield os.path.join(ASSETS, "Prefabs", "Castle", f"CastleRuin_T{t}.json"), dump(ruin(t))
        background = {"width": BACKGROUND_PIXELS[0], "height": BACKGROUND_PIXELS[1]}
        yield os.path.join(ASSETS, "Sprites", "Battle", f"BattleBg_T{t}.sprite.json"), json.dumps(background) + "\n"


def main():
    return templates.sync(outputs(), "castle files", "gen_castles.py")


if __name__ == "__main__":
    sys.exit(main())
