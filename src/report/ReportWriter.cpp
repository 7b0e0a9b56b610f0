// The report envelope: the declaration, "REPORT" with "SYSTEM", "BASIC" and "DATA", and the
// report's share of the progress bar.
#include "src/report/ReportWriter.h"

#include <cstring>
#include <string>

#include "framework/Cp932.h"
#include "framework/AtomicFile.h"
#include "host/Records.h"
#include "src/dialogs/ProgressWindow.h"
#include "src/report/NoteIndex.h"
#include "src/report/SupportInfo.h"
#include "src/report/XmlOutput.h"
#include "src/resources/Edition.h"
#include "src/resources/StringTable.h"

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
constexpr const char* kFallbackProgramVersion = "19.00.0X";
constexpr std::size_t kClientNameMaxBytes = 63;

}  // namespace

ReportWriter::ReportWriter() = default;

ReportWriter::~ReportWriter() = default;

void ReportWriter::Sweep() {
    if (progressWindow != nullptr) {
        progressWindow->Sweep();
    }
}

void ReportWriter::Advance(std::int16_t from, std::int16_t to) {
    if (progressWindow != nullptr) {
        progressWindow->Advance(from, to);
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
        out.Close();
        written = sections && closed != 0 && !out.Failed() && file.Commit();
    }
    return written ? 1 : 0;
}

int ReportWriter::WriteSystem(XmlOutput* out, std::int16_t functionId) {
    if (out == nullptr || out->WriteStartTag("SYSTEM", 1) == 0) {
        return 0;
    }
    auto element = [&](const char* name, const std::string& text) {
        if (out->WriteElement(name, text, 2) == 0) {
            return false;
        }
        Sweep();
        return true;
    };
    if (!element("GYOUMUPREFIX", "QR57") || !element("VERSION", "1") ||
        !element("FUNCTIONID", std::to_string(functionId)) ||
        !element("CONNECTEDPROGRAMVER", fsx::resources::kConnectedProgramVersion)) {
        return 0;
    }
    {
        SupportInfo support;
        std::string name = support.ProductName();
        if (name.empty()) {
            name = fsx::edition::ProductText();
        }
        if (!element("PROGRAMNAME", name)) {
            return 0;
        }
        std::string version = support.ProductVersion();
        if (version.empty()) {
            version = kFallbackProgramVersion;
        }
        if (!element("PROGRAMVER", version)) {
            return 0;
        }
    }
    if (out->WriteEndTag("SYSTEM", 1) == 0) {
        return 0;
    }
    Advance(progressBase, static_cast<std::int16_t>(progressBase + 100));
    return 1;
}

int ReportWriter::WriteBasic(XmlOutput* out, const StDATAINFO* dataInfo) {
    if (out == nullptr || dataInfo == nullptr) {
        return 0;
    }
    const std::string company = MakeClientName(std::string_view(
        dataInfo->companyName, strnlen(dataInfo->companyName, sizeof dataInfo->companyName)));
    auto swept = [&](int written) {
        if (written == 0) {
            return false;
        }
        Sweep();
        return true;
    };
    bool ok =
        out->WriteStartTag("BASIC", 1) != 0 &&
        swept(out->WriteElement("KOMONSAKINAME", company, 2)) &&
        swept(out->WriteElement("JIGYOUNENDOFROM", std::to_string(dataInfo->periodStart), 2)) &&
        swept(out->WriteElement("JIGYOUNENDOTO", std::to_string(dataInfo->periodEnd), 2)) &&
        out->WriteStartTag("PATTERN", 2) != 0 && out->WriteStartTag("BS", 3) != 0 &&
        out->WriteStartTag("CA", 4) != 0 && out->WriteElement("Doubtful", "A2", 5) != 0 &&
        out->WriteEndTag("CA", 4) != 0 && out->WriteStartTag("PPE", 4) != 0 &&
        out->WriteElement("DepImp", "B4", 5) != 0 && out->WriteEndTag("PPE", 4) != 0 &&
        out->WriteStartTag("IOA", 4) != 0 && out->WriteElement("Doubtful", "C2", 5) != 0 &&
        out->WriteElement("DepImp", "D4", 5) != 0 && out->WriteEndTag("IOA", 4) != 0 &&
        out->WriteEndTag("BS", 3) != 0 && out->WriteStartTag("PL", 3) != 0 &&
        out->WriteElement("Sales", "E3", 4) != 0 &&
        out->WriteElement("Cos", dataInfo->costReportFlag != 0 ? "F3" : "F1", 4) != 0 &&
        out->WriteElement("Sga", "G1", 4) != 0 && out->WriteEndTag("PL", 3) != 0 &&
        swept(out->WriteEndTag("PATTERN", 2)) && out->WriteEndTag("BASIC", 1) != 0;
    if (!ok) {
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
