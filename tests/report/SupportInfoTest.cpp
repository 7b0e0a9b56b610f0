/*
 * Checks how the product name and version are taken from SUPPORT.INF and how they reach the SYSTEM
 * section of the report. The fixture moves the process into a scratch folder, where Support writes
 * the file; a SupportInfo object then looks up the text after each key. One object keeps what it
 * has read, so a changed file needs a new object. When a value is missing or the memory runs out,
 * the report uses fixed fallback values.
 */
#include "src/report/SupportInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/GlobalMemory.h"
#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"
#include "src/report/ReportWriter.h"
#include "src/report/XmlOutput.h"
#include "tests/framework/NamedPipe.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/Platform.h"

namespace fsx::report::test {
namespace {

using fsx::cp932::FromUtf8;

// SUPPORT.INF is looked for in the current folder: each test runs inside its scratch folder.
class SupportInfoTest : public ReportTest {
  protected:
    // The current folder belongs to the whole process, so the old one is kept for the destructor
    // to restore.
    SupportInfoTest() {
        char previous[1024] = {};
        GetCurrentDirectoryA(sizeof previous, previous);
        previous_ = previous;
        EXPECT_TRUE(SetCurrentDirectoryA(folder.Windows().c_str()));
    }
    // Runs before the base class destroys its scratch folder, so the process is no longer inside
    // it by then.
    ~SupportInfoTest() override { SetCurrentDirectoryA(previous_.c_str()); }

    void Support(const std::string& cp932) { WriteFile(folder.Posix() / "SUPPORT.INF", cp932); }

    const std::string name = FromUtf8("[=製品名=]");
    const std::string version = FromUtf8("[=製品ﾊﾞｰｼﾞｮﾝ=]");

