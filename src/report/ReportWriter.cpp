// The report envelope: the declaration, "REPORT" with "SYSTEM", "BASIC" and "DATA", and the
// report's share of the progress bar.
#include "src/report/ReportWriter.h"

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/AtomicFile.h"
#include "framework/WinApp.h"
#include "framework/cp932/Cp932.h"
#include "host/Records.h"
#include "src/aggregation/Progress.h"
#include "src/report/EnvelopeTables.h"
#include "src/report/NoteIndex.h"
#include "src/report/SupportInfo.h"
#include "src/report/XmlOutput.h"
#include "src/resources/Edition.h"
#include "src/resources/StringTable.h"

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
constexpr std::size_t kClientNameMaxBytes = 63;

}  // namespace

ReportWriter::ReportWriter() = default;

ReportWriter::~ReportWriter() = default;

void ReportWriter::Sweep() {
    if (progress != nullptr) {
        progress->Sweep();
    }
}

void ReportWriter::Advance(std::int16_t from, std::int16_t to) {
    if (progress != nullptr) {
        progress->Advance(from, to);
    }
}

std::string ReportWriter::MakeClientName(std::string_view companyName) {
    return fsx::cp932::CutAtBoundary(fsx::cp932::ToFullWidth(companyName), kClientNameMaxBytes);
}

int ReportWriter::WriteReport(const char* outputPath, std::int16_t functionId,
                              const StDATAINFO* dataInfo) {
    if (outputPath == nullptr || *outputPath == '\0') {
        return 0;
    }
    bool written = false;
    {
        // The file is written beside the output and put in its place only when complete; an
        // output that could not be replaced fails the open, and so the first section's tag.
        CReplacingFile file;
        XmlOutput out;
        out.Open(&file, outputPath);
        out.WriteText(kDeclaration);
        out.WriteStartTag("REPORT", 0);
        Sweep();
        bool sections = WriteSystem(&out, functionId) != 0;
        if (sections) {
            Sweep();
            sections = WriteBasic(&out, dataInfo) != 0;
        }
        if (sections) {
            Sweep();
            sections = WriteData(&out, dataInfo) != 0;
        }
        if (sections) {
            Sweep();
        }
        // Only a file with its last line, closed without error, on disk and in its place
        // counts as written; without Commit the new file goes with the file object.
        const int closed = out.WriteEndTag("REPORT", 0);
        // Synced first, so that only the rename comes after the last look at a stop: up to
        // the rename, a run that is being ended from outside leaves the old report in place.
        bool complete = sections && closed != 0 && !out.Failed();
        if (complete) {
            try {
                file.Flush();
            } catch (CFileException&) {
                complete = false;
            }
        }
        out.Close();
        written = complete && !out.Failed() && !fsx::framework::StopRequested() && file.Commit();
    }
    return written ? 1 : 0;
}

namespace {

// Writes envelope rows: a Container row stays open until a row of its level or a lower one
// follows (or the rows end). text gives the text of every other row.
template <class TextOf, class SweepFn>
bool WriteEnvelopeRows(XmlOutput* out, std::span<const fsx::report::EnvelopeRow> rows,
                       TextOf&& textOf, SweepFn&& sweep) {
    std::vector<const fsx::report::EnvelopeRow*> open;
    auto closeDownTo = [&](int level) {
        while (!open.empty() && open.back()->level >= level) {
            if (out->WriteEndTag(open.back()->element, open.back()->level) == 0) {
                return false;
            }
            if (open.back()->sweep) {
                sweep();
            }
            open.pop_back();
        }
        return true;
    };
    for (const fsx::report::EnvelopeRow& row : rows) {
        if (!closeDownTo(row.level)) {
            return false;
        }
        if (row.text == fsx::report::EnvelopeText::Container) {
            if (out->WriteStartTag(row.element, row.level) == 0) {
                return false;
            }
            open.push_back(&row);
            continue;
        }
        const std::string text =
            row.text == fsx::report::EnvelopeText::Fixed ? std::string(row.fixed) : textOf(row);
        if (out->WriteElement(row.element, text, row.level) == 0) {
            return false;
        }
        if (row.sweep) {
            sweep();
        }
    }
    return closeDownTo(0);
}

}  // namespace

