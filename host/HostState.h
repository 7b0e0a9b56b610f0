// The host stand-in's one state: its configuration, the connection, and the company store
// loaded whole (texts in code page 932) when the connection is initiated.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/HostSetup.h"
#include "host/Records.h"
#include "store/Document.h"

namespace fsx::host::detail {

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
    std::vector<Account> accounts;
    std::map<std::int32_t, std::string> texts;  // code page 932
    store::Faults faults;
    std::uint8_t consumptionTax = 0;
};

struct Company {
    std::string userId;  // the logged-in user, code page 932
    std::int32_t selected1 = 0;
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
    bool connected = false;
    std::map<unsigned long, std::size_t> cursors;  // cursor -> next data set
    unsigned long nextCursor = 1;
    std::map<int, std::string> folderTexts;  // what GetAppFolderPath handed out
    StDATAINFO noSelection{};
};

State& TheState();

// The data set of a dataId, or null.
const DataSet* FindDataSet(const char* dataId);

}  // namespace fsx::host::detail
