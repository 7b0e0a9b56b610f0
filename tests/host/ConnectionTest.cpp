// The connection: Initiate over the store, the playback of the host section, the message box
// through the framework, and the store that is never written.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/Diagnostics.h"
#include "framework/Events.h"
#include "framework/Session.h"
#include "framework/cp932/Cp932.h"
#include "host/ClSysUser.h"
#include "tests/host/HostFixture.h"

namespace {

using fsx::testing::HostTest;
using fsx::testing::ReadFile;
using fsx::testing::SmallCompany;
using fsx::testing::WriteFile;

using ConnectionTest = HostTest;

// The document from SmallCompany sets host.initiate to 0 and host.exp_sys_link to 1, and those are
// the answers expected below. HostTest::SetUp resets the host before the test, so the list of
// calls compared at the end holds this test's calls alone.
TEST_F(ConnectionTest, InitiatesOverTheStoreAndAnswersExpSysLinkFromIt) {
    UseStore(SmallCompany());
    ClAccConnect* c = ClAccConnect::Inst();
    EXPECT_EQ(c, ClAccConnect::Inst());
    c->m_caption = FSX_SJ("決算書").c_str();
    c->SetAppType(static_cast<ClSysEnvMgr::_AppType>(3));
    c->SetUseDataType(1);
    EXPECT_EQ(c->Initiate(), 0);
    c->m_ownerWindow = HwndFromNumber(4242);
    EXPECT_EQ(c->ExpSysLink(), 1);
    EXPECT_EQ(c->LogOut(), 0);
    EXPECT_EQ(c->Terminate(), 0);
    EXPECT_EQ(c->Release(), 0);
    // The list keeps the order of the calls and the numbers passed to the setters. The repeated
    // Inst() and the assignments to m_caption and m_ownerWindow leave no entry.
    EXPECT_EQ(fsx::host::ConnectionCalls(),
              (std::vector<std::string>{"SetAppType 3", "SetUseDataType 1", "Initiate",
                                        "ExpSysLink", "LogOut", "Terminate", "Release"}));
}

TEST_F(ConnectionTest, PlaysBackTheHostsAnswers) {
    auto doc = SmallCompany();
    // The store itself opens without trouble here. The -7 is a played-back answer, so it must come
    // back unchanged and with no diagnostic line, unlike a store that cannot be opened.
    doc["host"]["initiate"] = -7;
    UseStore(doc);
    fsx::framework::ScopedDiagnosticsCapture diagnostics;
    EXPECT_EQ(ClAccConnect::Inst()->Initiate(), -7);
    EXPECT_TRUE(diagnostics.Lines().empty());
    char user[65] = "x";
    EXPECT_NE(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), 0);
    // The document still holds exp_sys_link 1, but after a failed Initiate that success must not
    // be played back.
    EXPECT_NE(ClAccConnect::Inst()->ExpSysLink(), 0);
    // Shutting down after a failed Initiate is fine.
    EXPECT_EQ(ClAccConnect::Inst()->LogOut(), 0);
    EXPECT_EQ(ClAccConnect::Inst()->Terminate(), 0);
    EXPECT_EQ(ClAccConnect::Inst()->Release(), 0);

    // This replaces the whole host object, so initiate is now absent and Initiate answers 0 by
    // default. UseStore resets the host first, so the earlier failure does not carry over.
    doc["host"] = {{"exp_sys_link", 2}};
    UseStore(doc);
    EXPECT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    EXPECT_EQ(ClAccConnect::Inst()->ExpSysLink(), 2);
}

TEST_F(ConnectionTest, AStoreThatCannotBeOpenedFailsWithOneLineNamingIt) {
    const std::string missing = dir_.File("missing.db");
    const std::string corrupt = dir_.File("corrupt.db");
    // The file exists and has a plausible size, but its bytes lack the header that SQLite
    // requires, so this covers a failure other than a missing file.
    WriteFile(corrupt, std::string(8192, 'Q'));
    const std::string folder = dir_.File("folder.db");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {missing, corrupt, folder}) {
        SCOPED_TRACE(path);
        // Configure is called directly because UseStore would import a good store at its own path.
        fsx::host::Configure({path, std::nullopt});
        // The capture lives for one pass of the loop, so the single line counted below belongs to
        // the current path.
        fsx::framework::ScopedDiagnosticsCapture diagnostics;
        EXPECT_NE(ClAccConnect::Inst()->Initiate(), 0);
        ASSERT_EQ(diagnostics.Lines().size(), 1u);
        EXPECT_NE(diagnostics.Lines()[0].find("company store " + path), std::string::npos)
            << diagnostics.Lines()[0];
        EXPECT_EQ(diagnostics.Lines()[0].find('\n'), std::string::npos);
    }
    // SQLite can create a missing database when it opens one; a failed Initiate must leave no new
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // No path at all (the default where the system names no folder for it) is said so.
    fsx::host::Configure({"", std::nullopt});
    fsx::framework::ScopedDiagnosticsCapture diagnostics;
    EXPECT_NE(ClAccConnect::Inst()->Initiate(), 0);
    ASSERT_EQ(diagnostics.Lines().size(), 1u);
    EXPECT_NE(diagnostics.Lines()[0].find("no company store"), std::string::npos)
        << diagnostics.Lines()[0];
}

