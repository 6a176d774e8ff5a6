#!/usr/bin/env python3
"""Writes the game's configuration table sources and scene data.

    python3 tools/datagen/gen_tables.py          # rewrite content/, then check it
    python3 tools/datagen/gen_tables.py --check  # fail if content/ is stale or breaks a rule

The rules are checked by the table compiler (tools/tablec), which the build
runs too: build it first, or name it with TABLEC=path.

Outputs (all committed; the build never runs this script):
    content/tables/<Type>.json    one JSON array of row objects per table
    content/tables/schema.json    column layouts (from schema.py)
    content/scene/GameOtherConfig.json, content/scene/SceneLinks.json
    the resource list inside content/tables/README.md (between markers)

Curves are written here as formulas; every number is rounded to a readable
value before it is written, so the sources stay easy to read and edit.
"""

import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schema  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLE_DIR = os.path.join(ROOT, "content", "tables")
SCENE_DIR = os.path.join(ROOT, "content", "scene")

GROUP = 1  # every GameConfig group key, and the sub_id of every grouped row

# ---------------------------------------------------------------- helpers


def nice(x, sig=3):
    """Rounds to `sig` significant digits; whole numbers below 100."""
    if x < 100:
        return int(round(x))
    e = int(math.floor(math.log10(x))) - (sig - 1)
    return int(round(x / 10 ** e)) * 10 ** e


def r2(x):
    return round(float(x), 2)


ALL_TABLES = {}


def table(name, rows):
    cols = [c["name"] for c in schema.columns(name)]
    for r in rows:
        if list(r.keys()) != cols:
            raise SystemExit("%s row %s: columns %s, expected %s"
                             % (name, r.get("id"), list(r.keys()), cols))
    ALL_TABLES[name] = rows


def row(table_name, /, **values):
    """A row with its columns in schema order."""
    cols = [c["name"] for c in schema.columns(table_name)]
    missing = [c for c in cols if c not in values]
    extra = [k for k in values if k not in cols]
    if missing or extra:
        raise SystemExit("%s: missing %s extra %s"
                         % (table_name, missing, extra))
    return {c: values[c] for c in cols}


# ---------------------------------------------------------------- enums

PROP, BUFF, GOLD, DIAMOND, HERO_DEBRIS, CHEST = 1, 2, 3, 4, 5, 6
WARRIOR, ARCHER = 1, 2
DAILY, ACHIEVEMENT = 1, 2
(UP_CASTLE, KILL_ENEMY, UP_PLAYER, TURN_WHEEL, KILL_BOSS, WATCH_AD, USE_SKILL,
 PASS_LEVEL, UP_MINE, UP_SKILL, DAILY_DONE, UNLOCK_MINE, BUY_DIAMOND,
 WATCH_INT_AD) = range(1, 15)

# ---------------------------------------------------------------- sizes

SHAFTS = 20
SHAFT_LEVELS = 100
PLAYER_LEVELS = 200
CASTLE_LEVELS = 30
STAGES = 100
BOSS_LEVELS = 100
HERO_LEVELS = 100
STAR_LIMITS = [20, 40, 60, 80, 100]

# ================================================================ castle

CASTLE_TIERS = [  # (first level, model name, display name)
    (1, "T1", "木栅营地"),
    (6, "T2", "石墙堡垒"),
    (11, "T3", "铁壁要塞"),
    (16, "T4", "王者城堡"),
    (21, "T5", "龙焰城堡"),
    (26, "T6", "天空之城"),
]
CASTLE_HP = 5000  # hit points at level 1; 20 % more a level
# diamonds to go from level n to n + 1 (the last level has no next)
CASTLE_PRICE = [10, 15, 20, 25, 30, 40, 50, 60, 70, 80,
                100, 120, 140, 160, 180, 220, 260, 300, 340, 380,
                450, 520, 590, 660, 730, 850, 970, 1090, 1210, 0]


def castle_tier(lv):
    t = CASTLE_TIERS[0]
    for tier in CASTLE_TIERS:
        if lv >= tier[0]:
            t = tier
    return t


def build_castle():
    rows = []
    for lv in range(1, CASTLE_LEVELS + 1):
        first, model, title = castle_tier(lv)
        rows.append(row(
            "BattlefieldCfg", id=lv, sub_id=GROUP, lv=lv,
            gold=CASTLE_PRICE[lv - 1], ad=0,
            hp=nice(CASTLE_HP * 1.2 ** (lv - 1), 2),
            name=title, tip="城墙更坚固，可驻守更多英雄",
            res="Prefabs/Castle/Castle_" + model,
            die="Prefabs/Castle/CastleRuin_" + model,
            icon="UI/Icon/Castle/Castle_" + model,
            zsIcon="UI/Icon/Castle/CastlePreview_" + model,
            bgIcon="Sprites/Battle/BattleBg_" + model))
    table("BattlefieldCfg", rows)

    slots = [(1, WARRIOR), (3, ARCHER), (6, WARRIOR), (10, ARCHER),
             (15, WARRIOR), (20, ARCHER)]
    table("BattleFiledPosCfg", [
        row("BattleFiledPosCfg", id=i + 1, sub_id=GROUP, unlockLV=lv, type=t)
        for i, (lv, t) in enumerate(slots)])


# ================================================================ buffs

FOREVER = 1000000000.0  # seconds; the all-shafts bonus lasts while its tier holds

BUFFS = []  # filled by build_buffs; (id, key) for the other builders
BUFF_ID = {}

# all-shafts bonus tiers: every unlocked shaft at this summoner level -> gold bonus
SHAFT_BONUS_TIERS = [(10, 0.05), (25, 0.1), (40, 0.2), (55, 0.3), (70, 0.5),
                     (85, 0.75), (100, 1.0)]


