#include "host/HostSetup.h"

#include <cstdlib>
#include <cstring>

#include "host/HostState.h"

namespace fsx::host {

namespace detail {

State& TheState() {
    static State state;
    return state;
}

DataSet* FindDataSet(const char* dataId) {
    State& s = TheState();
    if (!s.company || dataId == nullptr) return nullptr;
    auto it = s.company->byDataId.find(dataId);
    return it == s.company->byDataId.end() ? nullptr : &s.company->dataSets[it->second];
}

bool CopyDataId(char (&field)[16], const char* dataId) {
    std::memset(field, 0, sizeof field);
    if (dataId == nullptr) return false;
    const std::size_t n = std::strlen(dataId);
    if (n >= sizeof field) return false;
    std::memcpy(field, dataId, n);
    return true;
}

}  // namespace detail

void Configure(const HostOptions& options) {
    detail::State& s = detail::TheState();
    s.options = options;
    s.configured = true;
}

std::string DefaultStorePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data != '\0') return std::string(data) + "/fsexport/company.db";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/fsexport/company.db";
}

void Reset() { detail::TheState() = detail::State{}; }

const std::vector<std::string>& ConnectionCalls() { return detail::TheState().connectionCalls; }

std::optional<SearchConditions> LastSearchConditions() { return detail::TheState().lastSearch; }

}  // namespace fsx::host
