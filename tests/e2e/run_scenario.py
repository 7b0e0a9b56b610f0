#!/usr/bin/env python3
"""Runs one end-to-end scenario against the real executables.

A scenario is data (scenarios/NAME.json):

  description   what the scenario shows
  editions      executables to run it against, default ["FsExportStd", "FsExportWel"]
  store         name of a document in stores/ (without .json), "@sample" for the sample
                company of the repository, a whole document, or null
                for a store that does not exist ($WORK/missing.db)
  store_patch   merged into the document (objects key by key, everything else replaced)
  generated_accounts
                that many further accounts (cash at hand, one yen each) appended to the first
                data set: a large store, for a run that must take its time
  program_dir   the folder (in the work folder) that the executable is copied into, default
                "program"
  names         the names (in the work folder) of the run's "store", "script" and
                "transcript" files, default company{n}.db, script{n}.txt, transcript{n}.jsonl
  install       QuorvinDef.ini beside the executable: absent = level 1, null = no file,
                "built" = the file the build puts beside the executables, any other string =
                the file's exact content (UTF-8 here, written as code page 932)
  files         further files beside the executable: name -> content (code page 932)
  folders       folders made in the work folder before the run (say, a drive's directory)
  fifos         named pipes made in the work folder before the run
  read_only     files (of files) given the read-only attribute: no write permission
  modes         files (of files) -> their permission bits, an octal text ("600")
  links         symbolic links to make: name -> the text of the link
  args          the host's command-line arguments (default none)
  options       further program options, e.g. ["--drive", "O=$WORK/out"]
  script        the script's lines
  script_file   instead of script: a script file of the repository (path from its root)
  script_on_stdin
                true: the script comes through a pipe on standard input, with neither --ui
                nor --script given (the front end is the one the program picks)
  terminal      instead of a script, the terminal front end in a pseudo-terminal of 100 x 30:
                keys: what is typed once the dialog stands on the screen ("F12", "Enter",
                  "Esc", or text);
                signal: the signal sent to the program ("SIGTERM", "SIGHUP", "SIGINT");
                when: "writing": once a new file in the folder `watch` (relative to the work
                  folder; a new name, or a file without a name that the program holds open)
                  has bytes, the program is stopped (SIGSTOP), the file is checked to be still
                  new, and the signal is sent as it goes on (SIGCONT), so that it surely comes
                  while the file grows; "finished": once the progress window has
                  ended (the report is in place), while the completion box waits
  expect        exit: exit status (default 0); 0 and 1 are also checked against the transcript:
                  0 exactly when the completion message was shown (the report was written)
                events: the whole transcript, event by event; each expected event names
                  the fields it checks (an actual event may have more)
                events_in_order: events that must occur in this order, others between them;
                  {"range": [a, b], "event": {...}} stands for the event once for each n from
                  a to b, with {n} in its texts replaced by n
                events_never: events that must not occur
                event_counts: [event, n] pairs: how many events are like event
                stderr: texts that standard error must contain
                files: path (relative to the work folder) -> expected content (code page
                  932), {"contains": [texts], "lacks": [texts]}, {"golden": file in this
                  folder, "replace": {text: text}} for a file equal byte for byte to that
                  file (with the replacements made in it first), or null for a file that
                  must not exist
                listings: folder (relative to the work folder) -> the names it holds
                links: name -> the text of the symbolic link it must be, or null for a name
                  that must not be a link
                modes: file -> its permission bits, an octal text
                report_checks: [{"file": path, "args": [...]}]: check_report.py reads the
                  report back against the run's store document, with these arguments
                Every report that a run writes (an .xml file in the work folder that is new or
                changed after the run) is also checked with fsexport-check (--check-tool):
                it must be valid (declaration, code page 932, XML, schema), and its figures
                must hang together (every accounting check holds) where the store is a real
                company: in scenarios with report_checks, or with "figures_hold": true. The
                minimal stores of the other scenarios (one cash account, say) do not balance.
  store_option  false: the program is started without --store, so that it reads its default
                store (the store is then not imported)
  per_edition   edition -> a dictionary merged into the scenario for that edition
  per_platform  "posix" or "windows" -> a dictionary merged into the scenario (before
                per_edition), or into one of its runs, on that platform: where Windows answers
                otherwise, or the same failure is made otherwise there
  runs          several starts of the program in one work folder, one after the other: each
                entry is merged into the scenario for its run (files, store, args, script,
                expect ...); settings and files stay from one run to the next

With --wine RUNNER the scenario runs against the Windows executables (NAME.exe, and the store
tool) through that runner, in the Wine prefix given by --wine-prefix: paths are handed over
in Windows form on Z:, the windows are the window model unless --windows real says otherwise
(on a virtual display unless DISPLAY is set; compare_windows.py plays both), and a "--drive L=DIR" option becomes the prefix's drive L: (a link in
its dosdevices folder, removed afterwards), since Windows has no drive option. A scenario that
needs what Wine cannot give (a drive type or a read-only drive, shares, symbolic links,
permission bits) is skipped there (exit status 77).

With --host-window HOST as well, the program is started by that host program
(fsexport-host-window): a real window whose handle, with the message, function id and output
of the scenario's host fields (its args), goes on the program's command line. The scenario's
window number stands for the real handle in the expectations, and the host's log must show
what the transcript says was done to the host's window: disabled and enabled again, brought to
the foreground, the result posted with the same wParam and lParam. With real windows the
dialogs that the transcript puts on the host's window must have stood on it (its child, or
owned by it under Wine), one re-parented onto it within its client area; with the window
model no window of the program may.

With --person DRIVER as well (real windows), nobody plays the script: the program is started
as the host starts it (no script, no standard input, --windows and --ui left to their
defaults) by that driver (fsx-person-driver), which works through the scenario's "person"
steps as a person at the real windows would (waits for windows, keys, typing, mouse clicks);
the transcript goes to its file as before. compare_windows.py --person plays the scenario's
script on the window model beside it.

Texts may use $EDITION (the executable's name), $PRODUCT (its product text), $WORK (the
scenario's work folder) and $WINWORK (the same in Windows form, on Z:).
"""

