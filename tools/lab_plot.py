#!/usr/bin/env python3
"""Plots the level lab's DIR/levels.csv (written by `vornak lab`) into DIR/difficulty.png
(deaths and time per level, one line per bot skill) and DIR/economy.png (crystals and score per
level). Each point is the mean over the seeds; runs that did not complete the level are marked."""

import csv
import os
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def read(path):
    rows = []
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            if r["completed"] == "error":
                continue
            rows.append(
                {
                    "level": int(r["level"]),
                    "skill": float(r["skill"]),
                    "completed": r["completed"] == "1",
                    "deaths": int(r["deaths"]),
                    "time": float(r["time"]),
                    "score": int(r["score"]),
                    "crystals": int(r["crystals"]),
                }
            )
    return rows


def means(rows, key):
    """{skill: (levels, mean values, levels not completed by some seed)}"""
    by = defaultdict(lambda: defaultdict(list))
    failed = defaultdict(set)
    for r in rows:
        by[r["skill"]][r["level"]].append(r[key])
        if not r["completed"]:
            failed[r["skill"]].add(r["level"])
    out = {}
    for skill, levels in by.items():
        xs = sorted(levels)
        out[skill] = (xs, [sum(levels[x]) / len(levels[x]) for x in xs], sorted(failed[skill]))
    return out


def panel(ax, rows, key, ylabel, title):
    data = means(rows, key)
    for skill in sorted(data, reverse=True):
        xs, ys, failed = data[skill]
        ax.plot(xs, ys, marker="o", markersize=3, linewidth=1.4, label=f"skill {skill:g}")
        if failed:
            fy = [ys[xs.index(x)] for x in failed]
            ax.scatter(failed, fy, marker="x", s=40, color="red", zorder=5)
    ax.set_xlabel("level")
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.grid(True, alpha=0.3)
    handles, labels = ax.get_legend_handles_labels()
    if any(data[s][2] for s in data):
        handles.append(plt.Line2D([], [], marker="x", color="red", linestyle="none"))
        labels.append("not completed by a seed")
    ax.legend(handles, labels)


def main():
    if len(sys.argv) != 2:
        print("usage: lab_plot.py DIR (with DIR/levels.csv from `vornak lab`)", file=sys.stderr)
        return 2
    out = sys.argv[1]
    rows = read(os.path.join(out, "levels.csv"))
    if not rows:
        print("lab_plot.py: no completed rows in levels.csv", file=sys.stderr)
        return 1
    seeds = len({(r["level"], r["skill"]) for r in rows}) and max(
        sum(1 for q in rows if q["level"] == r["level"] and q["skill"] == r["skill"]) for r in rows
    )

    fig, (a, b) = plt.subplots(2, 1, figsize=(10, 8), sharex=True)
    panel(a, rows, "deaths", "deaths before the finish", f"Difficulty: deaths per level (mean of {seeds} seeds)")
    panel(b, rows, "time", "time to complete (s of game time)", "Difficulty: time per level")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "difficulty.png"), dpi=100)

    fig, (a, b) = plt.subplots(2, 1, figsize=(10, 8), sharex=True)
    panel(a, rows, "crystals", "crystals earned", f"Economy: crystals per level (mean of {seeds} seeds)")
    panel(b, rows, "score", "score at the finish", "Economy: score per level")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "economy.png"), dpi=100)
    return 0


if __name__ == "__main__":
    sys.exit(main())
