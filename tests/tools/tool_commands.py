#!/usr/bin/env python3
"""The command lines of fsexport-check and fsexport-view: exit statuses, --json, the CSV
encodings, and outputs that cannot be written.

    tool_commands.py --bin BUILD/bin --out FOLDER
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GOLDEN = os.path.join(ROOT, "tests", "e2e", "golden", "sample-1-months-4-3-variant-1.xml")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    check = os.path.join(args.bin, "fsexport-check")
    view = os.path.join(args.bin, "fsexport-view")
    out = args.out
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    failures = []

    def expect(cmd, status, what):
        p = subprocess.run(cmd, capture_output=True)
        if p.returncode != status:
            failures.append(f"{what}: exit status {p.returncode}, expected {status}\n"
                            + p.stdout.decode(errors="replace") + p.stderr.decode(errors="replace"))
        return p

    faulty = os.path.join(out, "faulty.xml")
    with open(GOLDEN, "rb") as f:
        data = f.read()
    with open(faulty, "wb") as f:
        f.write(data.replace(b'Amount="716790600"', b'Amount="716791600"'))

    expect([check, GOLDEN], 0, "check of the sample")
    expect([check, faulty], 1, "check of a report that does not balance")
    expect([check], 2, "check without a report")
    expect([check, "--frobnicate", GOLDEN], 2, "check with an unknown option")
    expect([check, GOLDEN, GOLDEN], 2, "check with two reports")
    expect([check, os.path.join(out, "missing.xml")], 2, "check of a missing file")
    expect([check, out], 2, "check of a folder")
    p = expect([check, "--json", faulty], 1, "check --json")
    try:
        j = json.loads(p.stdout)
        if j["exit"] != 1 or not any(c["check"] == "balance-sheet" and c["status"] == "differs"
                                     and c["difference"] == 1000 for c in j["checks"]):
            failures.append("check --json: no differing balance-sheet check of 1,000 yen")
    except (json.JSONDecodeError, KeyError) as e:
        failures.append(f"check --json: not the documented object: {e}")

    page = os.path.join(out, "page.html")
    expect([view, GOLDEN], 2, "view without -o")
    expect([view, GOLDEN, "-o", page, "--csv-encoding", "latin1"], 2, "view with an unknown encoding")
    expect([view, GOLDEN, "-o", page, "--months", "13-3"], 2, "view with months out of range")
    utf8 = os.path.join(out, "csv-utf8")
    expect([view, GOLDEN, "-o", page, "--csv", utf8], 0, "view with UTF-8 CSV")
    sjis = os.path.join(out, "csv-cp932")
    expect([view, faulty, "-o", page, "--csv", sjis, "--csv-encoding", "cp932"], 0,
           "view of a faulty report with cp932 CSV")
    for folder, bom, assets in ((utf8, True, 716790600), (sjis, False, 716791600)):
        names = sorted(os.listdir(folder))
        if names != ["balance-sheet.csv", "changes-in-net-assets.csv", "cost-schedule.csv",
                     "income-statement.csv"]:
            failures.append(f"{folder}: {names}")
            continue
        with open(os.path.join(folder, "balance-sheet.csv"), "rb") as f:
            raw = f.read()
        if raw.startswith(b"\xef\xbb\xbf") != bom:
            failures.append(f"{folder}: byte-order mark {'missing' if bom else 'present'}")
        text = raw[3:].decode("utf-8") if bom else raw.decode("cp932")
        if f"資産の部,1,{assets}\r\n" not in text:
            failures.append(f"{folder}: no line for 資産の部 in {text[:80]!r}")

    # Outputs that cannot be written: the page below a regular file, a CSV folder that is a
    # file. A page that was there stays as it was.
    blocker = os.path.join(out, "file")
    with open(blocker, "w") as f:
        f.write("x")
    expect([view, GOLDEN, "-o", os.path.join(blocker, "page.html")], 1, "view into a file's folder")
    with open(page, "rb") as f:
        before = f.read()
    expect([view, GOLDEN, "-o", page, "--csv", blocker], 1, "view with a file as CSV folder")
    p = expect([view, os.path.join(ROOT, "README.md"), "-o", page], 1, "view of no XML at all")
    with open(page, "rb") as f:
        if f.read() != before:
            failures.append("a failed view changed the page that was there")

    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
