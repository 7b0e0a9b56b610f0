#!/usr/bin/env python3
"""Screenshots of the Windows build's windows under Wine, taken from outside the programs.

A virtual X display (Xvfb) of its own; the programs run there through scripts/wine-run.sh, the
component started by fsexport-host-window as its host starts it. A shot is taken at a moment of
a run: when a line matching a pattern appears in a file that the run writes (the transcript,
the host's log, the probe's log), after a short wait, with the run's processes stopped
(SIGSTOP) while the picture is taken when the moment passes quickly. The whole screen is
taken (`xwd -root`) and converted to PNG with netpbm (`xwdtopnm | pnmtopng`).

Shots (--only NAME to take some):
  host_window         the host's window while the component runs (disabled)
  conditions_dialog   the conditions dialog, as the sample run shows it
  progress_window     the progress window on the host's window
  completion_box      the message box at the end of the sample run
  save_dialog         the file-save dialog opened from the conditions dialog
  probe_messagebox    a real message box owned by the host's window (fsexport-window-probe)
  probe_child_*       a pop-up re-parented onto the host's window, in three orders, onto a
                      window of its own process, owned by the host's window instead, and
                      re-parented by the framework's Windows layer

Usage: screenshots.py --bin build/win32/bin --out DIR [--windows real|model] [--only NAME...]
The component's own windows are real only where the build has them; with the window model
the shots of the sample run show the host's window alone.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RUNNER = os.path.join(ROOT, "scripts", "wine-run.sh")
DEADLINE = 120  # seconds for each moment
# The windows that the framework's Windows layer shows, which must be drawn: the progress
# window's stand-in re-parented onto the host's window by it, and the message box.
MUST_BE_DRAWN = ("probe_child_framework", "probe_messagebox")
COMPLETED = "決算書情報の出力が終了しました。\n\nアプリケーションを終了します。"


PREFIX = {}


def wine(program, *args):
    """A Windows program's command line: in a Wine virtual desktop of the screen's size, so
    that Wine draws the windows' frames and captions itself (a bare X display has no window
    manager to draw them)."""
    return [RUNNER, "explorer", "/desktop=fsexport,1280x1024", program, *args]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Display:
    """A virtual X display of its own (Xvfb picks a free number and tells it)."""

    def __enter__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write,),
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        return self

    def shot(self, path):
        # A picture taken while windows come and go may fail (BadMatch): taken again.
        for _ in range(5):
            xwd = subprocess.run(["xwd", "-root", "-silent", "-display", self.name], capture_output=True)
            if xwd.returncode == 0:
                break
            time.sleep(0.01)
        else:
            raise SystemExit("xwd cannot take the screen: " + xwd.stderr.decode(errors="replace"))
        pnm = subprocess.run(["xwdtopnm"], input=xwd.stdout, capture_output=True, check=True)
        with open(path, "wb") as f:
            f.write(subprocess.run(["pnmtopng"], input=pnm.stdout, capture_output=True,
                                   check=True).stdout)

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def lines_of(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []


def colours(png, rect=None):
    """The number of colours of the picture, or of its rectangle [left, top, right, bottom]."""
    pnm = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    if rect is not None:
        left, top, right, bottom = [max(0, v) for v in rect]
        if right <= left or bottom <= top:
            return 0
        pnm = subprocess.run(["pamcut", "-left", str(left), "-top", str(top), "-width", str(right - left),
                              "-height", str(bottom - top)], input=pnm, capture_output=True).stdout
    return len(subprocess.run(["ppmhist", "-noheader"], input=pnm, capture_output=True).stdout.splitlines())


STEPS = 150  # pictures of a stepped moment
STEP = 0.003  # seconds the run goes on between two of them


def step_to_richest(display, proc, target, until=None, step=STEP, where=None):
    """For a window that stands only for moments (a box that the script's timer answers within
    tens of milliseconds): the run goes on in small steps (step seconds), stopped for a picture
    after each, and the picture with the most colours is kept (a box or dialog over the host's
    window), counted within the window's rectangle when where() knows it. Stepping ends when the
    line until (file, pattern) has come."""
    best = -1
    trial = target + ".trial.png"
    try:
        for _ in range(STEPS):
            os.killpg(proc.pid, signal.SIGSTOP)
            display.shot(trial)
            n = colours(trial, where() if where else None)
            if n > best:
                best = n
                os.replace(trial, target)
            if until and any(re.search(until[1], line) for line in lines_of(until[0])):
                break
            os.killpg(proc.pid, signal.SIGCONT)
            if proc.poll() is not None:
                break
            time.sleep(step)
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGCONT)
        if os.path.exists(trial):
            os.remove(trial)


def run_with_moments(display, cmd, env, cwd, moments, out, taken, where=None):
    """Runs cmd; at each moment (file, pattern, wait, stop, name[, until]), in order, takes a
    shot. stop: False, True (the run stopped while the picture is taken) or "step"
    (step_to_richest, wait seconds a step, or STEP; until the pattern until of the same file,
    else the next moment's line; where(name) gives the rectangle of the shot's window, or
    None)."""
    proc = subprocess.Popen(cmd, env=env, cwd=cwd, start_new_session=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        for k, (path, pattern, wait, stop, name, *rest) in enumerate(moments):
            end = time.monotonic() + DEADLINE
            found = False
            while time.monotonic() < end and not found:
                found = any(re.search(pattern, line) for line in lines_of(path))
                if not found:
                    if proc.poll() is not None:
                        break
                    time.sleep(0.002)
            if not found:
                print(f"skip {name}: the moment did not come ({pattern})")
                continue
            target = os.path.join(out, name + ".png")
            if stop == "step":
                until = ((path, rest[0]) if rest else moments[k + 1][:2] if k + 1 < len(moments)
                         else None)
                step_to_richest(display, proc, target, until, wait or STEP,
                                (lambda: where(name)) if where else None)
            else:
                if stop:
                    os.killpg(proc.pid, signal.SIGSTOP)
                time.sleep(wait)
                display.shot(target)
                if stop:
                    os.killpg(proc.pid, signal.SIGCONT)
            taken.append(target)
            print(f"shot {name}: {target}")
        proc.wait(timeout=DEADLINE)
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    return proc.returncode, proc.stderr.read().decode("utf-8", "replace")


# The program's real windows of the sample run that must be drawn in their shots: the shot, and
# how the host's log names the window (the start of its caption).
SAMPLE_WINDOWS = (("conditions_dialog", "決算書 - 集計条件"), ("progress_window", "集計中"))


def sample_run(display, args, env, out, wanted, taken, failures):
    work = tempfile.mkdtemp(prefix="fsx-shots-")
    try:
        program = os.path.join(work, "program")
        os.makedirs(os.path.join(work, "out"))
        os.makedirs(program)
        for name in ("FsExportStd.exe", "QuorvinDef.ini"):
            shutil.copy2(os.path.join(args.bin, name), program)
        store = os.path.join(work, "company.db")
        shutil.copy2(os.path.join(os.path.dirname(args.bin), "sample", "company.db"), store)
        script = os.path.join(work, "script.txt")
        report = windows_path(os.path.join(work, "out", "report.xml"))
        lines = ["click 1001"] if "save_dialog" in wanted else []
        lines += ([f"save {report}"] if lines else []) + [f"set 1015 {report}", "click 1020", "key F12"]
        with open(script, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))
        transcript = os.path.join(work, "transcript.jsonl")
        log = os.path.join(work, "host.jsonl")
        cmd = wine(windows_path(os.path.join(args.bin, "fsexport-host-window.exe")), "--settle", "3000",
                   "--log", windows_path(log),
                   windows_path(os.path.join(program, "FsExportStd.exe")), "--store", windows_path(store),
               "--ui", "script", "--script", windows_path(script), "--transcript", windows_path(transcript))
        if args.windows:
            cmd += ["--windows", args.windows]
        cmd += ["--"]
        moments = [
            (log, r'"fact":"enable","enabled":false', 0.3, True, "host_window"),
            (transcript, r'"event":"focus","window":130,"control":1001', 0, "step", "save_dialog"),
            # The dialog's controls have been painted once the script's inputs come; it stands
            # until F12, which waits for its key to arrive.
            (transcript, r'"event":"focus","window":130,"control":1020', 0.01, "step",
             "conditions_dialog", r'"event":"end","window":130'),
            # Painted a frame at a time, and on the screen some frames later.
            (transcript, r'"event":"caption","window":131,"text":"集計中 30％"', 0.01, "step",
             "progress_window", r'"event":"end","window":131'),
            (transcript, r'"event":"end","window":131', 0, "step", "completion_box"),
        ]
        moments = [m for m in moments if m[4] in wanted]
        titles = dict(SAMPLE_WINDOWS)

        def where(name):  # where the host has seen the shot's window, once it has
            for line in lines_of(log) if name in titles else []:
                try:
                    fact = json.loads(line)
                except ValueError:  # a line being written
                    continue
                if fact.get("fact") == "component_window" and fact["title"].startswith(titles[name]):
                    return fact["screen"]
            return None

        status, stderr = run_with_moments(display, cmd, env, work, moments, out, taken, where)
        shown = any(COMPLETED in line for line in lines_of(transcript)) or any(
            "決算書情報の出力が終了しました" in line for line in lines_of(transcript))
        print(f"sample run: exit status {status}, completion message {'shown' if shown else 'not shown'}")
        if status != 0:
            print(stderr.strip())
        # Where the host saw the program's windows on its own; the real ones must be drawn there.
        facts = [json.loads(line) for line in lines_of(log) if line.strip()]
        standing = [f for f in facts if f.get("fact") == "component_window"]
        for name, title in SAMPLE_WINDOWS:
            png = os.path.join(out, name + ".png")
            if name not in wanted or png not in taken:
                continue
            seen = [f for f in standing if f["title"].startswith(title)]
            if not seen:
                if args.windows != "model":
                    failures.append(f"{name}: the host saw no window {title} on its own")
                continue
            ok = drawn(png, seen[0]["screen"])
            print(f"  {name}: {'drawn' if ok else 'not drawn'} at {seen[0]['screen']}")
            if not ok:
                failures.append(f"{name}: the window is not drawn")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def drawn(png, rect):
    """Whether anything is drawn in the rectangle of the screenshot: a window that Wine does not
    draw leaves its place one colour (the host's client area behind it)."""
    left, top, right, bottom = [max(0, v) for v in rect]
    if right <= left or bottom <= top:
        return False
    pnm = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    cut = subprocess.run(["pamcut", "-left", str(left), "-top", str(top), "-width", str(right - left),
                          "-height", str(bottom - top)], input=pnm, capture_output=True).stdout
    hist = subprocess.run(["ppmhist", "-noheader"], input=cut, capture_output=True).stdout
    return len(hist.splitlines()) > 3


def probe_runs(display, args, env, out, wanted, taken, failures):
    work = tempfile.mkdtemp(prefix="fsx-shots-")
    try:
        host = windows_path(os.path.join(args.bin, "fsexport-host-window.exe"))
        probe = windows_path(os.path.join(args.bin, "fsexport-window-probe.exe"))
        runs = [("probe_messagebox", ["messagebox", COMPLETED])]
        runs += [(f"probe_child_{order.replace('-', '_')}", ["child", order])
                 for order in ("parent-then-show", "show-then-parent", "child-style", "own-window", "owned", "framework")]
        for name, what in runs:
            if name not in wanted:
                continue
            log = os.path.join(work, name + ".jsonl")
            cmd = wine(host, "--settle", "2000", "--log", windows_path(os.path.join(work, name + ".host.jsonl")), probe,
                       "--log", windows_path(log), "--hold", "4000", *what)
            run_with_moments(display, cmd, env, work, [(log, r'"fact":"shown"', 0.7, False, name)], out, taken)
            for line in lines_of(log):
                print(f"  {name}: {line}")
                fact = json.loads(line)
                png = os.path.join(out, name + ".png")
                if fact.get("fact") == "shown" and os.path.exists(png):
                    seen = drawn(png, fact["rect"])
                    print(f"  {name}: {'drawn' if seen else 'not drawn'}")
                    if name in MUST_BE_DRAWN and not seen:
                        failures.append(f"{name}: the window is not drawn")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="build/win32/bin")
    ap.add_argument("--out", required=True, help="folder for the PNG files")
    ap.add_argument("--windows", help="the component's --windows option, when the build has it")
    ap.add_argument("--only", nargs="*", help="the shots to take")
    args = ap.parse_args()
    args.bin = os.path.abspath(args.bin)
    names = ["host_window", "conditions_dialog", "save_dialog", "progress_window", "completion_box",
             "probe_messagebox", "probe_child_parent_then_show", "probe_child_show_then_parent",
             "probe_child_child_style", "probe_child_own_window", "probe_child_owned", "probe_child_framework"]
    wanted = set(args.only or names)
    os.makedirs(args.out, exist_ok=True)
    for name in wanted:  # no picture of an earlier run stands for a moment that did not come
        if os.path.exists(os.path.join(args.out, name + ".png")):
            os.remove(os.path.join(args.out, name + ".png"))
    taken, failures = [], []
    with Display() as display:
        # The prefix of the programs with real windows: a Wine session draws on the display of
        # the program that began it, and this one begins and ends with the display.
        prefix = os.path.join(os.path.dirname(args.bin), "wineprefix-display")
        env = dict(os.environ, DISPLAY=display.name, FSX_WINEPREFIX=prefix)
        env.pop("FSX_WINE_DISPLAY", None)
        sample_run(display, args, env, args.out, wanted, taken, failures)
        probe_runs(display, args, env, args.out, wanted, taken, failures)
        subprocess.run(["wineserver", "-w"], env=dict(env, WINEPREFIX=prefix), timeout=DEADLINE)
    print(f"{len(taken)} shots in {args.out}")
    for f in failures:
        print("FAIL " + f)
    return 0 if taken and not failures else 1


if __name__ == "__main__":
    sys.exit(main())