  private:
    std::string previous_;
};

// 製品名 takes two bytes a character, so 2 + 6 + 2 = 10. In the second key 製品 takes 4 bytes and the
// seven half-width kana one each: 2 + 4 + 7 + 2 = 15.
TEST_F(SupportInfoTest, KeyLengthsAreCodePageBytes) {
    EXPECT_EQ(name.size(), 10u);
    EXPECT_EQ(version.size(), 15u);
}

TEST_F(SupportInfoTest, AbsentFileGivesEmptyValues) {
    SupportInfo info;
    EXPECT_EQ(info.ProductName(), "");
    EXPECT_EQ(info.ProductVersion(), "");
}

// A named pipe or a folder in its place is as absent a file: nothing is waited on.
TEST_F(SupportInfoTest, WhatIsNotARegularFileIsAbsent) {
    std::filesystem::create_directory(folder.Posix() / "SUPPORT.INF");
    EXPECT_EQ(SupportInfo().ProductName(), "");
    // The folder has to go first because the pipe takes the same path.
    std::filesystem::remove(folder.Posix() / "SUPPORT.INF");
    FSX_SKIP_ON_WINDOWS("no named pipe can stand in a folder on Windows");
    fsx::test::MakeNamedPipe(folder.Posix() / "SUPPORT.INF");
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open would hang
    // here.
    const auto values = fsx::test::Within(folder.Posix() / "SUPPORT.INF", [] {
        SupportInfo info;
        return std::pair{info.ProductName(), info.ProductVersion()};
    });
    EXPECT_EQ(values, (std::pair<std::string, std::string>{"", ""}));
}

// A foreign key in front is passed over, and a value keeps its inner space but not the CR LF.
TEST_F(SupportInfoTest, ValuesRunToTheLineEnd) {
    Support("[=User=]someone\r\n" + name + FromUtf8("会計ソフト 2019") + "\r\n" + version +
            "19.10.02\r\n");
    SupportInfo info;
    EXPECT_EQ(info.ProductName(), FromUtf8("会計ソフト 2019"));
    EXPECT_EQ(info.ProductVersion(), "19.10.02");
}

TEST_F(SupportInfoTest, FirstOccurrenceWinsAndKeysNeedNoLineStart) {
    Support("note: x" + name + "First\r\n" + name + "Second\r\n" + version + "1\x1A" + "tail");
    SupportInfo info;
    EXPECT_EQ(info.ProductName(), "First");
    EXPECT_EQ(info.ProductVersion(), "1");  // the end-of-file mark ends the value
}

// The first lookup fills the object; rewriting the file afterwards changes nothing for it, while a
// fresh object sees the new text.
TEST_F(SupportInfoTest, FileIsReadOncePerObject) {
    Support(name + "Before\r\n");
    SupportInfo info;
    EXPECT_EQ(info.ProductName(), "Before");
    Support(name + "After\r\n");
    EXPECT_EQ(info.ProductName(), "Before");
    EXPECT_EQ(SupportInfo().ProductName(), "After");
}

TEST_F(SupportInfoTest, OnlyTheFirst30000BytesCount) {
    // The key ends 5 bytes before the end of the block: the value is cut there.
    std::string file(SupportInfo::kBlockSize - name.size() - 5, '-');
    file += name + "ABCDEFGHIJ\r\n" + version + "lost\r\n";
    Support(file);
    SupportInfo info;
    EXPECT_EQ(info.ProductName(), "ABCDE");
    EXPECT_EQ(info.ProductVersion(), "");
}

// 200 times two double-byte characters make 800 bytes, which must come back uncut.
TEST_F(SupportInfoTest, LongValuesAreWhole) {
    std::string longName;
    for (int i = 0; i < 200; ++i) {
        longName += FromUtf8("製品");
    }
    Support(name + longName + "\r\n");
    EXPECT_EQ(SupportInfo().ProductName(), longName);
}

// The raw & from the file has to be escaped on its way into the XML.
TEST_F(SupportInfoTest, SystemSectionTakesTheValues) {
    Support(name + "A&B\r\n" + version + "19.10.02\r\n");
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteSystem(out, 3); }),
              Lines({
                  "\t<SYSTEM>",
                  "\t\t<GYOUMUPREFIX>QR57</GYOUMUPREFIX>",
                  "\t\t<VERSION>1</VERSION>",
                  "\t\t<FUNCTIONID>3</FUNCTIONID>",
                  "\t\t<CONNECTEDPROGRAMVER>19.00.00</CONNECTEDPROGRAMVER>",
                  "\t\t<PROGRAMNAME>A&amp;B</PROGRAMNAME>",
                  "\t\t<PROGRAMVER>19.10.02</PROGRAMVER>",
                  "\t</SYSTEM>",
              }));
    // Only the name given: the version falls back.
    Support(name + "Solo\r\n");
    // The file is read anew for this report: the earlier 19.10.02 is gone and the fallback takes
    // its place.
    std::string system = Render([&](XmlOutput* out) { return writer.WriteSystem(out, 3); });
    EXPECT_NE(system.find("\t\t<PROGRAMNAME>Solo</PROGRAMNAME>\r\n"
                          "\t\t<PROGRAMVER>19.00.0X</PROGRAMVER>\r\n"),
              std::string::npos);
}

TEST_F(SupportInfoTest, NoMemoryForTheBlock) {
    // The file does hold both values, so the fallbacks below can only come from the failed
    // allocation.
    Support(name + "Unread\r\n" + version + "9\r\n");
    BoxRecorder recorder;
    std::string system;
    {
        // The failure is confined to this block, so the checks that follow can allocate again.
        fsx::platform::ScopedGlobalAllocFailure noMemory;
        system = Render([&](XmlOutput* out) { return writer.WriteSystem(out, 3); });
    }
    // Each value tries again, so the message comes twice; the report goes on with the
    // fallback values.
    ASSERT_EQ(recorder.boxes.size(), 2u);
    for (const auto& box : recorder.boxes) {
        EXPECT_EQ(box.text, FromUtf8("ﾒﾓﾘが不足しています。"));
        // The low four bits of a box type select its buttons; masking leaves the icon out of the
        // comparison.
        EXPECT_EQ(box.type & 0x0F, MB_OK);
    }
    EXPECT_NE(system.find(Lines({"\t\t<PROGRAMNAME>カササギ１９ 総合版</PROGRAMNAME>",
                                 "\t\t<PROGRAMVER>19.00.0X</PROGRAMVER>"})),
              std::string::npos);
}

}  // namespace
}  // namespace fsx::report::test
