#include "src/dialogs/ConditionsDialog.h"

#include <cstdlib>
#include <string>

#include "framework/FileDialog.h"
#include "framework/KeyState.h"
#include "framework/MessageBox.h"
#include "framework/Messages.h"
#include "framework/RuntimeNumber.h"
#include "framework/cp932/Cp932.h"
#include "host/ClFileMgr.h"
#include "src/dialogs/FiscalMonths.h"
#include "src/dialogs/FolderChain.h"
#include "src/dialogs/MonthRules.h"
#include "src/dialogs/OutputDestination.h"
#include "src/dialogs/PathRules.h"

namespace fd = fsx::dialogs;

namespace {

using namespace fsx::resources::conditions;

constexpr int kMonthTextLimit = 2;
constexpr int kOutputTextLimit = 255;

const std::string& Caption() { return FSX_SJ("決算書"); }

}  // namespace

ConditionsDialog::ConditionsDialog(CWnd* parent) : CDialog(IDD, parent) {}

ConditionsDialog::~ConditionsDialog() = default;

void ConditionsDialog::GetPeriodMonths(std::int32_t start, std::int32_t end,
                                       std::int16_t* firstMonth, std::int16_t* lastMonth) const {
    fd::PeriodMonths(start, end, firstMonth, lastMonth);
}

void ConditionsDialog::GetMonthIndexes(std::int16_t firstMonth, std::int16_t lastMonth,
                                       std::int16_t startMonth, std::int16_t endMonth,
                                       std::int16_t* startIndex, std::int16_t* endIndex) const {
    fd::MonthIndexes(firstMonth, lastMonth, startMonth, endMonth, startIndex, endIndex);
}

int ConditionsDialog::LoadSettings(const std::string& user, std::int32_t number1,
                                   std::int32_t number2, fd::SettingsRecord& record) const {
    const char* folder = ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Settings);
    const auto found =
        fd::LoadSettingsRecord(folder ? folder : "", fd::SettingsKey(user, number1, number2));
    if (!found) return 0;
    record = *found;
    return 1;
}

int ConditionsDialog::SaveSettings(std::int16_t startMonth, std::int16_t endMonth,
                                   std::int16_t variant, const char* path) const {
    const char* folder = ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Settings);
    if (folder == nullptr || *folder == '\0') return 0;
    if (!fd::IsFolder(fd::FolderNormalForm(folder)) && !fd::CreateFolderChain(folder)) return 0;
    const fd::SettingsRecord record{startMonth, endMonth, variant,
                                    path ? std::string(path) : rememberedPath};
    return fd::SaveSettingsRecord(folder, fd::SettingsKey(userId, selectionNo1, selectionNo2),
                                  record)
               ? 1
               : 0;
}

void ConditionsDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kGroupBoxId, groupBox);
    DDX_Control(dx, kEndMonthId, endMonthEdit);
    DDX_Control(dx, kStartMonthId, startMonthEdit);
    DDX_Control(dx, kOutputId, outputEdit);
    DDX_Control(dx, kBrowseId, browseButton);
    DDX_Control(dx, kRunId, runButton);
    DDX_Text(dx, kPeriodId, periodText);
    DDX_Text(dx, kCompanyId, companyText);
    DDX_Text(dx, kOutputId, outputPath);
    DDX_Text(dx, kEndMonthId, endMonthText);
    DDV_MaxChars(dx, endMonthText, kMonthTextLimit);
    DDX_Text(dx, kStartMonthId, startMonthText);
    DDV_MaxChars(dx, startMonthText, kMonthTextLimit);
}

