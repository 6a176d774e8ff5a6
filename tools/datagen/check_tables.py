#!/usr/bin/env python3
"""Checks content/tables and content/scene against the schema and the rules
the game relies on. Prints one line per fault (table, row id, column) and
exits 1 when there is any.

    python3 tools/datagen/check_tables.py
"""

import json
import math
import os
import re
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLE_DIR = os.path.join(ROOT, "content", "tables")
SCENE_DIR = os.path.join(ROOT, "content", "scene")

INT32_MAX = 2 ** 31 - 1
INT32_MIN = -2 ** 31
EXACT_DOUBLE = 2 ** 53
# stages a long run can reach; the last stage row repeats past the table
STAGE_REACH = 100000

faults = []


def fault(table, rid, column, text):
    faults.append("%s id %s %s: %s" % (table, rid, column, text))


# ------------------------------------------------------------------ schema

def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def is_number(v):
    return (isinstance(v, (int, float)) and not isinstance(v, bool)
            and math.isfinite(v))


def float32_ok(v):
    try:
        struct.pack("<f", v)
        return True
    except OverflowError:
        return False


def check_value(table, rid, col, kind, v):
    base = kind[:-2] if kind.endswith("[]") else kind
    if kind.endswith("[]"):
        if not isinstance(v, list):
            fault(table, rid, col, "expected %s, got %r" % (kind, v))
            return
        values = v
    else:
        values = [v]
    for x in values:
        if base == "int":
            if not is_int(x) or not INT32_MIN <= x <= INT32_MAX:
                fault(table, rid, col, "expected int32, got %r" % (x,))
        elif base == "float":
            if not is_number(x) or not float32_ok(x):
                fault(table, rid, col, "expected float, got %r" % (x,))
        elif base == "double":
            if not is_number(x):
                fault(table, rid, col, "expected double, got %r" % (x,))
            elif abs(x) > EXACT_DOUBLE:
                fault(table, rid, col, "%r is past 2^53" % (x,))
        elif base == "string":
            if not isinstance(x, str):
                fault(table, rid, col, "expected string, got %r" % (x,))


def load_all():
    with open(os.path.join(TABLE_DIR, "schema.json"), encoding="utf-8") as f:
        schema = json.load(f)
    tables = {}
    for t in schema["tables"]:
        name = t["type"]
        path = os.path.join(TABLE_DIR, name + ".json")
        if not os.path.exists(path):
            fault(name, "-", "-", "source file missing")
            continue
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)
        if not isinstance(rows, list):
            fault(name, "-", "-", "source is not one JSON array")
            continue
        cols = [c["name"] for c in t["columns"]]
        kinds = {c["name"]: c["kind"] for c in t["columns"]}
        seen = set()
        for n, r in enumerate(rows, 1):
            rid = r.get("id", "#%d" % n)
            for c in cols:
                if c not in r:
                    fault(name, rid, c, "column missing")
            for c in r:
                if c not in kinds:
                    fault(name, rid, c, "extra column")
            if list(r.keys()) != cols and set(r) == set(cols):
                fault(name, rid, "-", "columns out of order")
            for c in cols:
                if c in r:
                    check_value(name, rid, c, kinds[c], r[c])
            if rid in seen:
                fault(name, rid, "id", "duplicate id")
            seen.add(rid)
            if t["ids"] == "dense" and r.get("id") != n:
                fault(name, rid, "id", "must be %d (ids 1..N in file order)" % n)
        if t["ids"] == "single" and [r.get("id") for r in rows] != [1]:
            fault(name, "-", "id", "must hold exactly one row, id 1")
        tables[name] = rows
    return schema, tables


# ------------------------------------------------------------------ rules

def by_id(rows):
    return {r["id"]: r for r in rows}


def group_rows(rows, key):
    return [r for r in rows if r.get("sub_id", 0) == key]


def check_groups(schema, t):
    root = t["GameConfig"][0]
    for spec in schema["tables"]:
        for c in spec["columns"]:
            target = c.get("group")
            if not target:
                continue
            for r in t[spec["type"]]:
                key = r[c["name"]]
                if not group_rows(t[target], key):
                    fault(spec["type"], r["id"], c["name"],
                          "group key %d matches no %s row" % (key, target))
    # every grouped row must be reachable through its group
    for c in next(s for s in schema["tables"] if s["type"] == "GameConfig")["columns"]:
        target = c.get("group")
        if target:
            for r in t[target]:
                if r.get("sub_id", 0) != root[c["name"]]:
                    fault(target, r["id"], "sub_id",
                          "not in GameConfig group %d" % root[c["name"]])


