// The sample company that the build turns into build/<preset>/sample/company.db: its figures
// agree (the balance sheet balances in every month and both sum sets, every section and total
// row holds the sums of the accounts it covers, net income reaches 繰越利益剰余金) and it reaches
// every part of the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "framework/cp932/Cp932.h"
#include "store/CompanyStore.h"
#include "store/DocumentReader.h"
#include "store/DocumentWriter.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

namespace {

using namespace fsx::store;

// These tests judge the sample data by one rule: a balance is debit minus credit, so profits and
// liabilities come out negative. Sample() reads the JSON document once and shares it, read-only,
// with every test here. CheckFiguresAgree takes each total row, lets IsMember pick its accounts
// through the masks of MembersOf, and compares the sums position by position. The other tests look
// for particular rows, codes, names and texts, mostly in the first data set. The sample files must
// have been built before the tests run.
const Document& Sample() {
    static const Document doc = [] {
        auto result =
            ReadDocument(fsx::testing::ReadFile(fsx::testing::BuildPath("sample/company.json")));
        // A throw here leaves the static uninitialised, so the next test that calls Sample() reads
        // the file again and fails with the same message, not with an empty document.
        if (!result.document) throw std::runtime_error(result.faults.at(0));
        return *result.document;
    }();
    return doc;
}

// d - c of one position in one set.
std::int64_t Net(const Account& a, bool setB, int k) {
    // A debit of 30 and a credit of 100 give -70. The sign lets a plain sum set costs against
    // income, and assets against liabilities.
    return setB ? a.debitB[k] - a.creditB[k] : a.debitA[k] - a.creditA[k];
}

// The code may have more bits than the mask: 0x40884200 holds 0x40884000, but 0x40888100 does not,
// because bit 0x4000 is clear in it.
bool Holds(std::uint32_t code, std::uint32_t mask) { return (code & mask) == mask; }

// kCarryIs has every bit of 0x40200000, so a mask test alone would count it among the accounts of
// that section. IsMember therefore treats it apart.
constexpr std::uint32_t kCarryBs = 0x80202010;
constexpr std::uint32_t kCarryIs = 0x40200020;

// The accounts that each section or total row sums: masks (an account with all bits of one).
std::vector<std::uint32_t> MembersOf(std::uint32_t code) {
    // These codes can't serve as their own masks, because their low bits would be demanded of the
    // accounts too. The three 0x402000xx rows build on each other: the second adds 0x40200000 to
    // the masks of the first, and the third adds kCarryIs.
    static const std::map<std::uint32_t, std::vector<std::uint32_t>> kTotals = {
        {0x40880008, {0x40888000, 0x40884000}},
        {0x40200080, {0x40800000, 0x40400000}},
        {0x40200040, {0x40800000, 0x40400000, 0x40200000}},
        {0x40200010, {0x40800000, 0x40400000, 0x40200000, kCarryIs}},
        {0x20080000, {0x20800000, 0x20400000, 0x20200000}},
        {0x20100008, {0x20800000, 0x20400000, 0x20200000, 0x20108000}},
        {0x40884200, {0x20000000}},  // 当期製品製造原価: the whole cost schedule
    };
    auto it = kTotals.find(code);
    // A code outside the table is its own single mask: the row 0x80880000 sums the accounts that
    // hold 0x80880000, such as 0x80880100.
    return it != kTotals.end() ? it->second : std::vector<std::uint32_t>{code};
}

// Both arguments must be elements of the same vector, since the row itself is recognised by its
// address. An account that fits several masks still counts once, because the first match ends the
// search.
bool IsMember(const Account& a, const Account& total) {
    // Rows of other kinds repeat sums of accounts, so adding them would count amounts twice. Kind
    // 3 counts here, although the balance sheet check below takes kind 0 alone.
    if (&a == &total || (a.rowKind != 0 && a.rowKind != 3)) return false;
    const auto masks = MembersOf(total.code);
    // The carried-forward account belongs to a total only if its exact code is listed. Otherwise
    // 0x40200040 would take it in through the mask 0x40200000 and equal 0x40200010.
    if (a.code == kCarryIs) return std::find(masks.begin(), masks.end(), kCarryIs) != masks.end();
    for (std::uint32_t m : masks) {
        if (Holds(a.code, m)) return true;
    }
    return false;
}

void CheckFiguresAgree(const DataSet& d) {
    SCOPED_TRACE(d.dataId);
    const auto& accounts = d.accounts;
    for (const Account& total : accounts) {
        // 0x40884200 is checked whatever its row kind. It ties the two schedules together: it must
        // equal the sum of the accounts holding 0x20000000, and as a member of 0x40880008 it
        // carries that sum on.
        if (total.rowKind != 2 && total.code != 0x40884200) continue;
        SCOPED_TRACE(total.name);
        std::vector<const Account*> members;
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            if (IsMember(accounts[i], total)) members.push_back(&accounts[i]);
        }
        // Without this, a total row with zero figures and no accounts would pass the comparison of
        // sums.
        EXPECT_FALSE(members.empty());
        for (const Account* m : members) {
            // Both pointers point into the same unchanged vector, so comparing them compares
            // positions: a total row has to stand before every account it sums.
            EXPECT_LT(&total, m) << "the row comes after " << m->name;
        }
        for (bool setB : {false, true}) {
            for (int k = 0; k < kSumPositions; ++k) {
                std::int64_t sum = 0;
                for (const Account* m : members) sum += Net(*m, setB, k);
                // Amounts are integers, so the sums must match exactly, with no tolerance for
                // rounding.
                EXPECT_EQ(Net(total, setB, k), sum)
                    << "set " << (setB ? "B" : "A") << " position " << k;
            }
        }
    }
    // Assets = liabilities + net assets, in every position of both sets.
    for (bool setB : {false, true}) {
        for (int k = 0; k < kSumPositions; ++k) {
            std::int64_t sheet = 0;
            for (const Account& a : accounts) {
                // Accounts on both sides of the balance sheet have the top bit. Assets net
                // positive and the rest negative, so a balanced sheet adds up to zero. Section and
                // total rows are left out, as they would add the same amounts again.
                if (a.rowKind == 0 && Holds(a.code, 0x80000000)) sheet += Net(a, setB, k);
            }
            EXPECT_EQ(sheet, 0) << "set " << (setB ? "B" : "A") << " position " << k;
        }
    }
}

