#!/usr/bin/env python3
"""Writes the story prologue: its panel, the curtain's skeleton data, the exit clip, the story object and
its two timelines.

    python3 tools/datagen/gen_story.py          # rewrite them
    python3 tools/datagen/gen_story.py --check  # fail if one is stale

Outputs: UI/StoryPanel.json (mask, curtain, skip button), Skeleton/UI/StoryCurtain.asset.json ("Open",
"Shut"), Animation/UI/A_StoryPanel_Exit.anim.json (the 0.5 s fade), Animation/P_Plot_01.json (the story
object: a director bound to a hero and to the node that becomes the story monster) and
Animation/Tl_Plot_01.asset.json (the hero walks in, the monster appears and roars) and
Animation/Tl_Plot_02.asset.json (the monster strikes the hero down).

The hero and the monster are drawn as the battle's own creatures: their nodes copy the templates of hero 1
and monster 1 (Prefabs/Hero/Hero_01_S1, Prefabs/Monster/Monster_01), so the monster fights as one.

Layout: the portrait screen is 720 x 1280, positions from its centre; the battle strip is its upper 60 %.

Output committed; the build never runs this script.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templates  # noqa: E402
from gen_hud import rebase  # noqa: E402
from gen_skills import image, rect, text, UI  # noqa: E402
from templates import ASSETS, dump  # noqa: E402

# The world point the story stands on (the ground line of the battle strip) and the point the curtain
# frames: the middle of the strip between the display's top bars and the mine yard, 672 px tall.
STORY_POS = [0, 28.8, 0]
CURTAIN_POS = [0, 32.86, 0]
MONSTER_NODE = "Monster"
CURTAIN = "#7A1F2BFF"
DRAPE = "#7A1F2BCC"

# Local x of the actors under the story object.
HERO_FROM, HERO_AT, HERO_FALLEN = -4.6, -1.6, -2.3
MONSTER_AT, MONSTER_STRIKE = 1.8, -0.6


def prefab(path):
    with open(os.path.join(ASSETS, path + ".json"), encoding="utf-8") as f:
        return json.load(f)


# ---------------------------------------------------------------- the panel


def story_panel():
    skip = {"name": "skipBtn", "layer": UI, "transform": rect(anchoredPosition=[-270, 330], sizeDelta=[120, 56]),
            "components": [{"type": "UI.Image", "fields": {"color": "#000000AA"}},
                           {"type": "UI.Button", "fields": {"onClick": [
                               {"target": {"ref": "", "component": "StoryPanel"}, "method": "OnSkip"}]}}],
            "children": [text("Label", [0, 0], [112, 48], "跳过", 28)]}
    mask = {"name": "mask", "layer": UI, "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [{"type": "UI.Image", "fields": {"color": "#00000000", "raycastTarget": False}}]}
    # The curtain frames the strip: a pelmet that plays "Open" and "Shut", and two drapes.
    skeleton = {"name": "skeleton", "layer": UI, "transform": rect(anchoredPosition=[0, 302], sizeDelta=[720, 68]),
                "components": [{"type": "Anim.SkeletonGraphic", "fields": {
                    "skeletonDataAsset": {"res": "Skeleton/UI/StoryCurtain"}, "color": CURTAIN,
                    "raycastTarget": False}}]}
    curtain = {"name": "curtain", "layer": UI, "transform": rect(sizeDelta=[720, 672]),
               "children": [image("Left", [-336, 0], [48, 672], DRAPE), image("Right", [336, 0], [48, 672], DRAPE),
                            skeleton]}
    return {"name": "StoryPanel", "layer": UI,
            "transform": rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            "components": [
                {"type": "StoryPanel", "fields": {
                    "startDelay": 0.667, "midDelay": 1.667, "storyPos": STORY_POS, "curtainPos": CURTAIN_POS,
                    "monsterNode": MONSTER_NODE, "stopDelay": 1, "monsterPos": [0, 0, 0],
                    "mask": {"ref": "mask", "component": "UI.Image"},
                    "curtain": {"ref": "curtain"},
                    "skeleton": {"ref": "curtain/skeleton", "component": "Anim.SkeletonGraphic"},
                    "ani": {"ref": "", "component": "Engine.Animation"},
                    "skipBtn": {"ref": "skipBtn", "component": "UI.Button"}}},
                {"type": "CanvasGroup"},
                {"type": "Engine.Animation", "fields": {
                    "playAutomatically": False, "clips": [{"res": "Animation/UI/A_StoryPanel_Exit"}]}}],
            "children": [mask, curtain, skip]}


def curtain_skeleton():
    return {"type": "Anim.SkeletonDataAsset", "fields": {"defaultMix": 0.2, "animations": [
        {"name": "Open", "duration": 0.8}, {"name": "Shut", "duration": 0.6}]}}


def exit_clip():
    return {"length": 0.5, "wrapMode": "Once",
            "curves": [{"path": "", "property": "alpha", "keys": [[0, 1], [0.5, 0]]}]}


# ---------------------------------------------------------------- the story object and its timelines


def story_object():
    hero_root = next(c for c in prefab("Prefabs/Hero/Hero_01_S1")["children"] if c["name"] == "root")
    # The copies' references, written from their templates' roots, now start at their nodes.
    hero = {"name": "Hero", "transform": {"position": [HERO_FROM, 0, 0]}, "children": [rebase(hero_root, "Hero")]}
    monster = {"name": MONSTER_NODE, "active": False, "transform": {"position": [MONSTER_AT, 0, 0]},
               "children": rebase(prefab("Prefabs/Monster/Monster_01")["children"], MONSTER_NODE)}

    def bind(track, path, component=None):
        target = {"ref": path}
        if component:
            target["component"] = component
        return {"track": track, "target": target}

    return {"name": "P_Plot_01",
            "components": [{"type": "Anim.PlayableDirector", "fields": {"playOnAwake": False, "bindings": [
                bind("HeroRig", "Hero/root", "Anim.SkeletonAnimation"), bind("HeroMove", "Hero"),
                bind("HeroOn", "Hero"),
                bind("MonsterRig", MONSTER_NODE + "/root", "Anim.SkeletonAnimation"),
                bind("MonsterMove", MONSTER_NODE), bind("MonsterOn", MONSTER_NODE)]}}],
            "children": [hero, monster]}


def rig(name, clips):
    return {"type": "Game.RigTrack", "name": name, "clips": [
        {"type": "Game.RigClipAsset", "start": s, "duration": d, "fields": {"animationName": a}}
        for s, d, a in clips]}


def move(name, clips):
    def pose(p):
        return {"position": [p[0], 0, 0], "scale": [p[1], p[2], 1]}
    return {"type": "Anim.TransformTrack", "name": name, "clips": [
        {"type": "Anim.TransformClipAsset", "start": s, "duration": d,
         "fields": {"from": pose(a), "to": pose(b), "ease": ease}} for s, d, a, b, ease in clips]}


# After a timeline stops, its activation track leaves the object active (0) or inactive (1).
def shown(name, clips, after):
    return {"type": "Anim.ActivationTrack", "name": name, "fields": {"postPlaybackState": after}, "clips": [
        {"type": "Anim.ActivationPlayableAsset", "start": s, "duration": d} for s, d in clips]}


def first_timeline():
    """About 4 s: the hero walks in and stops; the monster grows out of the ground and roars."""
    return {"type": "Anim.TimelineAsset", "fields": {"duration": 4.0, "tracks": [
        shown("HeroOn", [(0, 4.0)], 0),
        rig("HeroRig", [(0, 2.2, "move"), (2.2, 1.8, "idle")]),
        move("HeroMove", [(0, 2.2, (HERO_FROM, 1, 1), (HERO_AT, 1, 1), "Linear")]),
        shown("MonsterOn", [(1.8, 2.2)], 0),
        rig("MonsterRig", [(1.8, 0.8, "idle"), (2.6, 1.4, "attack")]),
        move("MonsterMove", [(1.8, 0.6, (MONSTER_AT, 0.2, 0.2), (MONSTER_AT, 1, 1), "OutBack")]),
    ]}}


def second_timeline():
    """About 3 s: the monster rushes the hero and strikes; the hero falls and is gone."""
    return {"type": "Anim.TimelineAsset", "fields": {"duration": 3.0, "tracks": [
        shown("HeroOn", [(0, 2.6)], 1),
        rig("HeroRig", [(0, 1.6, "idle"), (1.6, 0.8, "die")]),
        move("HeroMove", [(1.6, 0.8, (HERO_AT, 1, 1), (HERO_FALLEN, 1, 0.3), "OutQuad")]),
        shown("MonsterOn", [(0, 3.0)], 0),
        rig("MonsterRig", [(0, 1.0, "move"), (1.0, 0.6, "attack"), (1.6, 1.4, "idle")]),
        move("MonsterMove", [(0, 1.0, (MONSTER_AT, 1, 1), (MONSTER_STRIKE, 1, 1), "Linear")]),
    ]}}


def outputs():
    files = {
        "UI/StoryPanel.json": story_panel(),
        "Skeleton/UI/StoryCurtain.asset.json": curtain_skeleton(),
        "Animation/UI/A_StoryPanel_Exit.anim.json": exit_clip(),
        "Animation/P_Plot_01.json": story_object(),
        "Animation/Tl_Plot_01.asset.json": first_timeline(),
        "Animation/Tl_Plot_02.asset.json": second_timeline(),
    }
    return [(os.path.join(ASSETS, name), dump(body)) for name, body in files.items()]


def main():
    return templates.sync(outputs(), "story assets", "gen_story.py")


if __name__ == "__main__":
    sys.exit(main())
