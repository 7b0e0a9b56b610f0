#!/usr/bin/env python3
"""Writes company.json, the sample company store document.

Data set 1 is built from balanced journal entries, so its figures agree by construction: every
month's entries balance, each month's profit is carried to 繰越利益剰余金, and every section and
total row holds the sums of the accounts it covers. The build runs it and writes
build/<preset>/sample/company.json; by hand:

    python3 sample/generate.py OUTPUT     # writes the document to OUTPUT
"""
import json
import os
import re
import sys

POSITIONS = 15
UNIT = 10000  # the store counts 1/10000 yen

DEBIT, CREDIT = 1, 2  # balance side bytes


class Row:
    def __init__(self, key, code, name, side, kind=0, total_name="", members=None):
        self.key = key
        self.code = code
        self.name = name
        self.side = side
        self.kind = kind
        self.total_name = total_name
        self.members = members  # masks of the accounts a section or total row sums
        self.sums = {s: {"d": [0] * POSITIONS, "c": [0] * POSITIONS} for s in "AB"}


class Company:
    def __init__(self):
        self.rows = []
        self.by_id = {}

    def add(self, ident, key, code, name, side, kind=0, total_name="", members=None):
        row = Row(key * 10000, code, name, side, kind, total_name, members)
        self.rows.append(row)
        if ident:
            assert ident not in self.by_id, ident
            self.by_id[ident] = row
        return row

    def section(self, key, code, name, side, total_name="", members=None):
        return self.add(None, key, code, name, side, 2, total_name, members or [code])

    def post(self, ident, pos, amount, sets="AB"):
        """amount > 0 debits, < 0 credits the account at position pos."""
        row = self.by_id[ident]
        for s in sets:
            if amount >= 0:
                row.sums[s]["d"][pos] += amount
            else:
                row.sums[s]["c"][pos] += -amount

    def entry(self, pos, lines, sets="AB"):
        """lines: (account, amount[, consumption tax]). Tax-excluded set A books the tax on
        仮払消費税 / 仮受消費税; tax-included set B books it with the line."""
        for s in sets:
            total = 0
            for line in lines:
                ident, amount = line[0], line[1]
                tax = line[2] if len(line) > 2 else 0
                if s == "A":
                    self.post(ident, pos, amount, "A")
                    if tax:
                        self.post("karibarai_tax" if tax > 0 else "kariuke_tax", pos, tax, "A")
                else:
                    self.post(ident, pos, amount + tax, "B")
                total += amount + tax
            assert total == 0, (pos, lines)

    def net(self, ident, s, upto=POSITIONS):
        row = self.by_id[ident]
        return sum(row.sums[s]["d"][:upto]) - sum(row.sums[s]["c"][:upto])

    def accounts(self, predicate):
        return [r for r in self.rows if r.kind in (0, 3) and predicate(r)]

    def fill_rows(self, rows, members):
        for row in rows:
            for s in "AB":
                for side in "dc":
                    row.sums[s][side] = [sum(m.sums[s][side][k] for m in members) for k in range(POSITIONS)]

    def fill_totals(self):
        """Section and total rows: the sums of every account (row kind 0 or 3) whose code holds
        all bits of one of the row's member masks."""
        for row in self.rows:
            if row.kind != 2:
                continue
            members = [a for a in self.accounts(lambda a: any(a.code & m == m for m in row.members))
                       if a.code not in EXCLUDED_FROM_TOTALS or a.code in row.members]
            self.fill_rows([row], members)

    def check_balanced(self, positions=range(POSITIONS)):
        for s in "AB":
            for k in positions:
                total = sum(r.sums[s]["d"][k] - r.sums[s]["c"][k]
                            for r in self.accounts(lambda r: r.code & BS == BS))
                assert total == 0, ("balance sheet does not balance", s, k, total)

    def to_json(self):
        out = []
        for r in self.rows:
            out.append({
                "key": r.key, "name": r.name, "total_name": r.total_name, "row_kind": r.kind,
                "side": r.side, "code": "0x%08X" % r.code,
                "debit_a": [v * UNIT for v in r.sums["A"]["d"]],
                "credit_a": [v * UNIT for v in r.sums["A"]["c"]],
                "debit_b": [v * UNIT for v in r.sums["B"]["d"]],
                "credit_b": [v * UNIT for v in r.sums["B"]["c"]],
            })
        return out


BS, IS, MC = 0x80000000, 0x40000000, 0x20000000
CARRY_BS, CARRY_IS, UNAPPROPRIATED = 0x80202010, 0x40200020, 0x40200010
EXCLUDED_FROM_TOTALS = {CARRY_BS, CARRY_IS}
NET_INCOME_MASKS = [0x40800000, 0x40400000, 0x40200000]


def is_pl(row):
    """Accounts whose net makes the period's profit (the cost schedule reaches it through
    当期製品製造原価)."""
    return row.code & IS == IS and row.code not in (CARRY_IS,) and row.kind in (0, 3)


def carry_profit(company, positions, retained="kuri_rieki"):
    """Each position's profit goes to 繰越利益剰余金, as the host books it."""
    for s in "AB":
        for k in positions:
            profit = -sum(r.sums[s]["d"][k] - r.sums[s]["c"][k] for r in company.rows if is_pl(r))
            company.post(retained, k, -profit, s)


def yen(v):
    return "{:,}".format(v)


# --------------------------------------------------------------------------------------------
# Data set 1: 株式会社サンプル製作所, a manufacturer, fiscal year April 2025 to March 2026.

