// hostcore: set objects of the selected data set (data sets, consumption-tax settings).
#pragma once

#include "host/Records.h"

class ClSetMgr;

class ClSetBase {
  public:
    virtual ~ClSetBase() = default;
    long AttachSetMgr(ClSetMgr* mgr);
    long SetCurDataID(const char* dataId);

  protected:
    ClSetMgr* m_setMgr = nullptr;
    char m_dataId[16] = {};
};

class ClSetData : public ClSetBase {
  public:
    long GetDatCursor(unsigned long* cursor);
    long ReadyDat(unsigned long cursor, long start);
    // 0 while it delivers the next data set's record; non-zero at the end.
    long WalkDat(StDATAINFO* record, unsigned long cursor);
    long ReleaseDatCursor(unsigned long cursor);
    // The descriptor of the selected data set (host-owned; all zero when none is selected).
    StDATAINFO* GetSelectedInfo();
};

class ClSetShohizei : public ClSetBase {
  public:
    // 0: the record is filled for the current data set.
    long Get(StSHOHIZEIINFO* record);
};