import argparse
import copy
import fcntl
import json
import os
import pty
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77
WINE = {}  # "runner" and "prefix" when the Windows executables run under Wine; "host"
SAMPLE = None  # the sample company's document, made by the build (store "@sample")


class Unsupported(Exception):
    """What the scenario needs cannot be had under Wine."""


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_drives(options):
    """The options without their --drive entries, which become drives of the Wine prefix."""
    rest, drives = [], {}
    i = 0
    while i < len(options):
        opt = options[i]
        if opt in ("--share",) or opt.startswith("--share="):
            raise Unsupported("shares")
        if opt == "--drive" or opt.startswith("--drive="):
            value = opt.split("=", 1)[1] if "=" in opt else options[i + 1]
            i += 1 if "=" in opt else 2
            letter, _, target = value.partition("=")
            if "," in target:
                raise Unsupported("a drive type or a read-only drive")
            drives[letter.lower() + ":"] = target
            continue
        rest.append(opt)
        i += 1
    return rest, drives


def map_wine_drives(drives):
    if not drives:
        return
    folder = os.path.join(WINE["prefix"], "dosdevices")
    for name, target in drives.items():
        link = os.path.join(folder, name)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.abspath(target), link)


def unmap_wine_drives(drives):
    if not drives:
        return
    for name in drives:
        link = os.path.join(WINE["prefix"], "dosdevices", name)
        if os.path.islink(link):
            os.remove(link)
COMPLETED = "決算書情報の出力が終了しました。"
PRODUCTS = {"FsExportStd": "カササギ１９ 総合版", "FsExportWel": "カササギ１９ 福祉版"}


def merge(base, patch):
    if isinstance(base, dict) and isinstance(patch, dict):
        out = dict(base)
        for k, v in patch.items():
            out[k] = merge(base[k], v) if k in base else copy.deepcopy(v)
        return out
    return copy.deepcopy(patch)


def substitute(value, names):
    if isinstance(value, str):
        for k, v in names.items():
            value = value.replace("$" + k, v)
        return value
    if isinstance(value, list):
        return [substitute(v, names) for v in value]
    if isinstance(value, dict):
        return {substitute(k, names): substitute(v, names) for k, v in value.items()}
    return value


def replace_n(value, n):
    if isinstance(value, str):
        return value.replace("{n}", str(n))
    if isinstance(value, list):
        return [replace_n(v, n) for v in value]
    if isinstance(value, dict):
        return {k: replace_n(v, n) for k, v in value.items()}
    return value


