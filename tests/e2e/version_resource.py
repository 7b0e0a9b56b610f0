#!/usr/bin/env python3
"""Checks a Windows edition's executable: a GUI program whose version resource says what its
--version line says (name, product and edition text, version), in Japanese, code page 932.

Usage: version_resource.py --windres WINDRES --runner WINE_RUN EXE
"""

import argparse
import re
import struct
import subprocess
import sys

GUI_SUBSYSTEM = 2


def subsystem(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"{path} is not a PE executable")
    return struct.unpack_from("<H", data, pe + 24 + 68)[0]  # the optional header's Subsystem


def rc_string(text):
    """A string of windres's resource script: "..." or L"..." with \\x escapes."""
    wide = text.startswith("L")
    body = text[2:-1] if wide else text[1:-1]
    return re.sub(r"\\x([0-9a-fA-F]{4})" if wide else r"\\x([0-9a-fA-F]{2})",
                  lambda m: chr(int(m.group(1), 16)), body).replace('""', '"')


def version_resource(windres, path):
    run = subprocess.run([windres, "-i", path, "-O", "rc"], capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"windres cannot read {path}: {run.stderr.strip()}")
    script = run.stdout
    values = {m.group(1): rc_string(m.group(2))
              for m in re.finditer(r'VALUE "(\w+)", (L?"(?:[^"]|"")*")', script)}
    fixed = re.search(r"FILEVERSION (\d+), (\d+), (\d+), (\d+)", script)
    translation = re.search(r'VALUE "Translation", (0x[0-9a-fA-F]+), (\d+)', script)
    block = re.search(r'BLOCK "([0-9a-fA-F]{8})"', script)
    return values, fixed, translation, block


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--windres", required=True)
    ap.add_argument("--runner", required=True)
    ap.add_argument("exe")
    args = ap.parse_args()

    line = subprocess.run([args.runner, args.exe, "--version"], capture_output=True,
                          text=True).stdout.strip()
    parts = line.split(" ")
    if len(parts) < 3:
        print(f"FAIL: the version line is {line!r}")
        return 1
    name, product, version = parts[0], " ".join(parts[1:-1]), parts[-1]
    values, fixed, translation, block = version_resource(args.windres, args.exe)

    failures = []
    if subsystem(args.exe) != GUI_SUBSYSTEM:
        failures.append(f"subsystem {subsystem(args.exe)}, not a GUI program")
    want = {"InternalName": name, "OriginalFilename": name + ".exe", "ProductName": product,
            "FileDescription": product, "FileVersion": version, "ProductVersion": version}
    for key, text in want.items():
        if values.get(key) != text:
            failures.append(f"{key} is {values.get(key)!r}, the version line says {text!r}")
    numbers = [int(n) for n in version.split(".")]
    if fixed is None or [int(n) for n in fixed.groups()][:len(numbers)] != numbers:
        failures.append(f"FILEVERSION {fixed.groups() if fixed else None} is not {version}")
    if translation is None or (int(translation.group(1), 16), int(translation.group(2))) != (0x411, 932):
        failures.append("the translation is not Japanese, code page 932")
    if block is None or block.group(1).lower() != "041103a4":
        failures.append(f"the strings are in block {block.group(1) if block else None}")
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print(f"ok   {name}: {product} {version}")
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
