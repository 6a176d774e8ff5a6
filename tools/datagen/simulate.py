#!/usr/bin/env python3
"""Rough pacing check of the mine economy in content/tables.

    python3 tools/datagen/simulate.py [runs]

Plays the mine with a simple greedy player, one step per second: miners
deliver at the rate the shaft texts assume (maxNum / (6.4 / speed + workSpeed)
deliveries a second, each paying minerOutput and lineID x 10 experience and
the shaft's diamond step), kills add a little experience, the player levels
up as soon as the experience allows, unlocks the next shaft as soon as levels
and gold allow, buys the summoner level with the best gain for its price,
buys castle levels with diamonds and is reborn at each rebirth gate. Battle,
heroes, buffs, adverts and offline time are left out, and so are the falls of
the castle, which in the real game reset the castle level and a shaft. The
figures are a sketch of the mine alone; the pacing of the whole game is
measured by scripts/pacing (the real game played by the scripted player,
reported by tools/pacing/report.py).
"""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLES = os.path.join(ROOT, "content", "tables")

REBIRTH_GATES = [10, 30, 50, 80, 100, 120, 140, 160, 180, 200]
KILLS_PER_SECOND = 0.4
SECONDS_PER_STAGE = 60
OTHER_DIAMONDS_PER_HOUR = 300   # tasks, sign-in, drops, boss chests


def load(name):
    with open(os.path.join(TABLES, name + ".json"), encoding="utf-8") as f:
        return json.load(f)


LINES = load("ProduceLineCfg")
SUMMONERS = {}
for r in load("SummonerCfg"):
    SUMMONERS.setdefault(r["sub_id"], []).append(r)
MINERS = {r["id"]: r for r in load("MinerCfg")}
LEVELS = load("LevelConfig")
CASTLE = load("BattlefieldCfg")
REBORN = load("RebornConfig")


def fmt(x):
    for unit, v in (("T", 1e12), ("B", 1e9), ("M", 1e6), ("K", 1e3)):
        if x >= v:
            return "%.3g%s" % (x / v, unit)
    return "%.0f" % x


