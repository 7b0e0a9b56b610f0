#!/usr/bin/env python3
"""The headless export of big data sets against the I/O floor, side by side.

Builds company stores of 3,000, 10,000, 40,000 and 200,000 accounts (the sample company's
manufacturer with item accounts added to every statement section, every note shown), then runs
in turn, best of several:

- the floor: the sqlite3 shell reading every row the export needs to /dev/null, plus writing
  the report's bytes to a new file (dd), once plainly and once synced to the disk (the export
  syncs its report and the report's folder before it says the report was written);
- the export: FsExportStd through the script front end, the whole fiscal year into O:\\r.xml;
- the dialog alone: the same program with an empty script (the dialog comes, and the script's
  end closes it);
- the import: fsexport-store import of each size's document (best of at most 3 runs), its
  time and peak memory against the document's size (--no-import leaves it out).

It prints the wall times, processor times (GNU time: 10 ms steps) and peak memory of each size,
then the ratios: the time per doubling of the accounts, peak memory, the time to the dialog of
the biggest store against the smallest, a 26-account data set in a store that also holds a
40,000-account one against a store of its own, the import's time per doubling and its peak
against the biggest document, and last the export / floor at 40,000 accounts (wall time
against the plain and the synced floor, and processor time).

    python3 bench/export_floor.py [--runs N] [--sizes 3000,10000,...] [--no-import] [build folder]
    python3 bench/export_floor.py --callgrind [--sizes ...] [build folder]

With --callgrind each program runs once under valgrind and the instructions are compared
instead of the times: on a busy machine the only figure that stays put.

The stores are kept in $TMPDIR/fsx-export-floor (built again when the generator changes).
"""
import hashlib
import json
import math
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARGS = sys.argv[1:]
RUNS = 7
SIZES = [3000, 10000, 40000, 200000]
CALLGRIND = False
IMPORT = True
while ARGS[:1] and ARGS[0].startswith("--"):
    if ARGS[0] == "--no-import":
        IMPORT = False
        ARGS = ARGS[1:]
        continue
    if ARGS[0] == "--runs":
        RUNS = int(ARGS[1])
    elif ARGS[0] == "--sizes":
        SIZES = [int(x) for x in ARGS[1].split(",")]
    elif ARGS[0] == "--callgrind":
        CALLGRIND = True
        ARGS = ARGS[1:]
        continue
    else:
        raise SystemExit(__doc__)
    ARGS = ARGS[2:]
BUILD = os.path.abspath(ARGS[0] if ARGS else os.path.join(ROOT, "build/default"))
EXE = os.path.join(BUILD, "bin/FsExportStd")
STORE_TOOL = os.path.join(BUILD, "bin/fsexport-store")
SAMPLE = os.path.join(BUILD, "sample/company.json")  # made by the build
WORK = os.path.join(os.environ.get("TMPDIR", "/tmp"), "fsx-export-floor")
FLOOR_SQL = "SELECT * FROM accounts; SELECT * FROM texts; SELECT * FROM data_sets; SELECT * FROM users;"
SCRIPT = "set 1016 4\nset 1000 3\nset 1015 O:\\r.xml\nkey F12\nanswer yes\nanswer ok\n"

# Item accounts go into these sections (codes of the sample's statements), in turn.
ITEM_CODES = [0x80880100, 0x80848100, 0x80844100, 0x80842100, 0x80480100, 0x80440100,
              0x40888100, 0x40884100, 0x40882100, 0x40848100, 0x40844100, 0x40480100,
              0x40440100, 0x20800100, 0x20400100, 0x20200100]
NAMES = ["勘定科目", "【流動】売掛金", "（製）外注加工費", "販売 費・管理費", "《投資》有価証券",
         "［補助］預り金", "Office supplies"]


def note_ids():
    with open(os.path.join(ROOT, "src/report/NotesElementTable.cpp"), encoding="utf-8") as f:
        rows = re.findall(r"\{\d+, (\d+), (\d+), \"", f.read())
    return [(int(i), int(level)) for i, level in rows if int(i) != 0]  # not the table's end


