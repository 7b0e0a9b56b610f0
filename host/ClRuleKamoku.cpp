/*
 * Walks the account sums of one data set. MoveReady picks the data set, GetSumCount and SetMovePos
 * measure and place the walk, MoveNext delivers one record a call, and MoveFinish ends it. The
 * position and the open query live in State; the company comes from the shared host state, and
 * fault values kept with the data set can replace a normal answer. Without a successful MoveReady
 * the other calls give kFailed.
 */
#include "host/ClRuleKamoku.h"

#include <cstring>
#include <limits>
#include <string>

#include "framework/cp932/Cp932.h"
#include "host/CompanyLoader.h"
#include "host/HostState.h"
#include "store/StoreError.h"

using namespace fsx::host::detail;

namespace {

// The name into its field with its NUL; the caller has made sure that it fits.
template <std::size_t N>
void CopyName(char (&field)[N], const std::string& name) {
    std::memcpy(field, name.data(), name.size());
    field[name.size()] = '\0';
}

// The store's rules keep names within the fields (64 and 20 bytes); a store edited past them
// fails the walk rather than deliver a name cut short.
template <std::size_t N>
void CheckFits(const char (&)[N], const std::string& name, const char* what) {
    // One byte belongs to the NUL, so a 20-byte field takes a name of at most 19 bytes.
    if (name.size() > N - 1) {
        throw fsx::store::StoreError(std::string("an account's ") + what + " is longer than " +
                                     std::to_string(N - 1) + " bytes in code page 932");
    }
}

}  // namespace

// The position and the query must agree: a change of next other than by reading a row has to close
// the query as well.
struct ClRuleKamoku::State {
    DataSet* dataSet = nullptr;  // set by MoveReady
    std::size_t next = 0;        // the sum MoveNext delivers next
    // The open query that delivers the sums from `next` on, opened by the first MoveNext after
    // MoveReady or SetMovePos. The reader is kept alive for as long as its query.
    std::shared_ptr<fsx::store::StoreReader> reader;
    std::unique_ptr<fsx::store::StoreReader::Accounts> sums;
    fsx::store::Account account;  // the row read last (its strings reuse their storage)
    std::string name;             // code page 932
    std::string totalName;

    void Close() {
        // The query is released before the reader it was opened on.
        sums.reset();
        reader.reset();
    }
};

ClRuleKamoku::ClRuleKamoku() : m_state(std::make_unique<State>()) {}

// Defined here, where State is a complete type, because the unique_ptr must be able to delete it.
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
    // The find structure is copied, while for bumon only its presence is recorded.
    if (find != nullptr) std::memcpy(&conditions.find, find, sizeof conditions.find);
    conditions.bumonGiven = bumon != nullptr;
    // The search is recorded before the checks, so a call that fails below still shows in
    // lastSearch.
    s.lastSearch = conditions;

    // The old walk is dropped first, so a failed MoveReady leaves no data set for the other calls
    // to go on with.
    m_state->dataSet = nullptr;
    m_state->next = 0;
    m_state->Close();
    if (!s.connected || m_setMgr == nullptr || m_optLink == nullptr) return kFailed;
    m_state->dataSet = FindDataSet(m_dataId);
    return m_state->dataSet != nullptr ? 0 : kNotStored;
}

long ClRuleKamoku::GetSumCount(unsigned long* count) {
    DataSet* d = m_state->dataSet;
    if (d == nullptr || count == nullptr) return kFailed;
    if (d->faults.sumCount != 0) return d->faults.sumCount;
    const auto stored = AccountCount(*TheState().company, *d);
    // unsigned long has 32 bits on Windows; a larger count fails rather than be cut.
    if (!stored || *stored > std::numeric_limits<unsigned long>::max()) return kFailed;
    *count = static_cast<unsigned long>(*stored);
    return 0;
}

