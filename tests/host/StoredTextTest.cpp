// Stored financial-statement texts: NUL-terminated task-allocator blocks by kind, the kinds the
// host cannot deliver, and the text faults with and without a block handed out.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/cp932/Cp932.h"
#include "host/ClSaveKessansho.h"
#include "host/TaskMemory.h"
#include "tests/host/HostFixture.h"

namespace {

using fsx::testing::HostTest;
using fsx::testing::SmallCompany;

using StoredTextTest = HostTest;

// Gives the save object what GetDataType02 needs: the set manager, the data set id and the
// optional link. It may be called again on the same object to move it to another data set.
void Attach(ClSaveKessansho& save, const char* dataId) {
    save.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    save.SetCurDataID(dataId);
    save.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
}

// The outcome of one read. A non-null block is the caller's to release with CoTaskMemFree,
// whatever the result says.
struct Read {
    long result;
    unsigned char* block;
    long size;
};

Read ReadKind(ClSaveKessansho& save, int kind) {
    // The block starts non-null and the size at -1, so a later check for a null block proves that
    // the host cleared it and did not merely leave it alone.
    Read r{0, reinterpret_cast<unsigned char*>(&r), -1};  // garbage the host must replace
    r.result =
        save.GetDataType02(static_cast<_SaveKessanshoDataType02_DataKind>(kind), &r.block, &r.size);
    return r;
}

// Kind 7 is stored as an empty text, which is still a successful read: a real block holding only
// the NUL, with size 1.
TEST_F(StoredTextTest, HandsOutEachKindAsANulTerminatedBlock) {
    Connect();
    auto* save = new ClSaveKessansho;
    Attach(*save, "D0005");
    const struct {
        int kind;
        std::string text;
    } kinds[] = {{0, "Note=1\r\n"},
                 {100, "InputMode=1\r\n[Note_01]\r\nDisp=1\r\n"},
                 {1000, fsx::cp932::FromUtf8("<ID>1060010</ID>\r\n&amp;表ソ\r\n")},
                 {7, ""}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        Read r = ReadKind(*save, k.kind);
        ASSERT_EQ(r.result, 0);
        ASSERT_NE(r.block, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(r.block)), k.text);
        // "Note=1\r\n" is 8 bytes, so its size is 9.
        EXPECT_EQ(r.size, static_cast<long>(k.text.size() + 1));
        // Each round frees its block, so exactly one is outstanding here; a block left over from
        // an earlier round would make it two.
        EXPECT_EQ(fsx::host::OutstandingTaskMemoryBlocks(), 1u);
        CoTaskMemFree(r.block);
    }
    // Deleting through the base pointer needs a virtual destructor in ClSaveBase.
    ClSaveBase* base = save;
    delete base;
}

TEST_F(StoredTextTest, AKindTheStoreDoesNotHoldIsNotDelivered) {
    Connect();
    ClSaveKessansho save;
    Attach(save, "D0006");
    for (int kind : {0, 100, 1000}) {
        Read r = ReadKind(save, kind);
        EXPECT_NE(r.result, 0);
        EXPECT_EQ(r.block, nullptr);
    }
}

// Two ways to have no data set: an object never attached, and one attached to an id the store does
// not know.
TEST_F(StoredTextTest, TheObjectMustBeAttachedToAStoredDataSet) {
    Connect();
    ClSaveKessansho bare;
    EXPECT_NE(ReadKind(bare, 0).result, 0);
    ClSaveKessansho unknown;
    Attach(unknown, "D0404");
    Read r = ReadKind(unknown, 0);
    EXPECT_NE(r.result, 0);
    EXPECT_EQ(r.block, nullptr);
}

TEST_F(StoredTextTest, TextFaultsArePlayedBack) {
    auto doc = SmallCompany();
    // A text fault maps a kind to the result its read gives; 0 leaves the read normal, so kind 0
    // is still delivered.
    doc["data_sets"][1]["faults"] = {{"texts", {{"100", 2}, {"1000", -5}, {"0", 0}}}};
    // With "with_buffer" the failing reads hand out a block as well. The texts set below hold kind
    // 1000 only, which leaves kind 100 missing.
    doc["data_sets"][2]["faults"] = {{"texts", {{"1000", 3}, {"100", 4}, {"with_buffer", true}}}};
    doc["data_sets"][2]["texts"] = {{"1000", "本文"}};
    Connect(doc);
    ClSaveKessansho save;
    Attach(save, "D0005");
    Read settings = ReadKind(save, 100);
    EXPECT_EQ(settings.result, 2);
    EXPECT_EQ(settings.block, nullptr);
    EXPECT_EQ(ReadKind(save, 1000).result, -5);
    Read fine = ReadKind(save, 0);
    ASSERT_EQ(fine.result, 0);
    CoTaskMemFree(fine.block);

    Attach(save, "D0006");
    Read notes = ReadKind(save, 1000);
    EXPECT_EQ(notes.result, 3);
    ASSERT_NE(notes.block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(notes.block)), FSX_SJ("本文"));
    // The read failed with 3, yet its block is allocated and must be freed like any other.
    CoTaskMemFree(notes.block);
    Read missing = ReadKind(save, 100);  // a failing read of a kind that is not stored
    // There is no text to hand out, so the block holds just the NUL.
    EXPECT_EQ(missing.result, 4);
    ASSERT_NE(missing.block, nullptr);
    EXPECT_EQ(missing.block[0], 0);
    CoTaskMemFree(missing.block);
}

TEST(TaskMemory, FreeingNothingIsHarmless) {
    // The counter is compared with its value at the start, not with zero, so blocks that are
    // already outstanding do not matter.
    const std::size_t before = fsx::host::OutstandingTaskMemoryBlocks();
    CoTaskMemFree(nullptr);
    // A request for zero bytes still gives a block that is counted and has to be freed.
    void* block = CoTaskMemAlloc(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(fsx::host::OutstandingTaskMemoryBlocks(), before + 1);
    CoTaskMemFree(block);
    EXPECT_EQ(fsx::host::OutstandingTaskMemoryBlocks(), before);
}

}  // namespace