TEST(SampleCompany, ReadsWithoutFaultAndTheBuiltStoreHoldsIt) {
    const Document& doc = Sample();
    const Document built = ReadStore(fsx::testing::BuildPath("sample/company.db"));
    // Comparing the written form covers everything the writer puts out in one step, and a failure
    // shows the differing text.
    EXPECT_EQ(WriteDocument(built), WriteDocument(doc));
    EXPECT_EQ(doc.currentUser, "U001");
    // The sizes are asserted, not just expected, because the loop and the lines after it index up
    // to the fourth element.
    ASSERT_EQ(doc.users.size(), 4u);
    ASSERT_EQ(doc.dataSets.size(), 4u);
    // Numbers start at 1 and the vectors at 0: n = 3 expects user U003 at index 2, with 3 as the
    // second selection, and data set number 3 beside it.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(doc.users[n - 1].id, "U00" + std::to_string(n));
        EXPECT_EQ(doc.users[n - 1].selected2, n);
        EXPECT_EQ(doc.dataSets[n - 1].dataNo, n);
    }
    const DataSet& trader = doc.dataSets[1];
    EXPECT_EQ(trader.periodStart, 20250101);
    EXPECT_EQ(trader.periodEnd, 20251231);
    EXPECT_EQ(trader.interim, 1);
    EXPECT_EQ(trader.introMonth, 4);
    EXPECT_NE(trader.consumptionTax, 0);
    EXPECT_EQ(trader.costReport, 0);
    EXPECT_EQ(doc.dataSets[2].introMonth, 99);
    EXPECT_EQ(doc.dataSets[3].companiesActLevel, 0);
}

TEST(SampleCompany, FiguresAgreeInEveryDataSet) {
    // The checks don't stop at the first mismatch, so one run reports the disagreements of all
    // data sets, each traced with its data id.
    for (const DataSet& d : Sample().dataSets) CheckFiguresAgree(d);
}

