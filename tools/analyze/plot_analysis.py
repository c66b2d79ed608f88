#!/usr/bin/env python3
"""Charts of a candy-analyze run, as PNG and SVG beside its data.

    plot_analysis.py --out DIR [--game candy|score]

Reads games.csv, launches.csv and summary.json from DIR and writes:
  candy: filled_holes.{png,svg} (games by filled holes, the payout table on a second axis)
  score: score.{png,svg} (score distribution with the band edges and each band's candies)
  both:  candies.{png,svg} (candies won per game) and
         launches.{png,svg} (where launches land by hold length: a heat map)
"""
import argparse
import csv
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import LogNorm  # noqa: E402

HOLES = 16


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def save(fig, out, name):
    for ext in ("png", "svg"):
        fig.savefig(os.path.join(out, f"{name}.{ext}"), dpi=120, bbox_inches="tight")
    plt.close(fig)
    print(f"chart: {os.path.join(out, name)}.png, .svg")


def title_games(summary):
    return f"{summary['ended']} {summary['game']} games, seeds {summary['first_seed']}+"


def filled_holes_chart(games, summary, out):
    counts = [0] * (HOLES + 1)
    for g in games:
        counts[int(g["filled_holes"])] += 1
    n = max(1, len(games))
    rows = summary["payout_rows"]
    x = list(range(1, HOLES + 1))
    fig, ax = plt.subplots(figsize=(9, 5))
    shares = [100.0 * counts[h] / n for h in x]
    lo = [100.0 * r["share_ci95"][0] for r in rows]
    hi = [100.0 * r["share_ci95"][1] for r in rows]
    err = [[max(0.0, s - l) for s, l in zip(shares, lo)], [max(0.0, h - s) for s, h in zip(shares, hi)]]
    ax.bar(x, shares, color="#6a9fd4", yerr=err, capsize=2, label="games (95% interval)")
    ax.set_xlabel("filled holes")
    ax.set_ylabel("share of games (%)")
    ax.set_xticks(x)
    pay = ax.twinx()
    pay.plot(x, [r["pays"] for r in rows], "o-", color="#d9534f", label="candies paid")
    pay.set_ylabel("candies paid", color="#d9534f")
    pay.set_ylim(bottom=0)
    lines = ax.get_legend_handles_labels()
    more = pay.get_legend_handles_labels()
    ax.legend(lines[0] + more[0], lines[1] + more[1], loc="upper right")
    ax.set_title(f"Filled holes and the payout table ({title_games(summary)})")
    save(fig, out, "filled_holes")


def score_chart(games, summary, out):
    scores = [int(g["score"]) for g in games]
    bands = summary["bands"]
    width = bands[1]["scores"][0] if len(bands) > 1 else 50
    top = max(scores + [len(bands) * width // 2])
    fig, ax = plt.subplots(figsize=(10, 5))
    ax.hist(scores, bins=range(0, top + 6, 5), color="#6a9fd4", label="games (5-point bins)")
    for b in bands:
        edge = b["scores"][0]
        if edge <= top + 5:
            ax.axvline(edge, color="#555555", lw=0.8, ls="--")
    ax.set_xlabel("score")
    ax.set_ylabel("games")
    pay = ax.twinx()
    xs, ys = [], []
    for b in bands:
        if b["scores"][0] <= top + 5:
            xs += [b["scores"][0], b["scores"][1] + 1]
            ys += [b["pays"], b["pays"]]
    pay.plot(xs, ys, color="#d9534f", label="candies of the band")
    pay.set_ylabel("candies of the band", color="#d9534f")
    pay.set_ylim(bottom=0)
    lines = ax.get_legend_handles_labels()
    more = pay.get_legend_handles_labels()
    ax.legend(lines[0] + more[0], lines[1] + more[1], loc="upper right")
    ax.set_title(f"Score distribution, band edges every {width} ({title_games(summary)})")
    save(fig, out, "score")


def candies_chart(games, summary, out):
    values = sorted({int(g["candies"]) for g in games})
    counts = {v: 0 for v in values}
    for g in games:
        counts[int(g["candies"])] += 1
    fig, ax = plt.subplots(figsize=(9, 5))
    labels = [str(v) for v in values]
    ax.bar(labels, [counts[v] for v in values], color="#5cb85c")
    ax.set_yscale("log")
    ax.set_xlabel("candies won in a game")
    ax.set_ylabel("games (log scale)")
    mean = summary["candies"].get("mean", 0)
    ax.set_title(f"Candies per game: mean {mean:.2f} per 50 credits ({title_games(summary)})")
    save(fig, out, "candies")


def launches_chart(launches, summary, out):
    hold = summary["player"]["hold_seconds"]
    lo, hi = float(hold["min"]), float(hold["max"])
    bins = 23
    step = (hi - lo) / bins
    columns = [str(h) for h in range(1, HOLES + 1)] + ["held", "fell\nback"]
    grid = [[0] * len(columns) for _ in range(bins)]
    for row in launches:
        h = float(row["hold_seconds"])
        b = min(bins - 1, max(0, int((h - lo) / step)))
        if row["landing"] == "hole":
            c = int(row["hole"]) - 1
        elif row["landing"] == "held":
            c = HOLES
        elif row["landing"] == "fell_back":
            c = HOLES + 1
        else:
            continue
        grid[b][c] += 1
    # Each hold bin as shares of its launches, so rare and common hold lengths compare.
    shares = []
    for r in grid:
        total = sum(r)
        shares.append([100.0 * v / total if total else 0.0 for v in r])
    fig, ax = plt.subplots(figsize=(11, 6))
    positive = [v for r in shares for v in r if v > 0]
    norm = LogNorm(vmin=max(0.01, min(positive)), vmax=max(positive)) if positive else None
    masked = [[v if v > 0 else float("nan") for v in r] for r in shares]
    im = ax.imshow(masked, aspect="auto", origin="lower", cmap="viridis", norm=norm,
                   extent=(-0.5, len(columns) - 0.5, lo, hi))
    ax.set_xticks(range(len(columns)))
    ax.set_xticklabels(columns, rotation=0)
    ax.set_xlabel("where the launch came to rest (hole, held out of a hole, fell back)")
    ax.set_ylabel("hold of the fire button (s)")
    ax.axhline(0.75, color="black", lw=0.8, ls=":")
    ax.text(-0.4, 0.76, "random bonus from 0.75 s", color="black", ha="left", va="bottom", fontsize=8)
    bar = fig.colorbar(im, ax=ax)
    bar.set_label("share of the launches of that hold length (%)")
    ax.set_title(f"Where launches land by hold length ({len(launches)} launches, {title_games(summary)})")
    save(fig, out, "launches")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--out", required=True)
    p.add_argument("--game", choices=["candy", "score"])
    a = p.parse_args()
    with open(os.path.join(a.out, "summary.json")) as f:
        summary = json.load(f)
    game = a.game or summary["game"]
    games = read_csv(os.path.join(a.out, "games.csv"))
    launches = read_csv(os.path.join(a.out, "launches.csv"))
    if not games:
        print("plot_analysis: no games in the data", file=sys.stderr)
        return 1
    if game == "candy":
        filled_holes_chart(games, summary, a.out)
    else:
        score_chart(games, summary, a.out)
    candies_chart(games, summary, a.out)
    launches_chart(launches, summary, a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