def check_castle(t):
    castle = t["BattlefieldCfg"]
    if not castle:
        fault("BattlefieldCfg", "-", "-", "needs at least one row")
    seen = []
    for r in castle:
        if r["lv"] != r["id"]:
            fault("BattlefieldCfg", r["id"], "lv", "must equal the level")
        if r["hp"] <= 0:
            fault("BattlefieldCfg", r["id"], "hp", "must be above 0")
        if seen and r["res"] != seen[-1] and r["res"] in seen:
            fault("BattlefieldCfg", r["id"], "res", "tier split: equal models must be consecutive")
        seen.append(r["res"])
        for c in ("res", "die", "icon", "zsIcon", "bgIcon"):
            if not r[c]:
                fault("BattlefieldCfg", r["id"], c, "resource missing")
    if len(castle) >= 2 and castle[-1]["res"] != castle[-2]["res"]:
        fault("BattlefieldCfg", castle[-1]["id"], "res",
              "the last tier needs two levels or more (the tier bar divides by its span)")
    for a, b in zip(castle, castle[1:]):
        if b["hp"] < a["hp"]:
            fault("BattlefieldCfg", b["id"], "hp", "falls below the level before")
    slots = t["BattleFiledPosCfg"]
    if len(slots) > 6:
        fault("BattleFiledPosCfg", "-", "-", "at most 6 slots (the hero use list has six)")
    if slots and slots[0]["unlockLV"] != 1:
        fault("BattleFiledPosCfg", 1, "unlockLV", "the first slot must open at castle level 1")
    for r in slots:
        if r["type"] not in (1, 2):
            fault("BattleFiledPosCfg", r["id"], "type", "must be 1 or 2")
        if r["unlockLV"] > len(castle):
            fault("BattleFiledPosCfg", r["id"], "unlockLV", "past the last castle level")
    for a, b in zip(slots, slots[1:]):
        if b["unlockLV"] < a["unlockLV"]:
            fault("BattleFiledPosCfg", b["id"], "unlockLV", "lower than the slot before (never counted)")


def check_heroes(t):
    items = by_id(t["ItemConfig"])
    skills = by_id(t["SkillConfig"])
    debris = {r["value"] for r in t["ItemConfig"] if r["type"] == 5}
    qualities = set()
    for h in t["HeroConfig"]:
        hid = h["id"]
        qualities.add(h["quality"])
        if h["type"] not in (1, 2):
            fault("HeroConfig", hid, "type", "must be 1 or 2")
        if not 1 <= h["baseStar"] <= 5:
            fault("HeroConfig", hid, "baseStar", "must be 1..5")
        if not 1 <= h["quality"] <= 4:
            fault("HeroConfig", hid, "quality", "must be 1..4 (quality frames)")
        for c in ("res", "uiRes", "icon"):
            if len(h[c]) != 5:
                fault("HeroConfig", hid, c, "needs 5 entries, one per star")
        if not h["battle_icon"]:
            fault("HeroConfig", hid, "battle_icon", "needs an entry")
        if h["itemNum"] <= 0:
            fault("HeroConfig", hid, "itemNum", "must be above 0")
        if hid not in debris:
            fault("HeroConfig", hid, "-", "no HeroDebris item names this hero")
        if h["itemID"] not in items:
            fault("HeroConfig", hid, "itemID", "no such item")
        stars = group_rows(t["StarConfig"], h["starConfig"])
        growth = group_rows(t["GrowthConfig"], h["growthConfig"])
        if len(stars) != 5:
            fault("HeroConfig", hid, "starConfig", "needs 5 star rows, has %d" % len(stars))
        for s in stars:
            if s["itemNum"] <= 0:
                fault("StarConfig", s["id"], "itemNum", "must be above 0 (a fill divides by it)")
        limits = [s["levelLimit"] for s in stars]
        if limits != sorted(limits):
            fault("HeroConfig", hid, "starConfig", "level limits must ascend")
        if stars and len(growth) < max(limits):
            fault("HeroConfig", hid, "growthConfig",
                  "%d rows, star limit needs %d" % (len(growth), max(limits)))
        for g in growth:
            if g["skillID"] not in skills:
                fault("GrowthConfig", g["id"], "skillID", "no such skill")
            if g["factor"] <= 0:
                fault("GrowthConfig", g["id"], "factor", "must be above 0")
            if g["factor"] * 4 != int(g["factor"] * 4):
                fault("GrowthConfig", g["id"], "factor", "not a quarter step (inexact in float)")
        # stat ranges: attack and hit points at the top level and star
        if growth:
            top = max(g["factor"] for g in growth)
            for col, add in (("baseAttack", 50), ("baseHp", 100)):
                if 4 * add + top * h[col] > INT32_MAX:
                    fault("HeroConfig", hid, col, "top-level figure past int32")
    return qualities