long ClRuleKamoku::SetMovePos(long pos) {
    DataSet* d = m_state->dataSet;
    if (d == nullptr) return kFailed;
    if (d->faults.movePos != 0) return d->faults.movePos;
    const auto stored = AccountCount(*TheState().company, *d);
    // The count itself is a valid position: with 5 sums, 5 is accepted and stands at the end,
    // while 6 fails.
    if (!stored || pos < 0 || static_cast<std::uint64_t>(pos) > *stored) return kFailed;
    m_state->next = static_cast<std::size_t>(pos);
    // An open query would go on from its old row; once closed, it is opened again at the new
    // position.
    m_state->Close();
    return 0;
}

long ClRuleKamoku::MoveNext(StKAMOKUSUMINFO* record) {
    DataSet* d = m_state->dataSet;
    if (d == nullptr || record == nullptr) return kFailed;
    const auto& fault = d->faults.moveNext;
    // A fault at position 3 lets sums 0 to 2 through. It then repeats on each call, since next
    // does not advance, until the position is changed.
    if (fault.result != 0 && static_cast<std::uint64_t>(fault.at) == m_state->next) {
        return fault.result;
    }
    const Company& company = *TheState().company;
    const auto stored = AccountCount(company, *d);
    if (!stored) return kFailed;
    if (m_state->next >= *stored) return kEndOfSums;
    fsx::store::Account& a = m_state->account;
    try {
        if (!m_state->sums) {
            m_state->reader = company.reader;
            m_state->sums = std::make_unique<fsx::store::StoreReader::Accounts>(
                *m_state->reader, d->storeKey, static_cast<std::int64_t>(m_state->next));
        }
        std::int64_t position = 0;
        // The row's own number must equal next: with rows 0, 1, 3 the third call fails instead of
        // delivering row 3 as sum 2.
        if (!m_state->sums->Next(a, position) ||
            position != static_cast<std::int64_t>(m_state->next)) {
            throw fsx::store::StoreError("the accounts of data set " +
                                         fsx::cp932::ToUtf8Lossy(d->info.dataId) +
                                         " are not numbered 0, 1, 2, ... in order");
        }
        fsx::cp932::FromUtf8(a.name, m_state->name);
        fsx::cp932::FromUtf8(a.totalName, m_state->totalName);
        CheckFits(record->officialName, m_state->name, "name");
        CheckFits(record->secondName, m_state->totalName, "total_name");
    } catch (const fsx::store::StoreError& e) {
        // The position has not moved, so another call opens a new query and tries the same sum
        // again.
        DiagnoseStoreFault(company, e.what());
        m_state->Close();
        return kFailed;
    } catch (const fsx::cp932::ConversionError& e) {
        DiagnoseStoreFault(company, e.what());
        m_state->Close();
        return kFailed;
    }
    // Reached only after the row has been read, converted and measured, so a failed call changes
    // neither the position nor the caller's record.
    ++m_state->next;
    // Clears what is not assigned below, including the rest of the name fields behind their NUL.
    std::memset(record, 0, sizeof *record);
    record->accountKey = a.key;
    CopyName(record->officialName, m_state->name);
    CopyName(record->secondName, m_state->totalName);
    record->rowKind = a.rowKind;
    record->balanceSide = a.side;
    record->characterCode = a.code;
    std::memcpy(record->debitA, a.debitA.data(), sizeof record->debitA);
    std::memcpy(record->debitB, a.debitB.data(), sizeof record->debitB);
    std::memcpy(record->creditA, a.creditA.data(), sizeof record->creditA);
    std::memcpy(record->creditB, a.creditB.data(), sizeof record->creditB);
    return 0;
}

// Resets the walk in either case; kFailed only tells that none was ready, as on a second call in a
// row.
long ClRuleKamoku::MoveFinish() {
    const bool ready = m_state->dataSet != nullptr;
    m_state->dataSet = nullptr;
    m_state->next = 0;
    m_state->Close();
    return ready ? 0 : kFailed;
}