def every_note(texts):
    """The sample's texts with every group shown and a shown note for every id of the table."""
    lines = []
    for note_id, level in note_ids():
        lines += ["<Note>", "<ID>%d</ID>" % note_id, "<Title>注記%d</Title>" % note_id,
                  "<Level>%d</Level>" % level, "<Disp>1</Disp>", "<Value>",
                  "<Line>注記 %d の一行目 &amp; 金額 1,234,000円</Line>" % note_id,
                  "<Line>二行目</Line>", "</Value>", "</Note>"]
    settings = "[Kessansho]\r\nInputMode=1\r\nUnit=0\r\n"
    for g in range(11):
        settings += "[Note_%02d]\r\nTitle=注記%d\r\nDisp=1\r\n" % (g, g)
    return {"0": texts["0"], "100": settings, "1000": "".join(l + "\r\n" for l in lines)}


def items(count, first_key):
    out = []
    for i in range(count):
        v = (i * 7919) % 100000 * 10000 + 10000
        out.append({"key": first_key + i * 10, "name": "%s%d" % (NAMES[i % len(NAMES)], i),
                    "side": 1 if i % 3 else 2, "code": ITEM_CODES[i % len(ITEM_CODES)],
                    "debit_a": [v, v // 2] + [v // 7] * 13, "credit_a": [0, v // 3] + [v // 11] * 13})
    return out


def sample_data_set():
    with open(SAMPLE, encoding="utf-8") as f:
        doc = json.load(f)
    return doc, doc["data_sets"][0]


def document(accounts, small=False, big=True):
    doc, base = sample_data_set()
    data_sets = []
    if big:
        d = dict(base)
        d["accounts"] = base["accounts"] + items(accounts - len(base["accounts"]), 1000000000)
        d["texts"] = every_note(base["texts"])
        data_sets.append(d)
    if small:
        s = dict(base, data_id="D0026", data_no=26)
        s["accounts"] = base["accounts"][:26]
        data_sets.append(s)
    doc["data_sets"] = data_sets
    doc["users"] = [{"id": "U001", "selected": [1, 26 if small else 1]}]
    doc["current_user"] = "U001"
    return doc


def generator_stamp():
    h = hashlib.sha256()
    # The stores depend on the generator, the sample and the store's schema.
    for path in (__file__, SAMPLE,
                 os.path.join(ROOT, "store/CompanyStore.cpp"),
                 os.path.join(ROOT, "store/CompanyStore.h")):
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()[:16]


def store(name, doc):
    path = os.path.join(WORK, name + ".db")
    stamp = path + ".stamp"
    want = generator_stamp()
    if os.path.exists(path) and os.path.exists(stamp) and open(stamp).read() == want:
        return path
    source = os.path.join(WORK, name + ".json")
    with open(source, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)
    subprocess.run([STORE_TOOL, "import", source, path], check=True)
    os.unlink(source)
    with open(stamp, "w") as f:
        f.write(want)
    return path


class Run:
    def __init__(self, wall, cpu, memory):
        self.wall, self.cpu, self.memory = wall, cpu, memory  # s, s, KiB

    def __add__(self, other):
        return Run(self.wall + other.wall, self.cpu + other.cpu, max(self.memory, other.memory))


def timed(command, ok=(0,), **kw):
    """Wall time, processor time (user and system) and peak resident memory of one process.

    They come from GNU time: a process forked from this big interpreter would count its pages
    too."""
    report = os.path.join(WORK, "time.out")
    start = time.perf_counter()
    status = subprocess.call(["/usr/bin/time", "-q", "-f", "%U %S %M", "-o", report] + command,
                             **kw)
    elapsed = time.perf_counter() - start
    if status not in ok:
        raise SystemExit("%s ended with %d" % (command[0], status))
    with open(report) as f:
        user, system, memory = f.read().split()[-3:]
    return Run(elapsed, float(user) + float(system), int(memory))


def environment(folder):
    env = {k: v for k, v in os.environ.items() if not k.startswith("FSEXPORT_")}
    env.update(HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_DOCUMENTS_DIR=folder, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    return env


def export(db, folder, script):
    os.makedirs(folder, exist_ok=True)
    script_path = os.path.join(folder, "run.script")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script)
    # A run without a report (the dialog closed) may end with 1.
    return timed([EXE, "--store", db, "--drive", "O=" + folder, "--ui", "script", "--script",
                  script_path, "--transcript", os.devnull], ok=(0,) if script else (0, 1),
                 env=environment(folder),
                 stdout=subprocess.DEVNULL)


def floor(db, report, folder, durable):
    """Reading the rows, then writing the report's bytes (durable: and syncing them, as the
    export syncs its report)."""
    with open(os.devnull, "wb") as null:
        read = timed(["sqlite3", db, FLOOR_SQL], stdout=null)
    return read + timed(["dd", "if=" + report, "of=" + os.path.join(folder, "copy.xml"), "bs=64k",
                         "status=none"] + (["conv=fsync"] if durable else []))


def instructions(command, ok=(0,), **kw):
    """The instructions that one run executes (callgrind): a measure that a busy machine does
    not disturb."""
    out = os.path.join(WORK, "callgrind.out")
    status = subprocess.call(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                              "-q"] + command, stderr=subprocess.DEVNULL, **kw)
    if status not in ok:
        raise SystemExit("%s ended with %d under callgrind" % (command[0], status))
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise SystemExit("no totals in " + out)


def count_instructions():
    """--callgrind: instructions of the export and of the floor for each size."""
    if shutil.which("valgrind") is None:
        raise SystemExit("valgrind is missing (apt-get install valgrind)")
    counts = {}
    for n in SIZES:
        db = store("accounts-%d" % n, document(n))
        folder = os.path.join(WORK, "run-%d" % n)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        script = os.path.join(folder, "run.script")
        with open(script, "w", encoding="utf-8") as f:
            f.write(SCRIPT)
        exported = instructions([EXE, "--store", db, "--drive", "O=" + folder, "--ui", "script",
                                 "--script", script, "--transcript", os.devnull],
                                env=environment(folder), stdout=subprocess.DEVNULL)
        with open(os.devnull, "wb") as null:
            read = instructions(["sqlite3", db, FLOOR_SQL], stdout=null)
        written = instructions(["dd", "if=" + os.path.join(folder, "r.xml"),
                                "of=" + os.path.join(folder, "copy.xml"), "bs=64k", "status=none"])
        counts[n] = (exported, read + written)
        print("%7d accounts: export %6.1f M instructions, floor %6.1f M, ratio %.2f"
              % (n, exported / 1e6, (read + written) / 1e6, exported / (read + written)))
    sizes = sorted(counts)
    print()
    for a, b in zip(sizes, sizes[1:]):
        growth = (counts[b][0] / counts[a][0]) ** (math.log(2) / math.log(b / a))
        print("instructions per doubling %6d -> %6d:      %.2f  (target at most 2.2)"
              % (a, b, growth))
    if 40000 in counts:
        print("floor ratio in instructions (40,000 accounts): %.2f  (target at most 1.3)"
              % (counts[40000][0] / counts[40000][1]))


def imports():
    """fsexport-store import of each size's document: the best wall and processor time of at
    most 3 runs, the highest peak, and the document's size."""
    rows = {}
    for n in SIZES:
        source = os.path.join(WORK, "import-%d.json" % n)
        with open(source, "w", encoding="utf-8") as f:
            json.dump(document(n), f, ensure_ascii=False)
        db = os.path.join(WORK, "import-%d.db" % n)
        runs = [timed([STORE_TOOL, "import", source, db]) for _ in range(min(RUNS, 3))]
        rows[n] = (best(runs), best(runs, "cpu"), max(r.memory for r in runs) * 1024,
                   os.path.getsize(source))
        os.unlink(source)
        os.unlink(db)
        wall, cpu, peak, size = rows[n]
        print("%7d accounts: import %7.2f s (cpu %6.2f), peak %6.1f MiB, document %6.1f MiB,"
              " peak / document %.2f" % (n, wall, cpu, peak / 2**20, size / 2**20, peak / size))
    return rows


def best(runs, what="wall"):
    return min(getattr(r, what) for r in runs)


def main():
    for path in (EXE, STORE_TOOL, SAMPLE):
        if not os.path.exists(path):
            raise SystemExit("build first: cmake --build --preset default (no %s)" % path)
    for tool, package in (("sqlite3", "sqlite3"), ("/usr/bin/time", "time")):
        if shutil.which(tool) is None:
            raise SystemExit("%s is missing (bash scripts/deps.sh installs it)" % package)
    os.makedirs(WORK, exist_ok=True)
    if CALLGRIND:
        count_instructions()
        return
    results = {}
    for n in SIZES:
        db = store("accounts-%d" % n, document(n))
        folder = os.path.join(WORK, "run-%d" % n)
        shutil.rmtree(folder, ignore_errors=True)
        exports, floors, durable, dialogs = [], [], [], []
        for _ in range(RUNS):
            exports.append(export(db, folder, SCRIPT))
            report = os.path.join(folder, "r.xml")
            floors.append(floor(db, report, folder, False))
            durable.append(floor(db, report, folder, True))
            dialogs.append(export(db, folder, ""))
        size = os.path.getsize(os.path.join(folder, "r.xml"))
        results[n] = dict(export=best(exports), cpu=best(exports, "cpu"), floor=best(floors),
                          floor_cpu=best(floors, "cpu"), durable=best(durable),
                          dialog=best(dialogs), memory=max(r.memory for r in exports))
        r = results[n]
        print("%7d accounts: export %7.1f ms (cpu %6.1f), floor %7.1f ms (cpu %6.1f, durable"
              " %6.1f), dialog %5.1f ms, peak %5.1f MiB, report %4.1f MiB"
              % (n, r["export"] * 1e3, r["cpu"] * 1e3, r["floor"] * 1e3, r["floor_cpu"] * 1e3,
                 r["durable"] * 1e3, r["dialog"] * 1e3, r["memory"] / 1024, size / 2**20))

    alone = store("small-alone", document(0, small=True, big=False))
    beside = store("small-beside-40000", document(40000, small=True))
    small = {}
    for name, db in (("alone", alone), ("beside", beside)):
        folder = os.path.join(WORK, "run-small-" + name)
        shutil.rmtree(folder, ignore_errors=True)
        small[name] = best([export(db, folder, SCRIPT) for _ in range(RUNS)])
    print("26 accounts alone %.1f ms, beside 40,000 accounts %.1f ms"
          % (small["alone"] * 1e3, small["beside"] * 1e3))
    imported = imports() if IMPORT else {}

    print()
    print("best of %d runs" % RUNS)
    if 40000 in results:
        print("peak memory (40,000 accounts):            %.1f MiB  (target at most 16)"
              % (results[40000]["memory"] / 1024))
    sizes = sorted(results)
    for a, b in zip(sizes, sizes[1:]):
        growth = (results[b]["export"] / results[a]["export"]) ** (math.log(2) / math.log(b / a))
        print("time per doubling %6d -> %6d:        %.2f  (target at most 2.2)" % (a, b, growth))
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        print("peak memory %d / %d accounts:       %.2f"
              % (hi, lo, results[hi]["memory"] / results[lo]["memory"]))
        print("time to dialog %d / %d accounts:    %.2f  (target about 1)"
              % (hi, lo, results[hi]["dialog"] / results[lo]["dialog"]))
    print("26 accounts beside 40,000 / alone:        %.2f  (target about 1)"
          % (small["beside"] / small["alone"]))
    counted = sorted(imported)
    for a, b in zip(counted, counted[1:]):
        growth = (imported[b][0] / imported[a][0]) ** (math.log(2) / math.log(b / a))
        print("import time per doubling %6d -> %6d: %.2f  (target at most 2.2)" % (a, b, growth))
    if counted:
        # The process's own few MiB dominate a small document: the biggest one tells.
        print("import peak / document (%6d accounts): %.2f  (target at most 3)"
              % (counted[-1], imported[counted[-1]][2] / imported[counted[-1]][3]))
    if 40000 in results:
        r = results[40000]
        print("  with the floor's report synced too:     %.2f" % (r["export"] / r["durable"]))
        print("  in processor time:                      %.2f" % (r["cpu"] / r["floor_cpu"]))
        print("floor ratio (40,000 accounts):            %.2f  (target at most 1.3)"
              % (r["export"] / r["floor"]))


if __name__ == "__main__":
    main()