def build_buffs():
    def buff(key, type_, group, icon, tips, mix=0, only=0, keep=0, persist=0,
             duration=0.0, atk=0.0, atk_speed=0.0, hp=0, effects=()):
        bid = len(BUFFS) + 1
        BUFF_ID[key] = bid
        BUFFS.append(row(
            "BuffConfig", id=bid, sub_id=GROUP, type=type_, groupId=group,
            icon="UI/Icon/Buff/" + icon, tips=tips, isMix=mix, isOnlyOne=only,
            keepOld=keep, persist=persist, duration=float(duration),
            atk=float(atk), atkSpeed=float(atk_speed), hp=hp, moveSpeed=0.0,
            interval=0.0, effects=list(effects)))

    buff("invincible", 1, 1, "Buff_Invincible", "城堡无敌，免疫一切伤害",
         mix=1, duration=10,
         effects=["Effect/SkillsEffect/P_Effect_Buff_Invincible_01"])
    buff("shield", 3, 2, "Buff_Shield", "为城堡套上护盾，吸收3000点伤害",
         only=1, duration=30, hp=3000,
         effects=["Effect/SkillsEffect/P_Effect_Buff_Shield_01"])
    buff("gold_rush", 6, 3, "Buff_GoldRush", "矿工送达的金币翻倍",
         mix=1, persist=1, duration=60, atk=1.0,
         effects=["Effect/SkillsEffect/P_Effect_Buff_GoldRush_01"])
    buff("turbo", 5, 4, "Buff_Turbo", "所有矿道的工作速度翻倍",
         mix=1, persist=1, duration=60, atk=1.0,
         effects=["Effect/SkillsEffect/P_Effect_Buff_Turbo_01"])
    # id 5 is the buff the revive panel gives after a watched video
    buff("revive", 1, 1, "Buff_Revive", "复活庇护：城堡短时间内无敌",
         mix=1, duration=20,
         effects=["Effect/SkillsEffect/P_Effect_Buff_Invincible_01"])
    buff("gold_rush_long", 6, 3, "Buff_GoldRush", "矿工送达的金币翻倍（长效）",
         mix=1, persist=1, duration=180, atk=1.0,
         effects=["Effect/SkillsEffect/P_Effect_Buff_GoldRush_01"])
    buff("turbo_long", 5, 4, "Buff_Turbo", "所有矿道的工作速度翻倍（长效）",
         mix=1, persist=1, duration=180, atk=1.0,
         effects=["Effect/SkillsEffect/P_Effect_Buff_Turbo_01"])
    buff("shield_big", 3, 2, "Buff_ShieldBig", "为城堡套上坚固护盾，吸收12000点伤害",
         only=1, duration=60, hp=12000,
         effects=["Effect/SkillsEffect/P_Effect_Buff_Shield_02"])
    for n, (lv, bonus) in enumerate(SHAFT_BONUS_TIERS, 1):
        buff("shaft_bonus_%d" % n, 6, 10, "Buff_ShaftBonus",
             "所有矿道达到%d级：金币收益+%d%%" % (lv, round(bonus * 100)),
             only=1, duration=FOREVER, atk=bonus)
    assert BUFF_ID["revive"] == 5
    table("BuffConfig", BUFFS)


# ================================================================ skills

SKILLS = []
SKILL_ID = {}


def skill(key, res, atk, cd, distance, speed=0.0, num=1, rng=1.0, min_dis=0.4):
    sid = len(SKILLS) + 1
    SKILL_ID[key] = sid
    SKILLS.append(row(
        "SkillConfig", id=sid, sub_id=GROUP, atk=atk, cd=float(cd),
        range=float(rng), minDistance=float(min_dis),
        distance=float(distance), speed=float(speed), num=num,
        res="Skill/" + res))
    return sid


# ================================================================ heroes

# id: (name, type, quality, baseHp, baseAttack, baseSpeed, baseStar, unlock
#      fragments, skill info)
HEROES = [
    ("铁卫骑士", WARRIOR, 1, 120, 14, 1.8, 1, 10, "挥剑斩击身前的敌人"),
    ("林地射手", ARCHER, 1, 80, 12, 1.0, 1, 10, "在城头射出利箭"),
    ("狂斧战士", WARRIOR, 1, 100, 18, 2.0, 1, 15, "抡起巨斧横扫敌人"),
    ("火焰法师", ARCHER, 2, 80, 20, 1.0, 1, 25, "投掷火球灼烧敌人"),
    ("雷霆剑士", WARRIOR, 2, 140, 22, 1.9, 1, 25, "引雷劈砍，伤害周围敌人"),
    ("冰霜游侠", ARCHER, 2, 90, 24, 1.0, 1, 30, "射出寒冰箭矢"),
    ("龙骑士", WARRIOR, 3, 180, 30, 2.2, 2, 50, "长枪突刺，贯穿敌阵"),
    ("暗影猎手", ARCHER, 3, 100, 34, 1.0, 2, 50, "连射暗影箭，例无虚发"),
    ("圣殿守卫", WARRIOR, 3, 220, 28, 1.7, 2, 60, "圣锤砸地，震击敌人"),
    ("天使长", ARCHER, 4, 120, 44, 1.0, 3, 100, "降下圣光审判"),
    ("战神", WARRIOR, 4, 260, 40, 2.4, 3, 100, "战神之怒，所向披靡"),
    ("风暴女王", ARCHER, 4, 130, 48, 1.0, 3, 120, "召唤风暴闪电链"),
]
QUALITY_NAMES = {1: "普通", 2: "精良", 3: "史诗", 4: "传说"}
STAR_FRAGMENTS = {1: [10, 20, 40, 80], 2: [15, 30, 60, 120],
                  3: [20, 40, 80, 160], 4: [30, 60, 120, 240]}
STAR_DIAMONDS = [20, 50, 100, 200]
QUALITY_PRICE = {1: 1.0, 2: 1.5, 3: 2.0, 4: 3.0}
TOP_STAR_FRAGMENTS = 9999  # star 5 has no next star; keeps the red dot quiet
AWAKEN_LEVEL = 50          # heroes switch to their second skill here


HERO_GROWTH = 1.03  # on top of the linear part: heroes keep up with the growing packs


def hero_factor(lv):
    """Multiplier of base attack and hit points; quarter steps, so every
    value is exact in single precision."""
    return math.floor((0.25 + 0.75 * lv) * HERO_GROWTH ** (lv - 1) * 4) / 4


def hero_skill_ids(h):
    return 2 * h - 1, 2 * h


def build_hero_skills():
    for h, (name, typ, q, *_rest) in enumerate(HEROES, 1):
        key = "Hero_%02d" % h
        if typ == WARRIOR:
            skill("hero_%d_a" % h, "Hero/%s_Attack" % key, 0, 1.2, 0.9, num=2)
            skill("hero_%d_b" % h, "Hero/%s_Awaken" % key, 0, 1.0, 1.0, num=4)
        else:
            skill("hero_%d_a" % h, "Hero/%s_Attack" % key, 0, 1.5, 6.0,
                  speed=10.0, num=1)
            skill("hero_%d_b" % h, "Hero/%s_Awaken" % key, 0, 1.2, 7.0,
                  speed=12.0, num=3)