BOOL ConditionsDialog::OnInitDialog() {
    CDialog::OnInitDialog();

    if (pastResultsData == 1) {
        ShowMessage(FSX_SJ("過去実績データは、連携の対象として使用できません。\n\n"
                           "アプリケーションを終了します。"),
                    MB_OK | MB_ICONWARNING);
        EndDialog(kResultCancel);
        return TRUE;
    }
    if (companiesActLevel != 1) {
        ShowMessage(FSX_SJ("選択された会計データは会社法(H18.5施行)に対応していないため、\n"
                           "連携の対象として使用できません。\n"
                           "(カササギを起動し、[事業所・消費税情報設定]にて会社法対応データへ   \n"
                           "変換することで、連携ができます。)\n\n"
                           "アプリケーションを終了します。"),
                    MB_OK | MB_ICONWARNING);
        EndDialog(kResultCancel);
        return TRUE;
    }

    outputEdit.LimitText(kOutputTextLimit);

    std::int16_t startMonth = 0;
    std::int16_t endMonth = 0;
    std::int16_t variant = 1;
    std::string path;
    rememberedPath.clear();

    fd::SettingsRecord record;
    if (LoadSettings(userId, selectionNo1, selectionNo2, record)) {
        startMonth = record.startMonth;
        endMonth = record.endMonth;
        variant = record.variant;
        path = record.outputPath;
        rememberedPath = record.outputPath;
    } else {
        std::int16_t lastMonth = 0;
        GetPeriodMonths(periodStart, periodEnd, &startMonth, &lastMonth);
        endMonth = static_cast<std::int16_t>(lastMonth % 100);
    }
    if (path.empty()) path = fd::DefaultOutputText();

    if (!hostOutputPath.empty()) {
        outputPath = hostOutputPath;
        outputEdit.EnableWindow(FALSE);
        browseButton.EnableWindow(FALSE);
        groupBox.SetWindowText(FSX_SJ("出力先"));
        outputFixed = 1;
    } else {
        outputPath = path;
        outputFixed = 0;
    }

    if (startMonth == 0) GetPeriodMonths(periodStart, periodEnd, &startMonth, nullptr);
    startMonthText = std::to_string(startMonth);
    endMonthText = std::to_string(endMonth);

    CheckRadioButton(kVariant1Id, kVariant2Id, variant == 2 ? kVariant2Id : kVariant1Id);
    statementVariant = variant;

    UpdateData(FALSE);
    return TRUE;  // the first tab stop, the start-month edit, gets the focus
}

int ConditionsDialog::ShowMessage(const std::string& text, UINT type) {
    return MessageBoxA(GetSafeHwnd(), text.c_str(), Caption().c_str(), type);
}

void ConditionsDialog::FocusAndSelect(CEdit& edit) {
    edit.SetFocus();
    edit.SetSel(0, -1);  // scrolls the caret into view
}

void ConditionsDialog::Run() {
    UpdateData(TRUE);
    statementVariant = IsDlgButtonChecked(kVariant2Id) ? 2 : 1;

    const long start = fsx::framework::RuntimeAtol(startMonthText);
    const long end = fsx::framework::RuntimeAtol(endMonthText);
    std::int16_t firstMonth = 0;
    std::int16_t lastMonth = 0;
    GetPeriodMonths(periodStart, periodEnd, &firstMonth, &lastMonth);

    const fd::MonthRuleResult rule = fd::CheckMonthRules(start, end, firstMonth, lastMonth);
    if (rule != fd::MonthRuleResult::Pass) {
        ShowMessage(FSX_SJ("集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。"),
                    MB_OK | MB_ICONWARNING);
        FocusAndSelect(rule == fd::MonthRuleResult::FocusStart ? startMonthEdit : endMonthEdit);
        return;
    }

    // The rules have put both months into 1..12.
    std::int16_t startIndex = 0;
    std::int16_t endIndex = 0;
    GetMonthIndexes(firstMonth, lastMonth, static_cast<std::int16_t>(start),
                    static_cast<std::int16_t>(end), &startIndex, &endIndex);
    if (endIndex < introMonth) {
        ShowMessage(FSX_SJ("集計期間には、導入開始月より前は指定できません。"),
                    MB_OK | MB_ICONWARNING);
        FocusAndSelect(endMonthEdit);
        return;
    }

    CheckOutputAndEnd();
}

