#!/usr/bin/env python3
"""What a whole run of the sample costs through each front end, in instructions (callgrind).

The same steps both ways: the whole fiscal year, the report O:\\r.xml (which exists, so the
overwrite question comes and is answered Yes), F12, the completion message confirmed. The
script front end plays them from a script; the terminal front end gets them as keys in a
terminal of 100 x 30 (tmux on a private socket), each key sent once the screen shows that the
program waits for it.

    python3 bench/frontend_cost.py [--cpu N] [build folder]      (default: build/default)

Prints the instructions of each run and the terminal's extra cost in percent. With
FSX_COST_KEEP=folder the callgrind files are kept there (callgrind_annotate reads them).
With --cpu N the runs are not measured by callgrind but by the processor time (user and
system) that each takes natively, the median of N runs of each.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARGS = sys.argv[1:]
CPU_RUNS = 0
if ARGS[:1] == ["--cpu"]:
    CPU_RUNS = int(ARGS[1])
    ARGS = ARGS[2:]
BUILD = os.path.abspath(ARGS[0] if ARGS else os.path.join(ROOT, "build/default"))
EXE = os.path.join(BUILD, "bin/FsExportStd")
STORE = os.path.join(BUILD, "sample/company.db")

SCRIPT = """set 1016 4
set 1000 3
set 1015 O:\\r.xml
key F12
answer yes
answer ok
"""


# Runs a command and writes the processor time its process took (seconds) to a file.
CPU_WRAPPER = ("import resource, subprocess, sys\n"
               "status = subprocess.call(sys.argv[2:])\n"
               "u = resource.getrusage(resource.RUSAGE_CHILDREN)\n"
               "open(sys.argv[1], 'w').write('%.6f %.6f' % (u.ru_utime, u.ru_stime))\n"
               "sys.exit(status)\n")


def instructions(out_file):
    if CPU_RUNS:
        with open(out_file) as f:
            user, system = (float(x) for x in f.read().split())
        return user + system
    parts = sorted(f for f in os.listdir(os.path.dirname(out_file))
                   if f.startswith(os.path.basename(out_file)))
    return sum(instructions_of(os.path.join(os.path.dirname(out_file), f)) for f in parts)


def instructions_of(out_file):
    with open(out_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise SystemExit("no totals in " + out_file)


def prepare(work):
    out = os.path.join(work, "out")
    os.makedirs(os.path.join(work, "config"), exist_ok=True)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "r.xml"), "w") as f:
        f.write("old\n")
    env = dict(os.environ)
    for k in list(env):
        if k.startswith("FSEXPORT_"):
            del env[k]
    env.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DOCUMENTS_DIR=out,
               LANG="C.UTF-8", LC_ALL="C.UTF-8")
    return out, env


def valgrind(out_file):
    if os.environ.get("FSX_COST_PREFIX"):  # another tool to run the program under
        return os.environ["FSX_COST_PREFIX"].replace("@", out_file).split()
    if CPU_RUNS:
        return [sys.executable, "-c", CPU_WRAPPER, out_file]
    return ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file] + os.environ.get("FSX_COST_VALGRIND", "").split()


def script_run(work):
    out, env = prepare(work)
    script = os.path.join(work, "run.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write(SCRIPT)
    cg = os.path.join(work, "script.cg")
    r = subprocess.run(valgrind(cg) + [EXE, "--store", STORE, "--drive", "O=" + out, "--ui",
                                       "script", "--script", script, "--transcript",
                                       os.path.join(work, "t.jsonl")],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit("script run failed: " + r.stderr)
    return instructions(cg)


class Tmux:
    def __init__(self, work, env, command):
        self.sock = os.path.join(work, "tmux.sock")
        self.base = ["tmux", "-S", self.sock, "-f", "/dev/null"]
        shell_env = " ".join("%s=%s" % (k, shlex.quote(env[k])) for k in
                             ("HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "LANG", "LC_ALL"))
        self.status = os.path.join(work, "status")
        line = "env %s %s; echo $? > %s" % (shell_env, " ".join(shlex.quote(a) for a in command),
                                            shlex.quote(self.status))
        subprocess.run(self.base + ["new-session", "-d", "-s", "m", "-x", "100", "-y", "30",
                                    "sh", "-c", line], check=True, env=env)
        subprocess.run(self.base + ["set-option", "-t", "m", "remain-on-exit", "on"], check=True)

    def screen(self):
        return subprocess.run(self.base + ["capture-pane", "-p", "-t", "m"], capture_output=True,
                              text=True).stdout

    def cursor(self):
        return subprocess.run(self.base + ["display", "-p", "-t", "m", "#{cursor_x},#{cursor_y}"],
                              capture_output=True, text=True).stdout.strip()

    def wait(self, test, what, timeout=120):
        end = time.time() + timeout
        while time.time() < end:
            if test():
                time.sleep(0.3)  # the program settles into its wait for a key
                return
            time.sleep(0.1)
        raise SystemExit("timed out waiting for " + what + ":\n" + self.screen())

    def keys(self, *keys, literal=False):
        subprocess.run(self.base + ["send-keys", "-t", "m"] + (["-l"] if literal else [])
                       + list(keys), check=True)

    def close(self):
        subprocess.run(self.base + ["kill-server"], capture_output=True)


def tty_run(work):
    out, env = prepare(work)
    cg = os.path.join(work, "tty.cg")
    t = Tmux(work, env, valgrind(cg) + [EXE, "--store", STORE, "--drive", "O=" + out, "--ui",
                                        "tty", "--transcript", os.path.join(work, "t.jsonl")])
    try:
        t.wait(lambda: "事業所名" in t.screen(), "the conditions dialog")
        first = t.cursor()
        t.keys("Tab", "Tab")  # to the output file, its text selected
        t.wait(lambda: t.cursor() != first, "the focus on the output file")
        t.keys("O:\\r.xml", literal=True)
        t.wait(lambda: "O:\\r.xml" in t.screen(), "the file name typed")
        t.keys("F12")
        t.wait(lambda: "上書きしても" in t.screen(), "the overwrite question")
        t.keys("y")
        t.wait(lambda: "出力が終了しました" in t.screen(), "the completion message")
        t.keys("Enter")
        t.wait(lambda: os.path.exists(t.status), "the end of the run")
    finally:
        t.close()
    with open(t.status) as f:
        status = f.read().strip()
    if status != "0":
        raise SystemExit("terminal run ended with " + status)
    return instructions(cg)


def main():
    if not os.path.exists(EXE) or not os.path.exists(STORE):
        raise SystemExit("build first: cmake --build --preset default")
    for tool in ("tmux",) + (() if CPU_RUNS else ("valgrind",)):
        if shutil.which(tool) is None:
            raise SystemExit(tool + " is missing (apt-get install " + tool + ")")
    if CPU_RUNS:
        scripts, ttys = [], []
        for _ in range(CPU_RUNS):
            with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
                scripts.append(script_run(a))
                ttys.append(tty_run(b))
        if os.environ.get("FSX_COST_SPLIT"):
            print("  script:", " ".join("%.1f" % (x * 1e3) for x in sorted(scripts)))
            print("  terminal:", " ".join("%.1f" % (x * 1e3) for x in sorted(ttys)))
        script, tty = sorted(scripts)[len(scripts) // 2], sorted(ttys)[len(ttys) // 2]
        print("script front end:   %8.1f ms processor time (median of %d)" % (script * 1e3, CPU_RUNS))
        print("terminal front end: %8.1f ms processor time" % (tty * 1e3))
        print("terminal extra:     %+7.1f %%" % (100.0 * (tty - script) / script))
        return
    keep = os.environ.get("FSX_COST_KEEP")  # a folder to keep the callgrind files in
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        script = script_run(a)
        tty = tty_run(b)
        if keep:
            os.makedirs(keep, exist_ok=True)
            for folder in (a, b):
                for name in os.listdir(folder):
                    if ".cg" in name:
                        shutil.copy(os.path.join(folder, name), keep)
    print("script front end:   %12d instructions" % script)
    print("terminal front end: %12d instructions" % tty)
    print("terminal extra:     %+11.1f %%" % (100.0 * (tty - script) / script))


if __name__ == "__main__":
    main()
