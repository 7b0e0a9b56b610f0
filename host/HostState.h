// The host stand-in's one state: its configuration, the connection, the host-owned objects, and
// the company record of the store (texts in code page 932), read when the connection is
// initiated; the store stays open for the data sets' texts and sums.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/ClDataMgr.h"
#include "host/ClSetData.h"
#include "host/ClSysUser.h"
#include "host/HostSetup.h"
#include "host/Records.h"
#include "store/Document.h"
#include "store/StoreReader.h"

namespace fsx::host::detail {

// Results of the stand-in besides 0 (success).
inline constexpr long kFailed = -1;       // not connected, not attached, bad arguments
inline constexpr long kNotStored = 1;     // no such data set, text kind or user
inline constexpr long kEndOfSums = 5000;  // MoveNext after the last sum
inline constexpr long kEndOfWalk = 1;     // WalkDat after the last data set

// A data set as the host knows it once connected: its descriptor and faults. Its texts and
// sums stay in the store until they are first asked for, so a big data set costs nothing
// before then and nothing at all when another data set is used.
struct DataSet {
    StDATAINFO info{};          // the descriptor as WalkDat delivers it
    std::int64_t storeKey = 0;  // the data set's key in the store
    store::Faults faults;       // texts faults only once the texts are loaded
    std::uint8_t consumptionTax = 0;
    // Loaded on first use (LoadTexts), code page 932.
    std::optional<std::map<std::int32_t, std::string>> texts;
    std::optional<std::uint64_t> accountCount;  // read on first use (AccountCount)
};

struct Company {
    std::string storePath;
    std::shared_ptr<store::StoreReader> reader;  // open while connected
    std::string userId;                          // the logged-in user, code page 932
    std::int32_t selected2 = 0;
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> selections;  // by user (932)
    std::int32_t initiate = 0;
    std::int32_t expSysLink = 0;
    std::map<int, std::string> folders;  // code page 932
    std::vector<DataSet> dataSets;
    std::unordered_map<std::string, std::size_t> byDataId;
};

struct State {
    HostOptions options;
    bool configured = false;
    std::optional<Company> company;  // loaded by Initiate
    bool connected = false;          // Initiate answered 0 and LogOut has not been called
    std::vector<std::string> connectionCalls;
    std::optional<SearchConditions> lastSearch;
    std::map<unsigned long, std::size_t> cursors;  // cursor -> next data set
    unsigned long nextCursor = 1;
    std::map<int, std::list<std::string>> folderTexts;  // every folder text handed out
    StDATAINFO noSelection{};
    // The objects the host owns and hands out.
    ClSysUser sysUser;
    ClSetData setData;
    ClSetShohizei setShohizei;
    ClSetMgr setMgr;
    ClOptLink optLink;
};

State& TheState();

// The data set of a dataId in the loaded store, or null.
DataSet* FindDataSet(const char* dataId);

// Copies a dataId into a host object's field; false (field emptied) when it cannot name a data
// set because it is missing or longer than the field.
bool CopyDataId(char (&field)[16], const char* dataId);

}  // namespace fsx::host::detail
