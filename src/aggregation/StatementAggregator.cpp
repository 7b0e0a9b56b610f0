#include "src/aggregation/StatementAggregator.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "framework/WinApp.h"
#include "host/ClRuleKamoku.h"
#include "host/ClSaveKessansho.h"
#include "src/aggregation/FigureName.h"
#include "src/aggregation/HostBinding.h"
#include "src/aggregation/Progress.h"

namespace {

// MoveNext's answer after the last sum: the normal end of the walk.
constexpr long kEndOfSums = 5000;
// The status of a figure record that could not be allocated.
constexpr long kNoRecord = -1001;
// Elements of a sum array: month positions 0 (brought in) to 12, then 13 and 14.
constexpr int kLastElement = 14;
// Month positions of the closing items that the search conditions may carry.
constexpr std::int16_t kYearEndPosition = 18;
constexpr std::int16_t kHalfYearPosition = 6;  // the end month that includes element 14

struct SumArrays {
    const std::int64_t* debit;
    const std::int64_t* credit;
};

// Adds elements from..to of both arrays into dr and cr. Positions outside the arrays have no
// element and add nothing. The same as adding each element's DecimalAmount with +=, which
// only guards the 64-bit range: the counts are added as they are, and an addition beyond the
// range raises DecimalOverflow as += would.
void AddElements(const SumArrays& sums, int from, int to, DecimalAmount& dr, DecimalAmount& cr) {
    from = std::max(from, 0);
    to = std::min(to, kLastElement);
    if (from > to) return;
    std::int64_t debit = dr.Count();
    std::int64_t credit = cr.Count();
    for (int k = from; k <= to; ++k) {
        if (__builtin_add_overflow(debit, sums.debit[k], &debit) ||
            __builtin_add_overflow(credit, sums.credit[k], &credit)) {
            throw DecimalOverflow();
        }
    }
    dr = DecimalAmount(debit);
    cr = DecimalAmount(credit);
}

}  // namespace

StatementAggregator::~StatementAggregator() {
    delete settingsObject_;
    settingsObject_ = nullptr;
    delete ruleObject_;
    ruleObject_ = nullptr;
}

// Which elements of a sum array the chosen months take.
struct StatementAggregator::Period {
    int start = 0;
    int end = 0;
    bool withYearEnd = false;
    bool withHalfYear = false;
    // Whether the amounts brought into the year belong to the period for accounts outside the
    // balance sheet.
    bool openingInPeriod = false;
};

int StatementAggregator::Aggregate(int consumptionTaxFlag, const StFINDINFO* findInfo,
                                   const StDATAINFO* dataInfo) {
    if (findInfo == nullptr || dataInfo == nullptr || figureList_ == nullptr) return 0;
    Advance(0, 100);
    if (!PrepareRule()) return 0;
    Advance(100, 300);
    unsigned long count = 0;
    if (!CountSums(*findInfo, count)) return 0;
    Advance(300, 400);
    if (ruleObject_->SetMovePos(0) != 0) return 0;
    const Period period = PeriodOf(*findInfo, *dataInfo);
    DecimalAmount carry;
    if (!ReadSums(consumptionTaxFlag, period, count, carry)) return 0;
    if (!period.openingInPeriod) CarryOpening(carry);
    Advance(400, 500);
    ruleObject_->MoveFinish();
    delete ruleObject_;
    ruleObject_ = nullptr;
    return 1;
}

void StatementAggregator::Advance(short from, short to) {
    if (progress_ != nullptr) progress_->Advance(from, to);
}

bool StatementAggregator::PrepareRule() {
    if (ruleObject_ != nullptr) return true;
    ruleObject_ = new (std::nothrow) ClRuleKamoku();
    if (ruleObject_ == nullptr) return false;
    // A rule that cannot be bound to the selected data set would read someone else's sums.
    if (!AttachToSelectedDataSet(*ruleObject_)) {
        delete ruleObject_;
        ruleObject_ = nullptr;
        return false;
    }
    return true;
}

bool StatementAggregator::CountSums(const StFINDINFO& findInfo, unsigned long& count) {
    // The host takes the conditions by a mutable pointer; it gets a copy of its own.
    StFINDINFO conditions = findInfo;
    ruleObject_->MoveReady(ClRuleKamoku::_RuleKamokuSumType_Base{1},
                           ClRuleKamoku::_RuleKamokuSumType_Bmn{0},
                           ClRuleKamoku::_RuleKamokuSumType_Disptype{0}, &conditions, nullptr,
                           ClRuleKamoku::_RuleKamokuSumType_Past{0});
    return ruleObject_->GetSumCount(&count) == 0;
}

