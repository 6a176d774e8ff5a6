#!/usr/bin/env python3
"""Milestone times of headless runs, from their summaries (`minecastle sim --summary`).

A summary of a --sessions run joins its sessions' summaries; a milestone's time is then the game time of
the sessions before the one it happened in, plus its time there (time away is no play).

  milestones.py check [--shaft2 S] [--boss S] SUMMARY...   fails when a run reached a milestone late or never
  milestones.py spread SUMMARY...                          median, 90th percentile and worst of each
"""
import argparse
import json
import math
import sys

MILESTONES = [("shaft2", "shaft 2 open"), ("firstBossWon", "first boss won"), ("firstRebirth", "first rebirth")]


def runs(summary):
    """The summaries of the sessions in order (one for a continuous run)."""
    return summary["session"] if "session" in summary else [summary]


def milestone_times(summary):
    """Each milestone's time in play seconds, or None when the run never reached it."""
    out = {key: None for key, _ in MILESTONES}
    offset = 0.0
    for one in runs(summary):
        if "milestones" not in one:
            raise KeyError("the summary has no milestones")
        for key, _ in MILESTONES:
            t = one["milestones"].get(key)
            if out[key] is None and t is not None:
                out[key] = offset + float(t)
        offset += float(one["gameSeconds"])
    return out, offset


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def clock(seconds):
    s = int(round(seconds))
    return f"{s // 3600}:{s // 60 % 60:02}:{s % 60:02}"


def percentile(sorted_values, share):
    """The nearest-rank percentile of sorted values."""
    rank = max(1, math.ceil(share * len(sorted_values)))
    return sorted_values[rank - 1]


def check(args):
    limits = {"shaft2": args.shaft2, "firstBossWon": args.boss}
    failed = False
    for path in args.summaries:
        times, played = milestone_times(load(path))
        for key, name in MILESTONES:
            limit = limits.get(key)
            if limit is None:
                continue
            t = times[key]
            if t is None or t > limit:
                failed = True
                when = "never" if t is None else f"at {clock(t)}"
                print(f"{path}: {name} {when} in {clock(played)} of play, limit {clock(limit)}")
            else:
                print(f"{path}: {name} at {clock(t)}")
    return 1 if failed else 0


def spread(args):
    per = {key: [] for key, _ in MILESTONES}
    never = {key: 0 for key, _ in MILESTONES}
    for path in args.summaries:
        times, _ = milestone_times(load(path))
        for key, _ in MILESTONES:
            if times[key] is None:
                never[key] += 1
            else:
                per[key].append(times[key])
    print(f"milestones over {len(args.summaries)} runs:")
    for key, name in MILESTONES:
        values = sorted(per[key])
        if not values:
            print(f"  {name}: never reached")
            continue
        print(f"  {name}: median {clock(percentile(values, 0.5))}, 90th percentile {clock(percentile(values, 0.9))}, "
              f"worst {clock(values[-1])}" + (f", never in {never[key]} runs" if never[key] else ""))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("check")
    c.add_argument("--shaft2", type=float)
    c.add_argument("--boss", type=float)
    c.add_argument("summaries", nargs="+")
    s = sub.add_parser("spread")
    s.add_argument("summaries", nargs="+")
    args = parser.parse_args()
    try:
        return check(args) if args.command == "check" else spread(args)
    except (OSError, ValueError, KeyError) as e:
        print(f"milestones: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
