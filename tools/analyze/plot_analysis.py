#!/usr/bin/env python3
"""Charts of a candy-analyze run, as PNG and SVG beside its data.

    plot_analysis.py --out DIR

Reads summary.json and counts.json from DIR (the counts, so a million games draw as fast as
a hundred) and writes, every payout table of the run overlaid (the game's own and each
--table):
  candy: filled_holes.{png,svg} (games by filled holes; each table's payout as steps)
  score: score.{png,svg} (score distribution to the last band of the tables, band edges,
         each table's candies per band as steps)
  both:  contributions.{png,svg} (what each row adds to the mean candies of a game, with its
         95% interval, a bar per row and table),
         candies.{png,svg} (candies won per game under each table) and
         launches.{png,svg} (where launches land by hold length: a heat map)
The files depend on the data only: the same games give the same bytes.
"""
import argparse
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import LogNorm  # noqa: E402

HOLES = 16
BAND_WIDTH = 50
# The game's own table first, then the what-if tables.
TABLE_COLOURS = ["#d9534f", "#2e7d32", "#8e44ad", "#ef6c00", "#00838f", "#5d4037"]
plt.rcParams["svg.hashsalt"] = "candy-analyze"


def save(fig, out, name):
    for ext in ("png", "svg"):
        meta = {"Date": None} if ext == "svg" else {"Software": None}
        fig.savefig(os.path.join(out, f"{name}.{ext}"), dpi=120, bbox_inches="tight", metadata=meta)
    plt.close(fig)
    print(f"chart: {os.path.join(out, name)}.png, .svg")


def title_games(summary):
    return f"{summary['ended']} {summary['game']} games, seeds {summary['first_seed']}+, " \
           f"holds {summary['player']['hold_seconds']['model']}"


def tables(summary):
    """(label, rows, candies per 50 credits) of each table, the game's own first."""
    candy = summary["game"] == "candy"
    own = summary["payout_rows" if candy else "bands"]
    out = [("game's table", own, summary["candies_per_50_credits"])]
    for w in summary.get("what_if", []):
        out.append((os.path.basename(w["table"]), w["rows"], w["candies_per_50_credits"]))
    return out


def per_table_label(label, per50):
    mean = per50.get("mean")
    return f"{label}: {mean:.2f} a game" if mean is not None else label


def legend_below(fig, axes, ncol):
    handles, labels = [], []
    for a in axes:
        h, lab = a.get_legend_handles_labels()
        handles += h
        labels += lab
    # Under the axes, so it never covers a bar or a step.
    axes[0].legend(handles, labels, loc="upper center", bbox_to_anchor=(0.5, -0.14), ncol=ncol, frameon=False)


def filled_holes_chart(summary, out):
    all_tables = tables(summary)
    rows = all_tables[0][1]
    x = [r["filled_holes"] for r in rows]
    shares = [100.0 * r["share"] for r in rows]
    lo = [100.0 * r["share_ci95"][0] for r in rows]
    hi = [100.0 * r["share_ci95"][1] for r in rows]
    err = [[max(0.0, s - a) for s, a in zip(shares, lo)], [max(0.0, b - s) for s, b in zip(shares, hi)]]
    fig, ax = plt.subplots(figsize=(9, 5.5))
    ax.bar(x, shares, color="#6a9fd4", yerr=err, capsize=2, label="share of games (95% interval)")
    ax.set_xlabel("filled holes")
    ax.set_ylabel("share of games (%)")
    ax.set_xticks(x)
    ax.set_xlim(0.5, HOLES + 0.5)
    pay = ax.twinx()
    for i, (label, t_rows, per50) in enumerate(all_tables):
        pays = [r["pays"] for r in t_rows]
        # Steps: a row pays its value across its whole width, not a line between rows.
        pay.step([x[0] - 0.5] + x + [x[-1] + 0.5], [pays[0]] + pays + [pays[-1]], where="mid",
                 color=TABLE_COLOURS[i % len(TABLE_COLOURS)], lw=1.6,
                 label=f"candies paid, {per_table_label(label, per50)}")
    pay.set_ylabel("candies paid")
    pay.set_ylim(bottom=0)
    legend_below(fig, [ax, pay], 1 + (len(all_tables) > 2))
    ax.set_title(f"Filled holes and the payout tables\n({title_games(summary)})")
    save(fig, out, "filled_holes")


def score_chart(summary, counts, out):
    all_tables = tables(summary)
    last_band = max(t_rows[-1]["band"] for _, t_rows, _ in all_tables)
    top = (last_band + 1) * BAND_WIDTH
    scores = {}
    for value, n in counts["result"]:
        b = value // 5 * 5
        scores[b] = scores.get(b, 0) + n
    fig, ax = plt.subplots(figsize=(10, 5.5))
    xs = sorted(scores)
    ax.bar(xs, [scores[v] for v in xs], width=5, align="edge", color="#6a9fd4", label="games (5-point bins)")
    for band in range(last_band + 2):
        ax.axvline(band * BAND_WIDTH, color="#555555", lw=0.6, ls="--")
    ax.set_xlim(0, top)
    ax.set_xticks(range(0, top + 1, BAND_WIDTH))
    ax.set_xlabel("score (dashed: band edges, every 50)")
    ax.set_ylabel("games")
    pay = ax.twinx()
    for i, (label, t_rows, per50) in enumerate(all_tables):
        edges = [r["scores"][0] for r in t_rows] + [t_rows[-1]["scores"][1] + 1]
        pays = [r["pays"] for r in t_rows]
        pay.stairs(pays, edges, color=TABLE_COLOURS[i % len(TABLE_COLOURS)], lw=1.6,
                   label=f"candies of the band, {per_table_label(label, per50)}")
    pay.set_ylabel("candies of the band")
    pay.set_ylim(bottom=0)
    legend_below(fig, [ax, pay], 1 + (len(all_tables) > 2))
    ax.set_title(f"Score distribution and the band tables\n({title_games(summary)})")
    save(fig, out, "score")


