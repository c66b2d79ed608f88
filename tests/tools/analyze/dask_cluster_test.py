#!/usr/bin/env python3
"""A Dask cluster of its own on 127.0.0.1 (a dask-scheduler and two dask-workers on ports
picked here, stopped at the end) plays a run in shards through dask_analyze.py; the merged
files are the files one run of the same games on one machine writes.

    dask_cluster_test.py --analyze PROGRAM --script dask_analyze.py [--games N] [--shards S]
"""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, proc, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.2)
    return False


def results(folder):
    with open(os.path.join(folder, "summary.json")) as f:
        s = json.load(f)
    s.pop("run", None)  # threads and seconds: how the run went, not what it found
    return s


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--analyze", required=True)
    p.add_argument("--script", required=True)
    p.add_argument("--games", type=int, default=2000)
    p.add_argument("--shards", type=int, default=8)
    a = p.parse_args()
    try:
        from distributed import Client
    except ImportError:
        print("FAIL: Dask's distributed package is missing (Debian: python3-distributed; scripts/bootstrap "
              "installs it)")
        return 1
    tools = {name: shutil.which(name) for name in ("dask-scheduler", "dask-worker")}
    if not all(tools.values()):
        print(f"FAIL: not on the PATH: {[n for n, t in tools.items() if not t]} (python3-distributed)")
        return 1

    work = tempfile.mkdtemp(prefix="candy-dask-test-")
    procs = []
    failures = []
    try:
        port = free_port()
        address = f"tcp://127.0.0.1:{port}"

        def start(args, name):
            log = open(os.path.join(work, name + ".log"), "w")
            procs.append((name, subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT,
                                                 start_new_session=True)))
            return procs[-1][1]

        # Idle and death time-outs end them by themselves should this test itself be killed.
        scheduler = start([tools["dask-scheduler"], "--host", "127.0.0.1", "--port", str(port),
                           "--no-dashboard", "--no-show", "--idle-timeout", "900"], "scheduler")
        if not wait_for_port(port, scheduler):
            print("FAIL: the scheduler did not listen on", address)
            return 1
        for i in range(2):
            start([tools["dask-worker"], address, "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny",
                   "--no-dashboard", "--name", f"worker{i}", "--death-timeout", "60",
                   "--local-directory", os.path.join(work, f"worker{i}")], f"worker{i}")
        with Client(address, timeout=60) as client:
            client.wait_for_workers(2, timeout=120)

        started = time.monotonic()
        dask_out = os.path.join(work, "dask")
        run = subprocess.run([sys.executable, a.script, "--scheduler", address, "--games", str(a.games),
                              "--shards", str(a.shards), "--out", dask_out, "--analyze", a.analyze, "--no-charts"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print(run.stdout[-3000:])
        if run.returncode != 0:
            print(f"FAIL: dask_analyze.py exited {run.returncode}")
            return 1
        if "on 2 workers" not in run.stdout:
            failures.append("the run did not see the two workers")
        print(f"the cluster's run took {time.monotonic() - started:.1f} s")

        one_out = os.path.join(work, "one")
        one = subprocess.run([a.analyze, "--games", str(a.games), "--jobs", "2", "--out", one_out, "--no-charts"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if one.returncode != 0:
            print(f"FAIL: the one-machine run exited {one.returncode}: {one.stderr[-2000:]}")
            return 1
        shards = sorted(os.listdir(os.path.join(dask_out, "shards")))
        if len(shards) != a.shards:
            failures.append(f"{len(shards)} shard folders, not {a.shards}")
        for name in ("games.csv", "launches.csv", "counts.json"):
            if read(os.path.join(one_out, name)) != read(os.path.join(dask_out, name)):
                failures.append(f"{name} of the cluster's run differs from the one-machine run's")
        if results(one_out) != results(dask_out):
            failures.append("summary.json of the cluster's run differs from the one-machine run's")
        if results(dask_out)["games"] != a.games:
            failures.append(f"the cluster's summary counts {results(dask_out)['games']} games, not {a.games}")
    finally:
        for name, proc in reversed(procs):
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
        for name, proc in procs:
            try:
                proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        if failures:
            for name, _ in procs:
                print(f"--- {name}.log (tail)")
                print(open(os.path.join(work, name + ".log")).read()[-1500:])
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print(f"PASS: {a.games} games in {a.shards} shards on two Dask workers equal one run on one machine")
    return 0


if __name__ == "__main__":
    sys.exit(main())
