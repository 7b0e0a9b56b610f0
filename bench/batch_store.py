#!/usr/bin/env python3
"""Writes the document of a large office's company store: many clients, each a data set of
about ACCOUNTS accounts, for measuring fsexport-batch.

    python3 bench/batch_store.py [--data-sets 200] [--accounts 500] [--sample PATH] -o office.json
    build/default/bin/fsexport-store import office.json office.db

Each data set is the sample's manufacturer (the sample company's document that the build
writes, build/default/sample/company.json unless --sample names another; data set D0001: cost
statement, notes) with its item accounts split into several accounts of the same section, so
that every section keeps its sum and the report still balances; the amounts are scaled per
data set so that no two reports are alike. Data ids B0001..., data numbers 1....
"""
import argparse
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
UNIT = 10000  # the store counts 1/10000 yen
ARRAYS = ("debit_a", "credit_a", "debit_b", "credit_b")

# Sections whose item accounts may be split: their figures are the sums of their items; the
# accounts that the report reaches by their exact code (equity items, totals) stay whole.
SPLITTABLE = (0x80880000, 0x80848000, 0x80844000, 0x80842000, 0x80480000, 0x80440000,
              0x40882000, 0x40848000, 0x40844000, 0x20800000, 0x20400000, 0x20200000)


def code_of(account):
    c = account["code"]
    return int(c, 16) if isinstance(c, str) else c


def splittable(account):
    if account.get("row_kind", 0) != 0:
        return False
    code = code_of(account)
    return any(code & s == s and code != s and (code & 0xFF) == 0 for s in SPLITTABLE)


def split(account, parts):
    """parts accounts whose sums add up to the account's: whole yen in all but the first."""
    out = []
    for j in range(parts):
        a = copy.deepcopy(account)
        a["key"] = account["key"] + j
        if j:
            a["name"] = (account["name"] + str(j + 1))
        for arr in ARRAYS:
            values = account.get(arr, [0] * 15)
            share = [v // (parts * UNIT) * UNIT for v in values]
            a[arr] = [v - (parts - 1) * s if j == 0 else s for v, s in zip(values, share)]
        out.append(a)
    return out


def data_set(base, n, accounts):
    d = copy.deepcopy(base)
    d.update({"data_id": f"B{n:04d}", "data_no": n, "company_name": f"株式会社ベンチ{n:03d}"})
    items = [a for a in d["accounts"] if splittable(a)]
    extra = max(0, accounts - len(d["accounts"]))
    per, rest = divmod(extra, len(items))
    scale = 1 + n % 7
    out = []
    for a in d["accounts"]:
        for arr in ARRAYS:
            if arr in a:
                a[arr] = [v * scale for v in a[arr]]
        if splittable(a):
            k = 1 + per + (1 if rest > 0 else 0)
            rest -= 1 if rest > 0 else 0
            out.extend(split(a, k))
        else:
            out.append(a)
    d["accounts"] = out
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data-sets", type=int, default=200)
    ap.add_argument("--accounts", type=int, default=500)
    ap.add_argument("-o", "--output", required=True)
    ap.add_argument("--sample", default=os.path.join(HERE, "..", "build", "default", "sample",
                                                     "company.json"))
    args = ap.parse_args()
    if not os.path.exists(args.sample):
        raise SystemExit("build first: cmake --build --preset default (no %s)" % args.sample)
    with open(args.sample, encoding="utf-8") as f:
        sample = json.load(f)
    base = sample["data_sets"][0]
    doc = {"format": "fsexport-store", "version": 1, "current_user": "U001",
           "users": [{"id": "U001", "selected": [1, 1]}],
           "data_sets": [data_set(base, n, args.accounts) for n in range(1, args.data_sets + 1)]}
    with open(args.output, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
