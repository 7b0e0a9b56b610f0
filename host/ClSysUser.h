// hostcore: the user logged in to the host.
#pragma once

class ClSysUser {
  public:
    virtual ~ClSysUser() = default;
    // Writes the current user's ID, NUL-terminated, into a buffer of 65 bytes.
    long GetCurUserID(char* buffer);
    // The two selection numbers of that user; the second names the selected data set's dataNo.
    long GetSelectedNo(const char* userId, long* first, long* second);
};
