#!/usr/bin/env python3
"""End-to-end tests of fsexport-batch: the real batch runs the real program over a store with
good, refused and failing data sets, and the summary, the reports and the exit status are
checked.

    batch_test.py --bin DIR --store-tool FSEXPORT_STORE CASE

CASE is one of the functions named case_*; ctest runs each as e2e.batch.CASE. Exit status 0
passed, 1 failed, 77 skipped (the case needs a tool the build does not have yet).
"""
import argparse
import copy
import csv
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
SAMPLE = None  # the sample company's document, made by the build

COMPLETED = "決算書情報の出力が終了しました。 アプリケーションを終了します。"
PAST = "過去実績データは、連携の対象として使用できません。 アプリケーションを終了します。"
NOT_CONVERTED = ("選択された会計データは会社法(H18.5施行)に対応していないため、 連携の対象として使用できません。 "
                 "(カササギを起動し、[事業所・消費税情報設定]にて会社法対応データへ 変換することで、連携ができます。) "
                 "アプリケーションを終了します。")
AGGREGATION_FAILED = "決算書情報の集計に失敗しました。 アプリケーションを終了します。"
PERIOD_WRONG = "集計期間に誤りがあります。 集計期間を設定しなおしてください。"


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)


def office_store():
    """The sample's four data sets, one whose account walk fails, one that repeats a data_no
    and one whose id is no file name, in this order."""
    with open(SAMPLE, encoding="utf-8") as f:
        doc = json.load(f)
    sets = doc["data_sets"]
    failing = copy.deepcopy(sets[1])
    failing.update({"data_id": "F0005", "data_no": 5, "company_name": "株式会社障害",
                    "faults": {"move_next": {"at": 3, "result": 7}}})
    repeated = copy.deepcopy(sets[1])
    repeated.update({"data_id": "DUP6", "data_no": 2, "company_name": "番号重複"})
    unsafe = copy.deepcopy(sets[1])
    unsafe.update({"data_id": "../evil", "data_no": 7, "company_name": "名前不可"})
    doc["data_sets"] = sets + [failing, repeated, unsafe]
    return doc


class Work:
    def __init__(self, args, keep):
        self.args = args
        self.keep = keep
        self.dir = tempfile.mkdtemp(prefix="fsx-batch-")
        self.bin = args.bin
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("FSEXPORT_", "XDG_"))}
        self.env.update({"HOME": self.path("home"), "TMPDIR": self.path("tmp"), "LANG": "C.UTF-8"})
        os.makedirs(self.path("home"))
        os.makedirs(self.path("tmp"))

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def store(self, doc, name="office"):
        with open(self.path(name + ".json"), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)
        db = self.path(name + ".db")
        r = subprocess.run([self.args.store_tool, "import", self.path(name + ".json"), db],
                           capture_output=True, text=True)
        expect(r.returncode == 0, "store import failed: " + r.stderr)
        return db

    def batch(self, *options, **kw):
        return subprocess.run([os.path.join(self.bin, "fsexport-batch"), *options], capture_output=True,
                              text=True, env=self.env, cwd=self.dir, stdin=subprocess.DEVNULL, **kw)

    def private_bin(self, tools):
        """A folder with the batch and the program copied into it, and tools (name -> Python
        text) beside them in place of fsexport-check and fsexport-view."""
        d = self.path("bin")
        os.makedirs(d)
        for name in ("fsexport-batch", "FsExportStd", "QuorvinDef.ini"):
            shutil.copy2(os.path.join(self.args.bin, name), d)
        for name, text in tools.items():
            p = os.path.join(d, name)
            with open(p, "w") as f:
                f.write("#!" + sys.executable + "\n" + text)
            os.chmod(p, 0o755)
        self.bin = d

    def close(self):
        if self.keep:
            print("work folder kept at " + self.dir)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


def summary(out):
    with open(os.path.join(out, "summary.csv"), "rb") as f:
        raw = f.read()
    expect(raw.startswith(b"\xef\xbb\xbf"), "summary.csv has no byte-order mark")
    rows = list(csv.DictReader(io.StringIO(raw[3:].decode("utf-8"), newline="")))
    return {r["data_id"]: r for r in rows}, [r["data_id"] for r in rows]


def check_tool_present(bin_dir):
    return os.access(os.path.join(bin_dir, "fsexport-check"), os.X_OK)


def reads_back(w, report, data_id, months, variant=1, product="カササギ１９ 総合版"):
    r = subprocess.run([sys.executable, os.path.join(HERE, "check_report.py"), report, "--store",
                        w.path("office.json"), "--data-id", data_id, "--months", *map(str, months),
                        "--variant", str(variant), "--product", product],
                       capture_output=True, text=True)
    expect(r.returncode == 0, f"{report} does not read back:\n{r.stdout}{r.stderr}")


