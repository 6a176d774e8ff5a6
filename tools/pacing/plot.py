#!/usr/bin/python3
"""Income per minute and stage difficulty over the first 10 hours of scripts/pacing's runs: the median and
the 10 to 90 % band over the seeds, log scale, the milestones' medians marked. Run by the distribution's
Python 3 (Debian's python3-matplotlib; `scripts/setup pacing` installs it).

  tools/pacing/plot.py [FOLDER] [PNG]   (defaults build/pacing, docs/pacing.png)
"""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pacing_data as pd  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


def series(runs, key, hours):
    """(hours, p10, median, p90) per minute over the seeds."""
    by_minute = {}
    for r in runs:
        for m in r.minutes:
            if m["t"] <= hours * 3600 and m[key] > 0:
                by_minute.setdefault(round(m["t"] / 60), []).append(m[key])
    xs, lo, mid, hi = [], [], [], []
    for minute, values in sorted(by_minute.items()):
        xs.append(minute / 60)
        lo.append(pd.percentile(values, 10))
        mid.append(pd.median(values))
        hi.append(pd.percentile(values, 90))
    return xs, lo, mid, hi


def main(argv):
    folder = pathlib.Path(argv[1]) if len(argv) > 1 else ROOT / "build" / "pacing"
    out = pathlib.Path(argv[2]) if len(argv) > 2 else ROOT / "docs" / "pacing.png"
    runs, _ = pd.load_runs(folder)
    if not runs:
        print(f"plot: no runs in {folder}", file=sys.stderr)
        return 2
    hours = min(10, max(r.seconds for r in runs) / 3600)
    fig, ax = plt.subplots(figsize=(10, 5.5), dpi=100)
    for key, label, colour in (("income", "income per minute (gold)", "tab:orange"),
                               ("difficulty", "stage difficulty (monster hit points)", "tab:blue")):
        xs, lo, mid, hi = series(runs, key, hours)
        ax.fill_between(xs, lo, hi, color=colour, alpha=0.25, linewidth=0)
        ax.plot(xs, mid, color=colour, label=f"{label}, median and 10-90 %")
    for key, style in (("shaft2", ":"), ("firstBossWon", "--"), ("firstRebirth", "-.")):
        times = [r.milestone(key) for r in runs]
        at = pd.median(times)
        if at <= hours * 3600:
            ax.axvline(at / 3600, color="grey", linestyle=style, label=f"{pd.GOAL_TEXT[key]}: median {pd.clock(at)}")
    ax.set_yscale("log")
    ax.set_xlim(0, hours)
    ax.set_xlabel("hours of continuous play")
    ax.set_title(f"Pacing over {len(runs)} seeds from a fresh save (default policy)")
    ax.grid(True, which="major", alpha=0.3)
    ax.legend(loc="lower right", fontsize=8)
    fig.tight_layout()
    out.parent.mkdir(parents=True, exist_ok=True)
    # No timestamp in the file, so that the same runs give the same bytes.
    fig.savefig(out, metadata={"Software": None})
    print(f"plot: {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
