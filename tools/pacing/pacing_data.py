"""Reads the runs of scripts/pacing: one folder per seed with summary.json and timeline.jsonl."""

import json
import math
import pathlib

# Goals on continuous play from a fresh save, in game seconds: (lowest, highest); None: no bound.
GOALS = {
    "shaft2": (None, 180),
    "firstBossWon": (None, 900),
    "firstRebirth": (7200, 14400),
}
GOAL_TEXT = {
    "shaft2": "shaft 2 open within 3 min",
    "firstBossWon": "first boss won within 15 min",
    "firstRebirth": "first rebirth between 2 and 4 h",
}

# Panels no play opens, with the reason; the others must open in every 10-hour run.
NOT_REACHED = {
    "LoginPanel": "no code opens it",
    "RewardPanel": "no code opens it",
    "RankPanel": "no code opens it",
    "CashPanel": "no code opens it",
    "AntiAddictionPanel": "the play-time notice: the saved role is Adult",
    "OfflinePanel": "continuous play has no time away (the sessions runs open it)",
    "Toast": "toasts are counted apart",
}

BAND_FACTOR = 10
WINDOW = 600  # seconds of a median of the band check


class Run:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.summary = json.loads((self.folder / "summary.json").read_text())
        self.minutes = []
        self.events = []
        with open(self.folder / "timeline.jsonl", encoding="utf-8") as f:
            for line in f:
                row = json.loads(line)
                (self.events if "event" in row else self.minutes).append(row)
        self.seed = self.summary["seed"]
        self.seconds = self.summary["gameSeconds"]

    def milestone(self, key):
        value = self.summary.get("milestones", {}).get(key)
        return math.inf if value is None else float(value)

    def panels_opened(self):
        return self.summary.get("panelsOpened", {})

    def ratio_windows(self, first_hour=1, last_hour=10):
        """The 10-minute medians of income per minute over stage difficulty, hours first_hour to last_hour."""
        windows = {}
        for m in self.minutes:
            t = m["t"]
            if t <= first_hour * 3600 or t > last_hour * 3600 or m["difficulty"] <= 0:
                continue
            windows.setdefault(int((t - 1e-6) // WINDOW), []).append(m["income"] / m["difficulty"])
        return [median(v) for _, v in sorted(windows.items())]


def median(values):
    return percentile(values, 50)


def percentile(values, p):
    """Nearest-rank percentile; inf stays inf (a seed that never got there)."""
    ordered = sorted(values)
    if not ordered:
        return math.nan
    rank = max(1, math.ceil(p / 100 * len(ordered)))
    return ordered[rank - 1]


def load_runs(root):
    """The runs with a summary and a timeline, and the folders of the others."""
    root = pathlib.Path(root)
    runs, broken = [], []
    for folder in sorted(root.glob("seed-*")):
        if (folder / "summary.json").exists() and (folder / "timeline.jsonl").exists():
            runs.append(Run(folder))
        else:
            broken.append(folder.name)
    runs.sort(key=lambda r: r.seed)
    return runs, broken


def panel_templates(ui_folder):
    return sorted(p.stem for p in pathlib.Path(ui_folder).glob("*.json"))


def clock(seconds):
    if seconds is None or math.isinf(seconds) or math.isnan(seconds):
        return "never"
    whole = int(seconds + 1e-6)
    return f"{whole // 3600}:{whole // 60 % 60:02}:{whole % 60:02}"
