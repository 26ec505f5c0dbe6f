#!/usr/bin/env python3
"""Kills dorvesta-tool's folder commands at random moments, again and again, and counts what the
next open of the folder finds: rows lost, folders mixed of before and after, files left over.

    scripts/kill-loops.py build/bin/dorvesta-tool [--rounds 1000] [--certificates 3000] [--only import]

Each round starts the command on a fresh copy of a demo folder, sends SIGKILL after a random delay
up to a little more than the command's own run time, then opens the folder as the next command
would (dump, which settles an unfinished command first) and looks:
  import   base, dohod, vychet and LastID all as before or all as after; no line without its
           certificate
  restore  the nine tables all as before or all as the archive holds them
  backup   every *.zip in backup/ whole (unzip -t); the next backup clears what the killed left
  new-year the new folder absent or whole (nine tables, every certificate); the next run clears
           what the killed left
Not part of the test suite: it runs for minutes.
"""
import argparse
import csv
import hashlib
import io
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TABLES = ["base.dbf", "dohod.DBF", "vychet.DBF", "sdoc.dbf", "sskid.dbf", "svych.dbf", "sdohod.dbf", "sreg.dbf", "sadr.dbf"]


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True)


def ids(tool, folder, table):
    r = run(tool, "dump", table, "--dir", folder)
    if r.returncode != 0:
        return None
    rows = list(csv.DictReader(io.StringIO(r.stdout.decode("utf-8"))))
    return [row["ID"] for row in rows]


def digest(folder, names):
    h = {}
    for n in names:
        p = os.path.join(folder, n)
        h[n] = hashlib.md5(open(p, "rb").read()).hexdigest() if os.path.exists(p) else None
    return h


def last_id(ini):
    for line in open(ini, "rb").read().decode("cp1251").splitlines():
        if line.startswith("LastID="):
            return line.split("=", 1)[1]
    return None


def stray(folder):
    """Names in a folder that are neither tables, the settings file nor the backup folder."""
    keep = {t.lower() for t in TABLES} | {"dorvesta.ini", "backup"}
    return [n for n in os.listdir(folder) if n.lower() not in keep]


def killed_run(args, delay):
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(delay)
    if p.poll() is None:
        p.send_signal(signal.SIGKILL)
    p.wait()
    return p.returncode == 0


def timed(args):
    t0 = time.monotonic()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("--rounds", type=int, default=1000)
    ap.add_argument("--certificates", type=int, default=3000)
    ap.add_argument("--only")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    tool = os.path.abspath(a.tool)
    rnd = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="dv-kill-loops-")
    seed = os.path.join(work, "seed")
    if run(tool, "init", seed, "--demo", str(a.certificates)).returncode != 0:
        sys.exit("init failed")
    with open(os.path.join(seed, "Dorvesta.ini"), "wb") as f:
        f.write(b"[Settings]\r\nYear=2024\r\nNFile=3\r\n[System]\r\nLastID=90000\r\nShutDown=Normal\r\n")
    csvs = []
    for t in ["base.dbf", "dohod.DBF", "vychet.DBF"]:
        p = os.path.join(work, t + ".csv")
        open(p, "wb").write(run(tool, "dump", t, "--dir", seed).stdout)
        csvs.append(p)
    data = os.path.join(work, "data")

    def fresh():
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(seed, data)

    # What a whole run of each command leaves, to compare with.
    fresh()
    before = digest(data, TABLES + ["Dorvesta.ini"])
    before_counts = [len(ids(tool, data, t)) for t in TABLES[:3]]
    run(tool, "import", "--dir", data, *csvs)
    after_import = digest(data, TABLES + ["Dorvesta.ini"])
    after_counts = [len(ids(tool, data, t)) for t in TABLES[:3]]
    archive = os.path.join(work, "archive.zip")
    run(tool, "backup", "--dir", data, "--out", archive)
    archived = digest(data, TABLES)

    commands = {
        "import": lambda: [tool, "import", "--dir", data, *csvs],
        "restore": lambda: [tool, "restore", archive, "--dir", data],
        "backup": lambda: [tool, "backup", "--dir", data],
        "new-year": lambda: [tool, "new-year", data, os.path.join(work, "next")],
    }
    results = {}
    for name, make in commands.items():
        if a.only and name != a.only:
            continue
        fresh()
        whole = max(timed(make()) for _ in range(3))
        lost = mixed = leftovers = completed = 0
        for _ in range(a.rounds):
            if name in ("import", "restore"):
                fresh()
            if name == "new-year":
                shutil.rmtree(os.path.join(work, "next"), ignore_errors=True)
            done = killed_run(make(), rnd.uniform(0, whole * 1.3))
            completed += done
            # The next command that opens the folder settles what was cut short.
            base = ids(tool, data, "base.dbf")
            if base is None:
                lost += 1
                continue
            if name == "import":
                now = digest(data, TABLES + ["Dorvesta.ini"])
                counts = [len(base), len(ids(tool, data, "dohod.DBF")), len(ids(tool, data, "vychet.DBF"))]
                if now != before and now != after_import:
                    mixed += 1
                if counts not in (before_counts, after_counts):
                    lost += 1
                known = set(base)
                if any(i not in known for t in ("dohod.DBF", "vychet.DBF") for i in ids(tool, data, t)):
                    lost += 1
                leftovers += len(stray(data)) > 0
            elif name == "restore":
                now = digest(data, TABLES)
                if now != {t: before[t] for t in TABLES} and now != archived:
                    mixed += 1
                leftovers += len(stray(data)) > 0
            elif name == "backup":
                folder = os.path.join(data, "backup")
                for n in os.listdir(folder) if os.path.isdir(folder) else []:
                    if n.endswith(".zip") and subprocess.run(["unzip", "-tqq", os.path.join(folder, n)],
                                                             capture_output=True).returncode != 0:
                        lost += 1
                run(tool, "backup", "--dir", data)   # the next backup clears what the killed one left
                names = os.listdir(folder) if os.path.isdir(folder) else []
                leftovers += any(not n.endswith(".zip") for n in names) or len(stray(data)) > 0
                for n in names:   # copies are never pruned: the loop keeps the folder small
                    if n.endswith(".zip"):
                        os.unlink(os.path.join(folder, n))
            elif name == "new-year":
                nxt = os.path.join(work, "next")
                if os.path.exists(nxt):
                    got = ids(tool, nxt, "base.dbf")
                    if got is None or len(got) != len(base):
                        mixed += 1
                run(tool, "new-year", data, os.path.join(work, "probe"))   # the next run clears what was left
                shutil.rmtree(os.path.join(work, "probe"), ignore_errors=True)
                leftovers += any(n.startswith(".") for n in os.listdir(work))
        results[name] = (a.rounds, a.rounds - completed, lost, mixed, leftovers, whole)
        print(f"{name}: rounds {a.rounds}, killed {a.rounds - completed}, lost {lost}, mixed {mixed}, "
              f"leftovers {leftovers} (whole run {whole * 1000:.0f} ms)", flush=True)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
