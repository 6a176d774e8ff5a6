#!/usr/bin/env python3
"""Writes the battle's unit models: every monster of the monster table and every star model of every hero,
with their skeleton data and the bosses' death sound.

    python3 tools/datagen/gen_units.py          # rewrite them
    python3 tools/datagen/gen_units.py --check  # fail if one is stale

Outputs (committed; the build never runs this script), at the paths the tables name:
    assets/<MonsterCfg.res>.json          one model a monster (bosses carry a sound source)
    assets/<HeroConfig.res[k]>.json       one model a hero star (a larger, brighter shape a star)
    assets/Skeleton/<rig>.asset.json      one rig a monster, one a hero (its five models share it)
    assets/Audio/BossDeath.clip.json      the bosses' death clip

A unit's layout:
    <unit>     the logical position on the ground plane
    root       the skeleton, its sprite renderer (named after the unit, so the window tells units apart)
               and the hit flash; drawn lifted by the projection
      shoot    where its skills start
      hud      the anchor of its HP bar and damage numbers
    hit        where attacks land
    body       its box collider, a direct child of the unit
Every rig has "idle", "move", "die" and the strike animations its skills name ("attack" while a skill's
asset names none), each strike with a keyed "hit" event.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from templates import ASSETS, ROOT, dump  # noqa: E402

TABLES = os.path.join(ROOT, "content", "tables")
BOSS_CLIP = "Audio/BossDeath"
# Monster colours by kind (ordinary, boss); hero colours by post (warrior, archer).
MONSTER_COLOURS = ["#6BA84FFF", "#7A2E8CFF"]
HERO_COLOURS = ["#3C6FD8FF", "#D89B3CFF"]
DEPTH = 0.1  # the collider's depth: a warrior fills the monsters' lane search of 0.05 each way


def read(name):
    with open(os.path.join(TABLES, name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def r(v):
    return round(v, 3)


def strike_names(skill_ids, skills):
    """The animations the skills' assets name, in order; "attack" for a skill whose asset names none."""
    names = []
    for sid in skill_ids:
        row = skills.get(sid)
        listed = []
        if row and row.get("res"):
            asset = os.path.join(ASSETS, row["res"] + ".asset.json")
            if os.path.exists(asset):
                with open(asset, encoding="utf-8") as f:
                    listed = json.load(f).get("fields", {}).get("aniList", [])
        for name in listed or ["attack"]:
            if name not in names:
                names.append(name)
    return names or ["attack"]


def rig(strikes, walk):
    animations = [
        {"name": "idle", "duration": 1.2},
        {"name": "move", "duration": r(walk)},
        {"name": "die", "duration": 0.8},
    ]
    for name in strikes:
        animations.append({"name": name, "duration": 0.6, "events": [{"name": "hit", "time": 0.3}]})
    return {"type": "Anim.SkeletonDataAsset", "fields": {"defaultMix": 0.1, "animations": animations}}


def unit(name, rig_path, colour, width, height, boss=False):
    root_components = [
        {
            "type": "Anim.SkeletonAnimation",
            "fields": {"skeletonDataAsset": {"res": rig_path}, "startingAnimation": "idle", "startingLoop": True},
        },
        {"type": "SpriteRenderer", "fields": {"sprite": name, "color": colour, "size": [width, height],
                                              "sortingLayerName": "Units"}},
        {"type": "HitEffect", "fields": {"time": 0.2, "render": {"ref": "root", "component": "SpriteRenderer"}}},
    ]
    children = [
        {
            "name": "root",
            "components": root_components,
            "children": [
                {"name": "shoot", "transform": {"position": [r(width * 0.45), r(height * 0.6), 0]}},
                {"name": "hud", "transform": {"position": [0, r(height + 0.2), 0]}},
            ],
        },
        {"name": "hit", "transform": {"position": [0, r(height * 0.5), 0]}},
        {"name": "body", "components": [{"type": "BoxCollider", "fields": {
            "center": [0, r(height * 0.5), 0], "size": [width, height, DEPTH]}}]},
    ]
    if boss:
        children.append({"name": "sound", "components": [{"type": "AudioSource", "fields": {
            "clip": {"res": BOSS_CLIP}, "playOnAwake": False}}]})
    return {"name": name, "children": children}


def outputs():
    skills = {row["id"]: row for row in read("SkillConfig")}
    growth = read("GrowthConfig")
    for m in read("MonsterCfg"):
        name = os.path.basename(m["res"])
        boss = m["type"] == 1
        rig_path = "Skeleton/" + name
        size = (1.0, 1.5) if boss else (0.6, 0.9)
        yield os.path.join(ASSETS, rig_path + ".asset.json"), dump(rig(strike_names(m["skillIDs"], skills), 0.8))
        yield os.path.join(ASSETS, m["res"] + ".json"), dump(
            unit(name, rig_path, MONSTER_COLOURS[1 if boss else 0], size[0], size[1], boss))
    for h in read("HeroConfig"):
        hero_skills = [g["skillID"] for g in growth if g["sub_id"] == h["growthConfig"]]
        rig_path = f"Skeleton/Hero_{h['id']:02d}"
        yield os.path.join(ASSETS, rig_path + ".asset.json"), dump(rig(strike_names(hero_skills, skills), 0.6))
        for star, res in enumerate(h["res"], start=1):
            grow = 1 + 0.05 * (star - 1)
            yield os.path.join(ASSETS, res + ".json"), dump(
                unit(os.path.basename(res), rig_path, HERO_COLOURS[h["type"] - 1], r(0.6 * grow), r(1.0 * grow)))
    yield os.path.join(ASSETS, BOSS_CLIP + ".clip.json"), json.dumps({"length": 1.2, "frequency": 22050}) + "\n"


def main():
    return templates.sync(outputs(), "unit files", "gen_units.py")


if __name__ == "__main__":
    sys.exit(main())
