#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "src/app/LinkApp.h"

namespace {

struct CommandLineCase {
    const char* text;
    int result;
    long window;
    std::int32_t message;
    std::int16_t functionId;
    const char* outputPath;
};

TEST(CommandLine, FieldsAndResults) {
    const CommandLineCase cases[] = {
        {"", 0, 0, 0, 3, ""},
        {"2360,32868,3,D:\\kessan\\2019.xml", 1, 2360, 32868, 3, "D:\\kessan\\2019.xml"},
        // Ending with the third comma: started by the host, no output path.
        {"2360,32868,7,", 1, 2360, 32868, 7, ""},
        // Fields read before a missing comma stay stored.
        {"2360,32868", 0, 2360, 0, 3, ""},
        {"2360,32868,5", 0, 2360, 32868, 3, ""},
        {"2360", 0, 0, 0, 3, ""},
        // Everything after the third comma is the path, commas included.
        {"1,2,3,D:\\a,b.xml", 1, 1, 2, 3, "D:\\a,b.xml"},
        {"1,2,3,,", 1, 1, 2, 3, ","},
        // The function id keeps its low 16 bits.
        {"1,2,70000,x", 1, 1, 2, 4464, "x"},
        {"1,2,-1,x", 1, 1, 2, -1, "x"},
        // Numbers as atol reads them.
        {" 12abc,+5,\t9z,p", 1, 12, 5, 9, "p"},
        {"x,y,z,", 1, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LinkApp app;
        EXPECT_EQ(app.ParseCommandLine(c.text), c.result);
        EXPECT_EQ(NumberFromHwnd(app.hostWindow), c.window);
        EXPECT_EQ(app.hostMessage, c.message);
        EXPECT_EQ(app.functionId, c.functionId);
        EXPECT_EQ(app.hostOutputPath, c.outputPath);
        EXPECT_EQ(app.startedByHost, 0);  // only the run sequence sets it
    }
}

TEST(CommandLine, NullTextIsNotStartedByHost) {
    LinkApp app;
    EXPECT_EQ(app.ParseCommandLine(nullptr), 0);
}

TEST(CommandLine, LongTextIsParsedWhole) {
    // 100 KB: far beyond any fixed working buffer, with commas and double-byte characters whose
    // second byte is 0x5C inside the path.
    std::string path = "D:\\";
    while (path.size() < 100 * 1024) path += "\x95\x5C,dir\\";
    path += "report.xml";
    const std::string text = "4660,49153,12," + path;
    LinkApp app;
    EXPECT_EQ(app.ParseCommandLine(text.c_str()), 1);
    EXPECT_EQ(NumberFromHwnd(app.hostWindow), 4660);
    EXPECT_EQ(app.hostMessage, 49153);
    EXPECT_EQ(app.functionId, 12);
    EXPECT_EQ(app.hostOutputPath, path);
}

TEST(CommandLine, LongNumbersStopAtTheirLimit) {
    const std::string digits(5000, '9');
    const std::string text = digits + ",-" + digits + "," + digits + ",p";
    LinkApp app;
    EXPECT_EQ(app.ParseCommandLine(text.c_str()), 1);
    EXPECT_EQ(NumberFromHwnd(app.hostWindow), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(app.hostMessage, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(app.functionId, -1);  // low 16 bits of 0x7FFFFFFF
    EXPECT_EQ(app.hostOutputPath, "p");
}

}  // namespace
