"""Column layouts of the 22 configuration tables.

Each table lists its columns in file order with their binary kind. `id` comes
first in every table and `sub_id` second in every table that has one. A column
with a `group` entry is a group key: an int in the file that the loader resolves
into the rows of the named table whose `sub_id` equals it.

`ids` tells how row ids are laid out:
  "dense"  - ids 1..N in file order; rows are also addressed by position.
  "single" - exactly one row, id 1.
  "unique" - ids unique across the table; rows are grouped by sub_id and a
             row's place in its group is its order in the file.
"""

INT, FLOAT, DOUBLE, STRING = "int", "float", "double", "string"
INTS, FLOATS, STRINGS = "int[]", "float[]", "string[]"

KINDS = [INT, FLOAT, DOUBLE, STRING, INTS, FLOATS, STRINGS]


def col(name, kind, group=None):
    c = {"name": name, "kind": kind}
    if group:
        c["group"] = group
    return c


# (type, has_sub_id, ids, [columns after id / sub_id])
TABLES = [
    ("BattlefieldCfg", True, "dense", [
        col("lv", INT), col("gold", INT), col("ad", INT), col("hp", INT),
        col("name", STRING), col("tip", STRING), col("res", STRING),
        col("die", STRING), col("icon", STRING), col("zsIcon", STRING),
        col("bgIcon", STRING)]),
    ("BattleFiledPosCfg", True, "dense", [
        col("unlockLV", INT), col("type", INT)]),
    ("BuffConfig", True, "dense", [
        col("type", INT), col("groupId", INT), col("icon", STRING),
        col("tips", STRING), col("isMix", INT), col("isOnlyOne", INT),
        col("keepOld", INT), col("persist", INT), col("duration", FLOAT),
        col("atk", FLOAT), col("atkSpeed", FLOAT), col("hp", INT),
        col("moveSpeed", FLOAT), col("interval", FLOAT),
        col("effects", STRINGS)]),
    ("ChallengeBossCfg", True, "dense", [
        col("name", STRING), col("bossDropID", INT), col("bossID", INT),
        col("bossRes", STRING)]),
    ("CheckpointConfig", True, "dense", [
        col("monsterGroup", INTS), col("groupInterval", FLOATS),
        col("monsterDropProbability", INT), col("monsterDropID", INTS),
        col("monsterDropNum", INTS), col("monsterDropProb", INTS)]),
    ("DayRewardConfig", True, "dense", [
        col("itemId", INT), col("num", INT)]),
    ("GameConfig", False, "single", [
        col("battlefield", INT, "BattlefieldCfg"),
        col("battleFiledPos", INT, "BattleFiledPosCfg"),
        col("monsterCreate", INT, "MonsterCreateCfg"),
        col("produceLine", INT, "ProduceLineCfg"),
        col("miner", INT, "MinerCfg"),
        col("monster", INT, "MonsterCfg"),
        col("skillConfig", INT, "SkillConfig"),
        col("buffConfig", INT, "BuffConfig"),
        col("itemConfig", INT, "ItemConfig"),
        col("rebornConfig", INT, "RebornConfig"),
        col("levelConfig", INT, "LevelConfig"),
        col("storeConfig", INT, "StoreConfig"),
        col("taskConfig", INT, "TaskConfig"),
        col("talkConfig", INT, "TalkConfig"),
        col("heroConfig", INT, "HeroConfig"),
        col("checkpointConfig", INT, "CheckpointConfig"),
        col("challengeBossCfg", INT, "ChallengeBossCfg")]),
    ("GrowthConfig", True, "unique", [
        col("gold", DOUBLE), col("skillID", INT), col("factor", FLOAT)]),
    ("HeroConfig", True, "dense", [
        col("type", INT), col("quality", INT), col("res", STRINGS),
        col("uiRes", STRINGS), col("name", STRING), col("icon", STRINGS),
        col("battle_icon", STRINGS), col("info", STRING), col("baseHp", INT),
        col("baseAttack", INT), col("baseSpeed", FLOAT), col("baseStar", INT),
        col("itemID", INT), col("itemNum", INT),
        col("starConfig", INT, "StarConfig"),
        col("growthConfig", INT, "GrowthConfig")]),
    ("ItemConfig", True, "dense", [
        col("type", INT), col("num", INT), col("icon", STRING),
        col("tips", STRING), col("gold", INT), col("diamond", INT),
        col("value", INT), col("unlockLV", INT), col("values", INTS)]),
    ("LevelConfig", True, "dense", [
        col("exp", INT), col("awardGold", DOUBLE)]),
    ("MinerCfg", True, "dense", [
        col("res", STRING), col("speed", FLOAT), col("life", FLOAT),
        col("workSpeed", FLOAT), col("icon", STRING)]),
    ("MonsterCfg", True, "dense", [
        col("baseHP", INT), col("baseSpeed", FLOAT), col("baseAtk", INT),
        col("skillIDs", INTS), col("type", INT), col("res", STRING)]),
    ("MonsterCreateCfg", True, "dense", [
        col("monsterIds", INTS), col("monsterNums", INTS),
        col("speed", FLOAT), col("formationID", INT)]),
    ("ProduceLineCfg", True, "dense", [
        col("unlockLV", INT), col("unlockBattleLV", INT),
        col("unlockGold", DOUBLE), col("unlockAd", INT),
        col("addDiamod", FLOAT), col("turbo", INTS),
        col("summoner", INT, "SummonerCfg"), col("res", STRING),
        col("capaciity", DOUBLE), col("barrel", STRING)]),
    ("RebornConfig", True, "dense", [
        col("diamond", INTS), col("attribute", INTS), col("tips", STRING),
        col("icon", STRING), col("title", STRING)]),
    ("SkillConfig", True, "dense", [
        col("atk", INT), col("cd", FLOAT), col("range", FLOAT),
        col("minDistance", FLOAT), col("distance", FLOAT),
        col("speed", FLOAT), col("num", INT), col("res", STRING)]),
    ("StarConfig", True, "unique", [
        col("item", INT), col("itemNum", INT), col("levelLimit", INT),
        col("diamod", INT)]),
    ("StoreConfig", True, "dense", [
        col("type", INT), col("quality", INTS), col("num", INTS),
        col("money", FLOAT), col("extra", INT), col("icon", STRING)]),
    ("SummonerCfg", True, "unique", [
        col("lv", INT), col("res", STRING), col("upgradeGold", DOUBLE),
        col("upgradeAd", INT), col("cd", FLOAT), col("maxNum", INT),
        col("minerID", INT), col("minerOutput", DOUBLE),
        col("capaciity", INT), col("icon", STRING)]),
    ("TalkConfig", False, "dense", [
        col("tips", STRING)]),
    ("TaskConfig", True, "unique", [
        col("icon", STRING), col("type", INT), col("tips", STRING),
        col("tasktype", INT), col("num", INTS), col("reward_type", INT),
        col("reward_num", INTS)]),
]


def columns(table):
    """All columns of a table in file order, id and sub_id included."""
    for name, has_sub, _ids, cols in TABLES:
        if name == table:
            head = [col("id", INT)] + ([col("sub_id", INT)] if has_sub else [])
            return head + cols
    raise KeyError(table)


def schema_document():
    tables = []
    for name, has_sub, ids, _cols in TABLES:
        tables.append({
            "type": name,
            "path": "Configs/" + name,
            "has_sub_id": has_sub,
            "ids": ids,
            "columns": columns(name),
        })
    return {
        "format": 1,
        "kinds": KINDS,
        "tables": tables,
    }
