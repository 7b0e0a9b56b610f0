// The sample store the build makes, read through the host as the program reads it.
#include <gtest/gtest.h>

#include "framework/cp932/Cp932.h"
#include "host/ClRuleKamoku.h"
#include "host/ClSaveKessansho.h"
#include "host/ClSetData.h"
#include "host/ClSysUser.h"
#include "host/TaskMemory.h"
#include "tests/host/HostFixture.h"
#include "tests/support/BuildPaths.h"

namespace {

using fsx::testing::HostTest;

using SampleStoreTest = HostTest;

// The host is pointed at the built database before the connection manager starts, and both
// connection calls must give 0 before the current user and data sets are read.
TEST_F(SampleStoreTest, TheCurrentUserSeesDataSet1WithItsSumsAndNotes) {
    fsx::host::Configure({fsx::testing::BuildPath("sample/company.db"), std::nullopt});
    ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    EXPECT_EQ(ClAccConnect::Inst()->ExpSysLink(), 0);
    char user[65] = {};
    ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user);
    EXPECT_STREQ(user, "U001");
    auto* sets = static_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1));
    const StDATAINFO* selected = sets->GetSelectedInfo();
    EXPECT_STREQ(selected->dataId, "D0001");
    EXPECT_EQ(std::string(selected->companyName), FSX_SJ("株式会社サンプル製作所"));

    // MoveReady runs only after the rule has its set manager, data set id and optional link; the
    // save object below is prepared by the same three calls.
    ClRuleKamoku rule;
    rule.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    rule.SetCurDataID(selected->dataId);
    rule.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
    ASSERT_EQ(rule.MoveReady({}, {}, {}, nullptr, nullptr, {}), 0);
    unsigned long count = 0;
    ASSERT_EQ(rule.GetSumCount(&count), 0);
    ASSERT_EQ(rule.SetMovePos(0), 0);
    unsigned long delivered = 0;
    // MoveNext ends the loop on its first non-zero result, whether that means the end or an error,
    // so the comparison with GetSumCount is what shows a walk that stopped early.
    StKAMOKUSUMINFO r{};
    while (rule.MoveNext(&r) == 0) ++delivered;
    EXPECT_EQ(delivered, count);
    EXPECT_GE(count, 60u);

    ClSaveKessansho save;
    save.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    save.SetCurDataID(selected->dataId);
    save.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
    for (auto kind :
         {_SaveKessanshoDataType02_DataKind_Switch, _SaveKessanshoDataType02_DataKind_Settings,
          _SaveKessanshoDataType02_DataKind_Notes}) {
        unsigned char* block = nullptr;
        long size = 0;
        ASSERT_EQ(save.GetDataType02(kind, &block, &size), 0) << kind;
        // The size counts the closing NUL, so a size of 1 would mean an empty text.
        EXPECT_GT(size, 1);
        // The block belongs to the caller, who frees it.
        CoTaskMemFree(block);
    }
}

}  // namespace
