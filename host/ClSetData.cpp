/*
 * Serves data set descriptors and a consumption-tax byte from the shared host state. A walk takes
 * a cursor, may place it with ReadyDat, calls WalkDat until the answer is non-zero, then releases
 * the cursor. A cursor is only a key to a next position in the state's map, so several walks can
 * interleave.
 */
#include "host/ClSetData.h"

#include <cstring>

#include "host/HostState.h"

using namespace fsx::host::detail;

long ClSetBase::AttachSetMgr(ClSetMgr* mgr) {
    m_setMgr = mgr;
    return mgr != nullptr ? 0 : kFailed;
}

long ClSetBase::SetCurDataID(const char* dataId) {
    if (!CopyDataId(m_dataId, dataId)) return kFailed;
    // An id that no data set has stays in m_dataId; Get looks it up again on each call.
    return FindDataSet(m_dataId) != nullptr ? 0 : kNotStored;
}

long ClSetData::GetDatCursor(unsigned long* cursor) {
    auto& s = TheState();
    if (!s.connected || cursor == nullptr) return kFailed;
    *cursor = s.nextCursor++;
    s.cursors[*cursor] = 0;
    return 0;
}

long ClSetData::ReadyDat(unsigned long cursor, long start) {
    auto& s = TheState();
    auto it = s.cursors.find(cursor);
    // start may equal the number of data sets: with 3 of them, 3 is accepted and the next WalkDat
    // answers kEndOfWalk, while 4 is refused.
    if (!s.connected || it == s.cursors.end() || start < 0 ||
        static_cast<unsigned long>(start) > s.company->dataSets.size()) {
        return kFailed;
    }
    it->second = static_cast<std::size_t>(start);
    return 0;
}

long ClSetData::WalkDat(StDATAINFO* record, unsigned long cursor) {
    auto& s = TheState();
    auto it = s.cursors.find(cursor);
    if (!s.connected || it == s.cursors.end() || record == nullptr) return kFailed;
    if (it->second >= s.company->dataSets.size()) return kEndOfWalk;
    std::memcpy(record, &s.company->dataSets[it->second++].info, sizeof *record);
    return 0;
}

long ClSetData::ReleaseDatCursor(unsigned long cursor) {
    return TheState().cursors.erase(cursor) == 1 ? 0 : kFailed;
}

StDATAINFO* ClSetData::GetSelectedInfo() {
    auto& s = TheState();
    if (s.company) {
        for (DataSet& d : s.company->dataSets) {
            // The pointer leads into the loaded company's own vector and lasts no longer than it.
            if (d.info.dataNo == s.company->selected2) return &d.info;
        }
    }
    // Cleared on each miss, because the caller gets a writable pointer to this shared record.
    s.noSelection = StDATAINFO{};
    return &s.noSelection;
}

long ClSetShohizei::Get(StSHOHIZEIINFO* record) {
    const auto& s = TheState();
    if (!s.connected || record == nullptr || m_setMgr == nullptr) return kFailed;
    const DataSet* d = FindDataSet(m_dataId);
    if (d == nullptr) return kNotStored;
    if (d->faults.consumptionTax != 0) return d->faults.consumptionTax;
    *record = StSHOHIZEIINFO{};
    reinterpret_cast<std::uint8_t*>(record->word)[5] = d->consumptionTax;
    return 0;
}
