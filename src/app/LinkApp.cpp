#include "src/app/LinkApp.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/MessageBox.h"
#include "framework/RuntimeNumber.h"
#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"
#include "host/ClAccConnect.h"
#include "host/ClDataMgr.h"
#include "src/aggregation/StatementAggregator.h"
#include "src/app/DataSetTexts.h"
#include "src/app/UserSelection.h"
#include "src/dialogs/ConditionsDialog.h"
#include "src/dialogs/ProgressWindow.h"
#include "src/report/ReportWriter.h"
#include "src/resources/Edition.h"

namespace {

// The program's folder in Windows form, up to and including its last backslash.
std::string ProgramFolder() {
    std::vector<char> buffer(261);
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            const std::string_view path(buffer.data(), length);
            const std::size_t slash = fsx::cp932::FindLastChar(path, '\\');
            return slash == std::string_view::npos ? std::string()
                                                   : std::string(path.substr(0, slash + 1));
        }
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

// The data set's identifier, never read past its field.
std::string DataId(const StDATAINFO& data) {
    return std::string(data.dataId, strnlen(data.dataId, sizeof data.dataId));
}

// The run's closing messages: caption "決算書", an OK button and the given icon.
void ShowRunMessage(HWND owner, const std::string& text, UINT icon) {
    ::MessageBoxA(owner, text.c_str(), FSX_SJ("決算書").c_str(), MB_OK | icon);
}

}  // namespace

LinkApp::LinkApp() : CWinApp(nullptr) {}

LinkApp::~LinkApp() {
    for (FigureRecord* record : figureList) delete record;
    figureList.clear();
}

int LinkApp::ParseCommandLine(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    // Parsed whole, however long: the output path after the third comma is carried as it is.
    const std::string_view line(text);
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos) return 0;
    hostWindow = HwndFromNumber(fsx::framework::RuntimeAtol(line.substr(0, first)));

    const std::size_t second = line.find(',', first + 1);
    if (second == std::string_view::npos) return 0;
    hostMessage = fsx::framework::RuntimeAtol(line.substr(first + 1, second - first - 1));

    const std::size_t third = line.find(',', second + 1);
    if (third == std::string_view::npos) return 0;
    // The function id keeps its low 16 bits, as the host's 16-bit field does.
    functionId = static_cast<std::int16_t>(
        fsx::framework::RuntimeAtol(line.substr(second + 1, third - second - 1)));

    if (third + 1 < line.size()) hostOutputPath = std::string(line.substr(third + 1));
    return 1;
}

// The run sequence. Each step answers whether the run goes on; a step that ends it has set
// resultCode. The objects of the run live here, so that they end in reverse order of
// construction when InitInstance returns: the writer, the aggregator, the wait cursor, the
// progress window and then the conditions dialog.
BOOL LinkApp::InitInstance() {
    AfxEnableControlContainer();
    if (!ConnectToHost()) return FALSE;
    TakeHostCommandLine();
    EnterProgramFolder();
    if (!CheckInstallationAndLink()) return FALSE;

    // A data set that is not found stays zeroed; the conditions dialog refuses it.
    StDATAINFO dataInfo{};
    FindSelectedDataSet(&dataInfo);
    const int consumptionTaxFlag = ConsumptionTaxFlag(dataInfo);

    ConditionsDialog conditions(hostWindowObject);
    std::string outputPath;
    FillConditions(conditions, dataInfo);
    if (!AskConditions(conditions)) return FALSE;
    const RunChoices choices = TakeChoices(conditions);
    outputPath = conditions.outputPath;

    ProgressWindow progress;
    StFINDINFO findInfo;
    std::memset(&findInfo, 0, sizeof findInfo);
    ShowProgressWindow(progress);
    CWaitCursor waitCursor;
    progress.Reset();

    StatementAggregator aggregator;
    ReportWriter writer;
    LendRunObjects(aggregator, writer, progress, choices.statementVariant);
    BuildFindInfo(&findInfo, &dataInfo, choices.startMonth, choices.endMonth);

    if (!AggregateFigures(aggregator, consumptionTaxFlag, findInfo, dataInfo)) {
        return EndFailedRun(
            progress, FSX_SJ("決算書情報の集計に失敗しました。\n\nアプリケーションを終了します。"));
    }
    PrepareNotes(aggregator, writer);
    // The report covers 500 to 1000.
    writer.SetProgressBase(500);
    if (writer.WriteReport(outputPath.c_str(), functionId, &dataInfo) != 0) {
        return FinishRun(conditions, progress, choices, outputPath);
    }
    return EndFailedRun(
        progress, FSX_SJ("XMLファイルの出力に失敗しました。\n\nアプリケーションを終了します。"));
}

