#!/usr/bin/env python3
"""Plays a scenario under Wine twice, on the window model and on real windows, and checks
that both runs tell the same story: each passes the scenario's own expectations, the
transcripts are equal line for line (the work folders' names aside) and every file the runs
leave in their work folders (the reports among them) is equal byte for byte.

  compare_windows.py --bin DIR --store-tool EXE --wine RUNNER --wine-prefix DIR
                     --display-prefix DIR SCENARIO

With --person DRIVER, the real windows' run has no script: the driver plays the scenario's
person steps there as a person would (run_scenario.py --person), and the script's story on the
window model is what the person's must equal.

The runs are those of run_scenario.py (--keep), which this script calls for each mode; the
real windows run on a virtual display (FSX_WINE_DISPLAY=1) in the prefix given by
--display-prefix, since a Wine session draws on the display of the program that began it.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KEPT = re.compile(r"^(\S+): work folder kept at (\S+)$")


def play(args, windows):
    """Runs the scenario in one mode; the work folder of each edition, and the failures."""
    prefix = args.display_prefix if windows == "real" else args.wine_prefix
    cmd = [sys.executable, os.path.join(HERE, "run_scenario.py"), "--keep", "--bin", args.bin,
           "--store-tool", args.store_tool, "--wine", args.wine, "--wine-prefix", prefix,
           "--windows", windows, args.scenario]
    if windows == "real" and args.person:
        cmd[-1:-1] = ["--person", args.person]
    env = dict(os.environ)
    if windows == "real":
        env["FSX_WINE_DISPLAY"] = "1"
    proc = subprocess.run(cmd, capture_output=True, text=True, env=env)
    folders = {}
    for line in proc.stdout.splitlines():
        m = KEPT.match(line)
        if m:
            folders[m.group(1)] = m.group(2)
    failures = [] if proc.returncode == 0 else [f"{windows} windows: run_scenario.py exit status "
                                                f"{proc.returncode}\n{proc.stdout}{proc.stderr}"]
    return folders, failures, proc.returncode


def files_of(work):
    """Relative path -> bytes of every file below the work folder, but the program's copy and
    the temporary folder (which holds the Wine session's sockets)."""
    found = {}
    for folder, _, names in os.walk(work):
        for name in names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, work)
            if rel.split(os.sep)[0] in ("program", "tmp") or os.path.islink(path):
                continue
            with open(path, "rb") as f:
                found[rel] = f.read()
    return found


def normalized(data, work):
    """The work folder's name (POSIX and Windows form) replaced by WORK."""
    for form in (work, "Z:" + work.replace("/", "\\")):
        for encoding in ("utf-8", "cp932"):
            data = data.replace(form.encode(encoding), b"WORK")
            data = data.replace(form.replace("\\", "\\\\").encode(encoding), b"WORK")
    return data


def compare(model_work, real_work):
    failures = []
    model, real = files_of(model_work), files_of(real_work)
    for rel in sorted(set(model) | set(real)):
        if rel not in real or rel not in model:
            failures.append(f"{rel}: only in the {'model' if rel in model else 'real'} run")
            continue
        a, b = normalized(model[rel], model_work), normalized(real[rel], real_work)
        if a == b:
            continue
        if rel.endswith(".jsonl"):
            la, lb = a.splitlines(), b.splitlines()
            diff = next((i for i in range(min(len(la), len(lb))) if la[i] != lb[i]), min(len(la), len(lb)))
            failures.append(f"{rel}: line {diff + 1} differs:\n  model: "
                            f"{la[diff].decode(errors='replace') if diff < len(la) else '(end)'}\n  real:  "
                            f"{lb[diff].decode(errors='replace') if diff < len(lb) else '(end)'}")
        else:
            failures.append(f"{rel}: differs ({len(a)} bytes on the model, {len(b)} on real windows)")
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--store-tool", required=True)
    ap.add_argument("--wine", required=True)
    ap.add_argument("--wine-prefix", required=True)
    ap.add_argument("--display-prefix", required=True)
    ap.add_argument("--person", help="the person driver that plays the real windows' run")
    ap.add_argument("scenario")
    args = ap.parse_args()
    model, failures, status = play(args, "model")
    folders = [model]
    try:
        if status == 77:
            print("skipped: the scenario cannot run under Wine")
            return 77
        real, more, _ = play(args, "real")
        folders.append(real)
        failures += more
        for edition in sorted(model):
            if edition not in real:
                failures.append(f"{edition}: no real-windows run")
                continue
            failures += [f"{edition}: {f}" for f in compare(model[edition], real[edition])]
            if not failures:
                print(f"same {os.path.basename(args.scenario)} [{edition}] on the model and real windows")
    finally:
        for found in folders:
            for work in found.values():
                shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures or not model else 0


if __name__ == "__main__":
    sys.exit(main())
