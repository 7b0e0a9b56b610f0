/*
 * Keeps the attachments without owning them. Passing null detaches again and answers kFailed, and
 * a missing or over-long id likewise clears the one set before.
 */
#include "host/DataSetAttachment.h"

#include "host/HostState.h"

using namespace fsx::host::detail;

namespace fsx::host {

long DataSetAttachment::AttachSetMgr(ClSetMgr* mgr) {
    m_setMgr = mgr;
    return mgr != nullptr ? 0 : kFailed;
}

long DataSetAttachment::SetCurDataID(const char* dataId) {
    if (!CopyDataId(m_dataId, dataId)) return kFailed;
    return FindDataSet(m_dataId) != nullptr ? 0 : kNotStored;
}

long DataSetAttachment::AttachOptLink(ClOptLink* link) {
    m_optLink = link;
    return link != nullptr ? 0 : kFailed;
}

}  // namespace fsx::host
