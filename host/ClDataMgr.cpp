/*
 * Hands out the manager singletons and pointers to objects kept in the shared host state, so
 * callers must not delete what they get.
 */
#include "host/ClDataMgr.h"

#include "host/HostState.h"

using fsx::host::detail::TheState;

ClDataMgr* ClDataMgr::Inst() {
    static ClDataMgr manager;
    return &manager;
}

ClSysUser* ClDataMgr::GetSysUserObject() { return &TheState().sysUser; }

ClSetBase* ClDataMgr::GetSetObject(long kind, int mode) {
    // A mode other than 1 gives null, whatever the kind.
    if (mode != 1) return nullptr;
    if (kind == 5) return &TheState().setData;
    if (kind == 4) return &TheState().setShohizei;
    return nullptr;
}

ClSetMgr* ClDataMgr::GetSetMgr() { return &TheState().setMgr; }

ClLinkMgr* ClLinkMgr::Inst() {
    static ClLinkMgr manager;
    return &manager;
}

ClOptLink* ClLinkMgr::GetOptLink() { return &TheState().optLink; }
