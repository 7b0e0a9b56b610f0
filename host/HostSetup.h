// Setup of the host stand-in: which company store it reads and which user is logged in, and
// what tests may ask the stand-in about the calls it received.
//
// The host's program options (--store, --user, --select) are registered with the framework's
// options by RegisterHostOptions; each edition's main calls Configure once, with
// HostOptionsOf the parsed options, before the program opens the host connection. Nothing is read
// here: ClAccConnect::Initiate opens the store (read-only) and reads its company record (settings,
// users, folders, the data sets' descriptors); a missing, unreadable or corrupt store, one of
// another schema version, or a user the store does not have, makes Initiate answer non-zero with
// one line on stderr that names the store. A data set's texts and sums are read when they are first
// asked for; a store that fails then makes that call fail, with one line on stderr. The host never
// writes the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/ProgramOptions.h"
#include "host/Records.h"

namespace fsx::host {

struct HostOptions {
    std::string storePath;            // the company store's path as the options take it (UTF-8)
    std::optional<std::string> user;  // UTF-8 host user ID; none: the store's current_user
    // The data set to run on, as when the host starts the program on it: the logged-in user's
    // second selection number is taken as this dataNo. None: the user's own selection.
    std::optional<std::int32_t> select = std::nullopt;
};

// Sets the store and user for the next Initiate. Without a call the store is DefaultStorePath()
// and the user the store's current_user.
void Configure(const HostOptions& options);

// company.db in the program's data folder (platform::DataFolder): on POSIX
// ${XDG_DATA_HOME:-$HOME/.local/share}/fsexport/company.db, on Windows
// <application data>\fsexport\company.db; empty when the system names no such folder.
std::string DefaultStorePath(const framework::Environment& env = framework::ProcessEnvironment());

// The host's options as the program options take them, in the order --help lists them:
//   --store FILE       FSEXPORT_STORE       the company store (not empty)
//   --user ID          FSEXPORT_USER        the host user logged in
//   --select DATA_NO   FSEXPORT_SELECT      the data set that user has selected (its number)
std::vector<framework::OptionRegistration> HostOptionRegistrations();
// Registers them with the framework's program options (framework::RegisterOption).
void RegisterHostOptions();
// What the parsed options ask of the host: the store given, else DefaultStorePath(env); the user
// given (an empty one is none); the data set number given.
HostOptions HostOptionsOf(const framework::ProgramOptions& options,
                          const framework::Environment& env = framework::ProcessEnvironment());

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
