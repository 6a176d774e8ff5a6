#!/usr/bin/env python3
"""Writes the skill assets at every skill-table `res`, their sub-skill assets and the effects they name.

    python3 tools/datagen/gen_skills.py          # rewrite assets/Skill/ and the skill effects
    python3 tools/datagen/gen_skills.py --check  # fail if one is stale

Assets are <res>.asset.json data assets of the types Skill.MainSkillData (heroes, monsters, bosses),
Skill.BuffSkillData (the castle's meteor) and Skill.SkillData (the swipe and every sub skill), enums as
their integers. Effects are coloured shapes on the battle layer (0) under Effect/SkillsEffect/; the chain's
effect carries the "Lighting" beam and the "Glow" end its links are cloned from. The animation names the
main assets play are listed in content/tables/README.md. Hit sounds are made by gen_sounds.py.

It also writes the battle's two interface templates from content/scene/SceneLinks.json:
Prefabs/Battle/SwipeArea.json (a full-screen receiver with the swipe component) and Prefabs/Battle/BuffBar.json
(the buff bar: one slot per item, its press and release through a PointerTrigger, the long-press tip).

Output committed; the build never runs this script.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from templates import ASSETS, ROOT, dump  # noqa: E402

# Enumerations as the assets store them.
HOSTILE = 8
LINE, LINE_DOWN, FOLLOW, ARROW, STATIC = 0, 1, 2, 3, 4
DAMAGE, SUB_SKILL, SUB_LINK, MUL_ARCHER = 0, 1, 2, 3
GENERAL, CONTINUOUS, SING = 0, 1, 2

FX = "Effect/SkillsEffect/"
BATTLE = 0

# Effect path -> (size [w, h] in world units, colour).
EFFECTS = {
    "P_Hit_Slash_01": ([0.9, 0.9], "#FFFFFFB3"),
    "P_Hit_Arrow_01": ([0.5, 0.5], "#FFE680CC"),
    "P_Hit_Blast_01": ([1.4, 1.4], "#FF7A1FB3"),
    "P_Hit_Claw_01": ([0.7, 0.7], "#E0303099"),
    "P_Arrow_01": ([0.6, 0.08], "#C8A060FF"),
    "P_Arrow_02": ([0.7, 0.1], "#FFD24DFF"),
    "P_Spear_01": ([0.9, 0.1], "#A0A0A8FF"),
    "P_Orb_01": ([0.35, 0.35], "#9B59FFE6"),
    "P_Rock_01": ([0.8, 0.8], "#7A5A3AFF"),
    "P_Meteor_01": ([6.0, 1.2], "#FF5A1F99"),
}
CHAIN_EFFECT = "P_Lightning_01"
HIT_SOUNDS = {"slash": "Audio/Hit_Slash", "arrow": "Audio/Hit_Arrow", "blast": "Audio/Hit_Blast"}


def sub(name, **fields):
    return ("Skill/Sub/" + name, "Skill.SkillData", fields)


# The sub-skill assets.
SUBS = [
    sub("Arrow_Line", info="a hero's arrow: flies straight, ends at the first monster", flyMethod=LINE,
        range=[0.3, 0.5, 0.4], hitEffect=FX + "P_Hit_Arrow_01", hitSound=HIT_SOUNDS["arrow"], hitEffectTime=0.5),
    sub("Arrow_Rain", info="an awakened archer's arrow: lands under gravity and hits where it lands",
        flyMethod=ARROW, flyEnd=True, obstructEnd=False, range=[0.8, 0.8, 0.6],
        hitEffect=FX + "P_Hit_Arrow_01", hitSound=HIT_SOUNDS["arrow"], hitEffectTime=0.5),
    sub("Spear_Line", info="a thrown spear: flies straight, ends at the castle or a hero", flyMethod=LINE,
        range=[0.4, 0.6, 0.5], hitEffect=FX + "P_Hit_Claw_01", hitEffectTime=0.5),
    sub("Orb_Follow", info="a homing orb: follows its target and bursts on arrival", flyMethod=FOLLOW,
        flyEnd=True, obstructEnd=False, range=[0.6, 0.6, 0.6], hitEffect=FX + "P_Hit_Blast_01",
        hitEffectTime=0.6),
    sub("Rock_Drop", info="a boss's rock: falls from 5 above the target and hits where it lands",
        flyMethod=LINE_DOWN, flyEnd=True, obstructEnd=False, range=[1.2, 1.2, 1.0],
        hitEffect=FX + "P_Hit_Blast_01", hitSound=HIT_SOUNDS["blast"]),
    sub("Boss_Chain", info="a boss's chain lightning: catches what it can and keeps hitting it for 2 s",
        flyMethod=STATIC, obstructEnd=False, useRepeatSelect=False, damageTime=2.0, damageInterval=0.5,
        range=[3.0, 2.0, 2.0], hitEffect=FX + "P_Hit_Blast_01", hitEffectTime=0.4),
    sub("Meteor_Fire", info="the castle's meteor: burns what stands in its field for 3 s", flyMethod=STATIC,
        obstructEnd=False, damageTime=3.0, damageInterval=0.5, range=[3.0, 2.0, 3.0],
        hitEffect=FX + "P_Hit_Blast_01", hitEffectTime=0.5),
]


def main_skill(res, **fields):
    fields.setdefault("random", False)
    return ("Skill/" + res, "Skill.MainSkillData", fields)


def skills():
    out = []
    for hero in range(1, 13):
        h = "Hero/Hero_%02d_" % hero
        if hero % 2 == 1:  # warriors
            out.append(main_skill(h + "Attack", info="a warrior's swing", range=[0.9, 1.0, 0.6],
                                  hitEffect=FX + "P_Hit_Slash_01", hitSound=HIT_SOUNDS["slash"],
                                  hitEffectTime=0.4, aniList=["attack"]))
            out.append(main_skill(h + "Awaken", info="an awakened warrior's whirl: hits on every beat for 1.5 s",
                                  range=[1.2, 1.0, 0.8], aniType=CONTINUOUS, damageTime=1.5,
                                  hitEffect=FX + "P_Hit_Slash_01", hitSound=HIT_SOUNDS["slash"],
                                  hitEffectTime=0.4, aniList=["skill"]))
        else:  # archers
            out.append(main_skill(h + "Attack", info="an archer's shot", type=SUB_SKILL, subRes=FX + "P_Arrow_01",
                                  subData={"res": "Skill/Sub/Arrow_Line"}, aniList=["attack"]))
            out.append(main_skill(h + "Awaken", info="an awakened archer's volley of three", type=MUL_ARCHER,
                                  subNum=3, angle=20, subRes=FX + "P_Arrow_02",
                                  subData={"res": "Skill/Sub/Arrow_Rain"}, aniList=["skill"]))
    out.append(("Skill/Castle/Castle_Swipe", "Skill.SkillData",
                {"info": "the finger's swipe: the rectangle test decides; the box reaches every lane",
                 "range": [0.3, 10.0, 10.0], "targetGroup": HOSTILE, "flyEnd": True, "obstructEnd": False}))
    out.append(("Skill/Castle/Castle_Meteor", "Skill.BuffSkillData",
                {"info": "the castle's meteor, dropped ahead of the castle", "offset": [7.0, 0.0, 0.0],
                 "type": SUB_SKILL, "subRes": FX + "P_Meteor_01", "subData": {"res": "Skill/Sub/Meteor_Fire"}}))
    monster = dict(random=True, targetGroup=HOSTILE, aniList=["attack"])
    out.append(main_skill("Monster/Monster_Slash", info="a monster's slash", range=[0.7, 1.0, 0.6],
                          hitEffect=FX + "P_Hit_Claw_01", hitSound=HIT_SOUNDS["slash"], hitEffectTime=0.4, **monster))
    out.append(main_skill("Monster/Monster_Smash", info="a heavy smash", range=[0.8, 1.0, 0.8],
                          hitEffect=FX + "P_Hit_Blast_01", hitSound=HIT_SOUNDS["blast"], hitEffectTime=0.4,
                          **monster))
    out.append(main_skill("Monster/Monster_Bite", info="a bite", range=[0.6, 0.8, 0.5],
                          hitEffect=FX + "P_Hit_Claw_01", hitEffectTime=0.3, **monster))
    out.append(main_skill("Monster/Monster_Spear", info="a thrown spear", type=SUB_SKILL,
                          subRes=FX + "P_Spear_01", subData={"res": "Skill/Sub/Spear_Line"}, **monster))
    out.append(main_skill("Monster/Monster_Orb", info="a homing orb", type=SUB_SKILL, subRes=FX + "P_Orb_01",
                          subData={"res": "Skill/Sub/Orb_Follow"}, **monster))
    for b in range(8):
        boss = dict(random=True, targetGroup=HOSTILE, aniType=SING, singTime=1.5,
                    aniList=["skill_start", "skill_loop", "skill_end"])
        res = "Boss/Boss_%02d_Skill" % (18 + b)
        kind = b % 4
        if kind == 3:
            out.append(main_skill(res, info="a boss's falling rock", type=SUB_SKILL, subRes=FX + "P_Rock_01",
                                  subData={"res": "Skill/Sub/Rock_Drop"}, **boss))
        elif kind == 1:
            out.append(main_skill(res, info="a boss's chain lightning", type=SUB_LINK, subRes=FX + CHAIN_EFFECT,
                                  subData={"res": "Skill/Sub/Boss_Chain"}, **boss))
        else:
            out.append(main_skill(res, info="a boss's slam", range=[1.5, 1.5, 1.0], hitEffect=FX + "P_Hit_Blast_01",
                                  hitSound=HIT_SOUNDS["blast"], **boss))
    return out


def shape(name, size, colour):
    return {"name": name, "layer": BATTLE, "components": [
        {"type": "SpriteRenderer", "fields": {"color": colour, "size": size, "sortingLayerName": "Effect"}}]}


def chain_effect():
    node = shape(CHAIN_EFFECT, [0.5, 0.5], "#8CC8FFCC")
    # The beam is one unit long along x (its x scale is the link's length); the glow marks each link's end.
    node["children"] = [shape("Lighting", [1.0, 0.12], "#B4DCFFE6"), shape("Glow", [0.45, 0.45], "#E6F4FFCC")]
    return node


# ---------------------------------------------------------------- the swipe receiver and the buff bar
UI = 5


def rect(**fields):
    return dict({"kind": "RectTransform"}, **fields)


def text(name, anchored, size, value, font_size, colour="#FFFFFFFF"):
    return {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Text", "fields": {"text": value, "fontSize": font_size, "alignment": 4,
                                                          "color": colour, "raycastTarget": False}}]}


def image(name, anchored, size, colour, children=None, **more):
    node = {"name": name, "layer": UI, "transform": rect(anchoredPosition=anchored, sizeDelta=size),
            "components": [{"type": "UI.Image", "fields": dict({"color": colour, "raycastTarget": False}, **more)}]}
    if children:
        node["children"] = children
    return node


def scene_links():
    with open(os.path.join(ROOT, "content", "scene", "SceneLinks.json"), encoding="utf-8") as f:
        return json.load(f)


def swipe_area():
    """A full-screen receiver: its canvas decides the screen part it covers."""
    links = scene_links()["SkillHandle"]
    return {"name": "SwipeArea", "layer": UI,
            "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [{"type": "UI.EmptyGraphic"},
                           {"type": "SkillHandle", "fields": {"skillID": links["skillID"],
                                                               "threshold": links["threshold"],
                                                               "soundInterval": links["soundInterval"]}}]}


SLOT = 120  # pixels between slot centres
SLOT_SIZE = [100, 100]


def buff_bar():
    links = scene_links()["ActiveSkillHandle"]["items"]
    first = -SLOT * (len(links) - 1) / 2
    slots, items = [], []
    for i, link in enumerate(links):
        name = "Slot%d" % i
        x = first + SLOT * i
        call = lambda method: [{"target": {"ref": "", "component": "ActiveSkillHandle"}, "method": method,
                                "args": [str(i)]}]
        slots.append({
            "name": name, "layer": UI, "transform": rect(anchoredPosition=[x, 0], sizeDelta=SLOT_SIZE),
            "components": [
                {"type": "UI.Image", "fields": {"color": "#3A3A4AE6"}},
                {"type": "UI.Button"},
                {"type": "PointerTrigger", "fields": {"onPointerDown": call("OnPointerDown"),
                                                      "onPointerUp": call("OnPointerUp")}},
            ],
            "children": [
                image("Icon", [0, 6], [72, 72], "#FFFFFFFF"),
                {"name": "Open", "layer": UI, "transform": rect(sizeDelta=SLOT_SIZE), "children": [
                    image("Price", [0, -38], [90, 26], "#1E1E28CC",
                          [text("Gold", [0, 0], [90, 26], "", 22, "#8CD2FFFF")]),
                    text("Num", [0, -38], [90, 26], "", 22),
                ]},
                image("Lock", [0, 0], SLOT_SIZE, "#000000B3", [text("Lv", [0, 0], [96, 30], "", 22)]),
                image("Dial", [0, 0], SLOT_SIZE, "#00000099", [text("Seconds", [0, 0], [96, 40], "", 30)],
                      type=3, fillMethod=4, fillAmount=1),
            ],
        })
        items.append({
            "id": link["id"], "describe": link["describe"], "pos": [x, 150],
            "lockObj": {"ref": name + "/Lock"},
            "lockLv": {"ref": name + "/Lock/Lv", "component": "UI.Text"},
            "unlockObj": {"ref": name + "/Open"},
            "gold": {"ref": name + "/Open/Price/Gold", "component": "UI.Text"},
            "goldNode": {"ref": name + "/Open/Price"},
            "num": {"ref": name + "/Open/Num", "component": "UI.Text"},
            "btn": {"ref": name, "component": "UI.Button"},
            "icon": {"ref": name + "/Icon", "component": "UI.Image"},
            "slider": {"ref": name + "/Dial", "component": "UI.Image"},
            "sliderText": {"ref": name + "/Dial/Seconds", "component": "UI.Text"},
        })
    tip = image("Tip", [0, 150], [420, 140], "#101018E6", [
        image("Icon", [-160, 0], [80, 80], "#FFFFFFFF"),
        text("Name", [40, 36], [320, 40], "", 24, "#FFD24DFF"),
        text("Info", [40, -20], [320, 70], "", 22),
    ])
    return {"name": "BuffBar", "layer": UI, "transform": rect(sizeDelta=[SLOT * len(links), 120]),
            "components": [{"type": "ActiveSkillHandle", "fields": {
                "tip": {"ref": "Tip"},
                "textInfo": {"ref": "Tip/Info", "component": "UI.Text"},
                "tipName": {"ref": "Tip/Name", "component": "UI.Text"},
                "tipIcon": {"ref": "Tip/Icon", "component": "UI.Image"},
                "pressTime": 2.0,
                "items": items}}],
            "children": slots + [tip]}


def outputs():
    for path, kind, fields in SUBS + skills():
        yield os.path.join(ASSETS, path + ".asset.json"), dump({"type": kind, "fields": fields})
    for name, (size, colour) in EFFECTS.items():
        yield os.path.join(ASSETS, FX + name + ".json"), dump(shape(name, size, colour))
    yield os.path.join(ASSETS, FX + CHAIN_EFFECT + ".json"), dump(chain_effect())
    yield os.path.join(ASSETS, "Prefabs/Battle/SwipeArea.json"), dump(swipe_area())
    yield os.path.join(ASSETS, "Prefabs/Battle/BuffBar.json"), dump(buff_bar())


def main():
    # Every skill-table row has its asset.
    with open(os.path.join(ROOT, "content", "tables", "SkillConfig.json"), encoding="utf-8") as f:
        wanted = {row["res"] for row in json.load(f)}
    made = {path for path, _, _ in skills()}
    missing = sorted(wanted - made)
    if missing:
        print("gen_skills: no asset for", *missing, sep="\n  ", file=sys.stderr)
        return 1
    return templates.sync(outputs(), "skill assets", "gen_skills.py")


if __name__ == "__main__":
    sys.exit(main())
