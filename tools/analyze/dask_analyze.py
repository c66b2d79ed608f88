#!/usr/bin/env python3
"""Plays one candy-analyze run as shards on a Dask cluster and merges them.

    dask_analyze.py [--scheduler tcp://HOST:PORT] --games N --shards S --out DIR
                    [--game candy|score] [--seed S] [--holds MODEL] [--table FILE]...
                    [--jobs-per-shard J] [--workers W] [--analyze PROGRAM] [--no-charts]
                    [--resume]

Each shard is one task: the worker runs the installed candy-analyze (or --analyze PROGRAM)
with --shard K/S in a temporary folder of its own and sends back the shard's files, so
the workers need no shared file system. The shards land in DIR/shards and are merged into
DIR with `candy-analyze merge`: the same files one run of all the games writes.

With --resume, shards already in DIR/shards (from a run of the same command that was
stopped) are kept and only the others are played; the merge still checks they all belong
to one run.

Without --scheduler a local cluster of --workers single-threaded workers (default: the
cores of this machine) is started for the run and stopped after it.
Needs Dask's distributed package (Debian: python3-distributed).
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

# counts.json last: a shard folder with all three is complete (each lands by a rename).
SHARD_FILES = ("games.csv", "launches.csv", "counts.json")


def play_shard(analyze, shard, shards, options, tables, jobs):
    """On a worker: one shard in a folder of its own; its files, compressed."""
    import socket
    import tempfile
    import zlib

    with tempfile.TemporaryDirectory(prefix="candy-shard-") as work:
        args = [analyze, "--shard", f"{shard}/{shards}", "--out", os.path.join(work, "out"), "--jobs", str(jobs)]
        args += options
        # The tables travel with the task, each under its own name in a folder of its own.
        for i, (name, text) in enumerate(tables):
            folder = os.path.join(work, f"table{i}")
            os.mkdir(folder)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(text)
            args += ["--table", os.path.join(folder, name)]
        started = time.monotonic()
        run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        seconds = time.monotonic() - started
        if run.returncode != 0:
            raise RuntimeError(f"shard {shard}/{shards} on {socket.gethostname()}: {analyze} exited "
                               f"{run.returncode}: {run.stderr.strip()[-1500:]}")
        files = {}
        for name in SHARD_FILES:
            with open(os.path.join(work, "out", name), "rb") as f:
                files[name] = zlib.compress(f.read(), 1)
        return {"shard": shard, "files": files, "host": socket.gethostname(), "seconds": seconds}


def shard_folder(root, shard, shards):
    return os.path.join(root, f"shard-{shard}-of-{shards}")


def parse():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--scheduler", help="tcp://HOST:PORT of a running dask-scheduler (default: a local cluster)")
    p.add_argument("--games", type=int, required=True, help="games of the whole run")
    p.add_argument("--shards", type=int, required=True, help="tasks the run is split into")
    p.add_argument("--out", required=True, help="where the merged files go (the shards in OUT/shards)")
    p.add_argument("--game", choices=["candy", "score"], default="candy")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--holds", help="the hold model, as candy-analyze --holds takes it")
    p.add_argument("--table", action="append", default=[], help="a what-if payout table (may repeat)")
    p.add_argument("--jobs-per-shard", type=int, default=1, help="threads each shard plays on (default 1)")
    p.add_argument("--workers", type=int, default=os.cpu_count(), help="workers of the local cluster")
    p.add_argument("--analyze", default="candy-analyze", help="the program the workers run (default: "
                   "candy-analyze on their PATH); the merge runs it here too")
    p.add_argument("--no-charts", action="store_true")
    p.add_argument("--resume", action="store_true", help="keep the complete shards already in OUT/shards")
    a = p.parse_args()
    if a.games < 1 or a.shards < 1 or a.shards > a.games or a.jobs_per_shard < 1 or a.workers < 1:
        p.error("--games, --shards, --jobs-per-shard and --workers must be at least 1, and no more shards "
                "than games")
    return a


def main():
    a = parse()
    try:
        from distributed import Client, LocalCluster, as_completed
    except ImportError:
        print("dask_analyze: needs Dask's distributed package (Debian: python3-distributed, "
              "or scripts/bootstrap)", file=sys.stderr)
        return 2
    analyze = shutil.which(a.analyze) or a.analyze
    if not shutil.which(analyze):
        print(f"dask_analyze: {a.analyze} is not a program here (the merge runs here)", file=sys.stderr)
        return 2
    tables = []
    for t in a.table:
        try:
            with open(t, "rb") as f:
                tables.append((os.path.basename(t), f.read()))
        except OSError as e:
            print(f"dask_analyze: --table {t}: {e.strerror}", file=sys.stderr)
            return 2
    options = ["--game", a.game, "--games", str(a.games), "--seed", str(a.seed)]
    if a.holds:
        options += ["--holds", a.holds]
    # On a cluster the workers run their own installed program; locally, this one.
    worker_analyze = a.analyze if a.scheduler else analyze

    shard_root = os.path.join(a.out, "shards")
    os.makedirs(shard_root, exist_ok=True)
    cluster = None
    if a.scheduler:
        client = Client(a.scheduler)
    else:
        cluster = LocalCluster(n_workers=a.workers, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=None)
        client = Client(cluster)
    started = time.monotonic()
    folders, todo = [], []
    for k in range(a.shards):
        folder = shard_folder(shard_root, k, a.shards)
        if a.resume and all(os.path.isfile(os.path.join(folder, name)) for name in SHARD_FILES):
            folders.append(folder)
        else:
            todo.append(k)
    try:
        workers = len(client.scheduler_info()["workers"])
        print(f"dask_analyze: {a.games} {a.game} games in {a.shards} shards on {workers} workers "
              f"({a.scheduler or 'a local cluster'})" + (f", {len(folders)} shards kept" if folders else ""),
              flush=True)
        futures = [client.submit(play_shard, worker_analyze, k, a.shards, options, tables, a.jobs_per_shard,
                                 key=f"candy-shard-{k}-of-{a.shards}", pure=False)
                   for k in todo]
        import zlib

        done = 0
        for future in as_completed(futures):
            r = future.result()
            folder = shard_folder(shard_root, r["shard"], a.shards)
            os.makedirs(folder, exist_ok=True)
            for name, data in r["files"].items():
                with open(os.path.join(folder, name + ".part"), "wb") as f:
                    f.write(zlib.decompress(data))
                os.replace(os.path.join(folder, name + ".part"), os.path.join(folder, name))
            folders.append(folder)
            future.release()
            done += 1
            wall = time.monotonic() - started
            games = a.games * done // a.shards
            print(f"dask_analyze: shard {r['shard']}/{a.shards} from {r['host']} in {r['seconds']:.1f} s; "
                  f"{done}/{len(todo)} shards, about {games / wall:.1f} games/s", flush=True)
    except Exception as e:  # a shard failed: say which, keep what arrived
        print(f"dask_analyze: {e}", file=sys.stderr)
        return 1
    finally:
        client.close()
        if cluster:
            cluster.close()
    played = time.monotonic() - started
    played_games = sum(a.games * (k + 1) // a.shards - a.games * k // a.shards for k in todo)
    merge = [analyze, "merge", "--out", a.out] + (["--no-charts"] if a.no_charts else []) + sorted(folders)
    rc = subprocess.call(merge)
    wall = time.monotonic() - started
    print(f"dask_analyze: {played_games} games played in {played:.1f} s on the cluster "
          f"({played_games / played:.1f} games/s), {wall:.1f} s with the merge", flush=True)
    return rc


if __name__ == "__main__":
    sys.exit(main())