TEST(SampleCompany, NetIncomeReachesRetainedEarnings) {
    const DataSet& d = Sample().dataSets[0];
    std::int64_t netIncome = 0;
    std::int64_t retainedChange = 0;
    for (const Account& a : d.accounts) {
        for (int k = 1; k <= 13; ++k) {
            // Net is negative for a profit and for a growing equity account, so subtracting turns
            // both into positive amounts. Position 0 stays out, as only the movements of positions
            // 1 to 13 are compared.
            if (a.code == 0x40200040) netIncome -= Net(a, false, k);
            if (a.code == 0x80281048) retainedChange -= Net(a, false, k);
        }
    }
    // A missing net income row would leave 0 and fail here. Below, 4,900,000 + 490,000 + 5,000,000
    // - 2,000,000 makes 8,390,000, and the factor 10000 brings it to the scale of the stored
    // figures. The LL suffix is needed because the product exceeds 32 bits.
    EXPECT_GT(netIncome, 0);
    // June's meeting: dividends 4,900,000, legal reserve 490,000, 別途積立金 5,000,000, and
    // 2,000,000 of 任意積立金 released.
    EXPECT_EQ(retainedChange, netIncome - 8'390'000LL * 10000);
}

TEST(SampleCompany, DataSet1ReachesEverySectionOfTheReport) {
    const DataSet& d = Sample().dataSets[0];
    EXPECT_EQ(d.periodStart, 20250401);
    EXPECT_EQ(d.periodEnd, 20260331);
    EXPECT_NE(d.costReport, 0);
    std::size_t accounts = 0;
    for (const Account& a : d.accounts) accounts += a.rowKind == 0 ? 1 : 0;
    EXPECT_GE(accounts, 60u);
    EXPECT_LE(accounts, 120u);
    auto exact = [&](std::uint32_t code) {
        return std::count_if(d.accounts.begin(), d.accounts.end(),
                             [&](const Account& a) { return a.code == code && a.rowKind == 2; });
    };
    auto items = [&](std::uint32_t code) {
        return std::count_if(d.accounts.begin(), d.accounts.end(), [&](const Account& a) {
            std::int64_t moved = 0;
            // OR keeps any nonzero debit or credit visible, whereas a sum could cancel out: 5 and
            // -5 add up to 0.
            for (int k = 0; k < kSumPositions; ++k) moved |= a.debitA[k] | a.creditA[k];
            return a.rowKind == 0 && Holds(a.code, code) && a.code != code && moved != 0;
        });
    };
    // Sections with items, and totals: each has its row (row kind 2, the exact code), and no
    // account carries a section's or total's code.
    const std::uint32_t sections[] = {0x80880000, 0x80848000, 0x80844000, 0x80842000, 0x80820000,
                                      0x80480000, 0x80440000, 0x80200000, 0x40888000, 0x40884000,
                                      0x40882000, 0x40848000, 0x40844000, 0x40480000, 0x40440000,
                                      0x20800000, 0x20400000, 0x20200000, 0x20108000, 0x20102000};
    for (std::uint32_t code : sections) {
        // Exactly one row is wanted, so a duplicated section row fails just as a missing one does.
        EXPECT_EQ(exact(code), 1) << std::hex << code;
        EXPECT_GT(items(code), 0) << std::hex << code;
    }
    const std::uint32_t headsAndTotals[] = {0x80800000, 0x80840000, 0x80400000, 0x40880008,
                                            0x40880000, 0x40800000, 0x40200080, 0x40200040,
                                            0x20080000, 0x20100008};
    for (std::uint32_t code : headsAndTotals) EXPECT_EQ(exact(code), 1) << std::hex << code;
    for (const Account& a : d.accounts) {
        if (a.rowKind != 0) continue;
        for (std::uint32_t code : sections) EXPECT_NE(a.code, code) << a.name;
        for (std::uint32_t code : headsAndTotals) EXPECT_NE(a.code, code) << a.name;
    }
    EXPECT_GT(items(0x40200000), 2);  // income taxes besides the carried-forward pair
    // The twelve equity items, both reserves under one code, and the carried-forward pair.
    for (std::uint32_t code : {0x80288000u, 0x80282080u, 0x80282040u, 0x80281080u, 0x80281048u,
                               0x80280800u, 0x80248000u, 0x80244000u, 0x80242000u, 0x80220000u}) {
        EXPECT_EQ(std::count_if(d.accounts.begin(), d.accounts.end(),
                                [&](const Account& a) { return a.code == code && a.rowKind == 0; }),
                  1)
            << std::hex << code;
    }
    std::vector<std::string> reserves;
    for (const Account& a : d.accounts) {
        // Equality matters here: 0x80281048 also has every bit of 0x80281040, and a mask test
        // would list it as a reserve.
        if (a.code == 0x80281040) reserves.push_back(a.name);
    }
    EXPECT_EQ(reserves, (std::vector<std::string>{"別途積立金", "任意積立金（修繕）"}));
    // This row has kind 1, so IsMember keeps it out of the sums even though its code holds
    // 0x80200000.
    EXPECT_EQ(std::count_if(d.accounts.begin(), d.accounts.end(),
                            [](const Account& a) { return a.code == kCarryBs && a.rowKind == 1; }),
              1);
    EXPECT_EQ(std::count_if(d.accounts.begin(), d.accounts.end(),
                            [](const Account& a) { return a.code == kCarryIs; }),
              1);
}

