// The host stand-in's one state: its configuration, the connection, the host-owned objects, and
// the company store loaded whole (texts in code page 932) when the connection is initiated.
#pragma once

#include <cstdint>
#include <list>
#include <map>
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

namespace fsx::host::detail {

// Results of the stand-in besides 0 (success).
inline constexpr long kFailed = -1;       // not connected, not attached, bad arguments
inline constexpr long kNotStored = 1;     // no such data set, text kind or user
inline constexpr long kEndOfSums = 5000;  // MoveNext after the last sum
inline constexpr long kEndOfWalk = 1;     // WalkDat after the last data set

struct Account {
    std::int32_t key = 0;
    std::string name;       // code page 932
    std::string totalName;  // code page 932
    std::int8_t rowKind = 0;
    std::uint8_t side = 0;
    std::uint32_t code = 0;
    store::SumArray debitA{};
    store::SumArray debitB{};
    store::SumArray creditA{};
    store::SumArray creditB{};
};

struct DataSet {
    StDATAINFO info{};  // the descriptor as WalkDat delivers it
    std::vector<Account> accounts;              // once contentLoaded
    std::map<std::int32_t, std::string> texts;  // code page 932, once contentLoaded
    store::Faults faults;
    std::uint8_t consumptionTax = 0;
    std::string storeDataId;     // UTF-8, as the store names it
    bool contentLoaded = false;  // the selected data set's at once, another's on first use
    bool contentUnreadable = false;  // that first use found the store unreadable (said once)
};

struct Company {
    std::string storePath;
    std::string userId;  // the logged-in user, code page 932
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

// The data set of a dataId in the loaded store, its accounts and texts read, or null (also
// when the store cannot be read for them any more: one line on stderr says why).
const DataSet* FindDataSet(const char* dataId);

// Copies a dataId into a host object's field; false (field emptied) when it cannot name a data
// set because it is missing or longer than the field.
bool CopyDataId(char (&field)[16], const char* dataId);

}  // namespace fsx::host::detail
