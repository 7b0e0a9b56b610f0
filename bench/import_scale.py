#!/usr/bin/env python3
"""fsexport-store import of big documents: seconds and peak memory against the document's size.

Writes documents of 50,000, 100,000 and 200,000 accounts (the generator of export_floor.py:
the sample company's manufacturer with item accounts added), imports each (best of --runs, GNU
time) and prints the wall and processor time, the peak resident memory, its ratio to the
document's size and the time per doubling of the accounts.

    python3 bench/import_scale.py [--runs N] [--sizes 50000,100000,...] [build folder]

The documents are kept in $TMPDIR/fsx-import-scale.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.argv, ARGS = sys.argv[:1], sys.argv[1:]  # export_floor reads its own arguments
import export_floor  # noqa: E402


def option(name, default):
    if name in ARGS:
        i = ARGS.index(name)
        value = ARGS[i + 1]
        del ARGS[i:i + 2]
        return value
    return default


def main():
    runs = int(option("--runs", "3"))
    sizes = [int(s) for s in option("--sizes", "50000,100000,200000").split(",")]
    build = ARGS[0] if ARGS else os.path.join(export_floor.ROOT, "build", "default")
    tool = os.path.join(build, "bin", "fsexport-store")
    work = os.path.join(tempfile.gettempdir(), "fsx-import-scale")
    os.makedirs(work, exist_ok=True)
    rows = []
    for n in sizes:
        source = os.path.join(work, "accounts-%d.json" % n)
        if not os.path.exists(source):
            with open(source + ".new", "w", encoding="utf-8") as f:
                json.dump(export_floor.document(n), f, ensure_ascii=False)
            os.rename(source + ".new", source)
        db = os.path.join(work, "accounts-%d.db" % n)
        best = None  # (wall, processor, peak): the best times, the highest peak
        for _ in range(runs):
            r = subprocess.run(["/usr/bin/time", "-v", tool, "import", source, db],
                               stderr=subprocess.PIPE, text=True, check=True)
            wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", r.stderr)
            seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
            cpu = sum(float(re.search(r"%s time \(seconds\): ([\d.]+)" % k, r.stderr).group(1))
                      for k in ("User", "System"))
            rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", r.stderr).group(1))
            run = (seconds, cpu, rss * 1024)
            best = run if best is None else (min(best[0], run[0]), min(best[1], run[1]),
                                             max(best[2], run[2]))
        size = os.path.getsize(source)
        rows.append((n, size) + best)
        print("%8d accounts  %6.1f MiB document  %6.2f s  %6.2f s processor  %6.0f MiB peak"
              "  %.2f x the document" % (n, size / 2**20, best[0], best[1], best[2] / 2**20,
                                         best[2] / size), flush=True)
    for a, b in zip(rows, rows[1:]):
        print("%d -> %d accounts: %.2f times the time, %.2f times the processor time"
              % (a[0], b[0], b[2] / a[2], b[3] / a[3]))


if __name__ == "__main__":
    main()