def chest_cycle(items, iid, path=()):
    if iid in path:
        return True
    r = items.get(iid)
    if not r or r["type"] != 6:
        return False
    v = r["values"]
    return any(chest_cycle(items, v[i], path + (iid,)) for i in range(0, len(v) - 1, 2))


def check_items(t):
    items = by_id(t["ItemConfig"])
    buffs = by_id(t["BuffConfig"])
    heroes = by_id(t["HeroConfig"])
    for r in t["ItemConfig"]:
        iid = r["id"]
        if not 1 <= r["type"] <= 6:
            fault("ItemConfig", iid, "type", "must be an ItemType 1..6")
        if not r["icon"]:
            fault("ItemConfig", iid, "icon", "sprite missing")
        if r["type"] == 2 and r["value"] not in buffs:
            fault("ItemConfig", iid, "value", "a Buff item's value must be a BuffConfig id")
        if r["type"] == 5 and r["value"] not in heroes:
            fault("ItemConfig", iid, "value", "a HeroDebris item's value must be a hero id")
        if r["type"] == 6:
            v = r["values"]
            if not v or len(v) % 2:
                fault("ItemConfig", iid, "values", "a chest needs (item id, count) pairs")
            for i in range(0, len(v) - 1, 2):
                if v[i] not in items:
                    fault("ItemConfig", iid, "values", "item %d does not exist" % v[i])
                if v[i + 1] <= 0:
                    fault("ItemConfig", iid, "values", "count must be above 0")
            if chest_cycle(items, iid):
                fault("ItemConfig", iid, "values", "chest contains itself")


def check_stages(t, grids):
    create = t["MonsterCreateCfg"]
    monsters = by_id(t["MonsterCfg"])
    items = by_id(t["ItemConfig"])
    for r in t["CheckpointConfig"]:
        sid = r["id"]
        if not r["monsterGroup"]:
            fault("CheckpointConfig", sid, "monsterGroup", "needs at least one group")
        if len(r["groupInterval"]) != len(r["monsterGroup"]):
            fault("CheckpointConfig", sid, "groupInterval", "length differs from monsterGroup")
        for g in r["monsterGroup"]:
            if not 1 <= g <= len(create):
                fault("CheckpointConfig", sid, "monsterGroup", "group %d does not exist" % g)
            elif any(monsters.get(m, {}).get("type") == 1 for m in create[g - 1]["monsterIds"]):
                fault("CheckpointConfig", sid, "monsterGroup", "group %d holds a boss" % g)
        n = len(r["monsterDropID"])
        if len(r["monsterDropNum"]) != n or len(r["monsterDropProb"]) != n:
            fault("CheckpointConfig", sid, "monsterDropNum", "drop arrays differ in length")
        if not 0 <= r["monsterDropProbability"] <= 1000:
            fault("CheckpointConfig", sid, "monsterDropProbability", "must be 0..1000")
        if n and sum(r["monsterDropProb"]) <= 0:
            fault("CheckpointConfig", sid, "monsterDropProb", "weights must sum above 0")
        for i in r["monsterDropID"]:
            if i not in items:
                fault("CheckpointConfig", sid, "monsterDropID", "item %d does not exist" % i)
    for r in create:
        gid = r["id"]
        if len(r["monsterIds"]) != len(r["monsterNums"]) or not r["monsterIds"]:
            fault("MonsterCreateCfg", gid, "monsterNums", "must be as long as monsterIds")
        for m in r["monsterIds"]:
            if m not in monsters:
                fault("MonsterCreateCfg", gid, "monsterIds", "monster %d does not exist" % m)
        if any(n <= 0 for n in r["monsterNums"]):
            fault("MonsterCreateCfg", gid, "monsterNums", "counts must be above 0")
        f = r["formationID"]
        if not 1 <= f <= len(grids):
            fault("MonsterCreateCfg", gid, "formationID", "formation %d does not exist" % f)
        elif len(grids[f - 1]["pos"]) < sum(r["monsterNums"]):
            fault("MonsterCreateCfg", gid, "formationID",
                  "formation %d has %d places for %d monsters"
                  % (f, len(grids[f - 1]["pos"]), sum(r["monsterNums"])))


