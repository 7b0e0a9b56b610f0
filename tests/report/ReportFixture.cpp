/*
 * Gives the report tests their inputs and reads back what was written. Names and expected lines
 * are written in UTF-8 and converted to code page 932, while files are read and written as raw
 * bytes, so a comparison covers encoding and line ends too. Add fills the figure list the writer
 * points at, and Render runs one writing operation on a file of its own. ExpectWellFormed checks
 * tags and indentation with a stack of open names.
 */
#include "tests/report/ReportFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/File.h"
#include "framework/cp932/Cp932.h"
#include "src/aggregation/FigureName.h"
#include "src/report/XmlOutput.h"
#include "tests/support/Platform.h"

namespace fsx::report::test {

namespace fs = std::filesystem;

std::string ScratchFolder::Windows(std::string_view name) const {
    // The name is appended as it stands, so a subfolder needs backslashes, as in "plain\\out.xml".
    // An empty name gives the folder with a trailing backslash.
    std::string path = WindowsPathOf(Posix()) + "\\";
    path += name;
    return path;
}

std::string WindowsPathOf(const fs::path& posix) {
    // On Windows the path is a Windows path already; on POSIX Z: stands for the root.
    const std::u8string absolute = fs::absolute(posix).u8string();
    std::string path =
        (fsx::testing::kWindows ? "" : "Z:") + std::string(absolute.begin(), absolute.end());
    // On POSIX /tmp/a becomes Z:\tmp\a. The replacement runs on the UTF-8 bytes, where '/' is
    // never part of a longer character.
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return fsx::cp932::FromUtf8(path);
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps CR LF as two bytes on Windows. A file that cannot be opened gives an empty
    // string, not a failure.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Lines(std::initializer_list<std::string_view> utf8Lines) {
    std::string out;
    for (std::string_view line : utf8Lines) {
        out += fsx::cp932::FromUtf8(line);
        out += "\r\n";
    }
    return out;
}

// Checks that every line after the declaration is one start tag, one end tag or one whole
// element, indented by its depth, and that the tags pair up; answers the number of lines.
int ExpectWellFormed(const std::string& report) {
    std::vector<std::string> open;
    std::size_t pos = report.find("\r\n") + 2;
    int lines = 0;
    while (pos < report.size()) {
        std::size_t end = report.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no CR LF";
            break;
        }
        std::string line = report.substr(pos, end - pos);
        pos = end + 2;
        ++lines;
        std::size_t tabs = line.find_first_not_of('\t');
        if (tabs == std::string::npos || line[tabs] != '<') {
            ADD_FAILURE() << "not a tag line: " << line;
            continue;
        }
        std::string tag = line.substr(tabs);
        // Cuts the name at the first space or '>', so <Item Label="x"> gives "Item" without its
        // attribute.
        auto nameAt = [&](std::size_t from) {
            return tag.substr(from, tag.find_first_of(" >", from) - from);
        };
        if (tag[1] == '/') {
            if (open.empty()) {
                ADD_FAILURE() << "end tag without start tag: " << line;
                break;
            }
            EXPECT_EQ(nameAt(2), open.back()) << line;
            open.pop_back();
            // Compared after the pop, because an end tag stands at the depth of its own start tag.
            EXPECT_EQ(tabs, open.size()) << line;
        } else if (std::string name = nameAt(1); tag.ends_with("</" + name + ">")) {
            EXPECT_EQ(tabs, open.size()) << line;
            std::string text = tag.substr(tag.find('>') + 1);
            // Drops the end tag, which is three characters longer than the name: "F1</Cos>" has 8
            // characters, less 6 leaves "F1". The min keeps the unsigned subtraction from
            // wrapping.
            text.resize(text.size() - std::min(text.size(), name.size() + 3));
            EXPECT_EQ(text.find_first_of("<>\"'"), std::string::npos) << line;
        } else {
            EXPECT_EQ(tabs, open.size()) << line;
            // Pushed after the indentation check, so only the lines inside the element need one
            // more tab.
            open.push_back(name);
        }
    }
    EXPECT_TRUE(open.empty());
    return lines;
}

ReportTest::ReportTest() {
    // The writer gets the addresses of the fixture's members, so a test can change figures, notes
    // or flags at any time before it writes.
    writer.figureList = &figures;
    writer.noteLines = &notes;
    writer.noteDisplayFlags = &flags;
}

void ReportTest::Add(const Rec& r) {
    auto record = std::make_unique<FigureRecord>();
    std::string name = fsx::cp932::FromUtf8(r.name);
    std::string total = fsx::cp932::FromUtf8(r.totalName);
    CopyFigureName(record->officialName, name.c_str(), name.size() + 1);
    CopyFigureName(record->totalName, total.c_str(), total.size() + 1);
    record->accountKey = r.key;
    record->openingBalance = r.opening;
    record->periodChange = r.change;
    record->closingBalance = r.closing;
    record->characterCode = r.code;
    record->rowKind = r.rowKind;
    // The list holds plain pointers and records owns the objects. Clearing figures therefore frees
    // nothing, and growth of records does not move a record.
    figures.push_back(record.get());
    records.push_back(std::move(record));
}

std::string ReportTest::Render(const std::function<int(XmlOutput*)>& write, int expectedResult) {
    const std::string path = folder.Windows("section.xml");
    {
        // Both objects end with this block, so the file is closed before it is read back.
        CFile file;
        XmlOutput out;
        EXPECT_EQ(out.Open(&file, path.c_str()), 0);
        EXPECT_EQ(write(&out), expectedResult);
        out.Close();
    }
    return ReadFile(folder.Posix() / "section.xml");
}

}  // namespace fsx::report::test
