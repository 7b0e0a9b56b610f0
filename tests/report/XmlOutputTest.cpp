/*
 * Tests the writer that turns tags, attributes and text into indented lines ending in CR LF. Open
 * only ties it to a file object and a path; problems with the file itself show up at a write or at
 * Close. After a failed write the writer stays failed, so a caller may check late without losing
 * the error. The tests compare whole files byte by byte, or force failures with a bad path and a
 * file size limit.
 */
#include "src/report/XmlOutput.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <string>

#include "framework/File.h"
#include "framework/cp932/Cp932.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/Platform.h"

namespace fsx::report::test {
namespace {

class XmlOutputTest : public ::testing::Test {
  protected:
    // Gives the bytes that the callback's writes leave on disk. The inner block ends before the
    // file is read, so writer and file object are closed and gone by then.
    std::string Written(const std::function<void(XmlOutput&)>& write) {
        const std::string path = folder.Windows("out.xml");
        {
            CFile file;
            // Declared after the file it points to, so it is destroyed first.
            XmlOutput out;
            EXPECT_EQ(out.Open(&file, path.c_str()), 0);
            write(out);
            out.Close();
        }
        return ReadFile(folder.Posix() / "out.xml");
    }

    ScratchFolder folder;
};

// Five characters are replaced; control characters and high bytes pass unchanged. Second bytes in
// code page 932 start at 0x40, above all five, so no half of a double-byte character can be taken
// for one of them.
TEST_F(XmlOutputTest, EscapeTable) {
    EXPECT_EQ(XmlOutput::Escape("A&B<C>"), "A&amp;B&lt;C&gt;");
    EXPECT_EQ(XmlOutput::Escape("x\"y'z"), "x&quot;y&apos;z");
    EXPECT_EQ(XmlOutput::Escape("\t\r\n\x7F\x80\xFF"), "\t\r\n\x7F\x80\xFF");
    const std::string sj = fsx::cp932::FromUtf8("「表示」ソ能");  // second bytes 0x5C
    EXPECT_EQ(XmlOutput::Escape(sj), sj);
    EXPECT_EQ(XmlOutput::Escape(""), "");
}

TEST_F(XmlOutputTest, LineForms) {
    const std::string label = fsx::cp932::FromUtf8("資産合計");
    EXPECT_EQ(Written([&](XmlOutput& out) {
                  // WriteText puts out its text as it is: no tabs, no escaping, and the caller
                  // supplies the line end.
                  EXPECT_EQ(out.WriteText("<?xml?>\r\n"), 1);
                  EXPECT_NE(out.WriteStartTag("REPORT", 0), 0);
                  EXPECT_NE(
                      out.WriteStartTag("Assets", 3, "Label", label.c_str(), "Amount", "52000000"),
                      0);
                  out.WriteStartTag("A", 1, "only", "one");
                  // A null value ends the attribute list: the complete second pair is lost too,
                  // leaving just <B>. A null name in the next call does the same.
                  out.WriteStartTag("B", 1, "first", nullptr, "second", "2");
                  // A negative depth is written like 0, without tabs.
                  out.WriteStartTag("C", -1, nullptr, "v");
                  EXPECT_NE(out.WriteElement("Item", "1500000", 5, "Label", "x\"y'z"), 0);
                  // An empty string is not null: the attribute stays, as Label="".
                  out.WriteElement("GrossProfit", "", 3, "Label", "", "Amount", "");
                  out.WriteElement("Empty", "", 2);
                  out.WriteElement("Text", "A&B<C>", 1);
                  out.WriteElement("D", "t", 0, "first", nullptr, "second", "2");
                  EXPECT_NE(out.WriteEndTag("Assets", 3), 0);
                  out.WriteEndTag("REPORT", 0);
              }),
              "<?xml?>\r\n"
              "<REPORT>\r\n"
              "\t\t\t<Assets Label=\"" +
                  label +
                  "\" Amount=\"52000000\">\r\n"
                  "\t<A only=\"one\">\r\n"
                  "\t<B>\r\n"
                  "<C>\r\n"
                  "\t\t\t\t\t<Item Label=\"x&quot;y&apos;z\">1500000</Item>\r\n"
                  "\t\t\t<GrossProfit Label=\"\" Amount=\"\"></GrossProfit>\r\n"
                  "\t\t<Empty></Empty>\r\n"
                  "\t<Text>A&amp;B&lt;C&gt;</Text>\r\n"
                  "<D>t</D>\r\n"
                  "\t\t\t</Assets>\r\n"
                  "</REPORT>\r\n");
}

// Each 3-byte piece grows to 7 bytes by escaping, so the text goes from 900 to 2100 bytes. With
// tabs, tags and the 1000-byte attribute the line is 3133 bytes long and must not be cut.
TEST_F(XmlOutputTest, LongLinesAreWrittenWhole) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += fsx::cp932::FromUtf8("注&");
    }
    std::string escaped;
    for (int i = 0; i < 300; ++i) {
        escaped += fsx::cp932::FromUtf8("注&amp;");
    }
    const std::string value(1000, 'v');
    EXPECT_EQ(
        Written([&](XmlOutput& out) { out.WriteElement("Line", text, 9, "Label", value.c_str()); }),
        "\t\t\t\t\t\t\t\t\t<Line Label=\"" + value + "\">" + escaped + "</Line>\r\n");
}