def check_monsters(t):
    skills = by_id(t["SkillConfig"])
    monsters = by_id(t["MonsterCfg"])
    boss_levels = len(t["ChallengeBossCfg"])
    for r in t["MonsterCfg"]:
        mid = r["id"]
        if r["type"] not in (0, 1):
            fault("MonsterCfg", mid, "type", "must be 0 or 1 (boss)")
        if not r["skillIDs"]:
            fault("MonsterCfg", mid, "skillIDs", "needs a skill (skill 0 gives the reach)")
        for s in r["skillIDs"]:
            if s not in skills:
                fault("MonsterCfg", mid, "skillIDs", "skill %d does not exist" % s)
        if r["type"] == 0:
            if r["baseHP"] * STAGE_REACH * 3 > INT32_MAX:
                fault("MonsterCfg", mid, "baseHP", "hit points past int32 before stage %d" % STAGE_REACH)
        else:
            if r["baseHP"] * boss_levels * boss_levels * 7.5 > INT32_MAX:
                fault("MonsterCfg", mid, "baseHP", "boss hit points past int32 within the boss levels")
            if r["baseAtk"] * boss_levels * 4.5 > INT32_MAX:
                fault("MonsterCfg", mid, "baseAtk", "boss attack past int32")
    if 1 in monsters and monsters[1]["type"] != 0:
        fault("MonsterCfg", 1, "type", "monster 1 is the prologue's monster, not a boss")
    create = t["MonsterCreateCfg"]
    items = by_id(t["ItemConfig"])
    for r in t["ChallengeBossCfg"]:
        b = r["bossID"]
        if monsters.get(b, {}).get("type") != 1:
            fault("ChallengeBossCfg", r["id"], "bossID", "monster %d is not a boss" % b)
        if not 1 <= b <= len(create):
            fault("ChallengeBossCfg", r["id"], "bossID", "no wave group %d for the escort" % b)
        if items.get(r["bossDropID"], {}).get("type") != 6:
            fault("ChallengeBossCfg", r["id"], "bossDropID", "must be a chest item")
        if not r["bossRes"]:
            fault("ChallengeBossCfg", r["id"], "bossRes", "model missing")


def check_mine(t, max_player_level):
    miners = by_id(t["MinerCfg"])
    castle_max = len(t["BattlefieldCfg"])
    lines = t["ProduceLineCfg"]
    for r in lines:
        lid = r["id"]
        if len(r["turbo"]) != 2 or r["turbo"][0] >= r["turbo"][1]:
            fault("ProduceLineCfg", lid, "turbo", "needs [min, max] with min below max")
        if r["unlockLV"] > max_player_level:
            fault("ProduceLineCfg", lid, "unlockLV", "above the highest player level")
        if r["unlockBattleLV"] > castle_max:
            fault("ProduceLineCfg", lid, "unlockBattleLV", "above the highest castle level")
        if not r["res"]:
            fault("ProduceLineCfg", lid, "res", "shaft template missing")
        levels = group_rows(t["SummonerCfg"], r["summoner"])
        for n, s in enumerate(levels, 1):
            if s["lv"] != n:
                fault("SummonerCfg", s["id"], "lv", "must be %d (its place in the group)" % n)
            if s["minerID"] not in miners:
                fault("SummonerCfg", s["id"], "minerID", "no such miner")
            if s["maxNum"] < 1:
                fault("SummonerCfg", s["id"], "maxNum", "at least one miner")
            if s["cd"] <= 0:
                fault("SummonerCfg", s["id"], "cd", "must be above 0")
            if s["upgradeAd"] != 0:
                fault("SummonerCfg", s["id"], "upgradeAd", "our levels are all sold for gold")
        for a, b in zip(levels, levels[1:]):
            if b["minerOutput"] < a["minerOutput"]:
                fault("SummonerCfg", b["id"], "minerOutput", "falls below the level before")
    for a, b in zip(lines, lines[1:]):
        if b["unlockLV"] < a["unlockLV"] or b["unlockGold"] < a["unlockGold"]:
            fault("ProduceLineCfg", b["id"], "unlockLV", "unlocks must not get easier down the stack")
    for r in t["MinerCfg"]:
        if r["speed"] <= 0 or r["workSpeed"] <= 0:
            fault("MinerCfg", r["id"], "speed", "speed and work time must be above 0")


