#!/usr/bin/env python3
"""The pacing report of scripts/pacing's runs: each milestone against its goal, the band check, the panels
never opened. Exit 1 when a milestone's median misses its goal, more than 10 % of the seeds miss one, a
seed's income leaves the band, or a 10-hour run never opened a panel a person can reach; 2 without runs.

  tools/pacing/report.py [FOLDER]   (default build/pacing)
"""

import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pacing_data as pd  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


def misses(value, goal):
    low, high = goal
    return (low is not None and value < low) or (high is not None and value > high)


def main(argv):
    folder = pathlib.Path(argv[1]) if len(argv) > 1 else ROOT / "build" / "pacing"
    runs, broken = pd.load_runs(folder)
    if not runs:
        print(f"pacing: no runs in {folder} (scripts/pacing makes them)", file=sys.stderr)
        return 2
    failures = [f"{name} left no summary or timeline (see its sim.log)" for name in broken]
    hours = min(r.seconds for r in runs) / 3600
    print(f"pacing: {len(runs)} seeds, {hours:g} h of continuous play each, from a fresh save")
    print(f"{'milestone':<34} {'median':>8} {'p90':>8} {'worst':>8} {'seed':>5} {'missed':>7}  goal")
    for key, goal in pd.GOALS.items():
        values = [(r.milestone(key), r.seed) for r in runs]
        times = [v for v, _ in values]
        worst, worst_seed = max(values)
        if goal[0] is not None:  # a lower bound too: the farthest from the band is the worst
            early, early_seed = min(values)
            if misses(early, goal) and not misses(worst, goal):
                worst, worst_seed = early, early_seed
        missed = [s for v, s in values if misses(v, goal)]
        med = pd.median(times)
        print(f"{key:<34} {pd.clock(med):>8} {pd.clock(pd.percentile(times, 90)):>8} {pd.clock(worst):>8} "
              f"{worst_seed:>5} {len(missed):>7}  {pd.GOAL_TEXT[key]}")
        if misses(med, goal):
            failures.append(f"the median of {key} ({pd.clock(med)}) misses: {pd.GOAL_TEXT[key]}")
        if len(missed) > 0.1 * len(runs):
            failures.append(f"{len(missed)} of {len(runs)} seeds miss {pd.GOAL_TEXT[key]}: seeds {missed}")

    print(f"band: income per minute / stage difficulty, {pd.WINDOW // 60}-minute medians over hours 1 to "
          f"{min(10, math.floor(hours))}, within a factor {pd.BAND_FACTOR} of the seed's median")
    out = []
    for r in runs:
        if r.summary.get("notes"):
            print(f"  seed {r.seed} notes: {'; '.join(r.summary['notes'])}")
        windows = r.ratio_windows()
        if not windows:
            print(f"  seed {r.seed}: no minute past the first hour")
            continue
        centre = pd.median(windows)
        low, high = min(windows), max(windows)
        spread = (high / centre if centre > 0 else math.inf, centre / low if low > 0 else math.inf)
        ok = centre > 0 and spread[0] <= pd.BAND_FACTOR and spread[1] <= pd.BAND_FACTOR
        print(f"  seed {r.seed}: median {centre:.3g}, lowest x{1 / spread[1] if spread[1] else 0:.2g}, "
              f"highest x{spread[0]:.2g} {'ok' if ok else 'OUT'}")
        if not ok:
            out.append(r.seed)
    if len(out) > 0.1 * len(runs):
        failures.append(f"{len(out)} of {len(runs)} seeds leave the band: seeds {out}")

    reachable = [p for p in pd.panel_templates(ROOT / "assets" / "UI") if p not in pd.NOT_REACHED]
    never = {p: [r.seed for r in runs if r.panels_opened().get(p, 0) == 0] for p in reachable}
    never = {p: seeds for p, seeds in never.items() if seeds}
    print("panels never opened: " + (", ".join(f"{p} (seeds {s})" for p, s in never.items()) or "none"))
    for p, why in pd.NOT_REACHED.items():
        print(f"  not counted: {p}: {why}")
    if hours >= 10:
        for p, seeds in never.items():
            failures.append(f"{p} never opened in {len(seeds)} of the 10-hour runs (seeds {seeds})")
    elif never:
        print(f"  (runs of {hours:g} h: the panels are checked on 10-hour runs only)")

    for f in failures:
        print("FAIL: " + f)
    print("pacing: " + ("every goal met" if not failures else f"{len(failures)} failures"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
