// hostcommon: the data manager and link manager singletons, and the set manager and option
// link that every host object is attached to before use.
#pragma once

class ClSysUser;
class ClSetBase;

class ClSetMgr {
  public:
    virtual ~ClSetMgr() = default;
};

class ClOptLink {
  public:
    virtual ~ClOptLink() = default;
};

class ClDataMgr {
  public:
    static ClDataMgr* Inst();
    ClSysUser* GetSysUserObject();
    // (5, 1): the data-set object (a ClSetData); (4, 1): the consumption-tax object (a
    // ClSetShohizei). Owned by the host. Null for any other kind.
    ClSetBase* GetSetObject(long kind, int mode);
    ClSetMgr* GetSetMgr();

  private:
    ClDataMgr() = default;
};

class ClLinkMgr {
  public:
    static ClLinkMgr* Inst();
    ClOptLink* GetOptLink();

  private:
    ClLinkMgr() = default;
};