def check_player(t):
    for r in t["LevelConfig"]:
        if r["exp"] <= 0:
            fault("LevelConfig", r["id"], "exp", "must be above 0")
    reborn = t["RebornConfig"]
    if len(reborn) != 5:
        fault("RebornConfig", "-", "-", "needs exactly the five bonuses, ids 1..5")
    for r in reborn:
        if len(r["diamond"]) != len(r["attribute"]) or not r["diamond"]:
            fault("RebornConfig", r["id"], "diamond", "one price and one value per level")
        if r["diamond"] and r["diamond"][0] != 0:
            fault("RebornConfig", r["id"], "diamond", "entry 0 (the first level) is never charged; keep 0")
        if "{0}" not in r["tips"]:
            fault("RebornConfig", r["id"], "tips", "format text needs {0}")
        if r["attribute"] != sorted(r["attribute"]):
            fault("RebornConfig", r["id"], "attribute", "values must ascend")


def check_shop_sign_talk_tasks(t, qualities):
    store = t["StoreConfig"]
    if [r["id"] for r in store] != [1, 2, 3, 4, 5, 6]:
        fault("StoreConfig", "-", "id", "needs exactly ids 1..6")
    for r in store:
        if r["id"] <= 3:
            if r["type"] != 2:
                fault("StoreConfig", r["id"], "type", "packs 1..3 are hero fragments (2)")
            if len(r["quality"]) != len(r["num"]) or not r["num"]:
                fault("StoreConfig", r["id"], "quality", "must be parallel to num")
            for q in r["quality"]:
                if q not in qualities:
                    fault("StoreConfig", r["id"], "quality", "no hero has quality %d" % q)
        else:
            if r["type"] != 1:
                fault("StoreConfig", r["id"], "type", "packs 4..6 are diamonds (1)")
            if not r["num"] or r["num"][0] <= 0:
                fault("StoreConfig", r["id"], "num", "num[0] is the diamonds bought")
            if not r["icon"]:
                fault("StoreConfig", r["id"], "icon", "diamond packs show their icon")
    items = by_id(t["ItemConfig"])
    days = t["DayRewardConfig"]
    if len(days) != 14:
        fault("DayRewardConfig", "-", "-", "needs 14 rows (two weeks of seven)")
    for r in days:
        if r["itemId"] not in items:
            fault("DayRewardConfig", r["id"], "itemId", "no such item")
        if r["num"] <= 0:
            fault("DayRewardConfig", r["id"], "num", "must be above 0")
    if len(t["TalkConfig"]) < 2:
        fault("TalkConfig", "-", "-", "needs at least 2 rows (ids 1..size-1 are drawn)")
    daily = 0
    for r in t["TaskConfig"]:
        tid = r["id"]
        if r["type"] not in (1, 2):
            fault("TaskConfig", tid, "type", "must be 1 (daily) or 2 (achievement)")
        if not 1 <= r["tasktype"] <= 14:
            fault("TaskConfig", tid, "tasktype", "must be a TaskType 1..14")
        if len(r["reward_num"]) < len(r["num"]) or not r["num"]:
            fault("TaskConfig", tid, "reward_num", "needs a reward per threshold")
        if "{0}" not in r["tips"]:
            fault("TaskConfig", tid, "tips", "format text needs {0}")
        if r["type"] == 1:
            daily += 1
            if len(r["num"]) != 1:
                fault("TaskConfig", tid, "num", "a daily task has exactly one threshold")
        elif any(b <= a for a, b in zip(r["num"], r["num"][1:])):
            fault("TaskConfig", tid, "num", "achievement thresholds must ascend")
    if daily < 4:
        fault("TaskConfig", "-", "type", "needs at least 4 daily rows (show_daily)")