def case_outcomes(w):
    """Every kind of data set once: the outcome and message of each, in the store's order; the
    reports of the good ones only, each from its own data set; one run folder each."""
    db = w.store(office_store())
    out = w.path("out")
    r = w.batch("--store", db, "--out", out, "-j", "3")
    expect(r.returncode == 1, f"exit status {r.returncode}, expected 1\n{r.stderr}")
    rows, order = summary(out)
    expect(order == ["D0001", "D0002", "D0003", "D0004", "F0005", "DUP6", "../evil"], f"rows {order}")
    want = {
        "D0001": ("written", COMPLETED, "4-3"),
        "D0002": ("written", COMPLETED, "1-12"),
        "D0003": ("refused", PAST, "4-3"),
        "D0004": ("refused", NOT_CONVERTED, "4-3"),
        "F0005": ("failed", AGGREGATION_FAILED, "1-12"),
    }
    for data_id, (outcome, message, months) in want.items():
        row = rows[data_id]
        expect((row["outcome"], row["message"], row["months"]) == (outcome, message, months),
               f"{data_id}: {row}")
    expect(rows["DUP6"]["outcome"] == "failed" and "data_no 2 also numbers D0002" in rows["DUP6"]["message"],
           f"DUP6: {rows['DUP6']}")
    expect(rows["../evil"]["outcome"] == "failed" and "file name" in rows["../evil"]["message"],
           f"../evil: {rows['../evil']}")
    expect(rows["D0001"]["company"] == "株式会社サンプル製作所"
           and rows["D0001"]["period"] == "2025/04/01-2026/03/31", f"D0001: {rows['D0001']}")
    for data_id in ("D0003", "D0004", "F0005", "DUP6", "../evil"):
        expect(rows[data_id]["check"] == "", f"{data_id} has a check: {rows[data_id]}")
    present = check_tool_present(w.bin)
    for data_id in ("D0001", "D0002"):
        check = rows[data_id]["check"]
        expect(check == "ok" if present else check.startswith("missing: fsexport-check is not beside"),
               f"{data_id} check: {check}")
        float(rows[data_id]["seconds"])
    reads_back(w, os.path.join(out, "D0001.xml"), "D0001", (4, 3))
    reads_back(w, os.path.join(out, "D0002.xml"), "D0002", (1, 12))
    expect(sorted(n for n in os.listdir(out) if not os.path.isdir(os.path.join(out, n)))
           == ["D0001.xml", "D0002.xml", "summary.csv", "summary.html"], f"out holds {os.listdir(out)}")
    expect(not os.path.exists(w.path("evil")) and sorted(os.listdir(os.path.join(out, "runs")))
           == ["D0001", "D0002", "D0003", "D0004", "F0005"], f"runs {os.listdir(os.path.join(out, 'runs'))}")
    # Each run remembered its settings in its own folder, under the number it was started on.
    for data_id, line in (("D0001", "U001/1/1:4/3/1/"), ("D0002", "U001/1/2:1/12/1/")):
        with open(os.path.join(out, "runs", data_id, "config", "fsexport", "FsExportStd.env"), encoding="cp932") as f:
            expect(f.read().strip() == line, f"{data_id} settings")
    # Without a terminal: one plain line per data set, then the closing line.
    lines = r.stderr.splitlines()
    expect(len(lines) == 8 and "7/7 done" in r.stderr and "\r" not in r.stderr
           and lines[-1].startswith("fsexport-batch: "), r.stderr)
    with open(os.path.join(out, "summary.html"), encoding="utf-8") as f:
        page = f.read()
    expect('<a href="D0001.xml">D0001</a>' in page and "../evil" in page and "<a href=\"..%2Fevil" not in page
           and '<a href="runs/F0005/transcript.jsonl">' in page, "summary.html links")


def case_months_variant_edition(w):
    """--only, --months, --variant and --edition reach the runs; months outside a data set's
    year are refused with the dialog's message."""
    db = w.store(office_store())
    out = w.path("out")
    r = w.batch("--store", db, "--out", out, "--only", "D0002,D0001,D0002", "--months", "1-6",
                "--variant", "2", "--edition", "wel")
    expect(r.returncode == 1, f"exit status {r.returncode}\n{r.stderr}")
    rows, order = summary(out)
    expect(order == ["D0001", "D0002"], f"rows {order}")
    expect(rows["D0002"]["outcome"] == "written" and rows["D0002"]["months"] == "1-6", f"{rows['D0002']}")
    expect(rows["D0001"]["outcome"] == "refused" and rows["D0001"]["message"] == PERIOD_WRONG, f"{rows['D0001']}")
    reads_back(w, os.path.join(out, "D0002.xml"), "D0002", (1, 6), 2, "カササギ１９ 福祉版")
    expect(os.path.exists(os.path.join(out, "runs", "D0002", "config", "fsexport", "FsExportWel.env")),
           "the care-business edition's settings")


