#!/usr/bin/env python3
"""Reads a report back and checks it against the company store document it was made from.

    check_report.py REPORT --store DOCUMENT.json --months START END [--variant 1|2]
                    [--data-id ID] [--function-id N] [--product TEXT] [--version TEXT] [--summary]

The figures are worked out here afresh from the account sums of the document (the months'
positions, the opening balances, the closing entries, the profit brought forward), so the
report is checked against the company's data, not against the program's own arithmetic:

- the file: code page 932 text, the declaration, CR LF line ends, one element a line, one tab
  per level, no empty element in short form; it parses as XML;
- SYSTEM and BASIC;
- every statement element: its label and amount, its items in the host's order, its totals;
  and the accounting identities: the balance sheet balances, each section is the sum of its
  items and subsections, the income statement's steps add up, the cost schedule's goods
  manufactured reach the cost of sales;
- the statement of changes in net assets: each item's figures, opening plus change is closing,
  the items add up to the balance sheet's net assets, the net income agrees with the income
  statement;
- the notes list: exactly the displayed notes, nested as the notes element table nests them,
  with their lines.

Exit status 0 when the report holds, 1 with one line per fault, 2 for bad usage. --summary
prints the main figures.
"""
import argparse
import json
import os
import re
import sys
import unicodedata
import xml.etree.ElementTree as ET

UNIT = 10000

# The notes element table: (group, id, level, element), in file order, read from the report
# writer's own table so that the two cannot drift apart.
NOTES_TABLE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                                  "report", "NotesElementTable.cpp")


def read_notes_table(path=NOTES_TABLE_SOURCE):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("kNotesElementTable["):]
    # Rows are {group, id, level, "element"}; the closing row has no element and is left out.
    rows = [(int(g), int(i), int(level), name) for g, i, level, name in
            re.findall(r'\{\s*(\d+),\s*(\d+),\s*(\d+),\s*"([^"]+)"\s*\}', body)]
    if not rows:
        raise SystemExit(f"no notes element rows in {path}")
    return rows


NOTES_TABLE = read_notes_table()

CLEAN = [" ", "\u3000", "【", "】", "《", "》", "（", "）", "［", "］", "(製)"]


def cp932_len(text):
    return len(text.encode("cp932"))


def cut_bytes(text, limit):
    """The longest prefix of whole characters of at most limit bytes."""
    out, n = [], 0
    for ch in text:
        w = cp932_len(ch)
        if n + w > limit:
            break
        out.append(ch)
        n += w
    return "".join(out)


