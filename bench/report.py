#!/usr/bin/env python3
"""The two halves of bench/run.sh that are not Google Benchmark programs.

  report.py tool BUILD OUT     times the command-line tool (init --demo, dump, check's memory) and
                               the decode floor over its folders; writes OUT/tool.json
  report.py import BUILD OUT   times the tool's import of a demo folder's dump (10k, 100k, 1M
                               certificates) into an empty folder and into one that already holds
                               as many; writes OUT/import.json
  report.py report BUILD OUT   prints every figure of OUT/*.json with its ratio to the floor of
                               the same size and its growth from 10k to 100k and to 1M
The sizes are DORVESTA_BENCH_SIZES (bench/run.sh sets it).
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

SIZES = [int(n) for n in os.environ.get("DORVESTA_BENCH_SIZES", "1000 10000 100000").split()]
IMPORT_SIZES = [10000, 100000, 1000000]
DATA_TABLES = ["base.dbf", "dohod.DBF", "vychet.DBF"]
SETTINGS = (b"[Settings]\r\nYear=2000\r\nINN=0274000001\r\nUL=1\r\nFL=0\r\nCompany=X\r\n"
            b"Kod=027401001\r\nFIO=X\r\nGNI=0274\r\n[System]\r\nCheck=1\r\n")


def run(argv, cwd=None):
    """Wall seconds and peak resident kB of one run (its output thrown away)."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - start
    if os.WEXITSTATUS(status) > 1:
        raise SystemExit("failed: %s" % " ".join(argv))
    return seconds, usage.ru_maxrss


def anon_peak_kb(argv, cwd=None):
    """The largest anonymous (not file-backed) resident part of one run, sampled every
    millisecond from /proc: the run's own memory, without the pages of files it reads."""
    p = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while p.poll() is None:
        try:
            with open("/proc/%d/status" % p.pid) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.001)
    return peak


def median(argv, cwd=None, times=5):
    runs = [run(argv, cwd) for _ in range(times)]
    return statistics.median(r[0] for r in runs), max(r[1] for r in runs)


def tool(build, out):
    exe = os.path.join(build, "bin", "dorvesta-tool")
    floor = os.path.join(build, "dbf_floor")
    results = {}
    for n in [0] + SIZES:
        folder = os.path.join(out, "demo-%d" % n)
        shutil.rmtree(folder, ignore_errors=True)
        argv = [exe, "init", folder] + (["--demo", str(n)] if n else [])
        init_s, _ = run(argv)
        with open(os.path.join(folder, "Dorvesta.ini"), "wb") as f:
            f.write(SETTINGS)
        tables = ["base.dbf", "dohod.DBF", "vychet.DBF"]
        bytes_ = sum(os.path.getsize(os.path.join(folder, t)) for t in tables)
        r = {"init_s": init_s, "file_bytes": bytes_}
        if n:
            r["floor_s"], _ = median([floor, "parse"] + tables, folder)
            r["floor_base_s"], _ = median([floor, "parse", "base.dbf"], folder)
            r["dump_s"], _ = median([exe, "dump", "base", "--dir", folder], times=3)
        r["check_s"], r["check_kb"] = median([exe, "check", "--dir", folder], times=3)
        if n:
            r["export_s"], _ = median([exe, "export", "--stdout", "--dir", folder], times=3)
            for cores, name in ((os.environ.get("DORVESTA_ONE_CORE", "0"), "1core"),
                                (os.environ.get("DORVESTA_TWO_CORES", "0,1"), "2cores")):
                pin = ["taskset", "-c", cores]
                r["floor_%s_s" % name], _ = median(pin + [floor, "parse"] + tables, folder)
                r["export_%s_s" % name], _ = median(pin + [exe, "export", "--stdout", "--dir", folder], times=3)
        r["check_anon_kb"] = anon_peak_kb([exe, "check", "--dir", folder])
        results[str(n)] = r
        shutil.rmtree(folder, ignore_errors=True) if n == 0 else None
        print("  %6d certificates: init %.2f s" % (n, init_s))
    with open(os.path.join(out, "tool.json"), "w") as f:
        json.dump(results, f, indent=1)
    for n in SIZES:
        shutil.rmtree(os.path.join(out, "demo-%d" % n), ignore_errors=True)


def table_bytes(folder):
    return sum(os.path.getsize(os.path.join(folder, t)) for t in DATA_TABLES)


