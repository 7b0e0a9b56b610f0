#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/) from the fixtures
of the tests: the sample company and the scenario suite's stores, scripts, host command lines,
definition files, notes texts and paths. Run it again when those fixtures change; the sample
company's document comes from a build folder (default build/default, where the build writes
sample/company.json):

    python3 tests/fuzz/make_corpus.py [BUILD]

Targets that take several fields (FuzzedDataProvider) get them encoded the way the provider
reads them: strings from the front, each ended by a backslash and another character (a
backslash inside doubled), numbers from the back, little-endian."""
import copy
import glob
import hashlib
import json
import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "tests", "fuzz", "corpus")


def sj(text):
    return text.encode("cp932") if isinstance(text, str) else text


def field(data):
    """A string field as FuzzedDataProvider.ConsumeRandomLengthString reads it."""
    return sj(data).replace(b"\\", b"\\\\") + b"\\;"


def u32(value, low):
    """A ConsumeIntegral of a 32-bit type whose range starts at low."""
    return struct.pack("<I", (value - low) & 0xFFFFFFFF)


def u16(value, low, span=0x10000):
    return struct.pack("<H", ((value - low) % span) & 0xFFFF)


def write(target, seeds):
    folder = os.path.join(OUT, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(seed)


def scenarios():
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "e2e", "scenarios", "*.json"))):
        with open(path, encoding="utf-8") as f:
            scenario = json.load(f)
        yield scenario
        for run in scenario.get("runs", []):
            yield run


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "default")
    sample_path = os.path.join(build, "sample", "company.json")
    if not os.path.exists(sample_path):
        sys.exit("build first: cmake --build --preset default (no %s)" % sample_path)
    with open(sample_path, encoding="utf-8") as f:
        sample = json.load(f)
    with open(os.path.join(ROOT, "tests", "e2e", "stores", "small.json"), encoding="utf-8") as f:
        small = json.load(f)
    runs = list(scenarios())

    # Store documents: the small store, the sample cut down to a few accounts, and the small
    # store with each scenario's data sets and users put in.
    cut = copy.deepcopy(sample)
    for d in cut["data_sets"]:
        d["accounts"] = d["accounts"][:6]
        d["texts"] = {k: v[:400] for k, v in list(d.get("texts", {}).items())[:4]}
    documents = [small, cut]
    for run in runs:
        patch = run.get("store_patch")
        if patch:
            doc = copy.deepcopy(small)
            doc.update(patch)
            documents.append(doc)
    store_seeds = {json.dumps(d, ensure_ascii=False, indent=1).encode("utf-8") for d in documents}
    write("store_document", sorted(store_seeds))

    # Notes texts: every stored text of the documents.
    texts = set()
    for d in documents:
        for ds in d.get("data_sets", []):
            for text in ds.get("texts", {}).values():
                texts.add(sj(text[:2000]))
    texts |= {b"Note=1\r\n", b"InputMode=1\r\n[Note_01]\r\nDisp=1\r\n[Note_02]\r\nDisp=0\r\n",
              b"  -2147483649", b"&amp;lt;ID&gt;1000010&lt;/ID&gt;\r\n"}
    write("notes", sorted(texts))

    # Scripts: the sample run's and each scenario's.
    scripts = set()
    with open(os.path.join(ROOT, "sample", "run.script"), "rb") as f:
        scripts.add(f.read())
    for run in runs:
        if "script" in run:
            scripts.add("\n".join(run["script"]).encode("utf-8") + b"\n")
    scripts.add(b"key Shift+F12\nkey Alt+S\nkey ctrl+a\nanswer yes\nsave C:\\x\nnosave\nclose\n")
    write("script", sorted(scripts))

    # Program options and the host's command line: the drive and share lists of the
    # environment, then the arguments separated by zero bytes.
    lines = set()
    for run in runs:
        args = run.get("options", []) + run.get("args", [])
        if args:
            lines.add(field("") + field("") + "\0".join(args).encode("utf-8"))
    lines.add(field("O=/tmp,remote,ro;Y=.") + field("\\\\srv\\shr=/tmp,ro") +
              b"--drive\0C=/,cdrom\0--share=\\\\a\\b=/tmp\0--\0" + b"2360,32868,3,D:\\a,b.xml")
    lines.add(field("") + field("") + "1,2,3,D:\\会計表\\x.xml".encode("utf-8"))
    write("command_line", sorted(lines))

    # Settings files: user, path and file content, then the numbers (from the back): the
    # selections, the months and the variant.
    content = ("U001/1/5:4/3/2/D:\\Export\\result.xml\nU002/1/5:1/12/1/T:\\b.xml\n"
               "U001/1/7:6/8/1/T:\\会計表\\c.xml").encode("cp932")
    settings = set()
    for user, n1, n2, path in [("U001", 1, 5, "D:\\Export\\new.xml"), ("U002", 1, 6, "*.xml"),
                               ("U001/1", 7, 7, "C:\\ソ表\\x.xml")]:
        tail = bytes([2]) + u16(3, -32768) + u16(4, -32768) + u32(n2, -2**31) + u32(n1, -2**31)
        settings.add(field(user) + field(path) + content + tail)
    write("settings", sorted(settings))

    # The installation's files: the definition files and SUPPORT.INF of the scenarios.
    installs = set()
    for run in runs:
        for name, text in run.get("files", {}).items():
            if name.endswith(("QuorvinDef.ini", "SUPPORT.INF")):
                installs.add(sj(text))
        if isinstance(run.get("install"), str):
            installs.add(sj(run["install"]))
    installs.add("[=製品名=]カササギ\r\n[=製品ﾊﾞｰｼﾞｮﾝ=]19.00\r\n\x1a".encode("cp932"))
    installs.add(b"; c\r\n[Other]\r\nQR57=9\r\n[programlevel]\r\n  qr57 =  1x  \r\nQ=\" a \"\r\n")
    write("install_files", sorted(field("ProgramLevel") + field("QR57") + i + u16(40, 0, 301)
                                  for i in installs))

    # Code page 932 texts and paths: the paths and folders of the scenarios and documents.
    paths = {"D:\\kessan\\2019.xml", "\\\\srv\\shr\\a\\..\\..\\..\\x", "C:..\\..\\x",
             "C:\\会計表\\ソ能\\", "c:/a//b\\.\\c:d", "ｱｲｳ\\\\x*.xml", "C:\\x\\\\y"}
    for d in documents:
        paths |= set(d.get("host", {}).get("folders", {}).values())
    for run in runs:
        for line in run.get("script", []):
            if line.startswith(("set 1015 ", "save ")):
                paths.add(line.split(" ", 2)[-1])
    write("cp932_paths", sorted(sj(p) + u16(100, 0, 401) + bytes([ord("\\") + 128]) for p in paths if p))


if __name__ == "__main__":
    main()
