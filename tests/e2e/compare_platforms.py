#!/usr/bin/env python3
"""The Windows executables under Wine write what the Linux build writes, byte for byte.

For the sample run (scripts/run-sample.sh's: the sample store, sample/run.script, drive O: on
the work folder's out/) and for every scenario named on the command line, each edition runs
first from the Linux build and then from the Windows build, in the same work folder (emptied
in between), so that the Windows paths in what they write are the same: drive O: is a --drive
option on Linux and a link in the Wine prefix's dosdevices folder on Windows, Z: is / on both.
The transcripts, every report (.xml) and every settings file (.env) must be equal, and each
run must meet its scenario's own expectations as well.

    compare_platforms.py --linux-bin DIR --linux-store-tool FILE --win-bin DIR
                         --win-store-tool FILE --wine RUNNER --wine-prefix DIR SCENARIO...
"""

import argparse
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_scenario as rs  # noqa: E402

SAMPLE = {
    "description": "the sample run of scripts/run-sample.sh",
    "store": "@sample",
    "options": ["--drive", "O=$WORK/out"],
    "files": {"out/.keep": ""},
    "script_file": "sample/run.script",
}


def outputs(work):
    """What a run wrote: its transcripts, reports and settings files, by path below work."""
    found = {}
    for folder, _, names in os.walk(work):
        for name in names:
            if name.startswith("transcript") or name.lower().endswith((".xml", ".env")):
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    found[os.path.relpath(path, work)] = f.read()
    return found


def empty(work):
    for name in os.listdir(work):
        path = os.path.join(work, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)
    os.makedirs(os.path.join(work, "home", "Documents"))
    os.makedirs(os.path.join(work, "tmp"))


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def compare(name, scenario, edition, args):
    work = tempfile.mkdtemp(prefix="fsx-platforms-")
    try:
        names = {"EDITION": edition, "PRODUCT": rs.PRODUCTS[edition],
                 "WINWORK": rs.windows_path(work), "WORK": work}
        sc = rs.substitute(rs.merge(scenario, scenario.get("per_edition", {}).get(edition, {})),
                           names)
        # Both builds take the host's folders from the store, in the same Windows form.
        sc = rs.merge(sc, {"store_patch": {"host": {"folders": {
            "0": rs.windows_path(os.path.join(work, "home", "Documents")) + "\\",
            "1": rs.windows_path(os.path.join(work, "home", ".config", "fsexport")) + "\\"}}}})
        failures, written = [], {}
        for platform, bin_dir, tool in (("Linux", args.linux_bin, args.linux_store_tool),
                                        ("Windows", args.win_bin, args.win_store_tool)):
            empty(work)
            rs.WINE.clear()
            if platform == "Windows":
                rs.WINE.update(runner=args.wine, prefix=args.wine_prefix, windows="model")
            failures += [f"{platform}: {line}" for line in rs.run_once(sc, edition, bin_dir, tool, work, 0)]
            written[platform] = outputs(work)
        linux, windows = written["Linux"], written["Windows"]
        if not linux:
            failures.append("the Linux run wrote nothing to compare")
        for path in sorted(set(linux) | set(windows)):
            if path not in windows:
                failures.append(f"{path}: written on Linux only")
            elif path not in linux:
                failures.append(f"{path}: written on Windows only")
            elif linux[path] != windows[path]:
                at = first_difference(linux[path], windows[path])
                failures.append(f"{path} differs from byte {at}: Linux {linux[path][at:at + 60]!r}, "
                                f"Windows {windows[path][at:at + 60]!r}")
        return failures, sorted(linux)
    finally:
        rs.WINE.clear()
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    for option in ("--linux-bin", "--linux-store-tool", "--win-bin", "--win-store-tool", "--wine",
                   "--wine-prefix"):
        ap.add_argument(option, required=True)
    ap.add_argument("scenarios", nargs="*")
    args = ap.parse_args()
    for path in (os.path.join(args.linux_bin, "FsExportStd"), args.linux_store_tool):
        if not os.path.exists(path):
            print(f"no Linux build to compare with: {path} is missing (build the default preset, "
                  f"or set FSX_LINUX_BUILD_DIR to a POSIX build folder)")
            return 1
    # One sample document for both builds: the one the Linux build made.
    rs.SAMPLE = os.path.join(args.linux_bin, "..", "sample", "company.json")
    cases = [("sample run", SAMPLE)]
    for path in args.scenarios:
        with open(path, encoding="utf-8") as f:
            cases.append((os.path.basename(path), json.load(f)))
    failed = 0
    for name, scenario in cases:
        for edition in scenario.get("editions", ["FsExportStd", "FsExportWel"]):
            failures, compared = compare(name, scenario, edition, args)
            if failures:
                failed += 1
                print(f"FAIL {name} [{edition}]")
                for line in failures:
                    print("  " + line)
            else:
                print(f"ok   {name} [{edition}]: {', '.join(compared)} equal")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
