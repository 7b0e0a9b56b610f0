#!/usr/bin/env python3
"""Renders fsexport-view's pages in headless Chromium and checks what the browser shows.

    view_in_browser.py --bin BUILD/bin --out FOLDER

Two reports: the sample's (the golden report of the sample run) and a large one that the real
program writes from a generated store (thousands of accounts, every note with many lines). For
each, fsexport-view writes the page, Chromium renders it to a screenshot (FOLDER/NAME.png, kept)
and dumps the rendered DOM, in which the balance sheet's totals and a notes text must be found
as the page shows them.
"""
import argparse
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from check_report import NOTES_TABLE  # noqa: E402

UNIT = 10000


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("chromium is not installed (scripts/deps.sh installs it)")


def browse(page, out_dir, name):
    """The rendered DOM of the page; its screenshot goes to out_dir/name.png."""
    profile = tempfile.mkdtemp(prefix="fsx-chromium-")
    try:
        base = [chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            base.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        url = "file://" + os.path.abspath(page)
        shot = os.path.join(out_dir, name + ".png")
        if os.path.exists(shot):
            os.remove(shot)
        subprocess.run(base + ["--window-size=1000,1400", "--screenshot=" + shot, url],
                       check=True, capture_output=True, timeout=120)
        if not os.path.getsize(shot) > 10000:
            raise AssertionError(f"{shot}: no screenshot")
        dom = subprocess.run(base + ["--dump-dom", url], check=True, capture_output=True,
                             timeout=120).stdout.decode("utf-8")
        return dom
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def amount_of(dom, path):
    """The amount shown in the statement row of an element path."""
    m = re.search(r'<tr class="[^"]*" data-path="' + re.escape(path) +
                  r'"><td class="label">[^<]*</td><td class="amount">([^<]*)</td>', dom)
    if not m:
        raise AssertionError(f"no row for {path} in the rendered page")
    return m.group(1)


def shown(yen):
    text = f"{abs(yen):,}"
    return "△" + text if yen < 0 else text


def check_page(dom, name, totals, note):
    failures = []
    for path, yen in totals.items():
        got = amount_of(dom, "/REPORT/DATA/BalanceSheet/" + path)
        if got != shown(yen):
            failures.append(f"{name}: {path} shows {got!r}, expected {shown(yen)!r}")
    if "<p>" + html.escape(note, quote=False) + "</p>" not in dom:
        failures.append(f"{name}: the notes text {note!r} is not on the page")
    if 'class="verdict good"' not in dom:
        failures.append(f"{name}: the checks do not all hold on the page")
    return failures


def large_store():
    """A company with thousands of accounts and every note: assets of cash accounts, the same
    amount as capital and retained earnings, sales of the first month carried to retained
    earnings."""
    n = 4000
    cash = [(i + 1) * 1000 for i in range(n)]
    capital = sum(cash)
    sales = [(i % 97 + 1) * 500 for i in range(n // 2)]
    profit = sum(sales)
    zero = [0] * 15

    def pos(k, yen):
        a = list(zero)
        a[k] = yen * UNIT
        return a

    accounts = [
        {"key": 10000000, "name": "資産の部", "row_kind": 2, "side": 1, "code": "0x80800000",
         "debit_a": [capital * UNIT, profit * UNIT] + [0] * 13},
        {"key": 11000000, "name": "流動資産", "row_kind": 2, "side": 1, "code": "0x80880000",
         "debit_a": [capital * UNIT, profit * UNIT] + [0] * 13},
        {"key": 11100000, "name": "現金", "side": 1, "code": "0x80880100", "debit_a": pos(1, profit)},
    ]
    for i, yen in enumerate(cash):
        accounts.append({"key": 12000000 + i * 10000 % 10000000, "name": f"預金{i + 1:04d}",
                         "side": 1, "code": hex(0x80880000 | (0x200 + i)), "debit_a": pos(0, yen)})
    accounts += [
        {"key": 30000000, "name": "純資産の部", "row_kind": 2, "side": 2, "code": "0x80200000",
         "credit_a": [capital * UNIT, profit * UNIT] + [0] * 13},
        {"key": 31100000, "name": "資本金", "side": 2, "code": "0x80288000", "credit_a": pos(0, capital)},
        {"key": 33400000, "name": "繰越利益剰余金", "side": 2, "code": "0x80281048",
         "credit_a": pos(1, profit)},
        {"key": 41000000, "name": "売上高", "row_kind": 2, "side": 2, "code": "0x40888000",
         "credit_a": pos(1, profit)},
    ]
    for i, yen in enumerate(sales):
        accounts.append({"key": 41100000 + i, "name": f"売上{i + 1:04d}", "side": 2,
                         "code": hex(0x40888000 | (0x100 + i)), "credit_a": pos(1, yen)})
    accounts.append({"key": 40010000, "name": "当期純利益", "row_kind": 2, "side": 2,
                     "code": "0x40200040", "credit_a": pos(1, profit)})
    settings = "[Kessansho]\r\nInputMode=1\r\n" + "".join(
        f"[Note_{g:02d}]\r\nDisp=1\r\n" for g in range(11))
    notes = []
    for group, ident, level, name in NOTES_TABLE:
        notes.append(f"<Note>\r\n<ID>{ident}</ID>\r\n<Title>{name}</Title>\r\n<Level>{level}</Level>"
                     f"\r\n<Disp>1</Disp>\r\n<Value>\r\n" +
                     "".join(f"<Line>注記{ident}の{k + 1}行目　金額 {k * 1234:,}円</Line>\r\n"
                             for k in range(8)) + "</Value>\r\n</Note>")
    doc = {
        "format": "fsexport-store", "version": 1, "current_user": "U001",
        "users": [{"id": "U001", "selected": [1, 1]}],
        "data_sets": [{
            "data_id": "D0001", "data_no": 1, "company_name": "株式会社大規模データ",
            "period_start": 20250401, "period_end": 20260331, "accounts": accounts,
            "texts": {"0": "Note=1\r\n", "100": settings, "1000": "\r\n".join(notes) + "\r\n"}}],
    }
    totals = {"Assets": capital + profit, "Assets/CurrentAssets": capital + profit,
              "NetAssets": capital + profit}
    return doc, totals, f"注記{NOTES_TABLE[-1][1]}の8行目　金額 {7 * 1234:,}円"


def run(cmd, **kw):
    p = subprocess.run(cmd, capture_output=True, text=True, **kw)
    if p.returncode != 0:
        raise AssertionError(f"{cmd[0]} failed ({p.returncode}):\n{p.stdout}{p.stderr}")
    return p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    view = os.path.join(args.bin, "fsexport-view")
    failures = []

    # The sample's report.
    sample = os.path.join(ROOT, "tests", "e2e", "golden", "sample-1-months-4-3-variant-1.xml")
    page = os.path.join(args.out, "sample.html")
    run([view, sample, "-o", page, "--months", "4-3"])
    dom = browse(page, args.out, "sample")
    failures += check_page(dom, "sample", {"Assets": 716790600, "Liabilities": 324157800,
                                           "NetAssets": 392632800,
                                           "Assets/CurrentAssets/Item[12]": -2150000},
                           "記載金額は円未満を切り捨てて表示しております。")

    # A large report, written by the program from a generated store.
    work = tempfile.mkdtemp(prefix="fsx-large-")
    try:
        doc, totals, note = large_store()
        with open(os.path.join(work, "store.json"), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)
        run([os.path.join(args.bin, "fsexport-store"), "import", os.path.join(work, "store.json"),
             os.path.join(work, "store.db")])
        os.makedirs(os.path.join(work, "out"))
        with open(os.path.join(work, "run.script"), "w", encoding="utf-8") as f:
            f.write("set 1015 O:\\large.xml\nkey F12\n")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("FSEXPORT_", "XDG_"))}
        env.update({"HOME": work, "XDG_CONFIG_HOME": os.path.join(work, "config"), "LANG": "C.UTF-8"})
        run([os.path.join(args.bin, "FsExportStd"), "--store", os.path.join(work, "store.db"),
             "--ui", "script", "--script", os.path.join(work, "run.script"), "--transcript",
             os.path.join(work, "transcript.jsonl"), "--drive", "O=" + os.path.join(work, "out")],
            env=env, stdin=subprocess.DEVNULL)
        report = os.path.join(work, "out", "large.xml")
        if not os.path.exists(report):
            raise AssertionError("the program wrote no large report")
        page = os.path.join(args.out, "large.html")
        run([view, report, "-o", page])
        dom = browse(page, args.out, "large")
        failures += check_page(dom, "large", totals, note)
        rows = dom.count('<tr class="item ')
        if rows < 4000:
            failures.append(f"large: {rows} item rows on the page, expected at least 4000")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for line in failures:
        print(line)
    print(f"screenshots in {args.out}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