int ReportWriter::WriteSystem(XmlOutput* out, std::int16_t functionId) {
    if (out == nullptr || out->WriteStartTag("SYSTEM", 1) == 0) {
        return 0;
    }
    bool ok = false;
    {
        // Made just before the product name is needed and released when the section ends.
        std::optional<SupportInfo> support;
        auto textOf = [&](const fsx::report::EnvelopeRow& row) -> std::string {
            using enum fsx::report::EnvelopeText;
            switch (row.text) {
                case FunctionId:
                    return std::to_string(functionId);
                case ConnectedVersion:
                    return fsx::resources::kConnectedProgramVersion;
                case ProductName: {
                    support.emplace();
                    std::string name = support->ProductName();
                    return name.empty() ? std::string(fsx::edition::ProductText()) : name;
                }
                case ProductVersion: {
                    if (!support) {
                        support.emplace();
                    }
                    std::string version = support->ProductVersion();
                    return version.empty() ? std::string(fsx::report::kFallbackProgramVersion)
                                           : version;
                }
                default:
                    return std::string();
            }
        };
        ok = WriteEnvelopeRows(out, fsx::report::kSystemRows, textOf, [this] { Sweep(); });
    }
    if (!ok || out->WriteEndTag("SYSTEM", 1) == 0) {
        return 0;
    }
    Advance(progressBase, static_cast<std::int16_t>(progressBase + 100));
    return 1;
}

int ReportWriter::WriteBasic(XmlOutput* out, const StDATAINFO* dataInfo) {
    if (out == nullptr || dataInfo == nullptr) {
        return 0;
    }
    auto textOf = [&](const fsx::report::EnvelopeRow& row) -> std::string {
        using enum fsx::report::EnvelopeText;
        switch (row.text) {
            case ClientName:
                return MakeClientName(
                    std::string_view(dataInfo->companyName,
                                     strnlen(dataInfo->companyName, sizeof dataInfo->companyName)));
            case PeriodStart:
                return std::to_string(dataInfo->periodStart);
            case PeriodEnd:
                return std::to_string(dataInfo->periodEnd);
            case CostPattern:
                return dataInfo->costReportFlag != 0 ? fsx::report::kCostPatternWithSchedule
                                                     : fsx::report::kCostPatternWithout;
            default:
                return std::string();
        }
    };
    if (out->WriteStartTag("BASIC", 1) == 0 ||
        !WriteEnvelopeRows(out, fsx::report::kBasicRows, textOf, [this] { Sweep(); }) ||
        out->WriteEndTag("BASIC", 1) == 0) {
        return 0;
    }
    Advance(static_cast<std::int16_t>(progressBase + 100),
            static_cast<std::int16_t>(progressBase + 200));
    return 1;
}

int ReportWriter::WriteData(XmlOutput* out, const StDATAINFO* dataInfo) {
    if (out == nullptr || dataInfo == nullptr) {
        return 0;
    }
    const FigureIndexScope index(*this);  // one for every statement of the report
    if (out->WriteStartTag("DATA", 1) == 0 || WriteBalanceSheet(out) == 0 ||
        WriteIncomeStatement(out) == 0) {
        return 0;
    }
    if (dataInfo->costReportFlag != 0 && WriteCostSchedule(out) == 0) {
        return 0;
    }
    if (WriteChangesInNetAssets(out) == 0) {
        return 0;
    }
    if (notesPresent == 1 && WriteNotesList(out) == 0) {
        return 0;
    }
    if (out->WriteEndTag("DATA", 1) == 0) {
        return 0;
    }
    Advance(static_cast<std::int16_t>(progressBase + 200), 1000);
    return 1;
}
