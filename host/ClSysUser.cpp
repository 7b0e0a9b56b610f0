/*
 * Answers from the company record loaded on connecting. GetSelectedNo looks up an id in code page
 * 932, the form GetCurUserID writes, so one call's result can feed the other.
 */
#include "host/ClSysUser.h"

#include <cstring>

#include "host/HostState.h"

using namespace fsx::host::detail;

long ClSysUser::GetCurUserID(char* buffer) {
    if (buffer == nullptr) return kFailed;
    const auto& s = TheState();
    if (!s.connected) {
        buffer[0] = '\0';
        return kFailed;
    }
    // User IDs are at most 64 bytes by the store's rules: the 65-byte buffer holds them.
    const std::string& id = s.company->userId;
    // The extra byte is the terminator: a 64-byte id fills all 65 bytes.
    std::memcpy(buffer, id.c_str(), id.size() + 1);
    return 0;
}

long ClSysUser::GetSelectedNo(const char* userId, long* first, long* second) {
    const auto& s = TheState();
    if (!s.connected || userId == nullptr || first == nullptr || second == nullptr) return kFailed;
    auto it = s.company->selections.find(userId);
    if (it == s.company->selections.end()) return kNotStored;
    *first = it->second.first;
    *second = it->second.second;
    return 0;
}