def build_heroes():
    heroes, stars, growth = [], [], []
    for h, (name, typ, q, hp, atk, spd, base_star, unlock, info) in \
            enumerate(HEROES, 1):
        key = "Hero_%02d" % h
        heroes.append(row(
            "HeroConfig", id=h, sub_id=GROUP, type=typ, quality=q,
            res=["Prefabs/Hero/%s_S%d" % (key, s) for s in range(1, 6)],
            uiRes=["Prefabs/UiModel/%s_S%d" % (key, s) for s in range(1, 6)],
            name=name,
            icon=["UI/Icon/Hero/%s_S%d" % (key, s) for s in range(1, 6)],
            battle_icon=["UI/Icon/HeroBattle/%s" % key],
            info=info, baseHp=hp, baseAttack=atk, baseSpeed=float(spd),
            baseStar=base_star, itemID=HERO_ITEM[h], itemNum=unlock,
            starConfig=h, growthConfig=h))
        frags = STAR_FRAGMENTS[q] + [TOP_STAR_FRAGMENTS]
        for s in range(1, 6):
            price = 0 if s == 5 else nice(STAR_DIAMONDS[s - 1] * QUALITY_PRICE[q])
            stars.append(row(
                "StarConfig", id=h * 100 + s, sub_id=h, item=HERO_ITEM[h],
                itemNum=frags[s - 1], levelLimit=STAR_LIMITS[s - 1],
                diamod=price))
        a, b = hero_skill_ids(h)
        for lv in range(1, HERO_LEVELS + 1):
            price = max(50.0, HERO_SECONDS * QUALITY_PRICE[q] * expected_income(lv))
            growth.append(row(
                "GrowthConfig", id=h * 1000 + lv, sub_id=h,
                gold=float(nice(price)),
                skillID=a if lv < AWAKEN_LEVEL else b,
                factor=hero_factor(lv)))
    table("HeroConfig", heroes)
    table("StarConfig", stars)
    table("GrowthConfig", growth)


# ================================================================ monsters

# ordinary monsters, ids 2..17: (name, baseHP, speed, baseAtk, skill key)
MONSTERS = [
    ("哥布林", 12, 1.0, 3, "melee"),
    ("吸血蝙蝠", 8, 1.4, 2, "bite"),
    ("哥布林投手", 10, 0.8, 3, "spear"),
    ("骷髅兵", 16, 0.9, 4, "melee"),
    ("毒蘑菇", 20, 0.6, 3, "melee"),
    ("狼人", 18, 1.3, 5, "bite"),
    ("骷髅法师", 14, 0.8, 5, "orb"),
    ("石像鬼", 26, 1.0, 5, "heavy"),
    ("兽人战士", 30, 0.9, 6, "heavy"),
    ("暗影刺客", 22, 1.5, 7, "bite"),
    ("兽人投手", 24, 0.8, 6, "spear"),
    ("熔岩巨人", 40, 0.6, 8, "heavy"),
    ("冰霜巫师", 28, 0.8, 8, "orb"),
    ("地狱犬", 34, 1.4, 9, "bite"),
    ("黑骑士", 46, 1.0, 10, "heavy"),
    ("虚空行者", 38, 1.1, 10, "orb"),
]
# bosses, ids 18..25: (name, baseHP, speed, baseAtk). The challenge cycles
# through them one level at a time, so they share base figures: the boss of
# level n + 1 is always tougher than the boss of level n.
BOSSES = [
    ("哥布林大王", 60, 0.5, 8),
    ("骷髅领主", 60, 0.5, 8),
    ("巨魔酋长", 60, 0.4, 8),
    ("剧毒蛛后", 60, 0.6, 8),
    ("炎魔", 60, 0.5, 8),
    ("冰霜巨龙", 60, 0.4, 8),
    ("深渊领主", 60, 0.5, 8),
    ("混沌魔王", 60, 0.5, 8),
]
# The wave monsters' hit points and attack over the figures above (tuned on the scripted player's runs);
# each kind is also MONSTER_HP_STEP times as tough as the one before it, so the stages get harder
# about as fast as the income grows.
MONSTER_HP = 0.35
MONSTER_HP_STEP = 1.2
MONSTER_ATK = 0.3
STORY_MONSTER = 1
FIRST_MONSTER = 2
FIRST_BOSS = FIRST_MONSTER + len(MONSTERS)  # 18


def build_monster_skills():
    skill("melee", "Monster/Monster_Slash", 2, 1.5, 0.7)
    skill("heavy", "Monster/Monster_Smash", 3, 2.4, 0.8, num=2)
    skill("bite", "Monster/Monster_Bite", 1, 1.0, 0.6)
    skill("spear", "Monster/Monster_Spear", 2, 2.5, 4.0, speed=6.0)
    skill("orb", "Monster/Monster_Orb", 2, 3.0, 4.5, speed=5.0)
    # Every fourth boss drops a rock from above its target (a flight: it needs a speed).
    for b in range(len(BOSSES)):
        skill("boss_%d" % b, "Boss/Boss_%02d_Skill" % (FIRST_BOSS + b),
              10 + 2 * b, 2.5, 1.0, speed=8.0 if b % 4 == 3 else 0.0, num=5, rng=1.5)


def build_monsters():
    rows = [row("MonsterCfg", id=STORY_MONSTER, sub_id=GROUP, baseHP=30,
                baseSpeed=0.6, baseAtk=2, skillIDs=[SKILL_ID["melee"]],
                type=0, res="Prefabs/Monster/Monster_01")]
    for i, (name, hp, spd, atk, sk) in enumerate(MONSTERS):
        mid = FIRST_MONSTER + i
        rows.append(row("MonsterCfg", id=mid, sub_id=GROUP, baseHP=max(4, round(hp * MONSTER_HP * MONSTER_HP_STEP ** i)),
                        baseSpeed=spd, baseAtk=max(1, round(atk * MONSTER_ATK)), skillIDs=[SKILL_ID[sk]],
                        type=0, res="Prefabs/Monster/Monster_%02d" % mid))
    for b, (name, hp, spd, atk) in enumerate(BOSSES):
        mid = FIRST_BOSS + b
        rows.append(row("MonsterCfg", id=mid, sub_id=GROUP, baseHP=hp,
                        baseSpeed=spd, baseAtk=atk,
                        skillIDs=[SKILL_ID["boss_%d" % b], SKILL_ID["heavy"]],
                        type=1, res="Prefabs/Monster/Boss_%02d" % mid))
    table("MonsterCfg", rows)


# ================================================================ formations

GRID_COL = 4  # depth rows per column; cell c -> (x column c // 4, depth c % 4)


def shape(places, rows_=5):
    return {"row": rows_, "col": GRID_COL,
            "pos": [x * GRID_COL + z for x, z in places]}


FORMATIONS = [
    # 1: front line; place 0 is where a challenge boss stands
    shape([(0, 1), (0, 2), (0, 0), (0, 3)]),
    # 2: wedge of 6
    shape([(0, 1), (1, 0), (1, 2), (0, 2), (1, 3), (2, 1)]),
    # 3: block of 8
    shape([(x, z) for x in range(2) for z in (1, 2, 0, 3)]),
    # 4: block of 12
    shape([(x, z) for x in range(3) for z in (1, 2, 0, 3)]),
    # 5: full grid of 20
    shape([(x, z) for x in range(5) for z in (1, 2, 0, 3)]),
    # 6: staggered column of 10
    shape([(0, 0), (0, 2), (1, 1), (1, 3), (2, 0), (2, 2), (3, 1), (3, 3),
           (4, 0), (4, 2)]),
    # 7: wide grid of 24
    shape([(x, z) for x in range(6) for z in (1, 2, 0, 3)], rows_=6),
    # 8: escort ring behind a challenge boss (keeps formation 1's place 0 free)
    shape([(1, 0), (1, 3), (2, 1), (2, 2), (3, 0), (3, 3)]),
]


