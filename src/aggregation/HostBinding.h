// Attaching a host object (account-sum rule, settings reader) to the selected data set: the
// set manager, the selected data set's identifier, the option link, in the host's order.
#pragma once

#include <cstddef>

#include "host/ClDataMgr.h"
#include "host/ClSetData.h"

// false when the host has no data-set object or no selected data set to bind to; the object
// is then left unbound.
template <class HostObject>
bool AttachToSelectedDataSet(HostObject& object) {
    ClDataMgr* data = ClDataMgr::Inst();
    object.AttachSetMgr(data->GetSetMgr());
    auto* sets = dynamic_cast<ClSetData*>(data->GetSetObject(5, 1));
    const StDATAINFO* selected = sets != nullptr ? sets->GetSelectedInfo() : nullptr;
    if (selected == nullptr) return false;
    // The identifier's field holds at most 15 bytes and its NUL; copy it so that a field the
    // host left unterminated is never read past.
    char dataId[sizeof selected->dataId + 1] = {};
    for (std::size_t i = 0; i < sizeof selected->dataId && selected->dataId[i] != '\0'; ++i) {
        dataId[i] = selected->dataId[i];
    }
    object.SetCurDataID(dataId);
    object.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
    return true;
}