bool ConditionsDialog::CheckOutputAndEnd() {
    const UINT kError = MB_OK | MB_ICONWARNING;
    const UINT kQuestion = MB_YESNO | MB_ICONQUESTION;

    if (outputPath.empty()) {
        ShowMessage(FSX_SJ("データ出力先が指定されていません。\n\n出力先を指定してください。"),
                    kError);
        Browse();
        return false;
    }
    if (!fd::CheckInvalidChars(outputPath)) {
        ShowMessage(FSX_SJ("データの出力先に不正な文字が含まれています。\n\n"
                           "出力先を再入力してください。"),
                    kError);
        FocusAndSelect(outputEdit);
        return false;
    }
    if (!fd::CheckDrive(outputPath)) {
        ShowMessage(FSX_SJ("ドライブ名が有効でありません。\n\n有効なドライブを指定してください。"),
                    kError);
        FocusAndSelect(outputEdit);
        return false;
    }
    const fd::PathParts parts = fd::SplitAtLastBackslash(outputPath);
    if (parts.file.empty()) {
        ShowMessage(FSX_SJ("ファイル名が指定されていません。"), kError);
        FocusAndSelect(outputEdit);
        return false;
    }
    if (!parts.folder.empty() && !fd::PathExists(parts.folder)) {
        if (ShowMessage(FSX_SJ("指定されたフォルダは存在しません。\n\n作成してもよろしいですか？"),
                        kQuestion) != IDYES) {
            FocusAndSelect(outputEdit);
            return false;
        }
        if (!fd::CreateFolderChain(parts.folder)) {
            ShowMessage(FSX_SJ("フォルダの作成に失敗しました。\n\n出力先を再入力してください。"),
                        kError);
            FocusAndSelect(outputEdit);
            return false;
        }
    }
    if (outputFixed == 1) {
        EndDialog(kResultRun);
        return true;
    }
    if (fd::IsFolder(outputPath)) {
        ShowMessage(FSX_SJ("ファイル名が指定されていません。"), kError);
        FocusAndSelect(outputEdit);
        return false;
    }
    if (fd::PathExists(outputPath) &&
        ShowMessage(FSX_SJ("同名のファイルが存在します。\n\n上書きしてもよろしいですか？"),
                    kQuestion) != IDYES) {
        FocusAndSelect(outputEdit);
        return false;
    }
    EndDialog(kResultRun);
    return true;
}

void ConditionsDialog::Browse() {
    UpdateData(TRUE);
    fd::PathParts parts = fd::SplitAtLastBackslash(outputPath);
    if (parts.folder.empty()) parts = fd::SplitAtLastColon(outputPath);

    CFileDialog dialog(FALSE, "XML", parts.file.c_str(),
                       OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "Xml Files (*.xml)|*.xml||", this);
    const std::string& title = FSX_SJ("保存ファイルを指定");
    dialog.m_ofn.lpstrTitle = title.c_str();
    dialog.m_ofn.lpstrInitialDir = parts.folder.c_str();
    if (dialog.DoModal() == IDOK) {
        outputPath = dialog.GetPathName();
        UpdateData(FALSE);
    }
    GotoDlgCtrl(&runButton);
}

void ConditionsDialog::Cancel() {
    ShowMessage(FSX_SJ("｢決算書｣の集計を中止します。"), MB_OK | MB_ICONINFORMATION);
    EndDialog(kResultCancel);
}

BOOL ConditionsDialog::OnCommand(int id) {
    switch (id) {
        case kRunId:
            Run();
            return TRUE;
        case kBrowseId:
            Browse();
            return TRUE;
        case kCancelId:
            Cancel();
            return TRUE;
        default:
            return CDialog::OnCommand(id);
    }
}

// The standard OK command (Enter on a control without a handler of its own) must never close
// the dialog without Run's checks: the caller takes every end code but 1003 as "go on".
void ConditionsDialog::OnOK() {}

void ConditionsDialog::OnCancel() { Cancel(); }

void ConditionsDialog::OnClose() { Cancel(); }

BOOL ConditionsDialog::PreTranslateMessage(MSG* msg) {
    const bool plainKeyDown = msg->message == WM_KEYDOWN && GetKeyState(VK_SHIFT) >= 0 &&
                              GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (plainKeyDown) {
        if (msg->wParam == VK_F12) {
            Run();
            return TRUE;
        }
        if (msg->wParam == VK_RETURN) {
            CWnd* focus = GetFocus();
            const int id = focus ? focus->GetDlgCtrlID() : 0;
            const bool browseEnabled = browseButton.IsWindowEnabled() != 0;
            switch (id) {
                case kStartMonthId:
                    FocusAndSelect(endMonthEdit);
                    return TRUE;
                case kEndMonthId:
                    if (browseEnabled) {
                        FocusAndSelect(outputEdit);
                    } else {
                        runButton.SetFocus();
                    }
                    return TRUE;
                case kOutputId:
                    (browseEnabled ? browseButton : runButton).SetFocus();
                    return TRUE;
                case kBrowseId:
                    Browse();
                    return TRUE;
                case kRunId:
                    Run();
                    return TRUE;
                default:
                    break;
            }
        }
    }
    return CDialog::PreTranslateMessage(msg);
}
