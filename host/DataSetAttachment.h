// What the host's account-sum rule and its store of statement settings share: each is attached
// to the set manager, the option link and one data set (by id) before it reads anything.
#pragma once

class ClSetMgr;
class ClOptLink;

namespace fsx::host {

class DataSetAttachment {
  public:
    virtual ~DataSetAttachment() = default;
    long AttachSetMgr(ClSetMgr* mgr);
    long SetCurDataID(const char* dataId);
    long AttachOptLink(ClOptLink* link);

  protected:
    ClSetMgr* m_setMgr = nullptr;
    ClOptLink* m_optLink = nullptr;
    char m_dataId[16] = {};
};

}  // namespace fsx::host