def expand_ranges(expected):
    out = []
    for e in expected:
        if isinstance(e, dict) and "range" in e:
            first, last = e["range"]
            out.extend(replace_n(e["event"], n) for n in range(first, last + 1))
        else:
            out.append(e)
    return out


def contains(actual, expected):
    """True when every field that expected names has that value in actual."""
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(
            k in actual and contains(actual[k], v) for k, v in expected.items())
    if isinstance(expected, list):
        return (isinstance(actual, list) and len(actual) == len(expected)
                and all(contains(a, e) for a, e in zip(actual, expected)))
    return actual == expected and type(actual) is type(expected)


def for_platform(scenario):
    """The scenario, or one of its runs, with its part for this platform merged in."""
    return merge(scenario, scenario.get("per_platform", {}).get("windows" if WINE else "posix", {}))


def run_edition(scenario, edition, bin_dir, store_tool, keep, check_tool=None):
    work = tempfile.mkdtemp(prefix="fsx-e2e-")
    try:
        names = {"EDITION": edition, "PRODUCT": PRODUCTS[edition],
                 "WINWORK": "Z:" + work.replace("/", "\\"), "WORK": work}
        base = for_platform(scenario)
        base = substitute(merge(base, base.get("per_edition", {}).get(edition, {})), names)
        runs = [for_platform(run) for run in base.pop("runs", [{}])]
        os.makedirs(os.path.join(work, "home", "Documents"))
        os.makedirs(os.path.join(work, "tmp"))
        failures = []
        for n, run in enumerate(runs):
            sc = merge(base, run)
            for line in run_once(sc, edition, bin_dir, store_tool, work, n, check_tool):
                failures.append(line if len(runs) == 1 else f"run {n + 1}: {line}")
            if failures:
                break
        return failures
    finally:
        if keep:
            print(f"{edition}: work folder kept at {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


def write_file(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content.encode("cp932"))


def xml_files(work):
    """The .xml files under the work folder with their size and modification time."""
    found = {}
    for folder, _, names in os.walk(work):
        for name in names:
            path = os.path.join(folder, name)
            # A link is followed where it points: to a file of the work folder, found itself.
            if name.lower().endswith(".xml") and not os.path.islink(path):
                st = os.stat(path)
                found[path] = (st.st_size, st.st_mtime_ns)
    return found


def check_written_reports(before, work, check_tool, figures_hold):
    """fsexport-check on every report that the run wrote."""
    failures = []
    for path, stamp in sorted(xml_files(work).items()):
        if before.get(path) == stamp:
            continue
        run = subprocess.run([check_tool, "--json", path], capture_output=True, text=True)
        try:
            result = json.loads(run.stdout)
        except json.JSONDecodeError:
            result = None
        if run.returncode not in (0, 1) or result is None:
            failures.append(f"fsexport-check {os.path.relpath(path, work)}: exit status "
                            f"{run.returncode}: {run.stderr.strip()}")
            continue
        bad = [f"{f['line']}: {f['path']}: {f['kind']}: {f['message']}" for f in result["faults"]]
        if figures_hold:
            bad += [f"{c['title']}: {c['status']} {c.get('difference', '')}"
                    for c in result["checks"] if c["status"] == "differs"]
        if bad:
            failures.append(f"fsexport-check {os.path.relpath(path, work)}:\n    " +
                            "\n    ".join(bad))
    return failures


def run_once(sc, edition, bin_dir, store_tool, work, n, check_tool=None):
    """One start of the program in the work folder (which later runs share)."""
    failures = []

    # The executable alone in a folder of its own, with what the scenario puts beside it.
    prog_dir = os.path.join(work, sc.get("program_dir", "program"))
    os.makedirs(prog_dir, exist_ok=True)
    binary = edition + ".exe" if WINE else edition
    exe = os.path.join(prog_dir, binary)
    shutil.copy2(os.path.join(bin_dir, binary), exe)
    if WINE and (sc.get("links") or sc.get("modes")):
        raise Unsupported("symbolic links or permission bits")
    install = sc.get("install", "[ProgramLevel]\r\nQR57=1\r\n")
    definition = os.path.join(prog_dir, "QuorvinDef.ini")
    if install == "built":
        shutil.copy2(os.path.join(bin_dir, "QuorvinDef.ini"), prog_dir)
    elif install is not None:
        write_file(definition, install)
    elif os.path.exists(definition):
        os.remove(definition)
    for name, content in sc.get("files", {}).items():
        write_file(os.path.join(work, name), content)
    for name in sc.get("folders", []):
        os.makedirs(os.path.join(work, name), exist_ok=True)
    for name in sc.get("fifos", []):
        if not os.path.exists(os.path.join(work, name)):
            os.mkfifo(os.path.join(work, name))
    for name in sc.get("read_only", []):
        os.chmod(os.path.join(work, name), 0o444)
    for name, mode in sc.get("modes", {}).items():
        os.chmod(os.path.join(work, name), int(mode, 8))
    for name, text in sc.get("links", {}).items():
        path = os.path.join(work, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.lexists(path):
            os.remove(path)
        os.symlink(text, path)

    store_option = sc.get("store_option", True)
    store = sc.get("store", "small") if store_option else None
    names = sc.get("names", {})
    db = os.path.join(work, names.get("store", f"company{n}.db"))
    if store is None:
        db = os.path.join(work, "missing.db")
    elif isinstance(store, str):
        path = (SAMPLE if store == "@sample"
                else os.path.join(HERE, "stores", store + ".json"))
        with open(path, encoding="utf-8") as f:
            store = json.load(f)
    if store is not None:
        store = merge(store, sc.get("store_patch", {}))
        for i in range(sc.get("generated_accounts", 0)):
            store["data_sets"][0]["accounts"].append(
                {"key": 90000000 + i, "name": f"手許現金{i}", "side": 1, "code": "0x80880100",
                 "debit_a": [10000] + [0] * 14})
        if WINE:
            # The folders that the POSIX build takes from HOME, where Windows has its own.
            folders = store.setdefault("host", {}).setdefault("folders", {})
            folders.setdefault("0", windows_path(os.path.join(work, "home", "Documents")) + "\\")
            folders.setdefault("1", windows_path(os.path.join(work, "home", ".config", "fsexport")) + "\\")
        doc = os.path.join(work, f"store{n}.json")
        with open(doc, "w", encoding="utf-8") as f:
            json.dump(store, f, ensure_ascii=False)
        tool = ([WINE["runner"], store_tool, "import", windows_path(doc), windows_path(db)] if WINE
                else [store_tool, "import", doc, db])
        imp = subprocess.run(tool, capture_output=True, text=True)
        if imp.returncode != 0:
            return [f"store import failed: {imp.stderr.strip()}"]

    script = os.path.join(work, names.get("script", f"script{n}.txt"))
    if "script_file" in sc:
        shutil.copyfile(os.path.join(HERE, "..", "..", sc["script_file"]), script)
    else:
        with open(script, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in sc.get("script", [])))
    transcript = os.path.join(work, names.get("transcript", f"transcript{n}.jsonl"))
    env = {k: v for k, v in os.environ.items() if not k.startswith(("FSEXPORT_", "XDG_"))}
    env.update({"HOME": os.path.join(work, "home"), "TMPDIR": os.path.join(work, "tmp"),
                "LANG": "C.UTF-8"})
    options, drives = sc.get("options", []), {}
    if WINE:
        if "terminal" in sc:
            raise Unsupported("a terminal front end")
        options, drives = wine_drives(options)
        env.pop("LANG")
        env["FSX_WINEPREFIX"] = WINE["prefix"]
        store_args = ["--store", windows_path(db)] if store_option else []
        front = ([] if sc.get("script_on_stdin")
                 else ["--ui", "script", "--script", windows_path(script)])
        cmd = [WINE["runner"], exe] + store_args + front + [
            "--transcript", windows_path(transcript), "--windows", WINE["windows"]]
        if WINE.get("person"):
            steps = os.path.join(work, "tmp", f"person{n}.txt")
            with open(steps, "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in sc.get("person", [])))
            env["FSX_WINE_DISPLAY"] = "1"
            cmd = [WINE["runner"], WINE["person"], "--steps", windows_path(steps), "--",
                   windows_path(exe)] + store_args + ["--transcript", windows_path(transcript)]
        elif WINE.get("host"):
            host_number, host_cmd = host_window_command(sc.get("args", []), work, n)
            env["FSX_WINE_DISPLAY"] = "1"
            cmd[1:2] = host_cmd + [windows_path(exe)]
    else:
        front = (["--ui", "tty"] if "terminal" in sc
                 else [] if sc.get("script_on_stdin") else ["--ui", "script", "--script", script])
        cmd = [exe] + (["--store", db] if store_option else []) + front + ["--transcript", transcript]
    cmd += options + ["--"] + ([] if WINE.get("host") else sc.get("args", []))
    before = xml_files(work)
    if "terminal" in sc:
        proc, problem = run_in_terminal(cmd, env, work, transcript, sc["terminal"])
        if problem:
            return [problem, "stderr: " + proc.stderr.strip()]
    else:
        map_wine_drives(drives)
        try:
            if sc.get("script_on_stdin"):
                with open(script, "rb") as f:
                    data = f.read()
                # A program that took no script from the pipe would wait for a person.
                proc = subprocess.run(cmd, capture_output=True, env=env, cwd=work, input=data,
                                      timeout=DEADLINE)
                proc.stdout = proc.stdout.decode("utf-8", "replace")
                proc.stderr = proc.stderr.decode("utf-8", "replace")
            else:
                proc = subprocess.run(cmd, capture_output=True, text=True, env=env, cwd=work,
                                      stdin=subprocess.DEVNULL)
        finally:
            unmap_wine_drives(drives)
    if check_tool:
        exp = sc.get("expect", {})
        failures += check_written_reports(
            before, work, check_tool, exp.get("figures_hold", bool(exp.get("report_checks"))))

    exp = sc.get("expect", {})
    if WINE.get("windows") == "real":
        if "stays in the window model" in proc.stderr:
            failures.append("a dialog had no real window: " + proc.stderr.strip())
        if "did not reach the real dialog" in proc.stderr:
            failures.append("a key did not reach the real dialog: " + proc.stderr.strip())
        if "by the real dialog manager" in proc.stderr:
            failures.append("the real dialog manager went otherwise: " + proc.stderr.strip())
    if proc.returncode != exp.get("exit", 0):
        failures.append(f"exit status {proc.returncode}, expected {exp.get('exit', 0)}")
    for text in exp.get("stderr", []):
        if WINE and text.startswith(work):
            text = windows_path(text)  # the path as the program was given it
        if text not in proc.stderr:
            failures.append(f"stderr lacks {text!r}")
    events = []
    if os.path.exists(transcript):
        with open(transcript, encoding="utf-8") as f:
            events = [json.loads(line) for line in f if line.strip()]
    if WINE.get("host"):
        failures += host_window_failures(work, n, host_number, events, proc.returncode)
    # The status tells a calling script whether the report was written: 0 exactly when the
    # completion message was shown, 1 for every other end of a run without an error.
    completed = any(ev.get("event") == "messagebox" and ev.get("text", "").startswith(COMPLETED)
                    for ev in events)
    if proc.returncode in (0, 1) and (proc.returncode == 0) != completed:
        failures.append(f"exit status {proc.returncode}, but the completion message was "
                        f"{'shown' if completed else 'not shown'}")
    if "events" in exp:
        want = exp["events"]
        for i in range(max(len(events), len(want))):
            a = events[i] if i < len(events) else None
            e = want[i] if i < len(want) else None
            if a is None or e is None or not contains(a, e):
                failures.append(f"event {i}: got {json.dumps(a, ensure_ascii=False)}, "
                                f"expected {json.dumps(e, ensure_ascii=False)}")
                break
    if "events_in_order" in exp:
        pos = 0
        for e in expand_ranges(exp["events_in_order"]):
            while pos < len(events) and not contains(events[pos], e):
                pos += 1
            if pos == len(events):
                failures.append("no event, in order, like " + json.dumps(e, ensure_ascii=False))
                break
            pos += 1
    for e in exp.get("events_never", []):
        for a in events:
            if contains(a, e):
                failures.append("unexpected event " + json.dumps(a, ensure_ascii=False))
    for e, count in exp.get("event_counts", []):
        got = sum(1 for a in events if contains(a, e))
        if got != count:
            failures.append(f"{got} events like {json.dumps(e, ensure_ascii=False)}, expected {count}")
    for name, content in exp.get("files", {}).items():
        path = os.path.join(work, name)
        if content is None:
            if os.path.exists(path):
                failures.append(f"{name} exists")
        elif not os.path.exists(path):
            failures.append(f"{name} missing")
        else:
            with open(path, "rb") as f:
                data = f.read()
            if isinstance(content, str):
                if data != content.encode("cp932"):
                    failures.append(f"{name} differs")
            elif "golden" in content:
                with open(os.path.join(HERE, content["golden"]), "rb") as f:
                    golden = f.read()
                for a, b in content.get("replace", {}).items():
                    golden = golden.replace(a.encode("cp932"), b.encode("cp932"))
                if data != golden:
                    failures.append(f"{name} differs from {content['golden']}")
            else:
                for text in content.get("contains", []):
                    if text.encode("cp932") not in data:
                        failures.append(f"{name} lacks {text!r}")
                for text in content.get("lacks", []):
                    if text.encode("cp932") in data:
                        failures.append(f"{name} holds {text!r}")
    for folder, names in exp.get("listings", {}).items():
        path = os.path.join(work, folder)
        held = sorted(os.listdir(path)) if os.path.isdir(path) else None
        if held != sorted(names):
            failures.append(f"{folder} holds {held}, expected {sorted(names)}")
    for name, text in exp.get("links", {}).items():
        path = os.path.join(work, name)
        actual = os.readlink(path) if os.path.islink(path) else None
        if actual != text:
            failures.append(f"{name} is link {actual!r}, expected {text!r}")
    for name, mode in exp.get("modes", {}).items():
        path = os.path.join(work, name)
        actual = oct(os.stat(path).st_mode & 0o7777)[2:] if os.path.exists(path) else None
        if actual != mode:
            failures.append(f"{name} has mode {actual}, expected {mode}")
    for check in exp.get("report_checks", []):
        run = subprocess.run([sys.executable, os.path.join(HERE, "check_report.py"),
                              os.path.join(work, check["file"]), "--store",
                              os.path.join(work, f"store{n}.json")] + check.get("args", []),
                             capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"{check['file']} does not read back:\n" + run.stdout + run.stderr)
    if failures:
        failures.append("stderr: " + proc.stderr.strip())
        failures.append("transcript:\n" + "\n".join(
            json.dumps(ev, ensure_ascii=False) for ev in events))
    return failures


def host_window_command(args, work, n):
    """The host program's part of the command line, and the scenario's window number."""
    fields = " ".join(args).split(",", 3)
    if len(fields) < 4:
        raise SystemExit("a scenario run through the host window needs the host's fields")
    log = os.path.join(work, f"host{n}.jsonl")
    return int(fields[0]), [WINE["host"], "--log", windows_path(log), "--message", fields[1],
                            "--function", fields[2], "--output", fields[3]]


def host_window_failures(work, n, number, events, status):
    """The host's log against the transcript; the real handle becomes the scenario's number."""
    path = os.path.join(work, f"host{n}.jsonl")
    if not os.path.exists(path):
        return ["the host window wrote no log"]
    with open(path, encoding="utf-8") as f:
        facts = [json.loads(line) for line in f if line.strip()]
    failures = []
    handle = next((f["hwnd"] for f in facts if f["fact"] == "window"), None)
    for ev in events:
        if ev.get("event") == "post":
            if ev.get("hwnd") != handle:
                failures.append(f"posted to {ev.get('hwnd')}, not to the host's window {handle}")
            ev["hwnd"] = number
    kinds = [f["fact"] for f in facts]
    if "started" not in kinds or "ended" not in kinds:
        return failures + [f"the host's log is not whole: {facts}"]
    during = facts[kinds.index("started") + 1:kinds.index("ended")]
    ended = facts[kinds.index("ended")]
    told = [ev for ev in events if ev.get("window") == "host" and ev.get("event") == "enable"]
    seen = [f for f in during if f["fact"] == "enable"]
    if [e["enabled"] for e in told] != [f["enabled"] for f in seen]:
        failures.append(f"the host's window was enabled {[f['enabled'] for f in seen]}, "
                        f"the transcript says {[e['enabled'] for e in told]}")
    posted = [[ev["message"], ev["wparam"], ev["lparam"]] for ev in events if ev.get("event") == "post"]
    received = [[f["message"], f["wparam"], f["lparam"]] for f in during if f["fact"] == "post"]
    if posted != received:
        failures.append(f"the host received {received}, the transcript posted {posted}")
    if any(ev.get("event") == "foreground" and ev.get("window") == "host" for ev in events):
        if not any(f["fact"] == "activate" and f["active"] for f in during) or not ended["foreground"]:
            failures.append("the host's window was not brought to the foreground")
    if told and not ended["enabled"]:
        failures.append("the host's window stayed disabled")
    # The program's windows that the transcript puts on the host's window (the conditions
    # dialog, made on it; the progress window, re-parented onto it) stand on it for real when
    # they are real windows; one re-parented stands whole within its client area, as a child
    # must (it is clipped to it). The window model shows none.
    standing = [f for f in during if f["fact"] == "component_window"]
    if WINE.get("windows") == "real":
        moved = {ev["window"] for ev in events
                 if ev.get("event") == "parent" and ev.get("parent") == "host"}
        for ev in events:
            if ev.get("event") != "dialog" or ev.get("parent") != "host":
                continue
            seen = [f for f in standing if f["title"].startswith(ev["title"])]
            if not seen:
                failures.append(f"dialog {ev['window']} ({ev['title']}) was not seen on the "
                                f"host's window")
            elif ev["window"] in moved and not all(f["inside"] for f in seen):
                failures.append(f"dialog {ev['window']} stood outside the host's client area: "
                                f"{seen}")
        # A dialog that the transcript ends before a message box is gone from the screen when
        # the box comes (the progress window's Close, then the completion notice).
        shown_at = {}
        for i, f in enumerate(during):
            if f["fact"] == "component_window":
                shown_at.setdefault(f["title"], i)
        for k, ev in enumerate(events):
            if ev.get("event") != "messagebox" or ev.get("caption") not in shown_at:
                continue
            box = shown_at[ev["caption"]]
            for end in events[:k]:
                if end.get("event") != "end":
                    continue
                title = next((d["title"] for d in events[:k] if d.get("event") == "dialog"
                              and d.get("window") == end["window"]), None)
                windows = {f["window"] for f in standing if title and f["title"].startswith(title)}
                hidden = {f["window"] for f in during[:box] if f["fact"] == "component_window_hidden"}
                if windows - hidden:
                    failures.append(f"dialog {end['window']} still stood when the box "
                                    f"{ev['caption']} came")
    elif standing:
        failures.append(f"the window model showed real windows on the host's window: {standing}")
    if ended["exit"] != status:
        failures.append(f"the host saw exit status {ended['exit']}, the run ended with {status}")
    if failures:
        failures.append("host log:\n" + "\n".join(json.dumps(f) for f in facts))
    return failures


KEYS = {"F12": b"\x1b[24~", "Enter": b"\r", "Esc": b"\x1b"}
DEADLINE = 120  # seconds for each thing waited for


class Finished:
    """What a program run in a pseudo-terminal left: its status and standard error."""
    def __init__(self, returncode, stderr):
        self.returncode, self.stderr = returncode, stderr


def run_in_terminal(cmd, env, work, transcript, terminal):
    """Runs the program with the terminal front end; answers (Finished, problem or None)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
    env = dict(env, TERM="xterm")
    errors = tempfile.TemporaryFile()

    def take_terminal():  # the pseudo-terminal becomes the program's controlling terminal
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    proc = subprocess.Popen(cmd, stdin=slave, stdout=slave, stderr=errors, env=env, cwd=work,
                            start_new_session=True, preexec_fn=take_terminal)
    os.close(slave)
    screen = bytearray()

    def drain():  # the program must never wait for its screen to be read
        while True:
            try:
                data = os.read(master, 65536)
            except OSError:
                return
            if not data:
                return
            screen.extend(data)

    reader = threading.Thread(target=drain, daemon=True)
    reader.start()

    def wait_for(what, test):
        end = time.monotonic() + DEADLINE
        while not test():
            if proc.poll() is not None or time.monotonic() > end:
                return f"the program {'ended' if proc.poll() is not None else 'still runs'} " \
                       f"before {what}"
            time.sleep(0.0005)
        return None

    def progress_ended():
        if not os.path.exists(transcript):
            return False
        with open(transcript, encoding="utf-8", errors="replace") as f:
            return any('"event":"end","window":131' in line for line in f)

    problem = wait_for("its dialog stood on the screen", lambda: "集計条件".encode() in screen)
    if problem is None:
        for key in terminal.get("keys", []):
            os.write(master, KEYS.get(key, key.encode()))
        sig = getattr(signal, terminal["signal"])
        if terminal["when"] == "writing":
            folder = os.path.realpath(os.path.join(work, terminal["watch"]))
            before = set(os.listdir(folder))
            grown = []

            def new_files():
                """New files of the folder: by name, and the program's descriptors of files in
                it that have no name yet (an unnamed temporary file)."""
                paths = [os.path.join(folder, n) for n in set(os.listdir(folder)) - before]
                fds = f"/proc/{proc.pid}/fd"
                for fd in os.listdir(fds) if os.path.isdir(fds) else []:
                    try:
                        target = os.readlink(os.path.join(fds, fd))
                    except OSError:
                        continue
                    if target.startswith(folder + "/") and target.endswith(" (deleted)"):
                        paths.append(os.path.join(fds, fd))
                return paths

            def growing():
                for path in new_files():
                    try:
                        if os.path.getsize(path) > 0:
                            grown.append(path)
                            return True
                    except OSError:
                        pass
                return False

            problem = wait_for("a new file grew in " + terminal["watch"], growing)
            if problem is None:
                proc.send_signal(signal.SIGSTOP)
                if grown[0] not in new_files():
                    problem = f"{grown[0]} was gone before the signal: the run was too quick"
                proc.send_signal(sig)
                proc.send_signal(signal.SIGCONT)
        else:
            problem = wait_for("its progress window ended", progress_ended)
            if problem is None:
                proc.send_signal(sig)
    if problem is not None and proc.poll() is None:
        proc.kill()
    try:
        proc.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        problem = problem or "the program did not end after the signal"
    reader.join(timeout=5)
    os.close(master)
    errors.seek(0)
    return Finished(proc.returncode, errors.read().decode("utf-8", "replace")), problem


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder of FsExportStd and FsExportWel")
    ap.add_argument("--store-tool", required=True, help="the fsexport-store executable")
    ap.add_argument("--keep", action="store_true", help="keep the work folders")
    ap.add_argument("--wine", help="run the Windows executables through this runner")
    ap.add_argument("--wine-prefix", help="the Wine prefix whose drives the scenario maps")
    ap.add_argument("--windows", default="model",
                    help="under Wine: real windows, or the window model (the default)")
    ap.add_argument("--check-tool", help="fsexport-check, run on every report a run writes")
    ap.add_argument("--host-window", help="under Wine: start the program from this host program")
    ap.add_argument("--person", help="under Wine, real windows: a person driver (fsx-person-driver) "
                    "plays the scenario's person steps on a run without a script")
    ap.add_argument("--sample", help="the sample company's document (default: BIN/../sample/"
                    "company.json, where the build writes it)")
    ap.add_argument("scenario")
    args = ap.parse_args()
    global SAMPLE
    SAMPLE = args.sample or os.path.join(args.bin, "..", "sample", "company.json")
    if args.wine:
        WINE.update(runner=args.wine, prefix=args.wine_prefix,
                    windows="real" if args.person else args.windows, host=args.host_window,
                    person=args.person)
        if args.windows == "real":
            os.environ["FSX_WINE_DISPLAY"] = "1"  # real windows need a display
    with open(args.scenario, encoding="utf-8") as f:
        scenario = json.load(f)
    passed = failed = 0
    for edition in scenario.get("editions", ["FsExportStd", "FsExportWel"]):
        try:
            failures = run_edition(scenario, edition, args.bin, args.store_tool, args.keep,
                                   args.check_tool)
        except Unsupported as e:
            print(f"skip {os.path.basename(args.scenario)} [{edition}]: Wine cannot give {e}")
            return SKIPPED
        if failures:
            failed += 1
            print(f"FAIL {os.path.basename(args.scenario)} [{edition}]")
            for line in failures:
                print("  " + line)
        else:
            passed += 1
            print(f"ok   {os.path.basename(args.scenario)} [{edition}]")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