def contributions_chart(summary, out):
    candy = summary["game"] == "candy"
    all_tables = tables(summary)
    key = "filled_holes" if candy else "band"
    keys = sorted({r[key] for _, t_rows, _ in all_tables for r in t_rows})
    width = 0.8 / len(all_tables)
    fig, ax = plt.subplots(figsize=(10, 5.5))
    for i, (label, t_rows, per50) in enumerate(all_tables):
        by_key = {r[key]: r for r in t_rows}
        xs = [k - 0.4 + width * (i + 0.5) for k in keys]
        vals = [by_key[k]["contributes"] if k in by_key else 0.0 for k in keys]
        lo = [by_key[k]["contributes_ci95"][0] if k in by_key else 0.0 for k in keys]
        hi = [by_key[k]["contributes_ci95"][1] if k in by_key else 0.0 for k in keys]
        err = [[max(0.0, v - a) for v, a in zip(vals, lo)], [max(0.0, b - v) for v, b in zip(vals, hi)]]
        ax.bar(xs, vals, width=width, yerr=err, capsize=2, color=TABLE_COLOURS[i % len(TABLE_COLOURS)],
               label=per_table_label(label, per50))
    ax.set_xticks(keys)
    if not candy:
        ax.set_xticklabels([f"{k * BAND_WIDTH}+" for k in keys])
    ax.set_xlabel("filled holes" if candy else "score band")
    ax.set_ylabel("candies added to the mean of a game (pays x share)")
    ax.set_ylim(bottom=0)
    legend_below(fig, [ax], min(3, len(all_tables)))
    ax.set_title(f"What each row adds to the mean, with its 95% interval\n({title_games(summary)})")
    save(fig, out, "contributions")


def candies_chart(summary, counts, out):
    candy = summary["game"] == "candy"
    all_tables = tables(summary)
    # Candies won under each table, from the results alone.
    hists = []
    for _, t_rows, _ in all_tables:
        key = "filled_holes" if candy else "band"
        pays = {r[key]: r["pays"] for r in t_rows}
        h = {}
        for value, n in counts["result"]:
            row = value if candy else value // BAND_WIDTH
            c = pays.get(row, 0)
            h[c] = h.get(c, 0) + n
        hists.append(h)
    values = sorted({v for h in hists for v in h})
    width = 0.8 / len(all_tables)
    fig, ax = plt.subplots(figsize=(10, 5.5))
    for i, ((label, _, per50), h) in enumerate(zip(all_tables, hists)):
        xs = [j - 0.4 + width * (i + 0.5) for j in range(len(values))]
        ax.bar(xs, [h.get(v, 0) for v in values], width=width, color=TABLE_COLOURS[i % len(TABLE_COLOURS)],
               label=per_table_label(label, per50))
    ax.set_xticks(range(len(values)))
    ax.set_xticklabels([str(v) for v in values])
    ax.set_yscale("log")
    ax.set_xlabel("candies won in a game")
    ax.set_ylabel("games (log scale)")
    legend_below(fig, [ax], min(3, len(all_tables)))
    mean = summary["candies"].get("mean", 0)
    ax.set_title(f"Candies per game: mean {mean:.2f} per 50 credits under the game's table\n"
                 f"({title_games(summary)})")
    save(fig, out, "candies")


def launches_chart(summary, counts, out):
    hold = summary["player"]["hold_seconds"]
    frames = [f for f, _, _ in counts["landings"]]
    lo = min(float(hold["min"]), min(frames) / 60.0)
    hi = max(float(hold["max"]), max(frames) / 60.0)
    if hi - lo < 0.1:
        lo, hi = max(0.0, lo - 0.05), hi + 0.05
    bins = 23
    step = (hi - lo) / bins
    columns = [str(h) for h in range(1, HOLES + 1)] + ["held", "fell\nback"]
    grid = [[0] * len(columns) for _ in range(bins)]
    for f, place, n in counts["landings"]:
        if place == 0:  # still moving at the end
            continue
        b = min(bins - 1, max(0, int((f / 60.0 - lo) / step)))
        grid[b][place - 1] += n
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
    if lo < 0.75 < hi:
        ax.axhline(0.75, color="black", lw=0.8, ls=":")
        ax.text(-0.4, 0.76, "random bonus from 0.75 s", color="black", ha="left", va="bottom", fontsize=8)
    bar = fig.colorbar(im, ax=ax)
    bar.set_label("share of the launches of that hold length (%)")
    launches = sum(n for _, _, n in counts["landings"])
    ax.set_title(f"Where launches land by hold length ({launches} launches)\n({title_games(summary)})")
    save(fig, out, "launches")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--out", required=True)
    a = p.parse_args()
    with open(os.path.join(a.out, "summary.json")) as f:
        summary = json.load(f)
    with open(os.path.join(a.out, "counts.json")) as f:
        counts = json.load(f)
    if not counts["result"]:
        print("plot_analysis: no games in the data", file=sys.stderr)
        return 1
    if summary["game"] == "candy":
        filled_holes_chart(summary, out=a.out)
    else:
        score_chart(summary, counts, a.out)
    contributions_chart(summary, a.out)
    candies_chart(summary, counts, a.out)
    launches_chart(summary, counts, a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