# ================================================================ waves

CREATE = []  # MonsterCreateCfg rows


def group(ids, nums, speed, formation):
    assert len(ids) == len(nums)
    assert sum(nums) <= len(FORMATIONS[formation - 1]["pos"])
    gid = len(CREATE) + 1
    CREATE.append(row("MonsterCreateCfg", id=gid, sub_id=GROUP,
                      monsterIds=list(ids), monsterNums=list(nums),
                      speed=float(speed), formationID=formation))
    return gid


SMALL, ESCORT, LARGE, MIXED = {}, {}, {}, []


def build_waves():
    # 1..16: a small pack of each ordinary monster
    for i in range(len(MONSTERS)):
        SMALL[FIRST_MONSTER + i] = group([FIRST_MONSTER + i], [3], 0, 2)
    # 17: the mixed pack of the first stages
    MIXED.append(group([2, 3, 4], [2, 2, 1], 0, 3))
    # 18..25: boss escorts; the row id equals the boss's monster id
    for b in range(len(BOSSES)):
        boss = FIRST_BOSS + b
        minion = FIRST_MONSTER + 2 * b        # 2, 4, 6, ...
        gid = group([minion, minion + 1], [2, 2], 0, 8)
        assert gid == boss
        ESCORT[boss] = gid
    # 26..41: a large pack of each ordinary monster
    for i in range(len(MONSTERS)):
        LARGE[FIRST_MONSTER + i] = group([FIRST_MONSTER + i], [6], 0.1, 2)
    # 42..: mixed packs, three neighbouring kinds, growing in size and pace
    for start in range(FIRST_MONSTER, FIRST_MONSTER + len(MONSTERS) - 2):
        size = 8 if start < 8 else (10 if start < 13 else 12)
        a = size // 2
        b = (size - a) // 2
        c = size - a - b
        form = 3 if size == 8 else (6 if size == 10 else 4)
        MIXED.append(group([start, start + 1, start + 2], [a, b, c],
                           0.1 if start < 10 else 0.2, form))
    table("MonsterCreateCfg", CREATE)


# ================================================================ items

ITEMS = []
ITEM_ID = {}
HERO_ITEM = {}


def item(key, type_, icon, tips, num=1, diamond=0, value=0, unlock=0,
         values=()):
    iid = len(ITEMS) + 1
    ITEM_ID[key] = iid
    ITEMS.append(row("ItemConfig", id=iid, sub_id=GROUP, type=type_, num=num,
                     icon="UI/Icon/Item/" + icon, tips=tips, gold=0,
                     diamond=diamond, value=value, unlockLV=unlock,
                     values=list(values)))
    return iid


def build_items_base():
    item("gold", GOLD, "Item_Gold", "金币：升级矿道和英雄", num=1000)
    item("diamond", DIAMOND, "Item_Diamond", "魔晶：升级城堡、英雄升星和重生强化",
         num=10)
    for h, hero in enumerate(HEROES, 1):
        HERO_ITEM[h] = item("hero_%d" % h, HERO_DEBRIS, "Item_Hero_%02d" % h,
                            "%s碎片：集齐可解锁或升星" % hero[0], num=5, value=h)
    # the buff bar's four slots
    item("bar_invincible", BUFF, "Item_Invincible",
         "城堡无敌10秒，免疫一切伤害", diamond=20,
         value=BUFF_ID["invincible"], unlock=1)
    item("bar_shield", BUFF, "Item_Shield",
         "护盾持续30秒，吸收3000点伤害", diamond=15,
         value=BUFF_ID["shield"], unlock=2)
    item("bar_gold_rush", BUFF, "Item_GoldRush",
         "60秒内矿工送达的金币翻倍", diamond=30,
         value=BUFF_ID["gold_rush"], unlock=3)
    item("bar_turbo", BUFF, "Item_Turbo",
         "60秒内所有矿道工作速度翻倍", diamond=30,
         value=BUFF_ID["turbo"], unlock=5)
    # prizes that only the wheel gives
    item("wheel_gold_rush", BUFF, "Item_GoldRushLong",
         "180秒内矿工送达的金币翻倍", diamond=60,
         value=BUFF_ID["gold_rush_long"])
    item("wheel_turbo", BUFF, "Item_TurboLong",
         "180秒内所有矿道工作速度翻倍", diamond=60,
         value=BUFF_ID["turbo_long"])
    item("wheel_shield", BUFF, "Item_ShieldBig",
         "坚固护盾持续60秒，吸收12000点伤害", diamond=40,
         value=BUFF_ID["shield_big"])
    # the castle skill the buff widget offers for a video; value = skill id
    item("skill_meteor", PROP, "Item_Meteor",
         "召唤陨石雨，轰击战场上的怪物", value=SKILL_ID["meteor"])


def chest(key, icon, tips, pairs):
    values = []
    for k, n in pairs:
        assert 0 < n < 2 ** 31
        values += [ITEM_ID[k], n]
    return item(key, CHEST, icon, tips, values=values)


CHEST_GOLD_CAP = 2000000000  # chest counts are int32
STAGE_CHESTS = []
BOSS_CHESTS = []