StatementAggregator::Period StatementAggregator::PeriodOf(const StFINDINFO& findInfo,
                                                          const StDATAINFO& dataInfo) {
    Period period;
    period.start = findInfo.item[0].value;
    period.end = findInfo.item[1].value;
    // The year-end closing entries belong to the period when the conditions carry position 18
    // after the bounds: as item 3, or as item 4 behind the half-year closing position 15 (the
    // last month of a six-month year with the interim flag).
    period.withYearEnd =
        findInfo.item[1].connector != 0 &&
        std::any_of(std::begin(findInfo.item) + 2, std::end(findInfo.item),
                    [](const auto& item) { return item.value == kYearEndPosition; });
    period.withHalfYear = dataInfo.interimFlag == 1 && period.end == kHalfYearPosition;
    // Only when the period starts no later than the month of introduction, or at the first
    // month when the data set was not introduced during the year.
    const int introMonth = dataInfo.introMonth;
    period.openingInPeriod = introMonth != 0 ? period.start <= introMonth : period.start == 1;
    return period;
}

bool StatementAggregator::ReadSums(int consumptionTaxFlag, const Period& period,
                                   unsigned long count, DecimalAmount& carry) {
    long status = 0;
    // Every sum is read, however many there are.
    for (unsigned long i = 0; i < count; ++i) {
        // A run that is being ended from outside stops between figures, as after a failure.
        if (fsx::framework::StopRequested()) return false;
        if (progress_ != nullptr) progress_->Sweep();

        StKAMOKUSUMINFO sum{};
        status = ruleObject_->MoveNext(&sum);
        if (status != 0) break;

        const SumArrays sums = consumptionTaxFlag == 1 ? SumArrays{sum.debitB, sum.creditB}
                                                       : SumArrays{sum.debitA, sum.creditA};
        const bool debitSide = sum.balanceSide == 1;

        DecimalAmount dr;
        DecimalAmount cr;
        if ((sum.characterCode & kBalanceSheetBit) != 0) {
            AddElements(sums, 0, period.start - 1, dr, cr);
        } else if (period.openingInPeriod) {
            dr = DecimalAmount(sums.debit[0]);
            cr = DecimalAmount(sums.credit[0]);
        }
        const DecimalAmount opening = debitSide ? dr - cr : cr - dr;

        // Whatever its row kind; a later account of the code replaces an earlier one.
        if (sum.characterCode == kCarrySourceCode) carry = opening;

        dr = DecimalAmount();
        cr = DecimalAmount();
        AddElements(sums, period.start, period.end, dr, cr);
        if (period.withYearEnd) AddElements(sums, 13, 13, dr, cr);
        if (period.withHalfYear) AddElements(sums, 14, 14, dr, cr);

        // The first addition is the guarded one.
        const DecimalAmount closing = debitSide ? (opening + dr) - cr : (opening + cr) - dr;

        if (sum.rowKind == 1) continue;
        if (!AppendRecord(sum, opening, closing)) {
            status = kNoRecord;
            break;
        }
    }

    if (status == kEndOfSums) status = 0;
    return status == 0;
}

bool StatementAggregator::AppendRecord(const StKAMOKUSUMINFO& sum, const DecimalAmount& opening,
                                       const DecimalAmount& closing) {
    // Computed before the record is made, so that an overflow leaves nothing half-built.
    const DecimalAmount change = closing - opening;
    auto* record = new (std::nothrow) FigureRecord{};
    if (record == nullptr) return false;
    CopyFigureName(record->officialName, sum.officialName, sizeof sum.officialName);
    CopyFigureName(record->totalName, sum.secondName, sizeof sum.secondName);
    record->openingBalance = opening.Count();
    record->periodChange = change.Count();
    record->closingBalance = closing.Count();
    record->characterCode = sum.characterCode;
    record->rowKind = sum.rowKind;
    record->accountKey = sum.accountKey;
    figureList_->push_back(record);
    return true;
}

void StatementAggregator::CarryOpening(const DecimalAmount& carry) {
    // The opening of the carried account lands on the closing balance of the last record of the
    // target code; its change stays as it was.
    const auto target = std::find_if(
        figureList_->rbegin(), figureList_->rend(),
        [](const FigureRecord* r) { return r != nullptr && r->characterCode == kCarryTargetCode; });
    if (target != figureList_->rend()) {
        (*target)->closingBalance = ((*target)->closingBalance + carry).Count();
    }
}