TEST(SampleCompany, DataSet1HasTheTextsAndNamesThatTestTheProgram) {
    const DataSet& d = Sample().dataSets[0];
    bool table = false, so = false, nou = false, halfWidth = false, brackets = false, seizo = false;
    bool yearEnd = false;
    for (const Account& a : d.accounts) {
        // The names are searched as CP932 bytes because the trouble lies there: the three
        // characters sought end in byte 0x5C, which is also the ASCII backslash.
        const std::string sj = fsx::cp932::FromUtf8(a.name);
        table = table || sj.find("\x95\x5c") != std::string::npos;
        so = so || sj.find("\x83\x5c") != std::string::npos;
        nou = nou || sj.find("\x94\x5c") != std::string::npos;
        halfWidth = halfWidth || std::any_of(sj.begin(), sj.end(), [](char c) {
                        // Where char is signed, byte 0xB1 would compare as -79 without the cast
                        // and never count as 0xA1 or above.
                        return static_cast<unsigned char>(c) >= 0xA1 &&
                               static_cast<unsigned char>(c) <= 0xDF;
                    });
        brackets = brackets || a.name.find("【") != std::string::npos;
        seizo = seizo || a.name.rfind("(製)", 0) == 0;
        yearEnd = yearEnd || (a.rowKind == 0 && (a.debitA[13] != 0 || a.creditA[13] != 0));
        bool differs = false;
        for (int k = 0; k < kSumPositions; ++k) {
            differs = differs || a.debitA[k] != a.debitB[k] || a.creditA[k] != a.creditB[k];
        }
        if (a.code == 0x40888100) {
            EXPECT_TRUE(differs) << "set B holds the tax-included sums";
        }
    }
    EXPECT_TRUE(table && so && nou && halfWidth && brackets && seizo && yearEnd);
    ASSERT_EQ(d.texts.count(0), 1u);
    EXPECT_NE(d.texts.at(0).find("Note=1\r\n"), std::string::npos);
    const std::string& settings = d.texts.at(100);
    EXPECT_NE(settings.find("InputMode=1"), std::string::npos);
    std::size_t sections = 0;
    // Searching on from p + 1 moves past the heading just found; searching from p would find it
    // again forever.
    for (std::size_t p = settings.find("[Note_"); p != std::string::npos;
         p = settings.find("[Note_", p + 1)) {
        ++sections;
    }
    EXPECT_EQ(sections, 11u);
    const std::string& notes = d.texts.at(1000);
    std::size_t ids = 0;
    for (std::size_t p = notes.find("<ID>"); p != std::string::npos; p = notes.find("<ID>", p + 1))
        ++ids;
    EXPECT_GE(ids, 12u);
    // The last entry is a tag in escaped form. The count of "<ID>" above doesn't include it, so it
    // needs its own check.
    for (const char* entity : {"&amp;", "&lt;", "&gt;", "&lt;ID&gt;"}) {
        EXPECT_NE(notes.find(entity), std::string::npos) << entity;
    }
    EXPECT_EQ(notes.substr(notes.size() - 2), "\r\n");
}

}  // namespace
