// Setup of the host stand-in: which company store it reads and which user is logged in, and
// what tests may ask the stand-in about the calls it received.
//
// Each edition's main calls Configure once, with the parsed --store and --user options, before
// the program opens the host connection. Nothing is read here: ClAccConnect::Initiate opens the
// store (read-only) and reads its company record (settings, users, folders, the data sets'
// descriptors); a missing, unreadable or corrupt store, one of another schema version, or a
// user the store does not have, makes Initiate answer non-zero with one line on stderr that
// names the store. A data set's texts and sums are read when they are first asked for; a store
// that fails then makes that call fail, with one line on stderr. The host never writes the
// store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Records.h"

namespace fsx::host {

struct HostOptions {
    std::string storePath;            // POSIX path (UTF-8) of the company store
    std::optional<std::string> user;  // UTF-8 host user ID; none: the store's current_user
    // The data set to run on, as when the host starts the program on it: the logged-in user's
    // second selection number is taken as this dataNo. None: the user's own selection.
    std::optional<std::int32_t> select = std::nullopt;
};

// Sets the store and user for the next Initiate. Without a call the store is DefaultStorePath()
// and the user the store's current_user.
void Configure(const HostOptions& options);

// ${XDG_DATA_HOME:-$HOME/.local/share}/fsexport/company.db
std::string DefaultStorePath();

// Forgets the configuration, the loaded store, open cursors and the connection state, as after
// a fresh start of the process (for test isolation). Pointers the host handed out before
// (GetSelectedInfo, GetAppFolderPath, the host-owned objects' state) are invalid afterwards.
void Reset();

// Blocks from CoTaskMemAlloc that have not been released with CoTaskMemFree (tests check that
// every text the host hands out is released).
std::size_t OutstandingTaskMemoryBlocks();

// The connection's operations in the order they were called since the last Reset:
// "SetAppType 3", "SetUseDataType 1", "Initiate", "ExpSysLink", "DispMsg", "LogOut",
// "Terminate", "Release".
const std::vector<std::string>& ConnectionCalls();

// What the last ClRuleKamoku::MoveReady was given (the stand-in filters nothing by it).
struct SearchConditions {
    int base = 0;
    int bmn = 0;
    int disptype = 0;
    int past = 0;
    bool findGiven = false;
    StFINDINFO find{};
    bool bumonGiven = false;
};
std::optional<SearchConditions> LastSearchConditions();

}  // namespace fsx::host