TEST_F(ConnectionTest, AUserTheStoreDoesNotHaveFailsLikeAStoreThatCannotBeOpened) {
    // SmallCompany has the users U001, 担当表 and U003, so U404 matches none. The store is readable,
    // and the one line must name both the path and the user.
    const std::string path = UseStore(SmallCompany(), "U404");
    fsx::framework::ScopedDiagnosticsCapture diagnostics;
    EXPECT_NE(ClAccConnect::Inst()->Initiate(), 0);
    ASSERT_EQ(diagnostics.Lines().size(), 1u);
    EXPECT_NE(diagnostics.Lines()[0].find(path), std::string::npos);
    EXPECT_NE(diagnostics.Lines()[0].find("U404"), std::string::npos);
    char user[65] = "x";
    EXPECT_NE(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), 0);
}

TEST_F(ConnectionTest, TheUserOptionChoosesWhoIsLoggedIn) {
    // The store's current_user is U001, so this answer can only come from the option. The id goes
    // in as UTF-8 and comes out of GetCurUserID as CP932, where the last byte of 表 is a backslash.
    Connect(SmallCompany(), "担当表");
    char user[65] = {};
    ASSERT_EQ(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), 0);
    EXPECT_EQ(std::string(user), fsx::cp932::FromUtf8("担当表"));
}

TEST_F(ConnectionTest, DispMsgShowsTheBoxThroughTheFrameworkWithTheTaxApplicationsName) {
    struct Boxes : fsx::framework::EventObserver {
        std::vector<fsx::framework::MessageBoxRequest> shown;
        std::vector<int> answers;
        // Both vectors grow together, so answers[0] is the answer to shown[0].
        void MessageBoxClosed(const fsx::framework::MessageBoxRequest& r, int answer) override {
            shown.push_back(r);
            answers.push_back(answer);
        }
    } boxes;
    fsx::framework::Session session;
    session.AddObserver(&boxes);
    Connect();
    std::string text = FSX_SJ("ES_APRPACKAGENAMEのバージョンが違います。\nES_APRPACKAGENAME表");
    // A double-byte character whose second byte is 'E' (0x45) does not start the token.
    text += std::string("\x83\x45") + "S_APRPACKAGENAME";
    std::string caption = FSX_SJ("決算書");
    const long answer = ClAccConnect::Inst()->DispMsg(HwndFromNumber(777), text.data(),
                                                      caption.data(), MB_OK | MB_ICONEXCLAMATION);
    session.RemoveObserver(&boxes);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const auto& box = boxes.shown[0];
    EXPECT_EQ(box.owner, HwndFromNumber(777));
    EXPECT_EQ(box.text, FSX_SJ("Quorvinのバージョンが違います。\nQuorvin表") + "\x83\x45" +
                            "S_APRPACKAGENAME");
    EXPECT_EQ(box.caption, FSX_SJ("決算書"));
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(box.viaHost);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(answer, boxes.answers[0]);
}

TEST_F(ConnectionTest, TheStoreIsNeverWritten) {
    const std::string path = UseStore(SmallCompany());
    // File permissions do not stop a privileged user from writing, so the bytes and the write time
    // are compared as well. Both are taken after the chmod and before the host opens the file.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string before = ReadFile(path);
    const auto was = std::filesystem::last_write_time(path);
    ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    ClAccConnect::Inst()->LogOut();
    ClAccConnect::Inst()->Terminate();
    ClAccConnect::Inst()->Release();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), was);
    // The store must be the one entry in the folder: a journal or other side file left by SQLite
    // would raise the count to 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}

}  // namespace