bool LinkApp::ConnectToHost() {
    // When Initiate fails the command line is never read: the host's window stays enabled and
    // nothing is posted.
    ClAccConnect::Inst()->m_caption = FSX_SJ("決算書").c_str();
    ClAccConnect::Inst()->SetAppType(static_cast<ClSysEnvMgr::_AppType>(fsx::edition::AppType()));
    ClAccConnect::Inst()->SetUseDataType(1);
    return ClAccConnect::Inst()->Initiate() == 0;
}

void LinkApp::TakeHostCommandLine() {
    // Started by the host: its window stays disabled until the shutdown.
    if (ParseCommandLine(m_lpCmdLine) == 1) {
        startedByHost = 1;
        hostWindowObject = CWnd::FromHandle(hostWindow);
        ::EnableWindow(hostWindow, FALSE);
        ClAccConnect::Inst()->m_ownerWindow = hostWindow;
    }
}

void LinkApp::EnterProgramFolder() {
    // The program works in its own folder (definition file, SUPPORT.INF).
    const std::string folder = ProgramFolder();
    SetCurrentDirectoryA(folder.c_str());
}

bool LinkApp::CheckInstallationAndLink() {
    if (CheckInstallation() == 0) {
        resultCode = kResultFailed;
        return false;
    }
    const long link = ClAccConnect::Inst()->ExpSysLink();
    if (link != 0) {
        resultCode = link == 1 ? kResultCancelled : kResultFailed;
        return false;
    }
    return true;
}

int LinkApp::ConsumptionTaxFlag(const StDATAINFO& dataInfo) {
    // A failed read leaves the record zeroed: no consumption tax.
    StSHOHIZEIINFO taxInfo{};
    ReadConsumptionTax(&taxInfo, DataId(dataInfo).c_str());
    return taxInfo.TaxByte() != 0 ? 1 : 0;
}

void LinkApp::FillConditions(ConditionsDialog& conditions, const StDATAINFO& dataInfo) {
    {
        const fsx::app::UserSelection selection = fsx::app::CurrentUserSelection();
        conditions.userId = selection.userId;
        conditions.selectionNo1 = selection.selectionNo1;
        conditions.selectionNo2 = selection.selectionNo2;
    }
    conditions.pastResultsData = dataInfo.introMonth == 99 ? 1 : 0;
    conditions.hostOutputPath.clear();
    if (startedByHost == 1) conditions.hostOutputPath = hostOutputPath;
    conditions.periodEnd = dataInfo.periodEnd;
    conditions.introMonth = dataInfo.introMonth;
    conditions.periodStart = dataInfo.periodStart;
    conditions.companyText = fsx::app::CompanyText(dataInfo);
    conditions.periodText = fsx::app::PeriodText(dataInfo);
    conditions.companiesActLevel = static_cast<std::int16_t>(dataInfo.companiesActLevel);
}

bool LinkApp::AskConditions(ConditionsDialog& conditions) {
    // Cancelled, or the data set refused.
    if (conditions.DoModal() == ConditionsDialog::kResultCancel) {
        resultCode = kResultCancelled;
        return false;
    }
    return true;
}

LinkApp::RunChoices LinkApp::TakeChoices(const ConditionsDialog& conditions) {
    RunChoices choices;
    choices.startMonth =
        static_cast<std::int16_t>(fsx::framework::RuntimeAtol(conditions.startMonthText));
    choices.endMonth =
        static_cast<std::int16_t>(fsx::framework::RuntimeAtol(conditions.endMonthText));
    choices.statementVariant = conditions.statementVariant;
    return choices;
}

