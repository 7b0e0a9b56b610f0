#!/usr/bin/env python3
"""Several real runs at once, as in an office where people export into one shared folder.

Six runs of one edition start together, each on a store of its own company and for a user of
its own, all writing their reports into one folder and remembering their settings in one
settings file. Every report must be its own company's, whole and well-formed; nothing else may
be left in the folder; the settings file must hold every user's line. Several rounds: the first
makes the reports, the later ones replace them.
"""

import argparse
import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = 6
ROUNDS = 4
ACCOUNTS = 1500


def company(i):
    return "株式会社同時" + "０１２３４５６７８９"[i]


def store_document(i):
    with open(os.path.join(HERE, "stores", "small.json"), encoding="utf-8") as f:
        doc = json.load(f)
    doc["current_user"] = f"U{i:03d}"
    doc["users"] = [{"id": f"U{i:03d}", "selected": [1, 1]}]
    data_set = doc["data_sets"][0]
    data_set["company_name"] = company(i)
    template = data_set["accounts"][0]
    accounts = []
    for n in range(ACCOUNTS):
        account = copy.deepcopy(template)
        account["key"] = 1110000 + n
        account["name"] = f"現金{n}"
        account["debit_a"] = [10000 * (i + 1)] + [0] * 14
        account["credit_a"] = [0] * 15
        accounts.append(account)
    data_set["accounts"] = accounts
    return doc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--store-tool", required=True)
    ap.add_argument("--edition", default="FsExportStd")
    ap.add_argument("--keep", action="store_true")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="fsx-e2e-concurrent-")
    failures = []
    try:
        out = os.path.join(work, "out")
        home = os.path.join(work, "home")
        os.makedirs(out)
        os.makedirs(os.path.join(home, ".config", "fsexport"))
        os.makedirs(os.path.join(work, "tmp"))
        prog = os.path.join(work, "program")
        os.makedirs(prog)
        exe = os.path.join(prog, args.edition)
        shutil.copy2(os.path.join(args.bin, args.edition), exe)
        with open(os.path.join(prog, "QuorvinDef.ini"), "wb") as f:
            f.write(b"[ProgramLevel]\r\nQR57=1\r\n")
        stores = []
        for i in range(RUNS):
            doc = os.path.join(work, f"store{i}.json")
            with open(doc, "w", encoding="utf-8") as f:
                json.dump(store_document(i), f, ensure_ascii=False)
            db = os.path.join(work, f"company{i}.db")
            imp = subprocess.run([args.store_tool, "import", doc, db], capture_output=True,
                                 text=True)
            if imp.returncode != 0:
                print("store import failed: " + imp.stderr.strip())
                return 1
            stores.append(db)

        env = {k: v for k, v in os.environ.items() if not k.startswith(("FSEXPORT_", "XDG_"))}
        env.update({"HOME": home, "TMPDIR": os.path.join(work, "tmp"), "LANG": "C.UTF-8"})
        for round_no in range(ROUNDS):
            procs = []
            for i in range(RUNS):
                script = os.path.join(work, f"script{i}.txt")
                with open(script, "w", encoding="utf-8") as f:
                    f.write(f"set 1015 O:\\report{i}.xml\nkey F12\n")
                    if round_no > 0:
                        f.write("answer yes\n")
                cmd = [exe, "--store", stores[i], "--ui", "script", "--script", script,
                       "--transcript", os.path.join(work, f"transcript{i}.jsonl"),
                       "--drive", f"O={out}", "--"]
                procs.append(subprocess.Popen(cmd, env=env, cwd=work, stdin=subprocess.DEVNULL,
                                              stdout=subprocess.DEVNULL,
                                              stderr=subprocess.PIPE))
            for i, proc in enumerate(procs):
                _, err = proc.communicate(timeout=120)
                if proc.returncode != 0:
                    failures.append(f"round {round_no + 1}, run {i}: exit status "
                                    f"{proc.returncode}: {err.decode(errors='replace').strip()}")
            for i in range(RUNS):
                where = f"round {round_no + 1}, report{i}.xml"
                try:
                    with open(os.path.join(out, f"report{i}.xml"), "rb") as f:
                        data = f.read()
                except OSError as e:
                    failures.append(f"{where}: {e}")
                    continue
                if b"\0" in data:
                    failures.append(f"{where}: holds NUL bytes")
                try:
                    root = ET.fromstring(data.decode("cp932").split("?>", 1)[1])
                except (ET.ParseError, UnicodeDecodeError, IndexError) as e:
                    failures.append(f"{where}: not well-formed: {e}")
                    continue
                name = root.findtext("BASIC/KOMONSAKINAME")
                if name != company(i):
                    failures.append(f"{where}: the company is {name!r}, expected {company(i)!r}")
                others = [company(j) for j in range(RUNS) if j != i]
                text = data.decode("cp932")
                if any(o in text for o in others):
                    failures.append(f"{where}: holds another company's name")
            held = sorted(os.listdir(out))
            expected = sorted(f"report{i}.xml" for i in range(RUNS))
            if held != expected:
                failures.append(f"round {round_no + 1}: the folder holds {held}")
            settings = os.path.join(home, ".config", "fsexport", args.edition + ".env")
            with open(settings, "rb") as f:
                lines = f.read().decode("cp932").splitlines()
            users = sorted(line.split("/", 1)[0] for line in lines)
            if users != [f"U{i:03d}" for i in range(RUNS)]:
                failures.append(f"round {round_no + 1}: the settings file holds the lines of "
                                f"{users}")
    finally:
        if args.keep:
            print(f"work folder kept at {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    for line in failures:
        print("FAIL " + line)
    print("ok" if not failures else f"{len(failures)} failures")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
