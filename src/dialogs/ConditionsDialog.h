// The modal dialog in which the user sets the conditions of a run: the start and end month of
// the aggregation, the equity statement (shareholders' or members') and the output file.
//
// The run sequence constructs it, fills the inputs (the fields marked "caller"), shows it with
// DoModal and reads the results from the same object after it closes: 1002 after Run's checks
// passed, 1003 after Cancel or a refused data set. It never ends with any other code (the
// standard OK command is ignored). After a successful report the run sequence calls
// SaveSettings on it. GetPeriodMonths and GetMonthIndexes need no window: an object that is
// never shown may be made just to call them.
#pragma once

#include <cstdint>
#include <string>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "src/dialogs/SettingsFile.h"
#include "src/resources/ResourceIds.h"

class ConditionsDialog : public CDialog {
  public:
    enum { IDD = fsx::resources::kConditionsDialog };
    // End codes of the dialog (the ids of the run and cancel buttons).
    static constexpr int kResultRun = fsx::resources::conditions::kRunId;
    static constexpr int kResultCancel = fsx::resources::conditions::kCancelId;

    explicit ConditionsDialog(CWnd* parent = nullptr);
    ~ConditionsDialog() override;

    // Fiscal months of the period (yyyymmdd dates): the first month and the last month, +100
    // when the period crosses the calendar year end. Either output may be null.
    void GetPeriodMonths(std::int32_t periodStart, std::int32_t periodEnd, std::int16_t* firstMonth,
                         std::int16_t* lastMonth) const;
    // Positions 1..12 of startMonth and endMonth in the fiscal year firstMonth..lastMonth
    // (lastMonth as GetPeriodMonths gives it). Does nothing unless both outputs are given.
    void GetMonthIndexes(std::int16_t firstMonth, std::int16_t lastMonth, std::int16_t startMonth,
                         std::int16_t endMonth, std::int16_t* startIndex,
                         std::int16_t* endIndex) const;

    // Remembered settings of a user and selection; 1 when a record was found, else 0.
    int LoadSettings(const std::string& user, std::int32_t number1, std::int32_t number2,
                     fsx::dialogs::SettingsRecord& record) const;
    // Stores the settings of userId, selectionNo1 and selectionNo2. With outputPath null the
    // path remembered at initialisation is stored again. 1 on success, else 0 (never shown).
    int SaveSettings(std::int16_t startMonth, std::int16_t endMonth, std::int16_t variant,
                     const char* outputPath) const;

    // The controls, bound by data exchange.
    CButton groupBox;      // 1014
    CEdit endMonthEdit;    // 1000
    CEdit startMonthEdit;  // 1016
    CEdit outputEdit;      // 1015
    CButton browseButton;  // 1001
    CButton runButton;     // 1002

    std::string periodText;              // caller: shown in 1008
    std::string companyText;             // caller: shown in 1006
    std::string outputPath;              // dialog, user: text of 1015
    std::string endMonthText;            // dialog, user: text of 1000
    std::string startMonthText;          // dialog, user: text of 1016
    std::int16_t introMonth = 0;         // caller: introduction month as a fiscal position
    std::int32_t selectionNo1 = 0;       // caller: settings key
    std::int32_t selectionNo2 = 0;       // caller: settings key, the selected data set's number
    std::int32_t periodStart = 0;        // caller: yyyymmdd
    std::int32_t periodEnd = 0;          // caller: yyyymmdd
    std::int32_t pastResultsData = 0;    // caller: 1 for a past-results data set
    std::int16_t companiesActLevel = 0;  // caller: 1 when converted for the Companies Act
    std::string hostOutputPath;          // caller: output path given by the host, empty when none
    std::string userId;                  // caller: current user's ID (up to 64 characters)
    std::int16_t statementVariant = 0;   // dialog: 1 shareholders' equity, 2 members' equity
    std::int32_t outputFixed = 0;        // dialog: 1 when hostOutputPath is in force
    std::string rememberedPath;          // dialog: path of the record read at initialisation

    // The operations behind the buttons and keys; public so that the run sequence and tests
    // can reach them as the user would.
    void Run();
    void Browse();
    void Cancel();

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(int id) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;

  private:
    int ShowMessage(const std::string& text, UINT type);
    void FocusAndSelect(CEdit& edit);
    // Run's checks of the output path; true when the dialog was ended.
    bool CheckOutputAndEnd();
};