void LinkApp::ShowProgressWindow(ProgressWindow& progress) {
    // A child of the host's window when the host started the program.
    progress.Create(ProgressWindow::IDD, nullptr);
    if (hostWindowObject != nullptr) progress.SetParent(hostWindowObject);
    progress.ShowWindow(SW_SHOW);
}

void LinkApp::LendRunObjects(StatementAggregator& aggregator, ReportWriter& writer,
                             ProgressWindow& progress, std::int16_t statementVariant) {
    // The aggregator and the writer borrow the window and the application's containers.
    aggregator.SetProgress(&progress);
    aggregator.SetFigureList(&figureList);
    writer.progress = &progress;
    writer.figureList = &figureList;
    writer.ownerWindow = progress.GetSafeHwnd();
    writer.statementVariant = statementVariant;
}

bool LinkApp::AggregateFigures(StatementAggregator& aggregator, int consumptionTaxFlag,
                               const StFINDINFO& findInfo, const StDATAINFO& dataInfo) {
    // Progress 0 to 500. A failed aggregation ends the run: a report of partial figures would
    // be accepted by the tax application as if it were whole.
    try {
        return aggregator.Aggregate(consumptionTaxFlag, &findInfo, &dataInfo) != 0;
    } catch (const DecimalOverflow&) {
        return false;
    }
}

void LinkApp::PrepareNotes(StatementAggregator& aggregator, ReportWriter& writer) {
    // Notes, when the data set keeps them and they are switched on.
    if (aggregator.IsInputModeOn() == 1 && aggregator.IsNoteOn() == 1) {
        NoteDisplayFlags& flags = TheNoteDisplayFlags();
        flags.fill(0);
        aggregator.ReadNoteDisplayFlags(flags);
        std::string notes;
        aggregator.ReadNoteText(notes);
        SetNoteLines(std::move(notes));
        writer.noteDisplayFlags = &flags;
        writer.noteLines = &noteLines;
        writer.notesPresent = 1;
    } else {
        writer.notesPresent = 0;
    }
}

BOOL LinkApp::FinishRun(ConditionsDialog& conditions, ProgressWindow& progress,
                        const RunChoices& choices, const std::string& outputPath) {
    // Started by the host, the path remembered before stays remembered.
    conditions.SaveSettings(choices.startMonth, choices.endMonth, choices.statementVariant,
                            startedByHost == 1 ? nullptr : outputPath.c_str());
    progress.Close();
    RestoreWaitCursor();
    ShowRunMessage(progress.GetSafeHwnd(),
                   FSX_SJ("決算書情報の出力が終了しました。\n\nアプリケーションを終了します。"),
                   MB_ICONINFORMATION);
    return CWinApp::InitInstance();
}

BOOL LinkApp::EndFailedRun(ProgressWindow& progress, const std::string& message) {
    // A run that is being ended from outside stops as failed, without a message: nothing
    // failed that the person should hear of, and nobody may be there to read it. The old
    // report stays.
    if (!fsx::framework::StopRequested()) {
        ShowRunMessage(progress.GetSafeHwnd(), message, MB_ICONEXCLAMATION);
    }
    progress.Close();
    RestoreWaitCursor();
    resultCode = kResultFailed;
    return FALSE;
}

int LinkApp::ExitInstance() {
    // 1. The figure records, then the list's nodes.
    for (FigureRecord*& record : figureList) {
        delete record;
        record = nullptr;
    }
    figureList.clear();

    // 2. Always, also after a failed Initiate.
    ClAccConnect::Inst()->LogOut();
    ClAccConnect::Inst()->Terminate();
    ClAccConnect::Inst()->Release();

    // 3. The result goes to the host: wParam the function id sign-extended, lParam the result.
    if (startedByHost == 1) {
        ::SetForegroundWindow(hostWindow);
        ::EnableWindow(hostWindow, TRUE);
        ::PostMessageA(hostWindow, static_cast<UINT>(hostMessage),
                       static_cast<WPARAM>(static_cast<std::int32_t>(functionId)),
                       static_cast<LPARAM>(resultCode));
        ::EnableWindow(hostWindow, TRUE);
    }
    return CWinApp::ExitInstance();
}

void LinkApp::SetNoteLines(std::string text) { BuildNoteLines(std::move(text), noteLines); }