def clean_label(text):
    out, i = [], 0
    while i < len(text):
        for s in CLEAN:
            if text.startswith(s, i):
                i += len(s)
                break
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def yen(amount):
    """1/10000 yen to whole yen, truncated toward zero."""
    return -((-amount) // UNIT) if amount < 0 else amount // UNIT


def full_width(text):
    out = []
    for ch in text:
        o = ord(ch)
        if ch == " ":
            out.append("\u3000")
        elif 0x21 <= o <= 0x7E:
            out.append(chr(o + 0xFEE0))
        elif 0xFF61 <= o <= 0xFF9F:
            out.append(ch)  # composed below
        else:
            out.append(ch)
    # Half-width katakana with their voiced marks become full-width characters.
    return re.sub("[\uFF61-\uFF9F]+", lambda m: unicodedata.normalize("NFKC", m.group(0)),
                  "".join(out))


class Record:
    def __init__(self, account, opening, closing):
        self.key = account["key"]
        self.name = cut_bytes(account["name"], 30)
        self.total_name = cut_bytes(account.get("total_name", ""), 30)
        self.code = int(account["code"], 16) if isinstance(account["code"], str) else account["code"]
        self.kind = account.get("row_kind", 0)
        self.opening = opening
        self.change = closing - opening
        self.closing = closing


def fiscal_positions(data, start_month, end_month):
    first = data["period_start"] % 10000 // 100
    last = data["period_end"] % 10000 // 100
    if last < first:
        last += 100
    crossing = last >= 100
    start = start_month - first + 1 if start_month >= first else start_month - first + 13
    end = end_month - first + 13 if crossing and end_month <= last % 100 else end_month - first + 1
    extras = []
    if data.get("interim", 0) == 1 and end == 6:
        extras.append(15)
    if end_month == last % 100:
        extras.append(18)
    return start, end, extras


def aggregate(data, start_month, end_month):
    """The figure records of the period, in the host's order."""
    start, end, extras = fiscal_positions(data, start_month, end_month)
    tax = data.get("consumption_tax", 0) != 0 and data.get("faults", {}).get("consumption_tax", 0) == 0
    debit_key, credit_key = ("debit_b", "credit_b") if tax else ("debit_a", "credit_a")
    intro = data.get("intro_month", 0)
    opening_in_period = start <= intro if intro != 0 else start == 1
    records, carry = [], 0
    for a in data.get("accounts", []):
        debit = a.get(debit_key, [0] * 15)
        credit = a.get(credit_key, [0] * 15)
        code = int(a["code"], 16) if isinstance(a["code"], str) else a["code"]
        if code & 0x80000000:
            dr, cr = sum(debit[:max(start, 0)]), sum(credit[:max(start, 0)])
        elif opening_in_period:
            dr, cr = debit[0], credit[0]
        else:
            dr, cr = 0, 0
        debit_side = a["side"] == 1
        opening = dr - cr if debit_side else cr - dr
        if code == 0x80202010:
            carry = opening
        positions = list(range(start, end + 1))
        if 18 in extras:
            positions.append(13)
        if data.get("interim", 0) == 1 and end == 6:
            positions.append(14)
        dr = sum(debit[k] for k in positions)
        cr = sum(credit[k] for k in positions)
        closing = opening + dr - cr if debit_side else opening + cr - dr
        if a.get("row_kind", 0) != 1:
            records.append(Record(a, opening, closing))
    if not opening_in_period:
        for r in reversed(records):
            if r.code == 0x40200020:
                r.closing += carry
                break
    return records


def first_difference(got, want, path=""):
    """Where two element shapes (tag, text or children) first differ, or None."""
    if isinstance(got, list) and isinstance(want, list):
        for i in range(max(len(got), len(want))):
            if i >= len(got):
                return f"{path}: missing {want[i][0]}"
            if i >= len(want):
                return f"{path}: unexpected {got[i][0]}"
            d = first_difference(got[i], want[i], f"{path}/{want[i][0]}[{i}]")
            if d:
                return d
        return None
    if isinstance(got, tuple) and isinstance(want, tuple):
        if got[0] != want[0]:
            return f"{path}: {got[0]}, expected {want[0]}"
        return first_difference(got[1], want[1], path)
    return None if got == want else f"{path}: {got!r}, expected {want!r}"


class Checker:
    def __init__(self, records):
        self.records = records
        self.faults = []

    def fault(self, text):
        self.faults.append(text)

    def find(self, code):
        return next((r for r in self.records if r.code == code), None)

    def items(self, mask, exact=False):
        return [r for r in self.records if r.kind in (0, 3) and
                (r.code == mask if exact else r.code & mask == mask)]

    # -- the file's layout ------------------------------------------------------------------

    def layout(self, data):
        if not data.startswith(b'<?xml version="1.0" encoding="Shift_JIS"?>\r\n'):
            self.fault("the file does not start with the declaration and CR LF")
        body = data.split(b"\r\n")
        if body[-1] != b"":
            self.fault("the last line does not end with CR LF")
        depth = 0
        for n, raw in enumerate(body[1:-1], start=2):
            if b"\n" in raw or b"\r" in raw:
                self.fault(f"line {n}: a lone CR or LF")
            line = raw.decode("cp932", errors="replace")
            tabs = len(line) - len(line.lstrip("\t"))
            tag = line[tabs:]
            m = re.fullmatch(r"<(\w[\w-]*)(?: [^<>]*)?>(?:[^<>]*</(\w[\w-]*)>)?|</(\w[\w-]*)>", tag)
            if not m or tag.endswith("/>"):
                self.fault(f"line {n}: not one element: {tag!r}")
                continue
            closing_only = m.group(3) is not None
            want = depth - 1 if closing_only else depth
            if tabs != want:
                self.fault(f"line {n}: {tabs} tabs, expected {want}: {tag!r}")
            if closing_only:
                depth -= 1
            elif m.group(2) is None:
                depth += 1
            elif m.group(1) != m.group(2):
                self.fault(f"line {n}: {m.group(1)} closed as {m.group(2)}")
        if depth != 0:
            self.fault(f"{depth} elements left open")

    # -- statements -------------------------------------------------------------------------

    def amount_text(self, r):
        return "" if yen(r.closing) == 0 else str(yen(r.closing))

    def section(self, el, name, code):
        if el is None or el.tag != name:
            self.fault(f"expected {name}, found {None if el is None else el.tag}")
            return None
        r = self.find(code)
        want = {} if r is None else {"Label": clean_label(r.name), "Amount": self.amount_text(r)}
        if dict(el.attrib) != want:
            self.fault(f"{name}: attributes {dict(el.attrib)}, expected {want}")
        return None if r is None else yen(r.closing)

    def item_lines(self, records):
        return [(clean_label(r.name), str(yen(r.closing))) for r in records if yen(r.closing) != 0]

    def check_items(self, parent, want, where):
        got = [(i.get("Label"), i.text or "") for i in parent if i.tag == "Item"]
        if got != want:
            self.fault(f"{where}: items {got}, expected {want}")
        return sum(int(v) for _, v in got)

    def total(self, el, name, code):
        r = self.find(code)
        if r is None:
            if el is not None and el.tag == name:
                self.fault(f"{name} written without a record")
            return None
        if el is None or el.tag != name:
            self.fault(f"expected the total {name}, found {None if el is None else el.tag}")
            return None
        label = clean_label(r.total_name) or clean_label(r.name)
        want = {"Label": label, "Amount": self.amount_text(r)}
        if dict(el.attrib) != want or (el.text or "") != "" or len(el):
            self.fault(f"{name}: {dict(el.attrib)} {el.text!r}, expected {want} and no text")
        return yen(r.closing)

    def equal(self, what, got, want):
        """An identity between figures; one that involves a section or total the store has no
        record for (None) cannot be checked."""
        if got is None or want is None:
            return
        if got != want:
            self.fault(f"{what}: {got}, expected {want}")

    def unclassified(self):
        out = []
        for code in (0x80840000, 0x80840008, 0x80840004):
            out += self.item_lines(self.items(code, exact=True))
        return out

    def figure(self, el, name, code, parts):
        """A section's figure: its record's amount, which must equal the sum of its parts (its
        items or subsections); without a record (no attributes) the sum of its parts."""
        amount = self.section(el, name, code)
        self.equal(f"{name} against its items and subsections", amount, parts)
        return parts if amount is None else amount

    def section_with_items(self, el, name, code, extra=()):
        items = self.check_items(el, self.item_lines(self.items(code)) + list(extra), name)
        return self.figure(el, name, code, items)

    def balance_sheet(self, bs):
        kids = list(bs)
        self.equal("BalanceSheet children", [k.tag for k in kids], ["Assets", "Liabilities", "NetAssets"])
        if len(kids) != 3:
            return {}
        assets, liabilities, net = kids
        a = list(assets)
        self.equal("Assets children", [k.tag for k in a], ["CurrentAssets", "NoncurrentAssets", "DeferredAssets"])
        if len(a) != 3:
            return {}
        current = self.section_with_items(a[0], "CurrentAssets", 0x80880000)
        subs = list(a[1])
        self.equal("NoncurrentAssets children", [k.tag for k in subs],
                   ["PropertyPlantAndEquipment", "IntangibleAssets", "InvestmentsAndOtherAssets"])
        noncurrent = 0
        for sub, (name, code) in zip(subs, [("PropertyPlantAndEquipment", 0x80848000),
                                            ("IntangibleAssets", 0x80844000),
                                            ("InvestmentsAndOtherAssets", 0x80842000)]):
            noncurrent += self.section_with_items(sub, name, code, self.unclassified())
        noncurrent = self.figure(a[1], "NoncurrentAssets", 0x80840000, noncurrent)
        deferred = self.section_with_items(a[2], "DeferredAssets", 0x80820000)
        figures = {"assets": self.figure(assets, "Assets", 0x80800000, current + noncurrent + deferred)}
        l = list(liabilities)
        self.equal("Liabilities children", [k.tag for k in l], ["CurrentLiabilities", "NoncurrentLiabilities"])
        if len(l) != 2:
            return {}
        parts = (self.section_with_items(l[0], "CurrentLiabilities", 0x80480000) +
                 self.section_with_items(l[1], "NoncurrentLiabilities", 0x80440000))
        figures["liabilities"] = self.figure(liabilities, "Liabilities", 0x80400000, parts)
        figures["net_assets"] = self.section_with_items(net, "NetAssets", 0x80200000)
        self.equal("the balance sheet: assets against liabilities and net assets",
                   figures["assets"], figures["liabilities"] + figures["net_assets"])
        return figures

    def statement(self, el, title, rows):
        """The sections and totals of a statement in their order; each total written must be
        the running result of the sections before it (rows: name, kind, code, how the running
        result goes on: a function of it and the section's figure)."""
        kids = list(el)
        self.equal(f"{title} children", [k.tag for k in kids],
                   [n for n, op, code, _ in rows if op != "total" or self.find(code) is not None])
        by = {k.tag: k for k in kids}
        f, running = {}, 0
        for name, op, code, step in rows:
            e = by.get(name)
            if op == "start":
                if e is None:
                    continue
                f[name] = self.section_with_items(e, name, code)
                running = step(running, f[name])
            elif op == "taxes":
                if e is None:
                    continue
                if e.attrib:
                    self.fault(f"IncomeTaxes has attributes {e.attrib}")
                taxes = [r for r in self.items(0x40200000)
                         if r.code not in (0x40200080, 0x40200020, 0x40200010)]
                f[name] = self.check_items(e, self.item_lines(taxes), name)
                running = step(running, f[name])
            else:
                f[name] = self.total(e, name, code)
                self.equal(f"the {title}'s {name}", f[name], running)
                if f[name] is not None:
                    running = f[name]
        return f

    def income_statement(self, pl):
        add, sub, keep = (lambda r, v: r + v), (lambda r, v: r - v), (lambda r, v: r)
        return self.statement(pl, "IncomeStatement", [
            ("NetSales", "start", 0x40888000, add), ("CostOfSales", "start", 0x40884000, sub),
            ("GrossProfit", "total", 0x40880008, keep),
            ("SellingGeneralAndAdministrativeExpenses", "start", 0x40882000, sub),
            ("OperatingIncome", "total", 0x40880000, keep),
            ("NonOperatingIncome", "start", 0x40848000, add),
            ("NonOperatingExpenses", "start", 0x40844000, sub),
            ("OrdinaryIncome", "total", 0x40800000, keep),
            ("ExtraordinaryIncome", "start", 0x40480000, add),
            ("ExtraordinaryLoss", "start", 0x40440000, sub),
            ("IncomeBeforeIncomeTaxes", "total", 0x40200080, keep),
            ("IncomeTaxes", "taxes", None, sub), ("NetIncome", "total", 0x40200040, keep)])

    def cost_schedule(self, cs):
        add, sub, keep = (lambda r, v: r + v), (lambda r, v: r - v), (lambda r, v: r)
        return self.statement(cs, "ScheduleCostGoodsManufactured", [
            ("MaterialCost", "start", 0x20800000, add), ("LaborCost", "start", 0x20400000, add),
            ("OverheadExpenses", "start", 0x20200000, add),
            ("TotalProductionCostUtilized", "total", 0x20080000, keep),
            ("WorkProcessBeginningInventories", "start", 0x20108000, add),
            ("SubtotalScheduleCostGoodsManufactured", "total", 0x20100008, keep),
            ("WorkProcessClosingInventories", "start", 0x20102000, sub),
            ("CostFinishedGoods", "total", 0x40884200, keep)])

    EQUITY = [("資本金", [0x80288000, 0x80288040, 0x80288020], None),
              ("資本準備金", [0x80282080], None), ("その他資本剰余金", [0x80282040], None),
              ("利益準備金", [0x80281080], None), ("別途積立金", [0x80281040], True),
              ("任意積立金", [0x80281040], False), ("繰越利益剰余金", [0x80281048], None),
              ("自己株式", [0x80280800], None), ("その他有価証券評価差額金", [0x80248000], None),
              ("繰延ヘッジ損益", [0x80244000], None), ("土地再評価差額金", [0x80242000], None),
              ("新株予約権", [0x80220000], None)]

    def changes_in_net_assets(self, el, variant, net_assets, net_income):
        kids = list(el)
        if not kids or kids[0].tag != "Select" or kids[0].text != str(variant):
            self.fault(f"StatementChangesNetAssets does not open with Select {variant}")
        want = []
        closing_total = 0
        for name, codes, betto in self.EQUITY:
            sums = [0, 0, 0]
            for code in codes:
                for r in self.items(code, exact=True):
                    if betto is not None and ("別途積立金" in clean_label(r.name)) != betto:
                        continue
                    sums[0] += yen(r.opening)
                    sums[1] += yen(r.change)
                    sums[2] += yen(r.closing)
            if sums == [0, 0, 0]:
                continue
            ni = 0
            if name == "繰越利益剰余金":
                rec = self.find(0x40200040)
                if rec is None:
                    self.fault("no net income record")
                else:
                    # The change of the period; it is the income statement's net income when
                    # nothing of the year came before the period's first month.
                    ni = yen(rec.change)
                    if rec.opening == 0 and net_income is not None:
                        self.equal("net income in the equity statement against the income statement",
                                   ni, net_income)
            item = [("AccountList", name)]
            if sums[0]:
                item.append(("BalanceEndPreviousPeriod", str(sums[0])))
            if sums[1] or ni:
                during = [("TotalChangesItemsDuringPeriod", str(sums[1]))]
                if ni:
                    during.append(("ChangesItem", [("Reason", "当期純利益"), ("Amount", str(ni))]))
                item.append(("ChangesItemsDuringPeriod", during))
            if sums[2]:
                item.append(("BalanceEndCurrentPeriod", str(sums[2])))
            self.equal(f"{name}: opening plus change", sums[0] + sums[1], sums[2])
            closing_total += sums[2]
            want.append(("ChangesNetAssetsItem", item))

        def shape(e):
            return (e.tag, [shape(c) for c in e]) if len(e) else (e.tag, e.text or "")
        got = [shape(k) for k in kids[1:]]
        d = first_difference(got, want, "StatementChangesNetAssets")
        if d:
            self.fault(d)
        if net_assets is not None:
            self.equal("the equity items against the balance sheet's net assets", closing_total, net_assets)

    # -- notes ------------------------------------------------------------------------------

    @staticmethod
    def note_lines(text):
        for a, b in (("&amp;", "&"), ("&lt;", "<"), ("&gt;", ">"), ("&apos;", "'"), ("&quot;", '"')):
            text = text.replace(a, b)
        if "\r\n" not in text:
            return [text] if text else []
        if not text.endswith("\r\n"):
            text += "\r\n"
        return text.split("\r\n")[:-1]

    def notes_expected(self, texts):
        settings = texts.get("100", "")
        flags = [0] * 50
        p, n = 0, 0
        while n < 50:
            i = settings.find("[Note_", p)
            if i < 0:
                break
            j = settings.find("Disp=", i + 9)
            if j < 0:
                break
            p = j + 5
            m = re.match(r"\s*[-+]?\d+", settings[p:])
            flags[n] = (int(m.group(0)) if m else 0) & 0xFF
            n += 1
            if p >= len(settings):
                break
        lines = self.note_lines(texts.get("1000", ""))

        def find_note(ident):
            key = str(ident)
            return [k for k, l in enumerate(lines) if "<ID>" in l and key in l.split("<ID>", 1)[1]]

        def displayed(ident):
            for k in find_note(ident):
                if k + 3 < len(lines) and "<Disp>" in lines[k + 3]:
                    return lines[k + 3].split("<Disp>", 1)[1][:1] == "1"
            return False

        def note_text(ident):
            ks = find_note(ident)
            if not ks:
                return []
            k = ks[0]
            if k + 4 >= len(lines) or "<Value>" not in lines[k + 4]:
                return []
            out = []
            for l in lines[k + 5:]:
                if "<Line>" not in l:
                    break
                out.append(l.split("<Line>", 1)[1].replace("</Line>", ""))
            return out

        def subtree_end(a):
            e = a + 1
            while e < len(NOTES_TABLE) and NOTES_TABLE[e][2] > NOTES_TABLE[a][2]:
                e += 1
            return e

        def block(a):
            group, ident, level, name = NOTES_TABLE[a]
            e = subtree_end(a)
            if flags[group] == 0:
                return [], e
            children = []
            r = a + 1
            while r < e:
                written, r = block(r)
                children += written
            if displayed(ident):
                return [(name, [("Line", t) for t in note_text(ident)] + children)], e
            if children:
                return [(name, children)], e
            return [], e

        out, r = [], 0
        while r < len(NOTES_TABLE):
            written, r = block(r)
            out += written
        return out

    def notes(self, el, texts):
        def shape(e):
            return (e.tag, e.text or "") if e.tag == "Line" else (e.tag, [shape(c) for c in e])
        got = [shape(k) for k in el]
        want = self.notes_expected(texts)
        d = first_difference(got, want, "ListNotesNonConsolidated")
        if d:
            self.fault(d)
        # The nesting is the table's: each element's parent is the nearest earlier row of a
        # lower level, and its depth is its level.
        rows = {name: (i, level) for i, (g, ident, level, name) in enumerate(NOTES_TABLE)}

        def walk(e, parent_row, depth):
            for c in e:
                if c.tag == "Line":
                    continue
                if c.tag not in rows:
                    self.fault(f"notes: {c.tag} is no note element")
                    continue
                i, level = rows[c.tag]
                if level != depth:
                    self.fault(f"notes: {c.tag} at level {depth}, its level is {level}")
                up = next((j for j in range(i - 1, -1, -1) if NOTES_TABLE[j][2] < level), None)
                if level > 3 and up != parent_row:
                    self.fault(f"notes: {c.tag} inside row {parent_row}, expected row {up}")
                walk(c, i, depth + 1)
        walk(el, None, 3)
        return want


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("report")
    ap.add_argument("--store", required=True)
    ap.add_argument("--data-id")
    ap.add_argument("--months", type=int, nargs=2, required=True)
    ap.add_argument("--variant", type=int, default=1)
    ap.add_argument("--function-id", type=int, default=3)
    ap.add_argument("--product", default="カササギ１９ 総合版")
    ap.add_argument("--version", default="19.00.0X")
    ap.add_argument("--summary", action="store_true")
    args = ap.parse_args()

    with open(args.store, encoding="utf-8") as f:
        doc = json.load(f)
    if args.data_id:
        data = next(d for d in doc["data_sets"] if d["data_id"] == args.data_id)
    else:
        user = next(u for u in doc["users"] if u["id"] == doc["current_user"])
        data = next(d for d in doc["data_sets"] if d["data_no"] == user["selected"][1])
    with open(args.report, "rb") as f:
        raw = f.read()

    c = Checker(aggregate(data, *args.months))
    c.layout(raw)
    try:
        root = ET.fromstring(raw.decode("cp932"))
    except (UnicodeDecodeError, ET.ParseError) as e:
        print(f"{args.report}: not code page 932 XML: {e}")
        return 1

    def texts(el):
        return [(k.tag, k.text or "") for k in el]
    c.equal("REPORT", [k.tag for k in root], ["SYSTEM", "BASIC", "DATA"])
    system, basic, data_el = (root.find(n) for n in ("SYSTEM", "BASIC", "DATA"))
    c.equal("SYSTEM", texts(system), [
        ("GYOUMUPREFIX", "QR57"), ("VERSION", "1"), ("FUNCTIONID", str(args.function_id)),
        ("CONNECTEDPROGRAMVER", "19.00.00"), ("PROGRAMNAME", args.product), ("PROGRAMVER", args.version)])
    name = cut_bytes(full_width(data["company_name"]), 63)
    c.equal("BASIC", texts(basic)[:3], [("KOMONSAKINAME", name),
                                        ("JIGYOUNENDOFROM", str(data["period_start"])),
                                        ("JIGYOUNENDOTO", str(data["period_end"]))])
    cos = "F3" if data.get("cost_report", 0) else "F1"
    pattern = basic.find("PATTERN")
    flat = [(e.tag, (e.text or "").strip()) for e in pattern.iter()] if pattern is not None else []
    c.equal("PATTERN", flat, [("PATTERN", ""), ("BS", ""), ("CA", ""), ("Doubtful", "A2"), ("PPE", ""),
                              ("DepImp", "B4"), ("IOA", ""), ("Doubtful", "C2"), ("DepImp", "D4"),
                              ("PL", ""), ("Sales", "E3"), ("Cos", cos), ("Sga", "G1")])

    notes_on = False
    t = data.get("texts", {})
    m = re.search(r"InputMode\s*=\s*([-+]?\d+)", t.get("100", ""))
    n = re.search(r"Note=\s*([-+]?\d+)", t.get("0", ""))
    notes_on = bool(m and int(m.group(1)) > 0 and n and int(n.group(1)) > 0)
    want = ["BalanceSheet", "IncomeStatement"] + (["ScheduleCostGoodsManufactured"] if data.get("cost_report", 0) else []) + \
        ["StatementChangesNetAssets"] + (["ListNotesNonConsolidated"] if notes_on else [])
    c.equal("DATA", [k.tag for k in data_el], want)
    bs = c.balance_sheet(data_el.find("BalanceSheet"))
    pl = c.income_statement(data_el.find("IncomeStatement"))
    cs = {}
    if data.get("cost_report", 0):
        cs = c.cost_schedule(data_el.find("ScheduleCostGoodsManufactured"))
        made = next((r for r in c.items(0x40884200, exact=True)), None)
        if made is not None and cs.get("CostFinishedGoods") is not None:
            c.equal("goods manufactured in the cost of sales", yen(made.closing), cs["CostFinishedGoods"])
    c.changes_in_net_assets(data_el.find("StatementChangesNetAssets"), args.variant,
                            bs.get("net_assets"), pl.get("NetIncome"))
    notes = []
    if notes_on:
        notes = c.notes(data_el.find("ListNotesNonConsolidated"), t)

    if args.summary:
        print(f"assets {bs.get('assets'):,} = liabilities {bs.get('liabilities'):,} + net assets {bs.get('net_assets'):,}")
        print("income statement: " + ", ".join(f"{k} {v:,}" for k, v in pl.items() if v is not None))
        if cs:
            print("cost schedule: " + ", ".join(f"{k} {v:,}" for k, v in cs.items() if v is not None))

        def count(nodes):
            return sum(1 + count(ch) for tag, ch in nodes if tag != "Line")
        print(f"notes: {count(notes)} elements")
    for line in c.faults:
        print(f"{args.report}: {line}")
    return 1 if c.faults else 0


if __name__ == "__main__":
    sys.exit(main())