def import_runs(build, out):
    """The tool's import of the dump of a demo folder of n certificates (eight income and eight
    deduction lines each): the best of three runs into an empty folder and into a copy of the
    demo folder itself, the peak memory of the process (ru_maxrss) and of its anonymous part
    (sampled), each over the bytes the import wrote; the floor over the tables written."""
    exe = os.path.join(build, "bin", "dorvesta-tool")
    floor = os.path.join(build, "dbf_floor")
    results = {}
    for n in IMPORT_SIZES:
        demo = os.path.join(out, "import-demo-%d" % n)
        shutil.rmtree(demo, ignore_errors=True)
        run([exe, "init", demo, "--demo", str(n)])
        csvs = []
        for t in ["base", "dohod", "vychet"]:
            csvs.append(os.path.join(out, "import-%d-%s.csv" % (n, t)))
            with open(csvs[-1], "wb") as f:
                subprocess.run([exe, "dump", t, "--dir", demo], stdout=f, check=True)
        r = {"csv_bytes": sum(os.path.getsize(c) for c in csvs)}
        target = os.path.join(out, "import-target")
        for into, key in [("empty", ""), ("full", "full_")]:
            best, kb, anon = None, 0, 0
            for attempt in range(4):
                shutil.rmtree(target, ignore_errors=True)
                if into == "empty":
                    run([exe, "init", target])
                else:
                    shutil.copytree(demo, target)
                with open(os.path.join(target, "Dorvesta.ini"), "wb") as f:
                    f.write(b"[System]\r\n")
                before = table_bytes(target)
                argv = [exe, "import", "--dir", target] + csvs
                if attempt < 3:
                    seconds, peak = run(argv)
                    best = seconds if best is None else min(best, seconds)
                    kb = max(kb, peak)
                else:
                    anon = anon_peak_kb(argv)
                written = table_bytes(target) - before
            r[key + "import_s"], r[key + "import_kb"], r[key + "import_anon_kb"] = best, kb, anon
            r[key + "written_bytes"] = written
            if into == "empty":
                r["floor_s"] = min(run([floor, "parse"] + DATA_TABLES, target)[0] for _ in range(5))
        shutil.rmtree(target, ignore_errors=True)
        shutil.rmtree(demo, ignore_errors=True)
        for c in csvs:
            os.remove(c)
        results[str(n)] = r
        print("  %7d certificates: import %.2f s (floor %.2f s), into as many again %.2f s"
              % (n, r["import_s"], r["floor_s"], r["full_import_s"]))
    with open(os.path.join(out, "import.json"), "w") as f:
        json.dump(results, f, indent=1)