def case_overwrite(w):
    """An existing report is kept (the data set is skipped, exit 1) unless --overwrite."""
    db = w.store(office_store())
    out = w.path("out")
    os.makedirs(out)
    report = os.path.join(out, "D0001.xml")
    with open(report, "w") as f:
        f.write("an earlier report")
    r = w.batch("--store", db, "--out", out, "--only", "D0001")
    rows, _ = summary(out)
    expect(r.returncode == 1 and rows["D0001"]["outcome"] == "skipped"
           and "--overwrite" in rows["D0001"]["message"], f"{r.returncode} {rows}")
    with open(report) as f:
        expect(f.read() == "an earlier report", "the earlier report was changed")
    r = w.batch("--store", db, "--out", out, "--only", "D0001", "--overwrite")
    rows, _ = summary(out)
    expect(rows["D0001"]["outcome"] == "written", f"{rows}")
    reads_back(w, report, "D0001", (4, 3))


FAKE_CHECK = r'''import sys
report = sys.argv[1]
print("net income: ok (5)")
if report.endswith("D0002.xml"):
    print("assets = liabilities + net assets: differs: assets 100, liabilities 90, difference 10")
    print(report + ": valid; 2 checks, 1 differ")
    sys.exit(1)
print(report + ": valid; 2 checks, all hold")
'''
FAKE_VIEW = r'''import sys
assert sys.argv[2] == "-o"
open(sys.argv[3], "w").write("<html>" + sys.argv[1] + "</html>")
'''


def case_check_and_view(w):
    """What the checker says decides the check column and the exit status; --html puts each
    page beside its report and the summary links it. (Stand-ins for the two tools, beside a
    copy of the batch, say what they are told to.)"""
    w.private_bin({"fsexport-check": FAKE_CHECK, "fsexport-view": FAKE_VIEW})
    db = w.store(office_store())
    out = w.path("out")
    r = w.batch("--store", db, "--out", out, "--only", "D0001,D0002", "--html")
    rows, _ = summary(out)
    expect(r.returncode == 1, f"exit status {r.returncode}")
    expect(rows["D0001"]["check"] == "ok", f"{rows['D0001']}")
    expect(rows["D0002"]["check"] == "failed: valid; 2 checks, 1 differ; first: "
           "assets = liabilities + net assets: differs: assets 100, liabilities 90, difference 10",
           f"{rows['D0002']}")
    with open(os.path.join(out, "D0001.html")) as f:
        expect(f.read() == "<html>" + os.path.join(out, "D0001.xml") + "</html>", "D0001.html")
    with open(os.path.join(out, "summary.html"), encoding="utf-8") as f:
        expect('<a href="D0001.html">D0001</a>' in f.read(), "summary.html links the page")
    r = w.batch("--store", db, "--out", w.path("good"), "--only", "D0001", "--html")
    expect(r.returncode == 0, f"all written and checked: exit status {r.returncode}\n{r.stderr}")
    os.remove(os.path.join(w.bin, "fsexport-view"))
    r = w.batch("--store", db, "--out", w.path("noview"), "--only", "D0001", "--html")
    rows, _ = summary(w.path("noview"))
    expect(r.returncode == 1 and "fsexport-view" in r.stderr, f"a missing viewer: {r.returncode} {r.stderr}")


def case_real_check_and_view(w):
    """The real checker and viewer on the good reports: all written, checked and viewed."""
    for tool in ("fsexport-check", "fsexport-view"):
        if not os.access(os.path.join(w.bin, tool), os.X_OK):
            print(f"skipped: {tool} is not in {w.bin} yet")
            return SKIP
    db = w.store(office_store())
    out = w.path("out")
    r = w.batch("--store", db, "--out", out, "--only", "D0001,D0002", "--html")
    rows, _ = summary(out)
    expect(r.returncode == 0, f"exit status {r.returncode}\n{r.stderr}\n{rows}")
    for data_id in ("D0001", "D0002"):
        expect(rows[data_id]["check"] == "ok", f"{rows[data_id]}")
        expect(os.path.getsize(os.path.join(out, data_id + ".html")) > 0, f"{data_id}.html")


