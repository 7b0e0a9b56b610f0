// The run sequence's dealings with the host connection, which no transcript shows: the order of
// the connection's calls from the start to the shutdown, and what the host's window is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
#include "framework/script/ScriptSession.h"
#include "host/ClAccConnect.h"
#include "host/HostSetup.h"
#include "src/app/LinkApp.h"
#include "store/CompanyStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Outcome {
    std::vector<std::string> calls;
    std::vector<Json> events;
    std::int32_t resultCode = -1;
    HWND owner = nullptr;
};

// The program lies in a scratch folder of its own, beside its definition file.
class RunSequenceHost : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fsx::platform::Paths().CurrentDirectory();
        fsx::platform::PathMapping mapping;
        mapping.SetProgramPath(root_ / "FsExportStd");
        paths_ = std::make_unique<fsx::platform::ScopedPathMapping>(std::move(mapping));
    }
    void TearDown() override {
        paths_.reset();
        SetCurrentDirectoryA(previous_.c_str());
        fsx::host::Reset();
    }

    void Store(const std::string& host) {
        const std::string document = R"({"format": "fsexport-store", "version": 1,
            "current_user": "U001", "users": [{"id": "U001", "selected": [1, 1]}],
            "host": )" + host + R"(, "data_sets": []})";
        const auto faults = fsx::store::ImportDocument(document, (root_ / "s.db").string());
        ASSERT_TRUE(faults.empty()) << faults.front();
        fsx::host::Configure({(root_ / "s.db").string(), std::nullopt});
    }
    void Level(const std::string& value) {
        std::ofstream(root_ / "QuorvinDef.ini", std::ios::binary)
            << "[ProgramLevel]\r\nQR57=" << value << "\r\n";
    }

    Outcome Run(const char* commandLine) {
        fsx::framework::script::ScriptSession session("");
        ClAccConnect::Inst()->m_ownerWindow = nullptr;
        Outcome outcome;
        {
            LinkApp app;
            app.m_lpCmdLine = commandLine;
            EXPECT_FALSE(app.InitInstance());
            app.ExitInstance();
            outcome.resultCode = app.resultCode;
        }
        outcome.calls = fsx::host::ConnectionCalls();
        outcome.owner = ClAccConnect::Inst()->m_ownerWindow;
        for (const std::string& line : session.TranscriptLines())
            outcome.events.push_back(Json::parse(line));
        return outcome;
    }

    static std::vector<std::string> Kinds(const Outcome& o) {
        std::vector<std::string> kinds;
        for (const Json& e : o.events) kinds.push_back(e["event"]);
        return kinds;
    }

    std::string previous_;
    fsx::testing::TempDir dir_{"fsx-runseq"};
    const fs::path root_ = dir_.Path();
    std::unique_ptr<fsx::platform::ScopedPathMapping> paths_;
};

TEST_F(RunSequenceHost, FailedInitiateStillClosesTheConnectionAndLeavesTheHostAlone) {
    Store(R"({"initiate": 7})");
    Level("1");
    const Outcome o = Run("2360,32868,5,");
    EXPECT_EQ(o.calls, (std::vector<std::string>{"SetAppType 3", "SetUseDataType 1", "Initiate",
                                                 "LogOut", "Terminate", "Release"}));
    EXPECT_TRUE(o.events.empty());  // the host's window never disabled, nothing posted
    EXPECT_EQ(o.owner, nullptr);
    EXPECT_EQ(o.resultCode, 0);
    EXPECT_STREQ(ClAccConnect::Inst()->m_caption, "\x8C\x88\x8E\x5A\x8F\x91");  // 決算書
}

TEST_F(RunSequenceHost, InstallationCheckComesBeforeExpSysLink) {
    struct Case {
        const char* level;
        const char* exp;
        std::vector<std::string> middle;  // between Initiate and LogOut
        std::vector<std::string> kinds;
        std::int32_t result;
    };
    const Case cases[] = {
        // The definition file is read in the program's folder, not in the test's.
        {"1", "2", {"ExpSysLink"}, {"enable", "foreground", "enable", "post"}, 2},
        {"1", "1", {"ExpSysLink"}, {"enable", "foreground", "enable", "post"}, 1},
        {"2", "0", {"DispMsg"}, {"enable", "messagebox", "foreground", "enable", "post"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + c.level + ", ExpSysLink " + c.exp);
        fsx::host::Reset();
        Store(std::string(R"({"exp_sys_link": )") + c.exp + "}");
        Level(c.level);
        const Outcome o = Run("2360,32868,5,");
        std::vector<std::string> calls{"SetAppType 3", "SetUseDataType 1", "Initiate"};
        calls.insert(calls.end(), c.middle.begin(), c.middle.end());
        calls.insert(calls.end(), {"LogOut", "Terminate", "Release"});
        EXPECT_EQ(o.calls, calls);
        EXPECT_EQ(Kinds(o), c.kinds);
        EXPECT_EQ(o.owner, HwndFromNumber(2360));
        EXPECT_EQ(o.resultCode, c.result);
        if (!o.events.empty()) {
            EXPECT_EQ(o.events.front(), Json::parse(R"({"event":"enable","window":"host",
                                                        "enabled":false})"));
            EXPECT_EQ(o.events.back(), Json::parse(R"({"event":"post","hwnd":2360,
                "message":32868,"wparam":5,"lparam":)" +
                                                   std::to_string(c.result) + "}"));
        }
    }
}

// "2360,32868" names a window and a message but no function id: the program was not started
// by the host, so the refusal has no owner, although the window number was read.
TEST_F(RunSequenceHost, RefusalOfARunNotStartedByTheHostHasNoOwner) {
    Store("{}");
    Level("2");
    const Outcome o = Run("2360,32868");
    ASSERT_EQ(Kinds(o), std::vector<std::string>{"messagebox"});
    EXPECT_EQ(o.events.front()["owner"], nullptr);
    EXPECT_EQ(o.events.front()["via"], "host");
    EXPECT_EQ(o.owner, nullptr);  // the connection's owner-window member stays unset too
    EXPECT_EQ(o.resultCode, 2);
}

}  // namespace
