// ReportWriter writes the whole report file: the declaration, "REPORT" with "SYSTEM", "BASIC"
// and "DATA" (balance sheet, income statement, cost schedule, changes in net assets, notes
// list), and moves the progress display through the report's share of the overall bar.
//
// It owns none of the things it points to: the run sequence sets the members below before
// WriteReport and keeps the progress display, the figure list and the notes alive meanwhile.
// Every writing operation answers 1 when written and 0 when a write failed or its XmlOutput is
// missing; the first 0 ends the report. The file is written beside the output path and put in
// its place only when complete, so a failed report leaves an existing file as it was; so does
// a run that is ended from outside before the file is in place (fsx::framework::StopRequested).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/WinTypes.h"
#include "src/aggregation/FigureRecord.h"
#include "src/aggregation/NoteLines.h"

class Progress;
class XmlOutput;
struct StDATAINFO;

namespace fsx::report {
struct StatementRow;
class NoteIndex;
class FigureIndex;
}  // namespace fsx::report

class ReportWriter {
  public:
    // Records selected from the figure list, in list order; they stay owned by the list.
    using WorkingList = std::vector<const FigureRecord*>;

    ReportWriter();
    virtual ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    Progress* progress = nullptr;
    FigureList* figureList = nullptr;
    HWND ownerWindow = nullptr;         // owner of the unclassified-asset warnings
    std::int16_t statementVariant = 1;  // 1 shareholders' equity, 2 members' equity
    int notesPresent = 0;
    NoteLines* noteLines = nullptr;                // meaningful when notesPresent is 1
    NoteDisplayFlags* noteDisplayFlags = nullptr;  // meaningful when notesPresent is 1
    std::int16_t progressBase = 500;               // per-mille position at which the report starts

    void SetProgressBase(std::int16_t base) { progressBase = base; }

    // The envelope.
    int WriteReport(const char* outputPath, std::int16_t functionId, const StDATAINFO* dataInfo);
    int WriteSystem(XmlOutput* out, std::int16_t functionId);
    int WriteBasic(XmlOutput* out, const StDATAINFO* dataInfo);
    int WriteData(XmlOutput* out, const StDATAINFO* dataInfo);
    // The company name in full-width characters, at most 63 bytes, cut at a character boundary.
    static std::string MakeClientName(std::string_view companyName);

    // The statements.
    int WriteBalanceSheet(XmlOutput* out);
    int WriteIncomeStatement(XmlOutput* out);
    int WriteCostSchedule(XmlOutput* out);
    int WriteSectionStart(XmlOutput* out, std::uint32_t code, const char* name, int level);
    int WriteItems(XmlOutput* out, std::uint32_t code, int level);
    int WriteTotalLine(XmlOutput* out, std::uint32_t code, const char* name, int level);
    int WriteIncomeTaxItems(XmlOutput* out, int level);
    int WriteUnclassifiedFixedAssets(XmlOutput* out, int level, int warn);
    // The first record with exactly this code, of any row kind; null when there is none.
    const FigureRecord* FindByCode(std::uint32_t code) const;
    // Records of row kind 0 or 3 whose code contains all bits of the code / equals it. 1, or 0
    // when memory runs out.
    int CollectByMask(std::uint32_t code, WorkingList& list) const;
    int CollectByCode(std::uint32_t code, WorkingList& list) const;
    // The text without the blanks, brackets and "(製)" of the label table, tried at character
    // boundaries only. An empty text leaves result untouched and answers 0, else 1.
    static int CleanLabel(std::string_view text, std::string& result);
    // Whole yen of an amount in 1/10000 yen, truncated toward zero.
    static std::int64_t WholeYen(std::int64_t amount) { return amount / 10000; }

    // The statement of changes in net assets.
    int WriteChangesInNetAssets(XmlOutput* out);

    // The notes list.
    int WriteNotesList(XmlOutput* out);
    // The row at which the caller continues (the first row after the row's subtree), or 0 when
    // a write failed.
    int WriteNotesBlock(int row, XmlOutput* out);
    int IsNoteDisplayed(std::int32_t id);
    void WriteNoteLines(std::int32_t id, int level, XmlOutput* out);

  private:
    int WriteStatement(XmlOutput* out, std::span<const fsx::report::StatementRow> rows);
    int WriteItemList(XmlOutput* out, const WorkingList& list, int level);
    bool IsSubtreeWritten(int row);
    const fsx::report::NoteIndex& Notes();
    // While it lives, the look-ups answer from a figure index (built here unless one is in
    // place already) instead of walking the figure list; without memory for an index they
    // walk it.
    class FigureIndexScope {
      public:
        explicit FigureIndexScope(ReportWriter& writer);
        ~FigureIndexScope();
        FigureIndexScope(const FigureIndexScope&) = delete;
        FigureIndexScope& operator=(const FigureIndexScope&) = delete;

      private:
        ReportWriter& writer_;
        std::unique_ptr<fsx::report::FigureIndex> own_;
    };
    void Sweep();
    void Advance(std::int16_t from, std::int16_t to);

    const fsx::report::NoteIndex* notesIndex_ = nullptr;      // while the notes list is written
    const fsx::report::FigureIndex* figureIndex_ = nullptr;   // while the statements are written
    std::unique_ptr<fsx::report::NoteIndex> transientIndex_;  // for questions outside it
};