def case_usage(w):
    """Bad usage: exit 2 with one line; --help: usage on stdout, exit 0."""
    db = w.store(office_store())
    out = w.path("out")
    for args in (["--out", out], ["--store", db], ["--store", db, "--out", out, "-j", "0"],
                 ["--store", db, "--out", out, "--months", "4"], ["--store", db, "--out", out, "--months", "0-3"],
                 ["--store", db, "--out", out, "--variant", "3"], ["--store", db, "--out", out, "--edition", "pro"],
                 ["--store", db, "--out", out, "--only", "D0001,,D0002"], ["--store", db, "--out", out, "--bogus"],
                 ["--store", db, "--out", out, "--only", "D0404"], ["--store", db, "--out", out, "stray"]):
        r = w.batch(*args)
        expect(r.returncode == 2 and len(r.stderr.splitlines()) == 1, f"{args}: {r.returncode} {r.stderr!r}")
    expect(not os.path.exists(out), "bad usage made the output folder")
    r = w.batch("--help")
    expect(r.returncode == 0 and r.stdout.startswith("usage: fsexport-batch"), "--help")
    with open(w.path("file"), "w") as f:
        f.write("x")
    r = w.batch("--store", db, "--out", w.path("file"))
    expect(r.returncode == 1 and "cannot make the folder" in r.stderr, f"--out on a file: {r.stderr}")
    r = w.batch("--store", w.path("missing.db"), "--out", out)
    expect(r.returncode == 1 and "missing.db" in r.stderr, f"missing store: {r.stderr}")


def case_interrupt(w):
    """Ctrl+C (SIGINT to the batch's process group, as the terminal sends it) starts no further
    runs; the running one ends as it would have and the summary lists what ran."""
    doc = office_store()
    good = doc["data_sets"][0]
    doc["data_sets"] = []
    for n in range(1, 41):
        d = copy.deepcopy(good)
        d.update({"data_id": f"C{n:04d}", "data_no": n})
        doc["data_sets"].append(d)
    db = w.store(doc)
    out = w.path("out")
    p = subprocess.Popen([os.path.join(w.bin, "fsexport-batch"), "--store", db, "--out", out, "-j", "2"],
                         stderr=subprocess.PIPE, text=True, env=w.env, cwd=w.dir, stdin=subprocess.DEVNULL,
                         start_new_session=True)
    first = p.stderr.readline()
    os.killpg(p.pid, signal.SIGINT)
    rest = p.stderr.read()
    status = p.wait()
    expect(status == 1, f"exit status {status}\n{first}{rest}")
    expect("stopping" in rest, rest)
    rows, order = summary(out)
    expect(0 < len(order) < 40, f"{len(order)} rows")
    expect(all(rows[i]["outcome"] == "written" for i in order), f"{rows}")
    expect(order == [f"C{n:04d}" for n in range(1, 41) if f"C{n:04d}" in rows], "store order")
    for i in order:
        expect(os.path.exists(os.path.join(out, i + ".xml")), i)
    with open(os.path.join(out, "summary.html"), encoding="utf-8") as f:
        expect(f"{40 - len(order)} data sets were not started" in f.read(), "summary.html says it stopped")


def case_terminal(w):
    """On a terminal: the progress line redrawn in place, a line of its own for each data set
    that is not ok, and the line ended before the closing words."""
    import pty
    db = w.store(office_store())
    master, slave = pty.openpty()
    p = subprocess.Popen([os.path.join(w.bin, "fsexport-batch"), "--store", db, "--out", w.path("out"),
                          "--only", "D0001,D0003"], stderr=slave, stdout=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL, env=w.env, cwd=w.dir)
    os.close(slave)
    chunks = []
    while True:
        try:
            data = os.read(master, 4096)
        except OSError:
            break
        if not data:
            break
        chunks.append(data)
    p.wait()
    os.close(master)
    text = b"".join(chunks).decode("utf-8").replace("\r\n", "\n")
    expect("\r\x1b[K2/2 done" in text, repr(text))
    expect("\r\x1b[KD0003 refused: " + PAST + "\n" in text, repr(text))
    expect("elapsed\nfsexport-batch: " in text and " of 2 data sets" in text, repr(text))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--store-tool", required=True)
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("--sample", help="the sample company's document (default: BIN/../sample/"
                    "company.json, where the build writes it)")
    ap.add_argument("case")
    args = ap.parse_args()
    global SAMPLE
    SAMPLE = args.sample or os.path.join(args.bin, "..", "sample", "company.json")
    args.bin = os.path.abspath(args.bin)
    args.store_tool = os.path.abspath(args.store_tool)
    fn = globals().get("case_" + args.case)
    if fn is None:
        print("no case " + args.case, file=sys.stderr)
        return 2
    w = Work(args, args.keep)
    try:
        if fn(w) == SKIP:
            return SKIP
    except Failure as e:
        print("FAILED: " + str(e))
        w.keep = True
        w.close()
        return 1
    w.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