def check_scene(t):
    with open(os.path.join(SCENE_DIR, "GameOtherConfig.json"), encoding="utf-8") as f:
        scene = json.load(f)
    with open(os.path.join(SCENE_DIR, "SceneLinks.json"), encoding="utf-8") as f:
        links = json.load(f)
    goc = scene["GameOtherConfig"]
    grids = goc["formation"]
    for n, g in enumerate(grids, 1):
        if g["id"] != n:
            fault("GameOtherConfig", n, "formation", "grid id must be its place (%d)" % n)
        if len(set(g["pos"])) != len(g["pos"]):
            fault("GameOtherConfig", n, "formation", "two places share a cell")
        if any(not 0 <= p < g["row"] * g["col"] for p in g["pos"]):
            fault("GameOtherConfig", n, "formation", "cell outside the grid")
    if goc["show_daily"] > sum(1 for r in t["TaskConfig"] if r["type"] == 1):
        fault("GameOtherConfig", "-", "show_daily", "more than the daily task rows")
    items = by_id(t["ItemConfig"])
    skills = by_id(t["SkillConfig"])
    buffs = by_id(t["BuffConfig"])
    if links["SkillHandle"]["skillID"] not in skills:
        fault("SceneLinks", "SkillHandle", "skillID", "no such skill")
    for slot in links["ActiveSkillHandle"]["items"]:
        if items.get(slot["id"], {}).get("type") != 2:
            fault("SceneLinks", "ActiveSkillHandle", "items", "item %d is not a Buff item" % slot["id"])
    for key in ("TurntablePanel", "TurnBuffShow"):
        for i in links[key]["items"]:
            if items.get(i, {}).get("type") != 2:
                fault("SceneLinks", key, "items", "item %d is not a Buff item" % i)
    for info in links["UIBuffs"]["buffList"]:
        if items.get(info["itemID"], {}).get("value") not in skills:
            fault("SceneLinks", "UIBuffs", "buffList", "item %d does not name a skill" % info["itemID"])
    if links["ResurrectionPanel"]["buffID"] not in buffs:
        fault("SceneLinks", "ResurrectionPanel", "buffID", "no such buff")
    tiers = links["ProduceLineBuff"]["infos"]
    if not tiers:
        fault("SceneLinks", "ProduceLineBuff", "infos", "needs at least one tier")
    for a, b in zip(tiers, tiers[1:]):
        if b["lv"] <= a["lv"]:
            fault("SceneLinks", "ProduceLineBuff", "infos", "levels must ascend")
    for info in tiers:
        b = buffs.get(info["buffID"])
        if not b or b["isOnlyOne"] != 1:
            fault("SceneLinks", "ProduceLineBuff", "infos",
                  "buff %d must exist and be isOnlyOne (it is removed by RemoveBuff)" % info["buffID"])
    ads = scene["AD"]
    for entry in ads["autoLoad"]:
        if entry["id"] not in ads["idsMap"]:
            fault("GameOtherConfig", "AD", "autoLoad", "key %s has no placement id" % entry["id"])
    for k, v in ads["idsMap"].items():
        if not re.fullmatch(r"\d{13}", v):
            fault("GameOtherConfig", "AD", "idsMap", "%s: placement ids are 13 digits" % k)
    return grids


def main():
    schema, t = load_all()
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    check_groups(schema, t)
    check_castle(t)
    qualities = check_heroes(t)
    check_items(t)
    grids = check_scene(t)
    check_stages(t, grids)
    check_monsters(t)
    check_mine(t, len(t["LevelConfig"]) + 1)
    check_player(t)
    check_shop_sign_talk_tasks(t, qualities)
    if faults:
        print("\n".join(faults))
        print("%d faults" % len(faults))
        sys.exit(1)
    print("tables and scene data: no faults")


if __name__ == "__main__":
    main()
