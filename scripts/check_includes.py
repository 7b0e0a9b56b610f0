#!/usr/bin/env python3
"""Fails when an #include points upward through the layers.

Each folder may include its own headers and those of the layers below it (see the layer table
below, and shared habits: framework knows nothing above it, its front ends know its model and
nothing of the program). Tests may include what the layer they test may include, their own
folder and the shared test helpers. Exceptions are named one file at a time, with the reason.

Usage: check_includes.py [ROOT]   (ROOT defaults to the repository this script lives in)
"""
import os
import re
import sys

FRAMEWORK_CORE = ("framework/",)
NOT_IN_CORE = ("framework/tty/", "framework/script/")
# The platform services' own headers: each platform folder's, for that folder alone.
PLATFORM = ("framework/posix/", "framework/win32/")

# Folder -> (prefixes it may include, prefixes it may not include even so). The longest folder
# that a file lies in decides.
RULES = {
    "framework/": (FRAMEWORK_CORE, NOT_IN_CORE + PLATFORM),
    # The code page 932 toolkit is a library of its own below the framework.
    "framework/cp932/": (("framework/cp932/",), ()),
    "framework/posix/": (FRAMEWORK_CORE, NOT_IN_CORE + ("framework/win32/",)),
    "framework/win32/": (FRAMEWORK_CORE, NOT_IN_CORE + ("framework/posix/",)),
    "framework/script/": (FRAMEWORK_CORE, ("framework/tty/",)),
    "framework/tty/": (FRAMEWORK_CORE, ("framework/script/",)),
    "store/": (("store/", "framework/"), NOT_IN_CORE + PLATFORM),
    "host/": (("host/", "store/", "framework/"), NOT_IN_CORE + PLATFORM),
    "src/": (("src/", "host/", "framework/"), NOT_IN_CORE + PLATFORM),
    "main/": (("main/", "src/", "host/", "store/", "framework/"), ()),
    "tools/": (("tools/", "src/", "host/", "store/", "framework/"), ()),
    "bench/": (("bench/", "tools/", "src/", "host/", "store/", "framework/"), ()),
    "tests/support/": (("tests/support/",), ()),
    "tests/framework/": (("tests/framework/", "tests/support/", "framework/"), ("framework/tty/",)),
    "tests/tty/": (("tests/tty/", "tests/framework/", "tests/support/", "framework/"), ("tests/tty/program/",)),
    # The terminal front end over the program's own templates: the program's layer.
    "tests/tty/program/": (("tests/tty/", "tests/framework/", "tests/support/", "src/", "framework/"), ()),
    "tests/store/": (("tests/store/", "tests/support/", "store/", "framework/"), NOT_IN_CORE),
    "tests/host/": (("tests/host/", "tests/support/", "host/", "store/", "framework/"), NOT_IN_CORE),
    "tests/tools/": (("tests/", "tools/", "src/", "host/", "store/", "framework/"), ()),
    # The program's tests build their stores and drive it through the script front end.
    "tests/": (("tests/", "src/", "host/", "store/", "framework/"), ("framework/tty/",)),
}

# Includes that point upward, each with its reason; every other one fails. None today.
EXCEPTIONS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".cpp", ".h")


def rule_for(path):
    best = None
    for folder in RULES:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    faults = []
    seen = 0
    used_exceptions = set()
    for top in ("framework", "store", "host", "src", "main", "tools", "bench", "tests"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(dirpath, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                folder = rule_for(path)
                if folder is None:
                    continue
                allowed, denied = RULES[folder]
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        # A name beside the file is the file's own folder.
                        if "/" not in target or os.path.exists(os.path.join(dirpath, target)):
                            target = os.path.relpath(os.path.normpath(
                                os.path.join(dirpath, target)), root).replace(os.sep, "/")
                        seen += 1
                        ok = target.startswith(allowed) and not target.startswith(denied)
                        if not ok and (path, target) in EXCEPTIONS:
                            used_exceptions.add((path, target))
                            continue
                        if not ok:
                            faults.append(f"{path}:{number}: includes {m.group(1)}, "
                                          f"above what {folder} may know")
    for path, target in sorted(EXCEPTIONS - used_exceptions):
        faults.append(f"{path}: the exception for {target} is no longer needed: remove it")
    if seen == 0:
        faults.append(f"no includes found below {root}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