def build_chests():
    # sign-in chests hold exactly two pairs, so the sign-in row shows both
    chest("sign_chest", "Item_ChestSign", "签到宝箱：魔晶和英雄碎片",
          [("diamond", 50), ("hero_3", 15)])
    chest("sign_chest_big", "Item_ChestSignBig", "签到大宝箱：大量魔晶和史诗英雄碎片",
          [("diamond", 100), ("hero_7", 20)])
    chest("sign_chest_week", "Item_ChestSign", "周常宝箱：魔晶和精良英雄碎片",
          [("diamond", 60), ("hero_5", 10)])
    # stage drop chests, one per 20 stages
    for t in range(1, 6):
        heroes = {1: [1, 2], 2: [3, 4], 3: [5, 6], 4: [7, 8], 5: [9, 10]}[t]
        STAGE_CHESTS.append(chest(
            "stage_chest_%d" % t, "Item_ChestStage_%d" % t,
            "关卡宝箱：金币、魔晶和英雄碎片",
            [("gold", nice(2000 * 8 ** (t - 1), 2)), ("diamond", 5 * t),
             ("hero_%d" % heroes[0], 3), ("hero_%d" % heroes[1], 3)]))
    # boss chests, one per 5 challenge levels
    for t in range(1, BOSS_LEVELS // 5 + 1):
        hero = (t - 1) % len(HEROES) + 1
        BOSS_CHESTS.append(chest(
            "boss_chest_%d" % t, "Item_ChestBoss_%d" % ((t - 1) // 3 + 1),
            "首领宝箱：大量金币、魔晶和英雄碎片",
            [("gold", min(CHEST_GOLD_CAP, nice(5000 * 3 ** (t - 1), 2))),
             ("diamond", 20 + 10 * t), ("hero_%d" % hero, 5 + t)]))


# ================================================================ stages


def build_stages():
    rng = random.Random(7)
    rows = []
    for s in range(1, STAGES + 1):
        kinds = min(len(MONSTERS), 2 + (s - 1) // 5)       # kinds in play
        low = FIRST_MONSTER + max(0, kinds - 6)             # oldest kinds leave
        pool = list(range(low, FIRST_MONSTER + kinds))
        waves = min(8, 3 + s // 6)
        groups = []
        for w in range(waves):
            last = w == waves - 1
            if s <= 3:
                g = MIXED[0] if (last and s == 3) else SMALL[pool[w % len(pool)]]
            elif s < 15:
                g = SMALL[rng.choice(pool)]
                if last:
                    g = LARGE[rng.choice(pool)]
            elif s < 30:
                g = (LARGE if last else SMALL)[rng.choice(pool)]
            else:
                kind = rng.choice(pool)
                mixed = [m for m in MIXED[1:]
                         if CREATE[m - 1]["monsterIds"][0] in pool[:-2]]
                if last and mixed:
                    g = rng.choice(mixed)
                else:
                    g = LARGE[kind]
            groups.append(g)
        gap = float(max(12, 26 - (s - 1) // 10))   # seconds between waves
        intervals = [3.0] + [gap] * (waves - 1)

        tier = (s - 1) // 20 + 1
        heroes = {1: [1, 2, 3], 2: [1, 2, 3, 4, 5, 6], 3: [4, 5, 6, 7, 8, 9],
                  4: [7, 8, 9, 10, 11, 12], 5: [7, 8, 9, 10, 11, 12]}[tier]
        drop_ids = [ITEM_ID["diamond"]]
        drop_prob = [40]
        for h in heroes:
            drop_ids.append(HERO_ITEM[h])
            drop_prob.append(30 // len(heroes) * 2)
        drop_ids += [ITEM_ID["bar_gold_rush"], STAGE_CHESTS[tier - 1]]
        drop_prob += [8, 12]
        rows.append(row(
            "CheckpointConfig", id=s, sub_id=GROUP, monsterGroup=groups,
            groupInterval=intervals,
            monsterDropProbability=min(60, 30 + s // 5),
            monsterDropID=drop_ids, monsterDropNum=[1] * len(drop_ids),
            monsterDropProb=drop_prob))
    table("CheckpointConfig", rows)


def build_bosses():
    rows = []
    for lv in range(1, BOSS_LEVELS + 1):
        b = (lv - 1) % len(BOSSES)
        boss = FIRST_BOSS + b
        rows.append(row(
            "ChallengeBossCfg", id=lv, sub_id=GROUP, name=BOSSES[b][0],
            bossDropID=BOSS_CHESTS[(lv - 1) // 5], bossID=boss,
            bossRes="Prefabs/UiModel/Boss_%02d" % boss))
    table("ChallengeBossCfg", rows)


# ================================================================ mine

# miners by summoner tier: (name, speed, workSpeed)
MINERS = [
    ("新手矿工", 1.6, 2.0),
    ("熟练矿工", 1.8, 1.8),
    ("精英矿工", 2.0, 1.6),
    ("矿工大师", 2.2, 1.4),
    ("传奇矿工", 2.5, 1.2),
]
MINER_TIER_LEVELS = [1, 20, 40, 60, 80]   # summoner level where each tier starts
MINER_COUNT_LEVELS = [1, 10, 25, 40, 60, 80]  # one more miner at each level
WALK = 6.4  # the walk length of one cycle, as the income texts assume

SHAFT_UNLOCK_LV = [1, 2, 6, 10, 15, 20, 26, 32, 38, 45,
                   52, 60, 68, 76, 85, 94, 104, 115, 127, 140]
SHAFT_UNLOCK_CASTLE = [1, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                       10, 11, 12, 13, 14, 15, 17, 19, 21, 23]

# Income grows about as fast as the stages get harder (tuned on the scripted player's runs).
SHAFT_RATIO = 1.8        # level-1 output of a shaft over the one above it
BASE_OUTPUT = 4.0        # gold one miner of shaft 1 delivers at level 1
OUTPUT_GROWTH = 1.05     # per summoner level
COST_GROWTH = 1.07       # per summoner level
BASE_COST = 25.0         # shaft 1: price of level 1 -> 2


def miner_tier(lv):
    return sum(1 for t in MINER_TIER_LEVELS if lv >= t)


def miner_count(lv):
    return sum(1 for t in MINER_COUNT_LEVELS if lv >= t)


def shaft_output(i, lv):
    return BASE_OUTPUT * SHAFT_RATIO ** (i - 1) * OUTPUT_GROWTH ** (lv - 1)


def shaft_cost(i, lv):
    return BASE_COST * SHAFT_RATIO ** (i - 1) * 1.6 ** (i - 1) ** 0.5 * \
        COST_GROWTH ** (lv - 1)


def shaft_unlock_gold(i):
    if i == 1:
        return 100
    if i == 2:
        return 200  # within the first minutes: the second shaft teaches the stack
    return nice(1500 * (SHAFT_RATIO * 1.45) ** (i - 2), 2)


def shaft_income(i, lv):
    _name, spd, work = MINERS[miner_tier(lv) - 1]
    out = float(nice(shaft_output(i, lv)))
    return out * miner_count(lv) / (WALK / spd + work)


def build_mine():
    table("MinerCfg", [
        row("MinerCfg", id=t, sub_id=GROUP, res="Prefabs/machine/Miner_T%d" % t,
            speed=spd, life=100.0, workSpeed=work,
            icon="UI/Icon/Miner/Miner_T%d" % t)
        for t, (_n, spd, work) in enumerate(MINERS, 1)])

    lines, summoners = [], []
    for i in range(1, SHAFTS + 1):
        lines.append(row(
            "ProduceLineCfg", id=i, sub_id=GROUP, unlockLV=SHAFT_UNLOCK_LV[i - 1],
            unlockBattleLV=SHAFT_UNLOCK_CASTLE[i - 1],
            unlockGold=float(shaft_unlock_gold(i)),
            unlockAd=0 if i == 1 else min(5, 1 + i // 4),
            addDiamod=round(0.005 + 0.001 * (i - 1), 3), turbo=[60, 120], summoner=i,
            res="Prefabs/machine/ProduceLine_%02d" % i,
            capaciity=float(nice(shaft_income(i, 25) * 2, 2)),
            barrel="Prefabs/machine/Barrel_%02d" % i))
        for lv in range(1, SHAFT_LEVELS + 1):
            tier = miner_tier(lv)
            summoners.append(row(
                "SummonerCfg", id=i * 1000 + lv, sub_id=i, lv=lv,
                res="Prefabs/machine/Summoner_%02d" % i,
                upgradeGold=float(nice(shaft_cost(i, lv))), upgradeAd=0,
                cd=r2(max(1.0, 3.0 - 0.02 * (lv - 1))),
                maxNum=miner_count(lv), minerID=tier,
                minerOutput=float(nice(shaft_output(i, lv))),
                capaciity=miner_count(lv),
                icon="UI/Icon/Summoner/Summoner_T%d" % tier))
    table("ProduceLineCfg", lines)
    table("SummonerCfg", summoners)


# ================================================================ player

def level_exp(lv):
    return nice(60 * lv ** 2.1 + 40 * lv, 2)


# Gold per second a player typically earns at a player level (the scripted
# player's runs, rounded up); between the points the curve is log-linear,
# past the last point it grows 2 % a level.
EXPECTED_INCOME = [(1, 2), (5, 29), (10, 640), (20, 1.8e4), (30, 1.6e5),
                   (40, 6.5e5), (50, 3.3e6), (60, 4.9e6), (80, 4.9e7),
                   (100, 2.4e8), (120, 9.7e8), (140, 3.8e9)]
AWARD_SECONDS = 40      # a level-up pays about this many seconds of income
HERO_SECONDS = 2        # a hero level costs about this many (times quality)


def expected_income(lv):
    pts = EXPECTED_INCOME
    for (l0, v0), (l1, v1) in zip(pts, pts[1:]):
        if l0 <= lv <= l1:
            f = (lv - l0) / (l1 - l0)
            return v0 * (v1 / v0) ** f
    l1, v1 = pts[-1]
    return v1 * 1.02 ** (lv - l1)   # no new shafts past the last one


# The first levels of a run pay at least this much gold a level, so a new run (after a rebirth
# too) gets going within minutes while its stages are still easy.
AWARD_FLOOR = 5000


def level_award(lv):
    return nice(max(AWARD_FLOOR * lv, AWARD_SECONDS * expected_income(lv)), 2)


def build_levels():
    rows = []
    for lv in range(1, PLAYER_LEVELS + 1):
        exp = level_exp(lv)
        assert 0 < exp < 2 ** 31
        rows.append(row("LevelConfig", id=lv, sub_id=GROUP, exp=exp,
                        awardGold=float(level_award(lv))))
    table("LevelConfig", rows)


def build_reborn():
    def attr(title, icon, tips, values, prices):
        assert len(values) == len(prices)
        return dict(diamond=prices, attribute=values, tips=tips,
                    icon="UI/Icon/Reborn/" + icon, title=title)
    # diamond[n] is the price of level n -> n + 1; level 0 -> 1 is free
    prices = [0, 60, 100, 150, 220, 300, 400, 520, 660, 820]
    rows = [
        attr("黄金祝福", "Reborn_GoldTurbo", "矿工送达的金币增加{0}%",
             [100 * n for n in range(1, 11)], prices),
        attr("矿工精通", "Reborn_MinerTurbo", "矿道产出效率提升{0}%",
             [50 * n for n in range(1, 11)], prices),
        attr("技能强化", "Reborn_SkillHurt", "城堡技能伤害提高{0}%",
             [200 * n for n in range(1, 11)], prices),
        attr("城堡自愈", "Reborn_Heal", "城堡每秒恢复{0}%的生命值",
             [n for n in range(1, 11)], prices),
        attr("魔晶丰收", "Reborn_DiamondTurbo", "魔晶收益提高{0}%",
             [50 * n for n in range(1, 11)], prices),
    ]
    table("RebornConfig", [row("RebornConfig", id=i, sub_id=GROUP, **r)
                           for i, r in enumerate(rows, 1)])


def build_shop():
    rows = [
        dict(type=2, quality=[1, 2], num=[20, 5], money=6.0, extra=0,
             icon="UI/Icon/Shop/Shop_ChestNormal"),
        dict(type=2, quality=[2, 3], num=[20, 5], money=30.0, extra=0,
             icon="UI/Icon/Shop/Shop_ChestSilver"),
        dict(type=2, quality=[3, 4], num=[20, 8], money=68.0, extra=0,
             icon="UI/Icon/Shop/Shop_ChestGold"),
        dict(type=1, quality=[], num=[60], money=6.0, extra=6,
             icon="UI/Icon/Shop/Shop_Diamond1"),
        dict(type=1, quality=[], num=[300], money=30.0, extra=60,
             icon="UI/Icon/Shop/Shop_Diamond2"),
        dict(type=1, quality=[], num=[680], money=68.0, extra=200,
             icon="UI/Icon/Shop/Shop_Diamond3"),
    ]
    table("StoreConfig", [row("StoreConfig", id=i, sub_id=GROUP, **r)
                          for i, r in enumerate(rows, 1)])


def build_sign_in():
    week1 = [("hero_1", 10), ("diamond", 30), ("hero_2", 10),
             ("bar_gold_rush", 2), ("diamond", 50), ("sign_chest", 1),
             ("sign_chest_big", 1)]
    later = [("diamond", 30), ("bar_turbo", 2), ("hero_4", 10),
             ("bar_gold_rush", 2), ("diamond", 50), ("hero_6", 10),
             ("sign_chest_week", 1)]
    rows = [row("DayRewardConfig", id=d, sub_id=GROUP, itemId=ITEM_ID[k], num=n)
            for d, (k, n) in enumerate(week1 + later, 1)]
    table("DayRewardConfig", rows)


TALKS = [
    "今天也要努力挖矿！",
    "这块矿石真沉！",
    "听说矿道深处有宝石……",
    "老板，加工资吗？",
    "挖呀挖呀挖～",
    "金子，金子，还是金子！",
    "休息一下？不行不行！",
    "城堡那边好像打起来了！",
    "矿车快装满了！",
    "我闻到了金子的味道。",
    "再升一级，我就能多背一块矿。",
    "这条矿道通向哪里呢？",
    "嘿咻，嘿咻！",
    "加油，马上就到了！",
    "谁偷吃了我的面包？",
    "下班前再挖一车！",
]


def build_talk():
    table("TalkConfig", [row("TalkConfig", id=i, tips=t)
                         for i, t in enumerate(TALKS, 1)])


def build_tasks():
    rows = []

    def task(type_, tasktype, icon, tips, num, reward):
        assert len(reward) >= len(num)
        if type_ == DAILY:
            assert len(num) == 1
        else:
            assert all(a < b for a, b in zip(num, num[1:]))
        rows.append(row("TaskConfig", id=len(rows) + 1, sub_id=GROUP,
                        icon="UI/Icon/Task/" + icon, type=type_, tips=tips,
                        tasktype=tasktype, num=num, reward_type=DIAMOND,
                        reward_num=reward))

    # the first four daily rows are the ones drawn every day
    task(DAILY, KILL_ENEMY, "Task_KillMonster", "击败{0}只怪物", [100], [20])
    task(DAILY, UP_MINE, "Task_UpMine", "升级矿道{0}次", [30], [20])
    task(DAILY, PASS_LEVEL, "Task_PassLevel", "通过{0}个关卡", [10], [30])
    task(DAILY, TURN_WHEEL, "Task_Turntable", "转动{0}次幸运转盘", [1], [15])

    task(ACHIEVEMENT, UNLOCK_MINE, "Task_UnlockMine", "累计解锁{0}条矿道",
         [1, 3, 5, 10, 15, 20, 30, 50, 80], [10, 20, 30, 50, 80, 100, 150, 200, 300])
    task(ACHIEVEMENT, UP_MINE, "Task_UpMine", "累计升级矿道{0}次",
         [20, 100, 300, 1000, 3000, 10000, 30000],
         [10, 20, 40, 80, 120, 200, 300])
    task(ACHIEVEMENT, KILL_ENEMY, "Task_KillMonster", "累计击败{0}只怪物",
         [100, 500, 2000, 5000, 10000, 30000, 100000],
         [10, 30, 50, 80, 120, 200, 300])
    task(ACHIEVEMENT, PASS_LEVEL, "Task_PassLevel", "累计通过{0}个关卡",
         [10, 50, 100, 200, 500, 1000, 2000], [20, 40, 60, 100, 150, 250, 400])
    task(ACHIEVEMENT, KILL_BOSS, "Task_KillBoss", "累计击败{0}个首领",
         [1, 5, 10, 20, 40, 80], [20, 40, 60, 100, 150, 250])
    task(ACHIEVEMENT, UP_CASTLE, "Task_UpCastle", "累计升级城堡{0}次",
         [2, 5, 10, 15, 20, 25, 29], [20, 40, 60, 80, 100, 150, 200])
    task(ACHIEVEMENT, UP_PLAYER, "Task_UpPlayer", "累计升级角色{0}次",
         [5, 20, 50, 100, 200, 400, 800], [10, 20, 40, 60, 100, 150, 250])
    task(ACHIEVEMENT, TURN_WHEEL, "Task_Turntable", "累计转动幸运转盘{0}次",
         [5, 20, 50, 100], [20, 40, 60, 100])
    task(ACHIEVEMENT, WATCH_AD, "Task_WatchAD", "累计观看{0}次视频",
         [5, 20, 50, 100, 200], [20, 40, 60, 100, 150])
    task(ACHIEVEMENT, USE_SKILL, "Task_UseSkill", "累计释放{0}次城堡技能",
         [1, 5, 20, 50], [20, 40, 60, 100])
    table("TaskConfig", rows)


def build_game_config():
    keys = {c["name"]: GROUP for c in schema.columns("GameConfig")
            if c.get("group")}
    keys["talkConfig"] = 0  # TalkConfig rows carry no sub_id, so they match 0
    table("GameConfig", [row("GameConfig", id=1, **keys)])


def build_skills():
    build_hero_skills()
    skill("swipe", "Castle/Castle_Swipe", 10, 0.0, 0.0, num=99, rng=0.3,
          min_dis=0.0)
    skill("meteor", "Castle/Castle_Meteor", 3, 0.0, 20.0, speed=12.0, num=30,
          rng=3.0, min_dis=0.0)
    build_monster_skills()
    table("SkillConfig", SKILLS)


# ================================================================ scene data

def scene_game_other_config():
    return {
        "show_daily": 4,
        "minerBaseMoveSpeed": 1.0,
        "monsterBaseMoveSpeed": 1.0,
        "barrelTimes": 5,
        "gravity": -5.0,
        "monsterSpeed": 3.0,
        "castleDeadChangeInterval": 1.0,
        "canLineUpgrade": "UI/Sprite/Btn_LineUpgrade_On",
        "noCanLineUpgrade": "UI/Sprite/Btn_LineUpgrade_Off",
        "lineBuffIcon": ["UI/Icon/Buff/LineTurbo_01", "UI/Icon/Buff/LineTurbo_02",
                         "UI/Icon/Buff/LineTurbo_03"],
        "lineBuffTime": 10.0,
        "buffMinerID": 1,
        "buffMinerOutputFactor": 2.0,
        "formation": [dict(id=n, row=f["row"], col=f["col"], pos=f["pos"],
                           data=[])
                      for n, f in enumerate(FORMATIONS, 1)],
    }


AD_KEYS = ["int_UpGold", "video_UpGold", "video_Offline", "video_LineUnlock",
           "video_Home_Buff", "video_Resurrection", "video_RebornTips",
           "video_Turntable", "video_LineUpgrade", "video_HotBallAward"]


def scene_ads():
    ids = {k: "%013d" % (1000000000001 + n) for n, k in enumerate(AD_KEYS)}
    auto = [{"type": "Interstitial" if k.startswith("int_") else "Reward",
             "id": k} for k in AD_KEYS]
    return {"idsMap": ids, "autoLoad": auto}


def scene_links():
    wheel = ["bar_gold_rush", "bar_turbo", "bar_invincible", "bar_shield",
             "wheel_gold_rush", "wheel_turbo", "wheel_shield", "bar_gold_rush"]
    return {
        "SkillHandle": {"skillID": SKILL_ID["swipe"], "threshold": 10,
                        "soundInterval": 0.2},
        "ActiveSkillHandle": {"items": [
            {"id": ITEM_ID[k], "describe": d} for k, d in [
                ("bar_invincible", "无敌结界"), ("bar_shield", "守护之盾"),
                ("bar_gold_rush", "黄金狂潮"), ("bar_turbo", "矿道加速")]]},
        "TurntablePanel": {"items": [ITEM_ID[k] for k in wheel],
                           "cyclesNum": 3, "duration": 4.0, "delay": 2.0},
        "TurnBuffShow": {"items": sorted({ITEM_ID[k] for k in wheel})},
        "UIBuffs": {"buffList": [{"itemID": ITEM_ID["skill_meteor"]}],
                    "life": 300.0, "intervalTime": 100.0},
        "ResurrectionPanel": {"buffID": BUFF_ID["revive"]},
        "ProduceLineBuff": {
            "bg": "UI/Icon/Buff/ShaftStar_Bg_0",
            "infos": [{"lv": lv, "buffID": BUFF_ID["shaft_bonus_%d" % n],
                       "bg": "UI/Icon/Buff/ShaftStar_Bg_%d" % n}
                      for n, (lv, _b) in enumerate(SHAFT_BONUS_TIERS, 1)]},
        "CreatureManager": {"spacing": [0.5, 0.2]},
        "Analytics": {"appKey": "0123456789abcdef01234567", "channel": "brisko"},
    }


# ================================================================ resources

def resource_paths():
    """Every resource path named by the tables and the scene data, by kind."""
    kinds = {}

    def add(kind, path):
        if path:
            kinds.setdefault(kind, set()).add(path)

    t = ALL_TABLES
    for r in t["BattlefieldCfg"]:
        add("Castle models (each with \"hit\", \"shakeEffect\", \"arms\" with "
            "one child per hero slot, a box collider)", r["res"])
        add("Ruined castle models", r["die"])
        add("Sprites", r["icon"])
        add("Sprites", r["zsIcon"])
        add("Sprites", r["bgIcon"])
    for r in t["BuffConfig"]:
        add("Sprites", r["icon"])
        for e in r["effects"]:
            add("Effects", e)
    for r in t["ChallengeBossCfg"]:
        add("Interface models (boss previews, hero models)", r["bossRes"])
    for r in t["HeroConfig"]:
        for p in r["res"]:
            add("Hero models (\"idle\", \"move\", \"die\", skill animations; "
                "\"root/shoot\", \"hit\", \"root/hud\", a HitEffect, a box "
                "collider)", p)
        for p in r["uiRes"]:
            add("Interface models (boss previews, hero models)", p)
        for p in r["icon"] + r["battle_icon"]:
            add("Sprites", p)
    for r in t["ItemConfig"]:
        add("Sprites", r["icon"])
    for r in t["MinerCfg"]:
        add("Miner templates", r["res"])
        add("Sprites", r["icon"])
    for r in t["MonsterCfg"]:
        add("Monster models (\"idle\", \"move\", \"die\", skill animations; "
            "\"root/shoot\", \"hit\", \"root/hud\", a HitEffect, a box "
            "collider; bosses also a sound source)", r["res"])
    for r in t["ProduceLineCfg"]:
        add("Shaft templates (ProduceLine, world-space canvas, summoner with "
            "its miner action script)", r["res"])
        add("Barrel objects (not loaded)", r["barrel"])
    for r in t["SummonerCfg"]:
        add("Summoner objects (not loaded)", r["res"])
        add("Sprites", r["icon"])
    for r in t["RebornConfig"]:
        add("Sprites", r["icon"])
    for r in t["SkillConfig"]:
        add("Skill data assets", r["res"])
    for r in t["StoreConfig"]:
        add("Sprites", r["icon"])
    for r in t["TaskConfig"]:
        add("Sprites", r["icon"])
    g = scene_game_other_config()
    add("Sprites", g["canLineUpgrade"])
    add("Sprites", g["noCanLineUpgrade"])
    for p in g["lineBuffIcon"]:
        add("Sprites", p)
    links = scene_links()
    add("Sprites", links["ProduceLineBuff"]["bg"])
    for info in links["ProduceLineBuff"]["infos"]:
        add("Sprites", info["bg"])
    return kinds


README_BEGIN = "<!-- resources:begin (written by tools/datagen/gen_tables.py) -->"
README_END = "<!-- resources:end -->"


def resource_section():
    lines = [README_BEGIN, ""]
    for kind, paths in sorted(resource_paths().items()):
        lines.append("### %s (%d)" % (kind, len(paths)))
        lines.append("")
        lines.append("```")
        lines.extend(sorted(paths))
        lines.append("```")
        lines.append("")
    lines.append(README_END)
    return "\n".join(lines)


# ================================================================ output

def dump_rows(rows):
    body = ",\n".join("  " + json.dumps(r, ensure_ascii=False,
                                        separators=(", ", ": "))
                      for r in rows)
    return "[\n" + body + "\n]\n"


def dump(obj, indent=0):
    """Indented JSON with short lists and objects kept on one line."""
    one = json.dumps(obj, ensure_ascii=False, separators=(", ", ": "))
    if len(one) + indent <= 100 or not isinstance(obj, (dict, list)):
        return one if indent else one + "\n"
    pad = " " * (indent + 2)
    if isinstance(obj, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False),
                               dump(v, indent + 2)) for k, v in obj.items()]
        text = "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    else:
        items = [pad + dump(v, indent + 2) for v in obj]
        text = "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return text if indent else text + "\n"


def build_all():
    build_buffs()
    build_skills()
    build_items_base()
    build_chests()
    table("ItemConfig", ITEMS)
    build_castle()
    build_monsters()
    build_waves()
    build_stages()
    build_bosses()
    build_heroes()
    build_mine()
    build_levels()
    build_reborn()
    build_shop()
    build_sign_in()
    build_talk()
    build_tasks()
    build_game_config()
    assert sorted(ALL_TABLES) == sorted(t[0] for t in schema.TABLES)

    out = {}
    for name, rows in ALL_TABLES.items():
        out[os.path.join(TABLE_DIR, name + ".json")] = dump_rows(rows)
    out[os.path.join(TABLE_DIR, "schema.json")] = dump(schema.schema_document())
    out[os.path.join(SCENE_DIR, "GameOtherConfig.json")] = dump({
        "GameOtherConfig": scene_game_other_config(),
        "AD": scene_ads(),
    })
    out[os.path.join(SCENE_DIR, "SceneLinks.json")] = dump(scene_links())

    readme = os.path.join(TABLE_DIR, "README.md")
    text = open(readme, encoding="utf-8").read() if os.path.exists(readme) else ""
    if README_BEGIN in text and README_END in text:
        head, rest = text.split(README_BEGIN, 1)
        _old, tail = rest.split(README_END, 1)
        text = head + resource_section() + tail
        out[readme] = text
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, text in sorted(build_all().items()):
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        if check:
            stale.append(os.path.relpath(path, ROOT))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote", os.path.relpath(path, ROOT))
    if stale:
        print("stale:", *stale, sep="\n  ")
        sys.exit(1)
    sys.exit(check_rules())


def find_tablec():
    """The table compiler named by $TABLEC, else the newest one built in build/."""
    if os.environ.get("TABLEC"):
        return os.environ["TABLEC"]
    build = os.path.join(ROOT, "build")
    found = []
    if os.path.isdir(build):
        for preset in os.listdir(build):
            path = os.path.join(build, preset, "tools", "tablec", "tablec")
            if os.access(path, os.X_OK):
                found.append(path)
    return max(found, key=os.path.getmtime) if found else None


def check_rules():
    """Runs the table compiler over the sources without writing tables; its exit code."""
    tablec = find_tablec()
    if not tablec:
        print("no table compiler: build it (cmake --build --preset default --target tablec) "
              "or set TABLEC", file=sys.stderr)
        return 1
    return subprocess.call([
        tablec,
        "--schema", os.path.join(TABLE_DIR, "schema.json"),
        "--sources", TABLE_DIR,
        "--scene", os.path.join(SCENE_DIR, "GameOtherConfig.json"),
        "--links", os.path.join(SCENE_DIR, "SceneLinks.json"),
    ])


if __name__ == "__main__":
    main()