def import_report(out):
    path = os.path.join(out, "import.json")
    if not os.path.exists(path):
        return
    data = json.load(open(path))
    rows = [
        ("import, empty folder", "<= 3x floor at 100k", lambda r: "%.2f s (%.2fx)" % (r["import_s"], r["import_s"] / r["floor_s"]), "import_s"),
        ("  ... peak memory / bytes written", "<= 1.5", lambda r: "%.2f" % (r["import_kb"] * 1024 / r["written_bytes"]), "import_kb"),
        ("  ... of it anonymous / bytes written", "", lambda r: "%.2f" % (r["import_anon_kb"] * 1024 / r["written_bytes"]), "import_anon_kb"),
        ("import into a folder holding as many", "", lambda r: "%.2f s (%.2fx)" % (r["full_import_s"], r["full_import_s"] / r["floor_s"]), "full_import_s"),
        ("  ... peak memory / bytes written", "", lambda r: "%.2f" % (r["full_import_kb"] * 1024 / r["full_written_bytes"]), "full_import_kb"),
        ("  ... of it anonymous / bytes written", "", lambda r: "%.2f" % (r["full_import_anon_kb"] * 1024 / r["full_written_bytes"]), "full_import_anon_kb"),
    ]
    sizes = [n for n in IMPORT_SIZES if str(n) in data]
    header = "%-42s %-20s" % ("import (dorvesta-tool, whole process)", "target") + "".join("%20s" % ("%dk" % (n // 1000)) for n in sizes) + "  growth"
    print(header)
    print("-" * len(header))
    for title, target, cell, key in rows:
        cells = "".join("%20s" % cell(data[str(n)]) for n in sizes)
        growth = " -> ".join("%.1fx" % (data[str(b)][key] / data[str(a)][key]) for a, b in zip(sizes, sizes[1:]))
        print("%-42s %-20s%s  %s" % (title, target, cells, growth))
    print("tables written: " + ", ".join("%dk %.0f MB" % (n // 1000, data[str(n)]["written_bytes"] / 1e6) for n in sizes)
          + "; floor: dbf_floor parse of the three tables written; growth: of the time or the memory itself, 10x a step for a linear path")


def load(out, name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return json.load(f).get("benchmarks", [])


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def find(benchmarks, prefix, n):
    """The run of the benchmark named prefix whose first argument is n ("BM_X/1000/...")."""
    for b in benchmarks:
        parts = b["name"].split("/")
        if parts[0] == prefix and len(parts) > 1 and parts[1] == str(n) and not b.get("error_occurred"):
            return b
    return None


def report(build, out):
    data = {k: load(out, k) for k in ["engine", "check", "export", "print", "app", "export-1core", "export-2cores",
                                      "check-1core", "check-2cores"]}
    tool_path = os.path.join(out, "tool.json")
    tooldata = json.load(open(tool_path)) if os.path.exists(tool_path) else {}

    def floor_of(program, n):
        b = find(data.get(program, []), "BM_DecodeFloor", n)
        if b:
            return seconds(b)
        t = tooldata.get(str(n))
        return t["floor_s"] if t else None

    rows = []   # (title, target, {n: (value, unit, floor seconds or None)})

    def bench_row(title, target, program, prefix, pick=None, floor_program="engine", counter=None, unit="ms"):
        values = {}
        for n in SIZES:
            b = pick(data.get(program, []), n) if pick else find(data.get(program, []), prefix, n)
            if not b:
                continue
            if counter:
                values[n] = (b.get(counter), unit, None)
            else:
                values[n] = (seconds(b), "s", floor_of(floor_program, n))
        rows.append((title, target, values))

    def check_pick(rules, threads=0):
        def pick(benchmarks, n):
            for b in benchmarks:
                name = "BM_CheckData/rules:%d/certificates:%d/threads:%d" % (rules, n, threads)
                if b["name"].startswith(name) and not b.get("error_occurred"):
                    return b
            return None
        return pick

    bench_row("mark all (register)", "<= 150 ms", "app", "BM_MarkAll")
    bench_row("unmark all (register)", "<= 150 ms", "app", "BM_UnmarkAll")
    bench_row("renumber (register)", "<= 150 ms", "app", "BM_Renumber")
    bench_row("Ins up to the editor opening", "<= 15 ms", "app", "BM_Add")
    bench_row("open the three data tables", "<= 0.6x floor", "engine", "BM_OpenDataTables")
    bench_row("check, all marked", "<= 1.0x floor", "check", None, check_pick(1), "check")
    bench_row("  ... on one thread", "", "check", None, check_pick(1, 1), "check")
    bench_row("check walk, Check off", "", "check", None, check_pick(0), "check")
    def threads_pick(prefix, threads):
        def pick(benchmarks, n):
            for b in benchmarks:
                if b["name"].startswith("%s/%d/threads:%d" % (prefix, n, threads)) and not b.get("error_occurred"):
                    return b
            return None
        return pick

    bench_row("submission, formatting only", "", "export", "BM_WriteSubmission", floor_program="export")
    bench_row("  ... on one thread", "", "export", None, threads_pick("BM_WriteSubmission", 1), "export")
    bench_row("export file, Check on, all marked", "<= 1.3x floor", "export", "BM_ExportFile", floor_program="export")
    bench_row("  ... on one thread", "", "export", None, threads_pick("BM_ExportFile", 1), "export")
    bench_row("  ... on one processor (taskset)", "<= 1.3x floor", "export-1core", None,
              threads_pick("BM_ExportFile", 0), "export-1core")
    bench_row("  ... on two processors (taskset)", "", "export-2cores", None, threads_pick("BM_ExportFile", 0),
              "export-2cores")
    bench_row("check, on one processor (taskset)", "", "check-1core", None, check_pick(1), "check-1core")
    bench_row("check, on two processors (taskset)", "", "check-2cores", None, check_pick(1), "check-2cores")
    bench_row("print register, peak memory", "", "print", "BM_Register", counter="peak_MB", unit="MB")
    bench_row("print certificates (PDF)", "<= 2.5 s at 1k", "print", "BM_Certificates", floor_program="print")
    bench_row("print certificates, peak memory", "<= 120 MB at 10k", "print", "BM_Certificates",
              counter="peak_MB", unit="MB")
    bench_row("print certificates, one thread", "", "print", "BM_CertificatesOneThread", floor_program="print")
    bench_row("certificates layout pass", "", "print", "BM_CertificatesLayout", floor_program="print")
    bench_row("print register (PDF)", "", "print", "BM_Register", floor_program="print")
    bench_row("GUI start-up to the register", "<= 300 ms", "app", "BM_StartUp")
    bench_row("GUI memory beyond the empty program", "", "app", "BM_StartUp", counter="rss_MB", unit="MB")
    bench_row("  ... over the table files' bytes", "<= 1.0", "app", "BM_StartUp", counter="x_files", unit="x")
    bench_row("  ... of it anonymous (not file pages)", "", "app", "BM_StartUp", counter="anon_MB", unit="MB")
    bench_row("engine: open tables' memory / file bytes", "", "engine", "BM_OpenDataTables", counter="x_files", unit="x")
    bench_row("change certificate (line filters)", "", "engine", "BM_ChangeCertificate")
    bench_row("append and post a certificate", "", "engine", "BM_AppendPostCertificate")

    if tooldata:
        empty_kb = tooldata.get("0", {}).get("check_kb", 0)
        for title, target, key, floor_key in [
            ("init --demo (whole buffers)", "<= 2 s at 100k", "init_s", "floor_s"),
            ("dump base.dbf", "<= 1.5x floor", "dump_s", "floor_base_s"),
            ("tool check, whole process", "", "check_s", "floor_s"),
            ("tool export --stdout, whole process", "", "export_s", "floor_s"),
            ("  ... on one processor (taskset)", "", "export_1core_s", "floor_1core_s"),
            ("  ... on two processors (taskset)", "", "export_2cores_s", "floor_2cores_s"),
        ]:
            values = {}
            for n in SIZES:
                t = tooldata.get(str(n))
                if t and key in t:
                    values[n] = (t[key], "s", t.get(floor_key))
            rows.append((title, target, values))
        values = {}
        for n in SIZES:
            t = tooldata.get(str(n))
            if t:
                values[n] = ((t["check_kb"] - empty_kb) * 1024 / t["file_bytes"], "x", None)
        rows.append(("tool memory beyond empty, over file bytes", "<= 1.0", values))
        empty_anon = tooldata.get("0", {}).get("check_anon_kb", 0)
        values = {}
        for n in SIZES:
            t = tooldata.get(str(n))
            if t and "check_anon_kb" in t:
                values[n] = ((t["check_anon_kb"] - empty_anon) * 1024 / t["file_bytes"], "x", None)
        rows.append(("  ... of it anonymous (not file pages)", "", values))

    def fmt(v, unit):
        if v is None:
            return "-"
        if unit == "s":
            if v < 1e-3:
                return "%.1f us" % (v * 1e6)
            return "%.1f ms" % (v * 1e3) if v < 1 else "%.2f s" % v
        if unit == "x":
            return "%.2f" % v
        return "%.1f %s" % (v, unit)

    steps = [(a, b) for a, b in zip(SIZES, SIZES[1:]) if a >= 10000]
    header = "%-42s %-17s" % ("figure", "target") + "".join("%22s" % ("%dk (x floor)" % (n // 1000)) for n in SIZES) \
        + "".join("  %s" % ("%dk->%s" % (a // 1000, "%dM" % (b // 1000000) if b >= 1000000 else "%dk" % (b // 1000))) for a, b in steps)
    print(header)
    print("-" * len(header))
    for title, target, values in rows:
        cells = ""
        for n in SIZES:
            if n not in values:
                cells += "%22s" % "-"
                continue
            v, unit, floor = values[n]
            ratio = " (%.2fx)" % (v / floor) if floor and unit == "s" and v is not None else ""
            cells += "%22s" % (fmt(v, unit) + ratio)
        growth = ""
        for a, b in steps:
            g = "-"
            if a in values and b in values and values[a][0] and values[b][0]:
                g = "%.1fx" % (values[b][0] / values[a][0])
            growth += "  %9s" % g
        print("%-42s %-17s%s%s" % (title, target, cells, growth))
    print("\nfloor: dbf_floor parse of base.dbf, dohod.DBF and vychet.DBF in the same run (dump: base.dbf alone);")
    print("growth is 10x a step for a linear path; taskset rows: the benchmark and its floor on the same processors.")
    print()
    import_report(out)
    print("\nload average at the end: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("tool", "import", "report"):
        sys.exit(__doc__)
    {"tool": tool, "import": import_runs, "report": report}[sys.argv[1]](sys.argv[2], sys.argv[3])
