// Shared pieces of the report tests: a scratch folder reached through its Windows path, figure
// records made from UTF-8 names, and expected report lines written in UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/aggregation/FigureRecord.h"
#include "src/aggregation/NoteLines.h"
#include "src/report/ReportWriter.h"
#include "tests/support/TempDir.h"

class XmlOutput;

namespace fsx::report::test {

// The test's temporary folder, reached through its Windows path too.
class ScratchFolder {
  public:
    const std::filesystem::path& Posix() const { return dir_.Path(); }
    // The Windows path of a name inside the folder (Z: stands for the POSIX root).
    std::string Windows(std::string_view name = "") const;

  private:
    fsx::testing::TempDir dir_{"fsx_report"};
};

std::string WindowsPathOf(const std::filesystem::path& posix);
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Each line converted from UTF-8 to code page 932 and ended with CR LF.
std::string Lines(std::initializer_list<std::string_view> utf8Lines);

// Every line after the declaration is one start tag, one end tag or one whole element,
// indented by its depth, and the tags pair up. Answers the number of lines.
int ExpectWellFormed(const std::string& report);

// A figure record; names in UTF-8, amounts in 1/10000 yen.
struct Rec {
    std::uint32_t code = 0;
    const char* name = "";
    std::int64_t closing = 0;
    std::int64_t opening = 0;
    std::int64_t change = 0;
    std::int16_t rowKind = 0;
    const char* totalName = "";
    std::int32_t key = 0;
};

class ReportTest : public ::testing::Test {
  protected:
    ReportTest();

    void Add(const Rec& r);
    // Runs one writing operation on a fresh file and answers what the file holds.
    std::string Render(const std::function<int(XmlOutput*)>& write, int expectedResult = 1);

    ScratchFolder folder;
    FigureList figures;
    std::vector<std::unique_ptr<FigureRecord>> records;
    NoteLines notes;
    NoteDisplayFlags flags{};
    ReportWriter writer;
};

}  // namespace fsx::report::test

#include "framework/Events.h"
#include "framework/Session.h"

namespace fsx::report::test {

// A session of its own that keeps every message box shown (each gets the fallback answer).
class BoxRecorder : public fsx::framework::EventObserver {
  public:
    BoxRecorder() { session_.AddObserver(this); }
    ~BoxRecorder() override { session_.RemoveObserver(this); }
    void MessageBoxClosed(const fsx::framework::MessageBoxRequest& box, int) override {
        boxes.push_back(box);
    }
    std::vector<fsx::framework::MessageBoxRequest> boxes;

  private:
    fsx::framework::Session session_;
};

}  // namespace fsx::report::test
