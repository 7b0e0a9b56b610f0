// hostlink: the connection to the running host accounting application.
// One object, reached through Inst() before every call. Results are 0 for success.
#pragma once

#include "framework/WinTypes.h"

class ClSysEnvMgr {
  public:
    enum _AppType : int {};  // application type: 3 general edition, 4 care-business edition
};

class ClAccConnect {
  public:
    // Data members in the host's order: the caption of the host's message boxes first, the
    // owner window of those boxes second.
    const char* m_caption = nullptr;
    HWND m_ownerWindow = nullptr;

    static ClAccConnect* Inst();

    void SetAppType(ClSysEnvMgr::_AppType type);
    void SetUseDataType(long type);
    long Initiate();
    long ExpSysLink();
    // Shows a message box owned by owner; ES_APRPACKAGENAME in text stands for the tax
    // application's name. Answers the box's answer (IDOK, IDYES, IDNO).
    long DispMsg(HWND owner, char* text, char* caption, unsigned type);
    long LogOut();
    long Terminate();
    long Release();

  private:
    ClAccConnect() = default;
};
