#!/usr/bin/env python3
"""How fsexport-batch scales with the cores: a generated office of DATA_SETS clients of about
ACCOUNTS accounts each (bench/batch_store.py), exported once per -j value into a fresh folder.

    python3 bench/batch_scale.py [--bin build/default/bin] [--data-sets 200] [--accounts 500]
                                 [-j 1 2 16] [--keep DIR]

Prints, per -j: the wall time of the whole batch, data sets per second, the speed-up over the
first -j given, the processor time of the runs (user + system of the children) and the load
average of the machine before the batch started (other work on the machine slows the runs).
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "build", "default", "bin"))
    ap.add_argument("--data-sets", type=int, default=200)
    ap.add_argument("--accounts", type=int, default=500)
    ap.add_argument("-j", type=int, nargs="+", default=[1, 2, os.cpu_count() or 1])
    ap.add_argument("--keep")
    args = ap.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="fsx-batch-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        doc, db = os.path.join(work, "office.json"), os.path.join(work, "office.db")
        sample = os.path.join(args.bin, "..", "sample", "company.json")
        subprocess.run([sys.executable, os.path.join(HERE, "batch_store.py"), "--data-sets",
                        str(args.data_sets), "--accounts", str(args.accounts), "--sample", sample,
                        "-o", doc], check=True)
        subprocess.run([os.path.join(args.bin, "fsexport-store"), "import", doc, db], check=True)
        print(f"{args.data_sets} data sets of {args.accounts} accounts, {os.path.getsize(db) // 1024} KiB store, "
              f"{os.cpu_count()} cores")
        print(f"{'-j':>4} {'seconds':>8} {'sets/s':>7} {'speed-up':>8} {'cpu s':>7} {'load before':>12}")
        first = None
        for j in args.j:
            out = os.path.join(work, f"out-j{j}")
            shutil.rmtree(out, ignore_errors=True)
            load = os.getloadavg()[0]
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.monotonic()
            r = subprocess.run([os.path.join(args.bin, "fsexport-batch"), "--store", db, "--out", out, "-j", str(j)],
                               capture_output=True, text=True)
            seconds = time.monotonic() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            if r.returncode not in (0, 1):
                sys.exit(f"fsexport-batch -j {j} ended with {r.returncode}: {r.stderr}")
            first = first or seconds
            print(f"{j:>4} {seconds:>8.2f} {args.data_sets / seconds:>7.1f} {first / seconds:>8.2f} {cpu:>7.1f} "
                  f"{load:>12.1f}")
            print("     " + r.stderr.strip().splitlines()[-1])
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
