// The application object. The program has no main window: the whole run, from opening the
// host connection to the last message box, happens inside InitInstance on the one user-interface
// thread, and ExitInstance closes the host connection and tells the host how the run ended.
//
// LinkApp owns FigureList (with its records) and NoteLines for the life of the program; every
// other object of a run (dialogs, aggregator, report writer, host records) lives only while
// InitInstance runs. The host's window object and data-set object are borrowed, never owned.
#pragma once

#include <cstdint>
#include <string>

#include "framework/WinApp.h"
#include "framework/WinTypes.h"
#include "framework/Wnd.h"
#include "host/Records.h"
#include "src/aggregation/FigureRecord.h"
#include "src/aggregation/NoteLines.h"

class ClSetData;
class ConditionsDialog;
class ProgressWindow;
class ReportWriter;
class StatementAggregator;

class LinkApp : public CWinApp {
  public:
    // Outcome of the run, posted to the host as lParam of the result message.
    enum ResultCode : std::int32_t {
        kResultFinished = 0,
        kResultCancelled = 1,  // cancelled or refused without error
        kResultFailed = 2,
    };

    LinkApp();
    ~LinkApp() override;

    BOOL InitInstance() override;  // the run sequence
    int ExitInstance() override;   // the shutdown

    // The host's command line "window,message,function id,output path": 1 when the first three
    // fields were found. Fields are stored as they are read, also when a later one is missing.
    int ParseCommandLine(const char* text);

    // Copies the selected data set's descriptor into record: 1 when found, else 0 with the
    // record all zero.
    int FindSelectedDataSet(StDATAINFO* record);
    // Reads the consumption-tax settings of dataId into record: 1 when the host filled them,
    // else 0 with record as it was.
    int ReadConsumptionTax(StSHOHIZEIINFO* record, const char* dataId);
    // Fills the account-sum search conditions for the chosen calendar months of data's fiscal
    // year; does nothing when find or data is missing.
    void BuildFindInfo(StFINDINFO* find, const StDATAINFO* data, std::int16_t startMonth,
                       std::int16_t endMonth);
    // 1 when the tax application's definition file allows this program, else 0 after the
    // refusal has been shown through the host.
    int CheckInstallation();
    // Rebuilds NoteLines from the stored notes text.
    void SetNoteLines(std::string text);

    std::int32_t startedByHost = 0;
    HWND hostWindow = nullptr;
    std::int32_t hostMessage = 0;
    std::int16_t functionId = 3;
    std::string hostOutputPath;
    CWnd* hostWindowObject = nullptr;  // the framework's temporary handle map owns it
    std::int32_t resultCode = kResultFinished;
    FigureList figureList;
    ClSetData* dataSetObject = nullptr;  // the host owns it
    NoteLines noteLines;

  private:
    // What the person chose in the conditions dialog.
    struct RunChoices {
        std::int16_t startMonth = 0;
        std::int16_t endMonth = 0;
        std::int16_t statementVariant = 1;
    };

    // The steps of InitInstance, in the order it takes them. Those answering bool answer
    // false when the run ends there, with resultCode set.
    bool ConnectToHost();
    void TakeHostCommandLine();
    void EnterProgramFolder();
    bool CheckInstallationAndLink();
    int ConsumptionTaxFlag(const StDATAINFO& dataInfo);
    void FillConditions(ConditionsDialog& conditions, const StDATAINFO& dataInfo);
    bool AskConditions(ConditionsDialog& conditions);
    static RunChoices TakeChoices(const ConditionsDialog& conditions);
    void ShowProgressWindow(ProgressWindow& progress);
    void LendRunObjects(StatementAggregator& aggregator, ReportWriter& writer,
                        ProgressWindow& progress, std::int16_t statementVariant);
    static bool AggregateFigures(StatementAggregator& aggregator, int consumptionTaxFlag,
                                 const StFINDINFO& findInfo, const StDATAINFO& dataInfo);
    void PrepareNotes(StatementAggregator& aggregator, ReportWriter& writer);
    BOOL FinishRun(ConditionsDialog& conditions, ProgressWindow& progress,
                   const RunChoices& choices, const std::string& outputPath);
    BOOL EndFailedRun(ProgressWindow& progress, const std::string& message);
};

// The one application object of the program (src/app/TheApp.cpp). An executable refers to it
// so that the linker keeps it.
extern LinkApp theApp;