def hms(t):
    return "%d:%02d:%02d" % (t // 3600, t // 60 % 60, t % 60)


class Player:
    def __init__(self):
        self.castle = 1
        self.diamonds = 0.0
        self.earned = {"shafts": 0.0, "other": 0.0, "rebirth": 0.0}
        self.reborn = 0
        self.castle_wait = 0
        self.gold_turbo_lv = 0
        self.clock = 0
        self.new_run()

    def new_run(self):
        self.gold = 1000.0
        self.level = 1
        self.exp = 0.0
        self.shafts = []          # summoner level of each unlocked shaft
        self.run_clock = 0

    # ------------------------------------------------------------ figures
    def miner(self, line, lv):
        row = SUMMONERS[line][lv - 1]
        m = MINERS[row["minerID"]]
        speed, work = m["speed"], m["workSpeed"]
        if self.reborn > 0:
            speed, work = speed + 1, work * 0.7
        return row, row["maxNum"] / (6.4 / speed + work)

    def gold_bonus(self):
        if self.gold_turbo_lv == 0:
            return 0.0
        return REBORN[0]["attribute"][self.gold_turbo_lv - 1] / 1000.0

    def income(self, line, lv):
        row, rate = self.miner(line, lv)
        return math.ceil(row["minerOutput"] * (1 + self.gold_bonus())) * rate

    def total_income(self):
        return sum(self.income(i + 1, lv) for i, lv in enumerate(self.shafts))

    # ------------------------------------------------------------ choices
    def options(self):
        """(value per gold, price, action) of everything gold can buy now."""
        out = []
        k = len(self.shafts)
        if k < len(LINES):
            line = LINES[k]
            if self.level >= line["unlockLV"] and self.castle < line["unlockBattleLV"]:
                self.castle_wait += 1
            if self.level >= line["unlockLV"] and self.castle >= line["unlockBattleLV"]:
                price = line["unlockGold"]
                gain = self.income(k + 1, 1)
                out.append((gain / price * 4, price, ("unlock",)))
        for i, lv in enumerate(self.shafts):
            if lv < len(SUMMONERS[i + 1]):
                price = SUMMONERS[i + 1][lv - 1]["upgradeGold"]
                gain = self.income(i + 1, lv + 1) - self.income(i + 1, lv)
                out.append((gain / price, price, ("up", i)))
        return out

    def spend(self, log):
        while True:
            opts = self.options()
            if not opts:
                return
            value, price, act = max(opts)
            if price > self.gold:
                return
            self.gold -= price
            if act[0] == "unlock":
                self.shafts.append(1)
                self.castle_wait = 0
                log.append((self.clock, self.run_clock, "shaft %d (castle %d, waited %ds)"
                            % (len(self.shafts), self.castle, self.castle_wait),
                            self.level, self.total_income()))
            else:
                self.shafts[act[1]] += 1

    def spend_diamonds(self):
        while True:
            castle_price = CASTLE[self.castle - 1]["gold"] if self.castle < len(CASTLE) else None
            turbo_price = None
            if self.reborn > 0 and self.gold_turbo_lv < len(REBORN[0]["diamond"]):
                turbo_price = REBORN[0]["diamond"][self.gold_turbo_lv]
            choices = [p for p in (castle_price, turbo_price) if p is not None]
            if not choices:
                return
            price = min(choices)
            if price > self.diamonds:
                return
            self.diamonds -= price
            if price == castle_price:
                self.castle += 1
            else:
                self.gold_turbo_lv += 1

    # ------------------------------------------------------------ step
    def step(self, log):
        self.clock += 1
        self.run_clock += 1
        for i, lv in enumerate(self.shafts):
            line = i + 1
            row, rate = self.miner(line, lv)
            self.gold += math.ceil(row["minerOutput"] * (1 + self.gold_bonus())) * rate
            self.exp += rate * 10 * line
            self.diamonds += rate * LINES[i]["addDiamod"]
            self.earned["shafts"] += rate * LINES[i]["addDiamod"]
        stage = 1 + self.run_clock // SECONDS_PER_STAGE
        if self.shafts:
            self.exp += KILLS_PER_SECOND * stage * (self.reborn + 1) * 2
        self.diamonds += OTHER_DIAMONDS_PER_HOUR / 3600.0
        self.earned["other"] += OTHER_DIAMONDS_PER_HOUR / 3600.0
        while self.level <= len(LEVELS) and self.exp >= LEVELS[self.level - 1]["exp"]:
            award = LEVELS[self.level - 1]["awardGold"] * (2 if self.reborn else 1)
            self.gold += award
            self.exp = 0
            self.level += 1
            if self.level in (5, 10, 20, 30, 40, 50, 60, 80, 100, 120, 140, 160, 180, 200):
                log.append((self.clock, self.run_clock, "level %d" % self.level,
                            self.level, self.total_income()))
        self.spend(log)
        self.spend_diamonds()

    def rebirth(self, log):
        k = len(self.shafts)
        r = self.castle * 5 + self.level + k * 3 + 0.2 * sum(self.shafts) \
            - min(3, self.reborn) * 10
        reward = max(0, math.ceil(r))
        self.diamonds += reward
        self.earned["rebirth"] += reward
        log.append((self.clock, self.run_clock,
                    "rebirth %d (+%d diamonds, castle %d, %s)"
                    % (self.reborn + 1, reward, self.castle,
                       "/".join("%.0f" % v for v in self.earned.values())),
                    self.level,
                    self.total_income()))
        self.reborn += 1
        if self.gold_turbo_lv == 0:
            self.gold_turbo_lv = 1
        self.new_run()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    p = Player()
    log = []
    limit = 14 * 24 * 3600
    while p.reborn < runs and p.clock < limit:
        p.step(log)
        if p.level >= REBIRTH_GATES[min(p.reborn, len(REBIRTH_GATES) - 1)]:
            p.rebirth(log)
    for clock, run_clock, what, level, inc in log:
        print("%10s  run %9s  %-58s level %3d  income %s/s"
              % (hms(clock), hms(run_clock), what, level, fmt(inc)))


if __name__ == "__main__":
    main()
