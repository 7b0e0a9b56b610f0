// hostfolders: the host's folder service.
#pragma once

class ClFileMgr {
  public:
    enum _FolderType : int {
        _FolderType_Output = 0,    // default folder for output files
        _FolderType_Settings = 1,  // folder of the program's settings file
    };

    static ClFileMgr* Inst();
    // A Windows-form folder ending with a backslash, or "" when the host has none. Owned by
    // the host; valid for the program's lifetime.
    const char* GetAppFolderPath(_FolderType type);

  private:
    ClFileMgr() = default;
};
