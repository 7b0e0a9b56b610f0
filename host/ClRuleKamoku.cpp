#include "host/ClRuleKamoku.h"

#include <cstring>

#include "host/HostState.h"

using namespace fsx::host::detail;

struct ClRuleKamoku::State {
    const DataSet* dataSet = nullptr;  // set by MoveReady
    std::size_t next = 0;              // the sum MoveNext delivers next
};

ClRuleKamoku::ClRuleKamoku() : m_state(std::make_unique<State>()) {}

ClRuleKamoku::~ClRuleKamoku() = default;

long ClRuleKamoku::MoveReady(_RuleKamokuSumType_Base base, _RuleKamokuSumType_Bmn bmn,
                             _RuleKamokuSumType_Disptype disptype, StFINDINFO* find,
                             StBUMONINFO* bumon, _RuleKamokuSumType_Past past) {
    auto& s = TheState();
    fsx::host::SearchConditions conditions;
    conditions.base = base;
    conditions.bmn = bmn;
    conditions.disptype = disptype;
    conditions.past = past;
    conditions.findGiven = find != nullptr;
    if (find != nullptr) std::memcpy(&conditions.find, find, sizeof conditions.find);
    conditions.bumonGiven = bumon != nullptr;
    s.lastSearch = conditions;

    m_state->dataSet = nullptr;
    m_state->next = 0;
    if (!s.connected || m_setMgr == nullptr || m_optLink == nullptr) return kFailed;
    m_state->dataSet = FindDataSet(m_dataId);
    return m_state->dataSet != nullptr ? 0 : kNotStored;
}

long ClRuleKamoku::GetSumCount(unsigned long* count) {
    const DataSet* d = m_state->dataSet;
    if (d == nullptr || count == nullptr) return kFailed;
    if (d->faults.sumCount != 0) return d->faults.sumCount;
    *count = static_cast<unsigned long>(d->accounts.size());
    return 0;
}

long ClRuleKamoku::SetMovePos(long pos) {
    const DataSet* d = m_state->dataSet;
    if (d == nullptr) return kFailed;
    if (d->faults.movePos != 0) return d->faults.movePos;
    if (pos < 0 || static_cast<unsigned long>(pos) > d->accounts.size()) return kFailed;
    m_state->next = static_cast<std::size_t>(pos);
    return 0;
}

long ClRuleKamoku::MoveNext(StKAMOKUSUMINFO* record) {
    const DataSet* d = m_state->dataSet;
    if (d == nullptr || record == nullptr) return kFailed;
    const auto& fault = d->faults.moveNext;
    if (fault.result != 0 && static_cast<std::uint64_t>(fault.at) == m_state->next) {
        return fault.result;
    }
    if (m_state->next >= d->accounts.size()) return kEndOfSums;
    const Account& a = d->accounts[m_state->next++];
    std::memset(record, 0, sizeof *record);
    record->accountKey = a.key;
    // The loader keeps names within the fields (64 and 20 bytes).
    std::memcpy(record->officialName, a.name.c_str(), a.name.size() + 1);
    std::memcpy(record->secondName, a.totalName.c_str(), a.totalName.size() + 1);
    record->rowKind = a.rowKind;
    record->balanceSide = a.side;
    record->characterCode = a.code;
    std::memcpy(record->debitA, a.debitA.data(), sizeof record->debitA);
    std::memcpy(record->debitB, a.debitB.data(), sizeof record->debitB);
    std::memcpy(record->creditA, a.creditA.data(), sizeof record->creditA);
    std::memcpy(record->creditB, a.creditB.data(), sizeof record->creditB);
    return 0;
}

long ClRuleKamoku::MoveFinish() {
    const bool ready = m_state->dataSet != nullptr;
    m_state->dataSet = nullptr;
    m_state->next = 0;
    return ready ? 0 : kFailed;
}