def manufacturer():
    c = Company()
    D, C = DEBIT, CREDIT
    # Balance sheet, each section before the accounts it sums.
    c.section(1000, 0x80800000, "資産の部", D)
    c.section(1001, 0x80880000, "流動資産", D, "流動資産合計")
    c.add("genkin", 1110, 0x80880100, "現金", D)
    c.add("touza", 1120, 0x80880200, "当座預金", D)
    c.add("futsu", 1130, 0x80880300, "普通預金", D)
    c.add("uketegata", 1210, 0x80880400, "受取手形", D)
    c.add("urikake", 1220, 0x80880500, "売掛金", D)
    c.add("seihin", 1310, 0x80880600, "製品", D)
    c.add("genzairyo", 1320, 0x80880700, "原材料", D)
    c.add("shikakari", 1330, 0x80880800, "仕掛品", D)
    c.add("maebarai", 1410, 0x80880900, "前払費用", D)
    c.add("karibarai", 1420, 0x80880A00, "【仮】仮払金", D)
    c.add("tatekae", 1430, 0x80880B00, "立替金", D)
    c.add("karibarai_tax", 1440, 0x80880C00, "仮払消費税", D)
    c.add("kashidaore", 1490, 0x80880D00, "貸倒引当金（流動）", D)
    c.section(1002, 0x80840000, "固定資産", D, "固定資産合計")
    c.section(1003, 0x80848000, "有形固定資産", D)
    c.add("tatemono", 1510, 0x80848100, "建物", D)
    c.add("fuzoku", 1520, 0x80848200, "建物附属設備［本社］", D)
    c.add("kikai", 1530, 0x80848300, "機械及び装置", D)
    c.add("sharyo", 1540, 0x80848400, "車両運搬具", D)
    c.add("kougu", 1550, 0x80848500, "工具器具備品", D)
    c.add("tochi", 1560, 0x80848600, "土地", D)
    c.add("lease_asset", 1570, 0x80848700, "ﾘｰｽ資産", D)
    c.add("ruikei", 1590, 0x80848800, "減価償却累計額", D)
    c.section(1004, 0x80844000, "無形固定資産", D)
    c.add("software", 1610, 0x80844100, "ソフトウェア", D)
    c.add("denwa", 1620, 0x80844200, "電話加入権", D)
    c.section(1005, 0x80842000, "投資その他の資産", D)
    c.add("toushi_yuka", 1710, 0x80842100, "投資有価証券", D)
    c.add("kankei_kabu", 1720, 0x80842200, "関係会社株式", D)
    c.add("choki_maebarai", 1730, 0x80842300, "長期前払費用", D)
    c.add("hoshokin", 1740, 0x80842400, "差入保証金", D)
    c.add("kurinobe_zei", 1750, 0x80842500, "繰延税金資産", D)
    c.section(1006, 0x80820000, "繰延資産", D)
    c.add("kaihatsuhi", 1810, 0x80820100, "開発費", D)

    c.section(2000, 0x80400000, "負債の部", C)
    c.section(2001, 0x80480000, "流動負債", C, "流動負債合計")
    c.add("shiharai_tegata", 2110, 0x80480100, "支払手形", C)
    c.add("kaikake", 2120, 0x80480200, "買掛金", C)
    c.add("tanki_kari", 2130, 0x80480300, "短期借入金", C)
    c.add("miharai", 2140, 0x80480400, "未払金", C)
    c.add("miharai_hiyo", 2150, 0x80480500, "未払費用", C)
    c.add("miharai_hojin", 2160, 0x80480600, "未払法人税等", C)
    c.add("miharai_shohi", 2170, 0x80480700, "未払消費税等", C)
    c.add("kariuke_tax", 2180, 0x80480800, "仮受消費税", C)
    c.add("azukari", 2190, 0x80480900, "【源泉】預り金", C)
    c.add("shoyo_hikiate", 2200, 0x80480A00, "賞与引当金", C)
    c.add("miharai_haito", 2210, 0x80480B00, "未払配当金", C)
    c.section(2002, 0x80440000, "固定負債", C, "固定負債合計")
    c.add("choki_kari", 2310, 0x80440100, "長期借入金", C)
    c.add("daihyo_kari", 2320, 0x80440200, "代表者借入金", C)
    c.add("taishoku", 2330, 0x80440300, "退職給付引当金", C)
    c.add("lease_debt", 2340, 0x80440400, "ﾘｰｽ債務《長期》", C)

    c.section(3000, 0x80200000, "純資産の部", C)
    c.section(3001, 0x80280000, "株主資本", C)
    c.add("shihon", 3110, 0x80288000, "資本金", C)
    c.section(3002, 0x80282000, "資本剰余金", C)
    c.add("shihon_junbi", 3210, 0x80282080, "資本準備金", C)
    c.add("sonota_shihon", 3220, 0x80282040, "その他資本剰余金", C)
    c.section(3003, 0x80281000, "利益剰余金", C)
    c.add("rieki_junbi", 3310, 0x80281080, "利益準備金", C)
    c.add("betto", 3320, 0x80281040, "別途積立金", C)
    c.add("shuzen", 3330, 0x80281040, "任意積立金（修繕）", C)
    c.add("kuri_rieki", 3340, 0x80281048, "繰越利益剰余金", C)
    c.add("jiko_kabu", 3410, 0x80280800, "自己株式", C)
    c.section(3004, 0x80240000, "評価・換算差額等", C)
    c.add("hyoka_sagaku", 3510, 0x80248000, "その他有価証券評価差額金", C)
    c.add("hedge", 3520, 0x80244000, "繰延ヘッジ損益", C)
    c.add("tochi_saihyoka", 3530, 0x80242000, "土地再評価差額金", C)
    c.add("shinkabu_yoyaku", 3610, 0x80220000, "新株予約権", C)
    c.add("zenki_kuri_bs", 3900, CARRY_BS, "前期繰越利益", C, kind=1)

    # Income statement: each total before the sections and accounts it sums.
    c.section(4000, UNAPPROPRIATED, "当期未処分利益", C, "", NET_INCOME_MASKS + [CARRY_IS])
    c.section(4001, 0x40200040, "当期純利益", C, "当期純利益", NET_INCOME_MASKS)
    c.section(4002, 0x40200080, "税引前当期純利益", C, "", [0x40800000, 0x40400000])
    c.section(4003, 0x40800000, "経常利益", C, "経常利益")
    c.section(4004, 0x40880000, "営業利益", C, "（　）")
    c.section(4005, 0x40880008, "売上総利益", C, "売上総利益", [0x40888000, 0x40884000])
    c.section(4010, 0x40888000, "売上高", C)
    c.add("seihin_uriage", 4110, 0x40888100, "製品売上高", C)
    c.add("kakou_shunyu", 4120, 0x40888200, "加工賃収入", C)
    c.add("nebiki", 4130, 0x40888300, "売上値引及び戻り高", C)
    c.section(4020, 0x40884000, "売上原価", D)
    c.add("kishu_seihin", 5110, 0x40884100, "期首製品棚卸高", D)
    c.add("seizo_genka", 5120, 0x40884200, "当期製品製造原価", D)
    c.add("kimatsu_seihin", 5130, 0x40884300, "期末製品棚卸高", D)
    c.section(4030, 0x40882000, "販売費及び一般管理費", D)
    sga = [
        ("yakuin", "役員報酬"), ("kyuryo", "給料手当"), ("shoyo", "賞与"),
        ("shoyo_kuri", "賞与引当金繰入額"), ("houtei", "法定福利費"), ("fukuri", "福利厚生費"),
        ("nizukuri", "荷造運賃"), ("koukoku", "広告宣伝費"), ("kousai", "交際費"),
        ("ryohi", "旅費交通費"), ("tsushin", "通信費"), ("suido", "水道光熱費"),
        ("shomou", "消耗品費"), ("shuzenhi", "修繕費"), ("yachin", "地代家賃"),
        ("hoken", "保険料"), ("sozei", "租税公課"), ("genka_sga", "減価償却費"),
        ("kashidaore_kuri", "貸倒引当金繰入額"), ("ginou", "技能研修費"),
        ("tesuryo", "支払手数料"), ("kenkyu", "研究開発費"), ("taishoku_sga", "退職給付費用"),
        ("zappi", "雑費"),
    ]
    for i, (ident, name) in enumerate(sga):
        c.add(ident, 6110 + 10 * i, 0x40882000 | ((i + 1) << 8), name, D)
    c.section(4040, 0x40848000, "営業外収益", C)
    c.add("uke_risoku", 7110, 0x40848100, "受取利息", C)
    c.add("uke_haito", 7120, 0x40848200, "受取　配当金", C)
    c.add("zatsu_shunyu", 7130, 0x40848300, "雑収入", C)
    c.section(4050, 0x40844000, "営業外費用", D)
    c.add("shiharai_risoku", 7210, 0x40844100, "支払利息", D)
    c.add("tegata_baikyaku", 7220, 0x40844200, "手形売却損", D)
    c.add("kaihatsu_shokyaku", 7230, 0x40844300, "開発費償却", D)
    c.section(4060, 0x40480000, "特別利益", C)
    c.add("baikyaku_eki", 7310, 0x40480100, "固定資産売却益", C)
    c.section(4070, 0x40440000, "特別損失", D)
    c.add("jokyaku_son", 7410, 0x40440100, "固定資産除却損", D)
    c.add("hojinzei", 7510, 0x40200100, "法人税、住民税及び事業税", D)
    c.add("hojinzei_chosei", 7520, 0x40200200, "法人税等調整額", D)
    c.add("zenki_kuri_pl", 7900, CARRY_IS, "前期繰越利益", C)

    # Schedule of cost of goods manufactured.
    c.section(8000, 0x20100008, "合計", D, "", [0x20800000, 0x20400000, 0x20200000, 0x20108000])
    c.section(8001, 0x20080000, "当期総製造費用", D, "", [0x20800000, 0x20400000, 0x20200000])
    c.section(8010, 0x20800000, "材料費", D)
    c.add("kishu_zairyo", 8110, 0x20800100, "期首原材料棚卸高", D)
    c.add("zairyo_shiire", 8120, 0x20800200, "原材料仕入高", D)
    c.add("kimatsu_zairyo", 8130, 0x20800300, "期末原材料棚卸高", D)
    c.section(8020, 0x20400000, "労務費", D)
    c.add("chingin", 8210, 0x20400100, "賃金", D)
    c.add("shoyo_sei", 8220, 0x20400200, "(製)賞与", D)
    c.add("houtei_sei", 8230, 0x20400300, "(製)法定福利費", D)
    c.add("fukuri_sei", 8240, 0x20400400, "(製)福利厚生費", D)
    c.add("taishoku_sei", 8250, 0x20400500, "(製)退職給付費用", D)
    c.section(8030, 0x20200000, "製造経費", D)
    c.add("gaichu", 8310, 0x20200100, "外注加工費", D)
    c.add("denryoku", 8320, 0x20200200, "電力費", D)
    c.add("shuzen_sei", 8330, 0x20200300, "(製)修繕費", D)
    c.add("genka_sei", 8340, 0x20200400, "(製)減価償却費", D)
    c.add("lease_sei", 8350, 0x20200500, "(製)ﾘｰｽ料", D)
    c.add("shomou_kougu", 8360, 0x20200600, "消耗工具器具備品費", D)
    c.add("hoken_sei", 8370, 0x20200700, "(製)保険料", D)
    c.section(8040, 0x20108000, "期首仕掛品棚卸高", D)
    c.add("kishu_shikakari", 8410, 0x20108100, "期首仕掛品棚卸高", D)
    c.section(8050, 0x20102000, "期末仕掛品棚卸高", C)
    c.add("kimatsu_shikakari", 8510, 0x20102100, "期末仕掛品棚卸高", C)

    # Balances brought into the year (position 0): debit balances positive.
    opening = {
        "genkin": 1_200_000, "touza": 45_000_000, "futsu": 96_000_000,
        "uketegata": 25_000_000, "urikake": 95_000_000, "seihin": 38_000_000,
        "genzairyo": 22_000_000, "shikakari": 14_000_000, "maebarai": 2_400_000,
        "karibarai": 300_000, "tatekae": 150_000, "kashidaore": -1_900_000,
        "tatemono": 120_000_000, "fuzoku": 18_000_000, "kikai": 210_000_000,
        "sharyo": 9_600_000, "kougu": 12_400_000, "tochi": 150_000_000,
        "lease_asset": 15_000_000, "ruikei": -185_000_000, "software": 6_800_000,
        "denwa": 720_000, "toushi_yuka": 30_000_000, "kankei_kabu": 20_000_000,
        "choki_maebarai": 1_800_000, "hoshokin": 5_000_000, "kurinobe_zei": 4_200_000,
        "kaihatsuhi": 3_600_000,
        "shiharai_tegata": -18_000_000, "kaikake": -62_000_000, "tanki_kari": -40_000_000,
        "miharai": -8_500_000, "miharai_hiyo": -6_200_000, "miharai_hojin": -12_000_000,
        "miharai_shohi": -5_400_000, "azukari": -2_300_000, "shoyo_hikiate": -14_000_000,
        "choki_kari": -150_000_000, "daihyo_kari": -20_000_000, "taishoku": -28_000_000,
        "lease_debt": -12_000_000,
        "shihon": -50_000_000, "shihon_junbi": -30_000_000, "sonota_shihon": -5_000_000,
        "rieki_junbi": -7_500_000, "betto": -40_000_000, "shuzen": -10_000_000,
        "jiko_kabu": 3_000_000, "hyoka_sagaku": -2_100_000, "hedge": 400_000,
        "tochi_saihyoka": -25_000_000, "shinkabu_yoyaku": -1_500_000,
    }
    opening["kuri_rieki"] = -sum(opening.values())
    retained_start = -opening["kuri_rieki"]
    assert retained_start > 0
    for ident, amount in opening.items():
        c.post(ident, 0, amount)
    c.post("zenki_kuri_bs", 0, -retained_start)
    c.post("zenki_kuri_pl", 0, -retained_start)

    season = [0.92, 0.95, 1.02, 1.05, 0.88, 1.00, 1.04, 1.06, 1.12, 0.90, 0.94, 1.10]
    r1000 = lambda v: int(round(v / 1000.0)) * 1000
    sales = [r1000(82_000_000 * f) for f in season]
    kakou = [2_400_000 + 100_000 * (m % 3) for m in range(12)]
    returns = {3: 650_000, 7: 480_000, 11: 720_000}
    prev_ar_billing = None
    prev_notes_received = 22_000_000
    prev_purchases = 58_000_000
    prev_notes_issued = 17_000_000
    prev_withheld = 2_300_000
    for m in range(1, 13):
        i = m - 1
        S, K = sales[i], kakou[i]
        c.entry(m, [("urikake", S + K + (S + K) // 10), ("seihin_uriage", -S, -S // 10),
                    ("kakou_shunyu", -K, -K // 10)])
        R = returns.get(m, 0)
        if R:
            c.entry(m, [("nebiki", R, R // 10), ("urikake", -(R + R // 10))])
        collected = 90_000_000 if prev_ar_billing is None else prev_ar_billing
        notes_in = r1000(collected * 0.3)
        c.entry(m, [("futsu", collected - notes_in), ("uketegata", notes_in), ("urikake", -collected)])
        prev_ar_billing = S + K + (S + K) // 10 - (R + R // 10)
        c.entry(m, [("touza", prev_notes_received), ("uketegata", -prev_notes_received)])
        prev_notes_received = notes_in
        if m in (6, 12):
            c.entry(m, [("touza", 4_960_000), ("tegata_baikyaku", 40_000), ("uketegata", -5_000_000)])
        P = r1000(0.36 * S)
        O = r1000(0.06 * S)
        c.entry(m, [("zairyo_shiire", P, P // 10), ("gaichu", O, O // 10),
                    ("kaikake", -(P + O + (P + O) // 10))])
        notes_out = r1000(prev_purchases * 0.4)
        c.entry(m, [("kaikake", prev_purchases), ("touza", -(prev_purchases - notes_out)),
                    ("shiharai_tegata", -notes_out)])
        c.entry(m, [("shiharai_tegata", prev_notes_issued), ("touza", -prev_notes_issued)])
        prev_notes_issued = notes_out
        prev_purchases = P + O + (P + O) // 10
        # Wages and salaries, with withholdings paid the next month.
        wages = 14_200_000 + 100_000 * (m % 4)
        payroll = wages + 3_500_000 + 8_800_000
        withheld = r1000(payroll * 0.14)
        c.entry(m, [("chingin", wages), ("yakuin", 3_500_000), ("kyuryo", 8_800_000),
                    ("futsu", -(payroll - withheld)), ("azukari", -withheld)])
        c.entry(m, [("azukari", prev_withheld), ("futsu", -prev_withheld)])
        prev_withheld = withheld
        c.entry(m, [("houtei_sei", r1000(wages * 0.15)), ("houtei", r1000(12_300_000 * 0.15)),
                    ("futsu", -(r1000(wages * 0.15) + r1000(12_300_000 * 0.15)))])
        power = 2_100_000 + (300_000 if m in (4, 5, 9, 10) else 0)
        taxed = [("fukuri_sei", 300_000), ("fukuri", 220_000), ("denryoku", power),
                 ("suido", 420_000), ("yachin", 1_200_000), ("nizukuri", r1000(S * 0.012)),
                 ("koukoku", 1_500_000 if m in (1, 7) else 600_000), ("tsushin", 310_000),
                 ("shomou", 260_000), ("shuzenhi", 180_000), ("shuzen_sei", 650_000),
                 ("shomou_kougu", 480_000), ("tesuryo", 240_000), ("kenkyu", 900_000),
                 ("zappi", 60_000), ("lease_sei", 380_000)]
        if m in (2, 5, 8, 11):
            taxed.append(("ginou", 150_000))
        untaxed = [("hoken", 150_000), ("hoken_sei", 210_000), ("sozei", 95_000)]
        lines = [(a, v, v // 10) for a, v in taxed] + untaxed
        paid = sum(v + v // 10 for a, v in taxed) + sum(v for a, v in untaxed)
        c.entry(m, lines + [("futsu", -paid)])
        # Petty cash: entertainment and travel, replenished from the bank.
        petty = [("kousai", 380_000), ("ryohi", 520_000)]
        petty_paid = sum(v + v // 10 for a, v in petty)
        c.entry(m, [(a, v, v // 10) for a, v in petty] + [("genkin", -petty_paid)])
        c.entry(m, [("genkin", petty_paid), ("futsu", -petty_paid)])
        # Finance lease, long-term loan, sundry income.
        c.entry(m, [("lease_debt", 250_000), ("shiharai_risoku", 20_000), ("futsu", -270_000)])
        c.entry(m, [("choki_kari", 2_500_000), ("shiharai_risoku", 310_000 - 2_000 * m),
                    ("futsu", -(2_500_000 + 310_000 - 2_000 * m))])
        c.entry(m, [("futsu", 132_000), ("zatsu_shunyu", -120_000, -12_000)])
        if m in (6, 12):
            c.entry(m, [("futsu", 18_000), ("uke_risoku", -18_000)])
        if m in (3, 9):
            c.entry(m, [("futsu", 400_000), ("uke_haito", -400_000)])

    # Events of the year.
    c.entry(1, [("miharai_hiyo", 6_200_000), ("futsu", -6_200_000)])
    c.entry(1, [("hoken", 2_400_000), ("maebarai", -2_400_000)])
    c.entry(1, [("miharai", 8_500_000), ("futsu", -8_500_000)])
    c.entry(2, [("miharai_hojin", 12_000_000), ("miharai_shohi", 5_400_000), ("futsu", -17_400_000)])
    c.entry(2, [("karibarai", 200_000), ("genkin", -200_000)])
    c.entry(3, [("ryohi", 180_000, 18_000), ("genkin", 2_000), ("karibarai", -200_000)])
    # Shareholders' meeting in June: dividends of 500 yen on 9,800 shares, reserves.
    c.entry(3, [("kuri_rieki", 4_900_000 + 490_000 + 5_000_000), ("miharai_haito", -4_900_000),
                ("rieki_junbi", -490_000), ("betto", -5_000_000)])
    c.entry(3, [("shuzen", 2_000_000), ("kuri_rieki", -2_000_000)])
    c.entry(3, [("futsu", 500_000), ("shinkabu_yoyaku", -500_000)])
    c.entry(4, [("miharai_haito", 4_900_000), ("futsu", -4_900_000)])
    c.entry(4, [("shoyo_hikiate", 14_000_000), ("futsu", -12_040_000), ("azukari", -1_960_000)])
    c.entry(5, [("azukari", 1_960_000), ("futsu", -1_960_000)])
    c.entry(5, [("futsu", 550_000), ("ruikei", 3_300_000), ("sharyo", -3_600_000),
                ("baikyaku_eki", -200_000, -50_000)])
    c.entry(6, [("kikai", 24_000_000, 2_400_000), ("miharai", -26_400_000)])
    c.entry(7, [("miharai", 26_400_000), ("touza", -26_400_000)])
    c.entry(7, [("futsu", 20_000_000), ("tanki_kari", -20_000_000)])
    c.entry(8, [("taishoku", 3_000_000), ("futsu", -3_000_000)])
    c.entry(9, [("shoyo", 5_200_000), ("shoyo_sei", 9_000_000), ("futsu", -12_212_000),
                ("azukari", -1_988_000)])
    c.entry(10, [("azukari", 1_988_000), ("futsu", -1_988_000)])
    c.entry(9, [("software", 1_800_000, 180_000), ("futsu", -1_980_000)])
    c.entry(10, [("sharyo", 4_200_000, 420_000), ("futsu", -4_620_000)])
    c.entry(10, [("jiko_kabu", 1_500_000), ("futsu", -1_500_000)])
    c.entry(11, [("futsu", 1_500_000), ("jiko_kabu", -1_200_000), ("sonota_shihon", -300_000)])
    c.entry(11, [("ruikei", 720_000), ("jokyaku_son", 80_000), ("kougu", -800_000)])
    c.entry(12, [("tanki_kari", 30_000_000), ("shiharai_risoku", 180_000), ("futsu", -30_180_000)])
    # Interim consumption tax payments: set A books them on 仮払消費税, set B as an expense.
    for m in (5, 11):
        c.entry(m, [("karibarai_tax", 11_000_000), ("futsu", -11_000_000)], sets="A")
        c.entry(m, [("sozei", 11_000_000), ("futsu", -11_000_000)], sets="B")
    # Keep the current account in funds: transfers from the ordinary account.
    for m in range(1, 13):
        balance = c.net("touza", "A", m + 1)
        if balance < 20_000_000:
            need = r1000(30_000_000 - balance)
            c.entry(m, [("touza", need), ("futsu", -need)])

    # Year-end closing entries (position 13).
    Y = 13
    c.entry(Y, [("genka_sei", 28_600_000), ("genka_sga", 6_400_000), ("ruikei", -35_000_000)])
    c.entry(Y, [("genka_sei", 3_000_000), ("ruikei", -3_000_000)])
    c.entry(Y, [("genka_sga", 1_900_000), ("software", -1_900_000)])
    c.entry(Y, [("kaihatsu_shokyaku", 1_200_000), ("kaihatsuhi", -1_200_000)])
    c.entry(Y, [("tesuryo", 600_000), ("choki_maebarai", -600_000)])
    c.entry(Y, [("kishu_zairyo", 22_000_000), ("genzairyo", -22_000_000)])
    c.entry(Y, [("genzairyo", 24_300_000), ("kimatsu_zairyo", -24_300_000)])
    c.entry(Y, [("kishu_shikakari", 14_000_000), ("shikakari", -14_000_000)])
    c.entry(Y, [("shikakari", 15_600_000), ("kimatsu_shikakari", -15_600_000)])
    c.entry(Y, [("kishu_seihin", 38_000_000), ("seihin", -38_000_000)])
    c.entry(Y, [("seihin", 41_200_000), ("kimatsu_seihin", -41_200_000)])
    c.entry(Y, [("kashidaore_kuri", 250_000), ("kashidaore", -250_000)])
    c.entry(Y, [("shoyo_kuri", 6_000_000), ("shoyo_sei", 9_500_000), ("shoyo_hikiate", -15_500_000)])
    c.entry(Y, [("taishoku_sga", 1_800_000), ("taishoku_sei", 2_600_000), ("taishoku", -4_400_000)])
    c.entry(Y, [("chingin", 4_900_000), ("kyuryo", 1_500_000), ("miharai_hiyo", -6_400_000)])
    c.entry(Y, [("maebarai", 2_500_000), ("hoken", -2_500_000)])
    c.entry(Y, [("toushi_yuka", 900_000), ("hyoka_sagaku", -900_000)])
    c.entry(Y, [("hedge", 300_000), ("miharai", -300_000)])
    # Consumption tax: set A clears the suspense accounts, set B books the net tax as an expense.
    out_tax, in_tax = -c.net("kariuke_tax", "A"), c.net("karibarai_tax", "A")
    c.entry(Y, [("kariuke_tax", out_tax), ("karibarai_tax", -in_tax),
                ("miharai_shohi", -(out_tax - in_tax))], sets="A")
    c.entry(Y, [("sozei", out_tax - in_tax), ("miharai_shohi", -(out_tax - in_tax))], sets="B")
    # The cost schedule reaches the income statement as 当期製品製造原価.
    c.fill_rows([c.by_id["seizo_genka"]], c.accounts(lambda r: r.code & MC == MC))
    pretax = -sum(c.net(r_id, "A") for r_id in [ident for ident, r in c.by_id.items() if is_pl(r)])
    tax = int(round(pretax * 0.30 / 100.0)) * 100
    c.entry(Y, [("hojinzei", tax), ("miharai_hojin", -tax)])
    c.entry(Y, [("kurinobe_zei", 300_000), ("hojinzei_chosei", -300_000)])
    carry_profit(c, range(POSITIONS))
    c.fill_totals()
    c.check_balanced()
    for m in range(1, 13):
        assert c.net("touza", "A", m + 1) > 0 and c.net("futsu", "A", m + 1) > 0, m

    facts = {
        "ruikei": -c.net("ruikei", "A"),
        "net_income": -c.net("kuri_rieki", "A") + c.net("kuri_rieki", "A", 1) + 10_390_000 - 2_000_000,
        "net_assets": -sum(c.net(ident, "A") for ident, r in c.by_id.items()
                           if r.code & 0x80200000 == 0x80200000 and r.kind == 0),
    }
    assert facts["net_income"] == -sum(r.sums["A"]["d"][k] - r.sums["A"]["c"][k]
                                       for r in c.rows if r.code == 0x40200040 for k in range(14))
    return c, facts


def notes_texts(facts):
    shares_out = 10_000 - 220
    per_share_assets = facts["net_assets"] * 100 // shares_out
    per_share_income = facts["net_income"] * 100 // (10_000 - 200)

    def sen(v):
        return "{:,}円{:02d}銭".format(v // 100, v % 100)

    notes = [
        # (id, title, level, displayed, lines)
        (1000010, "継続企業の前提に関する注記", 3, 0, ["該当事項はありません。"]),
        (1010010, "重要な会計方針に係る事項に関する注記", 3, 1, ["重要な会計方針に係る事項に関する注記"]),
        (1010020, "資産の評価基準及び評価方法", 4, 1, ["資産の評価基準及び評価方法"]),
        (1010030, "有価証券の評価基準及び評価方法", 5, 1, [
            "その他有価証券　時価のあるもの：決算日の市場価格等に基づく時価法"
            "（評価差額は全部純資産直入法により処理し、売却原価は移動平均法により算定）",
            "その他有価証券　時価のないもの：移動平均法による原価法"]),
        (1010040, "棚卸資産の評価基準及び評価方法", 5, 1, [
            "製品・仕掛品・原材料：総平均法による原価法"
            "（貸借対照表価額は収益性の低下に基づく簿価切下げの方法により算定）"]),
        (1010050, "固定資産の減価償却の方法", 4, 1, [
            "有形固定資産（ﾘｰｽ資産を除く）：定率法。ただし、建物及び建物附属設備は定額法",
            "無形固定資産：定額法。自社利用のソフトウェアは社内における利用可能期間（5年）に基づく定額法",
            "ﾘｰｽ資産：リース期間を耐用年数とし、残存価額を零とする定額法"]),
        (1010060, "引当金の計上基準", 4, 1, [
            "貸倒引当金：債権の貸倒れによる損失に備えるため、一般債権については貸倒実績率により、"
            "貸倒懸念債権等特定の債権については個別に回収可能性を検討し、回収不能見込額を計上しております。",
            "賞与引当金：従業員の賞与の支給に備えるため、支給見込額のうち当期負担額を計上しております。",
            "退職給付引当金：従業員の退職給付に備えるため、簡便法により期末自己都合要支給額を計上しております。"]),
        (1010070, "収益及び費用の計上基準", 4, 1, [
            "製品の販売については、顧客に製品を引き渡した時点で収益を認識しております。"]),
        (1010080, "その他計算書類作成のための基本となる重要な事項", 4, 1, [
            "消費税等の会計処理は、税抜方式によっております。",
            "研究開発費 &amp; 試験研究費は、発生時に費用処理しております。"]),
        (1030010, "表示方法の変更", 4, 0, ["該当事項はありません。"]),
        (1060010, "貸借対照表に関する注記", 3, 1, ["貸借対照表に関する注記"]),
        (1060020, "担保に供している資産", 4, 1, [
            "&lt;担保に供している資産&gt;", "建物　45,000,000円", "土地　150,000,000円",
            "&lt;担保に係る債務&gt;", "長期借入金　120,000,000円"]),
        (1060060, "有形固定資産の減価償却累計額", 4, 1, [
            "有形固定資産の減価償却累計額　{}円".format(yen(facts["ruikei"]))]),
        (1060080, "受取手形割引高", 4, 1, ["受取手形割引高　5,000,000円"]),
        (1060130, "関係会社に対する金銭債権及び金銭債務", 4, 1, [
            "関係会社に対する金銭債権及び金銭債務（区分表示したものを除く）"]),
        (1060140, "関係会社に対する金銭債権及び金銭債務の明細", 5, 1, []),
        (1060150, "科目", 6, 1, ["売掛金"]),
        (1060160, "金額", 6, 1, ["8,400,000円"]),
        (1070010, "損益計算書に関する注記", 3, 1, ["損益計算書に関する注記"]),
        (1070020, "関係会社との取引高", 4, 1, ["関係会社との取引高"]),
        (1070030, "売上高", 5, 1, ["96,000,000円"]),
        (1070040, "仕入高", 5, 1, ["12,500,000円"]),
        (1080010, "株主資本等変動計算書に関する注記", 3, 1, ["株主資本等変動計算書に関する注記"]),
        (1080020, "発行済株式の種類及び総数に関する事項", 4, 1, []),
        (1080030, "発行済株式", 5, 1, []),
        (1080040, "普通株式", 6, 1, ["普通株式"]),
        (1080050, "当期首株式数", 7, 1, ["10,000株"]),
        (1080080, "当期末株式数", 7, 1, ["10,000株"]),
        (1080220, "自己株式の種類及び株式数に関する事項", 4, 1, []),
        (1080230, "自己株式", 5, 1, []),
        (1080240, "普通株式", 6, 1, ["普通株式"]),
        (1080250, "当期首株式数", 7, 1, ["200株"]),
        (1080260, "当期増加株式数", 7, 1, ["100株"]),
        (1080270, "当期減少株式数", 7, 1, ["80株"]),
        (1080280, "当期末株式数", 7, 1, ["220株"]),
        (1080500, "配当に関する事項", 4, 1, []),
        (1080510, "金銭による配当", 5, 1, []),
        (1080520, "配当の明細", 6, 1, []),
        (1080530, "株式の種類", 7, 1, ["普通株式"]),
        (1080540, "決議", 7, 1, ["2025年6月26日 定時株主総会"]),
        (1080550, "配当金の総額", 7, 1, ["4,900,000円"]),
        (1080560, "1株当たり配当額", 7, 1, ["500円"]),
        (1080570, "基準日", 7, 1, ["2025年3月31日"]),
        (1080580, "効力発生日", 7, 1, ["2025年6月27日"]),
        (1090010, "税効果会計に関する注記", 3, 1, ["税効果会計に関する注記"]),
        (1090020, "繰延税金資産の発生の主な原因", 4, 1, [
            "繰延税金資産の発生の主な原因は、賞与引当金及び退職給付引当金の損金算入限度超過額等であります。"]),
        (1090030, "繰延税金負債の発生の主な原因", 4, 1, [
            "繰延税金負債の発生の主な原因は、その他有価証券評価差額金であります。"]),
        (1100010, "リース取引に関する注記", 3, 1, [
            "所有権移転外ファイナンス・リース取引は、通常の賃貸借取引に係る方法に準じた会計処理によっております。"]),
        (1140010, "1株当たり情報に関する注記", 3, 1, ["1株当たり情報に関する注記"]),
        (1140020, "1株当たり純資産額", 4, 1, ["1株当たり純資産額　" + sen(per_share_assets)]),
        (1140030, "1株当たり当期純利益", 4, 1, ["1株当たり当期純利益　" + sen(per_share_income)]),
        (1150010, "重要な後発事象に関する注記", 3, 0, ["該当事項はありません。"]),
    ]
    lines = []
    for note_id, title, level, shown, body in notes:
        lines += ["<Note>", "<ID>%d</ID>" % note_id, "<Title>%s</Title>" % title,
                  "<Level>%d</Level>" % level, "<Disp>%d</Disp>" % shown, "<Value>"]
        lines += ["<Line>%s</Line>" % text for text in body]
        lines += ["</Value>", "</Note>"]
    # The last group is kept with its markers written as character entities, as older versions
    # of the host stored them.
    for note_id, title, level, body in [
            (1170010, "その他の注記", 3, ["その他の注記"]),
            (1170020, "注記事項", 4, ["記載金額の表示"]),
            (1170030, "内容", 4, ["記載金額は円未満を切り捨てて表示しております。",
                                  "R&D 拠点の能力増強 &lt;第2期&gt; は翌期に着工予定です。"])]:
        lines += ["&lt;Note&gt;", "&lt;ID&gt;%d&lt;/ID&gt;" % note_id,
                  "&lt;Title&gt;%s&lt;/Title&gt;" % title, "&lt;Level&gt;%d&lt;/Level&gt;" % level,
                  "&lt;Disp&gt;1&lt;/Disp&gt;", "&lt;Value&gt;"]
        lines += ["&lt;Line&gt;%s&lt;/Line&gt;" % text for text in body]
        lines += ["&lt;/Value&gt;", "&lt;/Note&gt;"]
    notes_text = "".join(line + "\r\n" for line in lines)

    groups = ["継続企業の前提", "重要な会計方針", "貸借対照表", "損益計算書", "株主資本等変動計算書",
              "税効果会計", "リース取引", "関連当事者との取引", "1株当たり情報", "重要な後発事象",
              "その他"]
    settings = "[Kessansho]\r\nInputMode=1\r\nUnit=0\r\n"
    for g, title in enumerate(groups):
        shown = 0 if g in (6, 7) else 1
        settings += "[Note_%02d]\r\nTitle=%s\r\nDisp=%d\r\n" % (g, title, shown)
    return {"0": "[Kessansho]\r\nNote=1\r\nPrint=1\r\n", "100": settings, "1000": notes_text}


# --------------------------------------------------------------------------------------------
# Data set 2: 株式会社ミナト商事, a trading company on the calendar year, introduced in April,
# with half-year closing entries (position 14) and tax-included bookkeeping.

def trader():
    c = Company()
    D, C = DEBIT, CREDIT
    c.section(1000, 0x80800000, "資産の部", D)
    c.section(1001, 0x80880000, "流動資産", D)
    c.add("genkin", 1110, 0x80880100, "現金", D)
    c.add("futsu", 1130, 0x80880300, "普通預金", D)
    c.add("urikake", 1220, 0x80880500, "売掛金", D)
    c.add("shohin", 1310, 0x80880600, "商品", D)
    c.add("karibarai_tax", 1440, 0x80880C00, "仮払消費税", D)
    c.add("kashidaore", 1490, 0x80880D00, "貸倒引当金", D)
    c.section(1002, 0x80840000, "固定資産", D)
    c.section(1003, 0x80848000, "有形固定資産", D)
    c.add("kougu", 1550, 0x80848500, "工具器具備品", D)
    c.add("ruikei", 1590, 0x80848800, "減価償却累計額", D)
    c.section(1004, 0x80844000, "無形固定資産", D)
    c.add("software", 1610, 0x80844100, "ソフトウェア", D)
    c.section(1005, 0x80842000, "投資その他の資産", D)
    c.add("hoshokin", 1740, 0x80842400, "差入保証金", D)
    c.section(2000, 0x80400000, "負債の部", C)
    c.section(2001, 0x80480000, "流動負債", C)
    c.add("kaikake", 2120, 0x80480200, "買掛金", C)
    c.add("miharai", 2140, 0x80480400, "未払金", C)
    c.add("miharai_hojin", 2160, 0x80480600, "未払法人税等", C)
    c.add("miharai_shohi", 2170, 0x80480700, "未払消費税等", C)
    c.add("kariuke_tax", 2180, 0x80480800, "仮受消費税", C)
    c.add("azukari", 2190, 0x80480900, "預り金", C)
    c.section(2002, 0x80440000, "固定負債", C)
    c.add("choki_kari", 2310, 0x80440100, "長期借入金", C)
    c.section(3000, 0x80200000, "純資産の部", C)
    c.section(3001, 0x80280000, "株主資本", C)
    c.add("shihon", 3110, 0x80288000, "資本金", C)
    c.add("rieki_junbi", 3310, 0x80281080, "利益準備金", C)
    c.add("kuri_rieki", 3340, 0x80281048, "繰越利益剰余金", C)
    c.add("zenki_kuri_bs", 3900, CARRY_BS, "前期繰越利益", C, kind=1)
    c.section(4001, 0x40200040, "当期純利益", C, "", NET_INCOME_MASKS)
    c.section(4002, 0x40200080, "税引前当期純利益", C, "", [0x40800000, 0x40400000])
    c.section(4003, 0x40800000, "経常利益", C)
    c.section(4004, 0x40880000, "営業利益", C)
    c.section(4005, 0x40880008, "売上総利益", C, "", [0x40888000, 0x40884000])
    c.section(4010, 0x40888000, "売上高", C)
    c.add("uriage", 4110, 0x40888100, "商品売上高", C)
    c.section(4020, 0x40884000, "売上原価", D)
    c.add("kishu", 5110, 0x40884100, "期首商品棚卸高", D)
    c.add("shiire", 5120, 0x40884400, "仕入高", D)
    c.add("kimatsu", 5130, 0x40884300, "期末商品棚卸高", D)
    c.section(4030, 0x40882000, "販売費及び一般管理費", D)
    for i, (ident, name) in enumerate([("kyuryo", "給料手当"), ("houtei", "法定福利費"),
                                       ("yachin", "地代家賃"), ("ryohi", "旅費交通費"),
                                       ("tsushin", "通信費"), ("genka", "減価償却費"),
                                       ("tesuryo", "支払手数料"), ("sozei", "租税公課"),
                                       ("zappi", "雑費")]):
        c.add(ident, 6110 + 10 * i, 0x40882000 | ((i + 1) << 8), name, D)
    c.section(4040, 0x40848000, "営業外収益", C)
    c.add("uke_risoku", 7110, 0x40848100, "受取利息", C)
    c.section(4050, 0x40844000, "営業外費用", D)
    c.add("shiharai_risoku", 7210, 0x40844100, "支払利息", D)
    c.add("hojinzei", 7510, 0x40200100, "法人税、住民税及び事業税", D)
    c.add("zenki_kuri_pl", 7900, CARRY_IS, "前期繰越利益", C)

    opening = {"genkin": 300_000, "futsu": 28_000_000, "urikake": 12_500_000, "shohin": 6_800_000,
               "kashidaore": -120_000, "kougu": 3_600_000, "ruikei": -1_900_000,
               "software": 900_000, "hoshokin": 1_500_000, "kaikake": -7_400_000,
               "miharai": -600_000, "miharai_hojin": -1_800_000, "miharai_shohi": -900_000,
               "azukari": -350_000, "choki_kari": -10_000_000, "shihon": -10_000_000,
               "rieki_junbi": -1_200_000}
    opening["kuri_rieki"] = -sum(opening.values())
    retained_start = -opening["kuri_rieki"]
    for ident, amount in opening.items():
        c.post(ident, 0, amount)
    c.post("zenki_kuri_bs", 0, -retained_start)
    c.post("zenki_kuri_pl", 0, -retained_start)

    def month(pos, sales, scale=1):
        buy = sales * 62 // 100
        c.entry(pos, [("urikake", sales + sales // 10), ("uriage", -sales, -sales // 10)])
        c.entry(pos, [("futsu", sales + sales // 10 - 200_000 * scale), ("urikake", -(sales + sales // 10 - 200_000 * scale))])
        c.entry(pos, [("shiire", buy, buy // 10), ("kaikake", -(buy + buy // 10))])
        c.entry(pos, [("kaikake", buy + buy // 10), ("futsu", -(buy + buy // 10))])
        c.entry(pos, [("kyuryo", 2_400_000 * scale), ("futsu", -2_064_000 * scale),
                      ("azukari", -336_000 * scale)])
        c.entry(pos, [("azukari", 336_000 * scale), ("futsu", -336_000 * scale)])
        taxed = [("yachin", 450_000), ("ryohi", 160_000), ("tsushin", 90_000), ("tesuryo", 60_000),
                 ("zappi", 25_000)]
        c.entry(pos, [("houtei", 360_000 * scale)] +
                [(a, v * scale, v * scale // 10) for a, v in taxed] +
                [("futsu", -(360_000 * scale + sum(v * scale + v * scale // 10 for a, v in taxed)))])
        c.entry(pos, [("choki_kari", 250_000 * scale), ("shiharai_risoku", 15_000 * scale),
                      ("futsu", -265_000 * scale)])

    # January to March before the introduction, brought in whole (position 0).
    month(0, 3 * 9_000_000, 3)
    for pos, sales in zip(range(4, 13), [9_400_000, 9_100_000, 9_800_000, 10_200_000, 8_700_000,
                                         9_300_000, 9_900_000, 10_400_000, 11_600_000]):
        month(pos, sales)
    c.entry(5, [("miharai_hojin", 1_800_000), ("miharai_shohi", 900_000), ("futsu", -2_700_000)])
    c.entry(6, [("futsu", 3_000), ("uke_risoku", -3_000)])
    c.entry(12, [("futsu", 3_000), ("uke_risoku", -3_000)])
    c.entry(9, [("kougu", 800_000, 80_000), ("miharai", -880_000)])
    c.entry(10, [("miharai", 1_480_000), ("futsu", -1_480_000)])
    # Half-year closing entries (position 14), seen only by a period that ends in June.
    c.entry(14, [("genka", 420_000), ("ruikei", -420_000)])
    c.entry(14, [("kishu", 6_800_000), ("shohin", -6_800_000)])
    c.entry(14, [("shohin", 7_300_000), ("kimatsu", -7_300_000)])
    # Year-end closing entries (position 13).
    c.entry(13, [("genka", 880_000), ("ruikei", -880_000)])
    c.entry(13, [("genka", 300_000), ("software", -300_000)])
    c.entry(13, [("kishu", 6_800_000), ("shohin", -6_800_000)])
    c.entry(13, [("shohin", 7_900_000), ("kimatsu", -7_900_000)])
    c.entry(13, [("kashidaore", -30_000), ("zappi", 30_000)])
    for positions, pos in ((range(0, 7), 14), (range(0, 13), 13)):
        out_tax = -sum(c.by_id["kariuke_tax"].sums["A"]["d"][k] - c.by_id["kariuke_tax"].sums["A"]["c"][k] for k in positions)
        in_tax = sum(c.by_id["karibarai_tax"].sums["A"]["d"][k] - c.by_id["karibarai_tax"].sums["A"]["c"][k] for k in positions)
        c.entry(pos, [("kariuke_tax", out_tax), ("karibarai_tax", -in_tax),
                      ("miharai_shohi", -(out_tax - in_tax))], sets="A")
        c.entry(pos, [("sozei", out_tax - in_tax), ("miharai_shohi", -(out_tax - in_tax))], sets="B")
    c.entry(14, [("hojinzei", 1_100_000), ("miharai_hojin", -1_100_000)])
    c.entry(13, [("hojinzei", 2_300_000), ("miharai_hojin", -2_300_000)])
    carry_profit(c, range(POSITIONS))
    c.fill_totals()
    c.check_balanced()
    return c


def small_company(accounts, opening, profit_lines):
    c = Company()
    for args in accounts:
        if args[0] is None:
            c.section(*args[1:])
        else:
            c.add(*args)
    for ident, amount in opening.items():
        c.post(ident, 0, amount)
    for pos, lines in profit_lines:
        c.entry(pos, lines)
    carry_profit(c, range(POSITIONS))
    c.fill_totals()
    c.check_balanced()
    return c


def past_results():
    D, C = DEBIT, CREDIT
    accounts = [
        (None, 1000, 0x80800000, "資産の部", D), (None, 1001, 0x80880000, "流動資産", D),
        ("futsu", 1130, 0x80880300, "普通預金", D), ("urikake", 1220, 0x80880500, "売掛金", D),
        (None, 2000, 0x80400000, "負債の部", C), (None, 2001, 0x80480000, "流動負債", C),
        ("kaikake", 2120, 0x80480200, "買掛金", C),
        (None, 3000, 0x80200000, "純資産の部", C), ("shihon", 3110, 0x80288000, "資本金", C),
        ("kuri_rieki", 3340, 0x80281048, "繰越利益剰余金", C),
        (None, 4001, 0x40200040, "当期純利益", C, "", NET_INCOME_MASKS),
        (None, 4010, 0x40888000, "売上高", C), ("uriage", 4110, 0x40888100, "製品売上高", C),
        (None, 4030, 0x40882000, "販売費及び一般管理費", D),
        ("kyuryo", 6110, 0x40882100, "給料手当", D),
    ]
    opening = {"futsu": 150_000_000, "urikake": 80_000_000, "kaikake": -55_000_000,
               "shihon": -50_000_000, "kuri_rieki": -125_000_000}
    profit = [(m, [("urikake", 78_000_000), ("uriage", -78_000_000)]) for m in range(1, 13)]
    profit += [(m, [("kyuryo", 66_000_000), ("futsu", -66_000_000)]) for m in range(1, 13)]
    profit += [(m, [("futsu", 77_000_000), ("urikake", -77_000_000)]) for m in range(1, 13)]
    return small_company(accounts, opening, profit)


def not_converted():
    D, C = DEBIT, CREDIT
    accounts = [
        (None, 1000, 0x80800000, "資産の部", D),
        ("genkin", 1110, 0x80880100, "現金", D), ("futsu", 1130, 0x80880300, "普通預金", D),
        ("kikai", 1530, 0x80848300, "機械装置", D),
        (None, 2000, 0x80400000, "負債の部", C), ("kaikake", 2120, 0x80480200, "買掛金", C),
        ("shihon", 3110, 0x80288000, "資本金", C),
        ("kuri_rieki", 3340, 0x80281048, "当期未処分利益", C),
        ("uriage", 4110, 0x40888100, "売上高", C), ("shiire", 5120, 0x40884400, "仕入高", D),
    ]
    opening = {"genkin": 250_000, "futsu": 9_750_000, "kikai": 6_000_000, "kaikake": -3_000_000,
               "shihon": -3_000_000, "kuri_rieki": -10_000_000}
    profit = [(m, [("futsu", 2_600_000), ("uriage", -2_600_000)]) for m in range(1, 13)]
    profit += [(m, [("shiire", 1_700_000), ("futsu", -1_700_000)]) for m in range(1, 13)]
    return small_company(accounts, opening, profit)


def main(output):
    ds1, facts = manufacturer()
    ds2 = trader()
    document = {
        "format": "fsexport-store",
        "version": 1,
        "current_user": "U001",
        "users": [{"id": "U00%d" % n, "selected": [1, n]} for n in range(1, 5)],
        "host": {"initiate": 0, "exp_sys_link": 0},
        "data_sets": [
            {"data_id": "D0001", "data_no": 1, "company_name": "株式会社サンプル製作所",
             "period_start": 20250401, "period_end": 20260331, "cost_report": 1, "interim": 0,
             "intro_month": 0, "companies_act_level": 1, "consumption_tax": 0,
             "accounts": ds1.to_json(), "texts": notes_texts(facts)},
            {"data_id": "D0002", "data_no": 2, "company_name": "株式会社ミナト商事",
             "period_start": 20250101, "period_end": 20251231, "cost_report": 0, "interim": 1,
             "intro_month": 4, "companies_act_level": 1, "consumption_tax": 1,
             "accounts": ds2.to_json(),
             "texts": {"0": "[Kessansho]\r\nNote=0\r\n", "100": "[Kessansho]\r\nInputMode=1\r\n"}},
            {"data_id": "D0003", "data_no": 3, "company_name": "株式会社サンプル製作所（過年度実績）",
             "period_start": 20240401, "period_end": 20250331, "cost_report": 0, "interim": 0,
             "intro_month": 99, "companies_act_level": 1, "consumption_tax": 0,
             "accounts": past_results().to_json()},
            {"data_id": "D0004", "data_no": 4, "company_name": "有限会社ヤマト工房",
             "period_start": 20250401, "period_end": 20260331, "cost_report": 0, "interim": 0,
             "intro_month": 0, "companies_act_level": 0, "consumption_tax": 0,
             "accounts": not_converted().to_json()},
        ],
    }
    text = json.dumps(document, ensure_ascii=False, indent=2)
    # Keep each array of sums on one line.
    text = re.sub(r"\[\s+(-?\d+(?:,\s+-?\d+)*)\s+\]",
                  lambda m: "[" + re.sub(r",\s+", ", ", m.group(1)) + "]", text)
    # Replaced whole: a build that is stopped halfway leaves no half-written document.
    path = os.path.abspath(output)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text + "\n")
    os.replace(temporary, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: python3 sample/generate.py OUTPUT")
    main(sys.argv[1])