TEST_F(XmlOutputTest, ExistingFileIsReplaced) {
    // Far longer than the 11 bytes written next, so any leftover of the old content would fail the
    // comparison.
    WriteFile(folder.Posix() / "out.xml", std::string(5000, 'o'));
    EXPECT_EQ(Written([](XmlOutput& out) { out.WriteEndTag("REPORT", 0); }), "</REPORT>\r\n");
}

TEST_F(XmlOutputTest, OpenNeedsFileAndPath) {
    CFile file;
    XmlOutput out;
    EXPECT_EQ(out.Open(nullptr, "x.xml"), -1);
    EXPECT_EQ(out.Open(&file, nullptr), -1);
    EXPECT_EQ(out.Path(), "");
    EXPECT_EQ(out.WriteText("x"), 0);  // nothing is open
    EXPECT_EQ(out.Close(), 0);
}

// Open succeeds although the path leads through a regular file; the first write is what reports
// it. Callers can't take the 0 from Open as proof that the file exists.
TEST_F(XmlOutputTest, FileThatCannotBeCreatedFailsAtTheFirstWrite) {
    WriteFile(folder.Posix() / "plain", "a regular file where a folder should be");
    CFile file;
    XmlOutput out;
    EXPECT_EQ(out.Open(&file, folder.Windows("plain\\out.xml").c_str()), 0);
    EXPECT_EQ(out.WriteText("<?xml?>\r\n"), 0);
    EXPECT_EQ(out.WriteStartTag("REPORT", 0), 0);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.Close(), 0);
}

TEST_F(XmlOutputTest, AfterTheFirstFailedWriteEveryWriteFails) {
    FSX_SKIP_ON_WINDOWS("a file size limit (setrlimit) makes the writes fail");
#ifndef _WIN32
    // The file size limit holds for root too; the signal it raises is ignored so that the
    // write reports the failure instead.
    struct Limit {
        rlimit saved{};
        void (*handler)(int) = nullptr;
        // The limit and the signal handler hold for the whole process, so both are saved here and
        // put back by the destructor.
        Limit() {
            getrlimit(RLIMIT_FSIZE, &saved);
            handler = std::signal(SIGXFSZ, SIG_IGN);
        }
        void Set(rlim_t bytes) {
            rlimit limited = saved;
            // Only the soft limit is lowered. The hard limit stays, which lets the destructor
            // raise the soft one again without special rights.
            limited.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        ~Limit() {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        }
    };
    const std::string path = folder.Windows("out.xml");
    {
        // Lines gather in the file's buffer: a write fails once the buffer's bytes go out.
        CFile file;
        XmlOutput out;
        ASSERT_EQ(out.Open(&file, path.c_str()), 0);
        {
            Limit limit;
            limit.Set(64);
            EXPECT_EQ(out.WriteText(std::string(40, 'a')), 1);
            // 71680 bytes don't fit in the buffer, so they go out and hit the limit of 64. The 40
            // before were merely buffered and thus reported as written.
            EXPECT_EQ(out.WriteText(std::string(70 * 1024, 'b')), 0);
        }
        // The limit is gone, yet the writer stays failed.
        EXPECT_EQ(out.WriteText("c"), 0);
        EXPECT_EQ(out.WriteStartTag("REPORT", 0), 0);
        EXPECT_EQ(out.WriteElement("E", "t", 1), 0);
        EXPECT_EQ(out.WriteEndTag("REPORT", 0), 0);
        EXPECT_TRUE(out.Failed());
        out.Close();
        // Just the first 40 bytes are compared, since part of the b text may have fitted below the
        // limit.
        EXPECT_EQ(ReadFile(folder.Posix() / "out.xml").substr(0, 40), std::string(40, 'a'));
    }
    {
        // Lines still in the buffer when the file closes: the closing fails.
        CFile file;
        XmlOutput out;
        ASSERT_EQ(out.Open(&file, path.c_str()), 0);
        Limit limit;
        limit.Set(64);
        EXPECT_EQ(out.WriteText(std::string(40, 'a')), 1);
        // 40 + 40 = 80 bytes exceed the limit, but both writes stay in the buffer and report
        // success. Only Close learns of the failure, so its result must be checked.
        EXPECT_EQ(out.WriteText(std::string(40, 'b')), 1);
        EXPECT_FALSE(out.Failed());
        EXPECT_EQ(out.Close(), 0);
        EXPECT_TRUE(out.Failed());
    }
#endif
}

}  // namespace
}  // namespace fsx::report::test
