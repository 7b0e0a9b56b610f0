/*
 * Builds the two dialog templates in code, with control positions, styles and code page 932 texts,
 * and hands them to the framework. Conditions and Progress each fill one DialogTemplate, with Make
 * assembling every control from a row of arguments. DialogTemplates builds both on its first call
 * and keeps them, and RegisterDialogTemplates passes that list on.
 */
#include "src/resources/DialogTemplates.h"

#include "framework/WindowStyles.h"
#include "framework/cp932/Cp932.h"

namespace fsx::resources {

namespace {

using framework::ControlKind;
using framework::ControlTemplate;
using framework::DialogTemplate;
using framework::kNoControlId;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Labels are grouped as the resource compiler makes them, vertically centred in their boxes.
constexpr DWORD kLeftLabel = kChild | SS_LEFT | SS_CENTERIMAGE | WS_GROUP;
constexpr DWORD kRightLabel = kChild | SS_RIGHT | SS_CENTERIMAGE | WS_GROUP;
// ES_NUMBER filters typed characters only: the field can still be empty or hold a month out of
// range.
constexpr DWORD kMonthEdit = kChild | ES_RIGHT | ES_NUMBER | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;

// Position and size are four shorts in a row, so swapped arguments still compile.
ControlTemplate Make(int id, ControlKind kind, const std::string& text, short x, short y, short cx,
                     short cy, DWORD style, DWORD exStyle = 0) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = style;
    c.exStyle = exStyle;
    return c;
}

DialogTemplate Conditions() {
    using namespace conditions;
    DialogTemplate t;
    t.id = kConditionsDialog;
    t.title = FSX_SJ("決算書 - 集計条件");
    // DS_SETFONT belongs with the font fields below: in a dialog template it says that a font is
    // given.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.x = 0;
    t.y = 0;
    // The group box (7 + 267) and the cancel button (217 + 57) both end at 274, which leaves a
    // margin of 7 on the right as on the left.
    t.cx = 281;
    t.cy = 167;
    t.font.face = FSX_SJ("ＭＳ Ｐゴシック");
    t.font.pointSize = 9;
    const ControlKind S = ControlKind::Static, E = ControlKind::Edit, B = ControlKind::PushButton,
                      R = ControlKind::AutoRadioButton, G = ControlKind::GroupBox;
    const std::string colon = FSX_SJ("：");
    // List order is tab order, and the mnemonic of a static text moves the focus to the next
    // control that can take it. So each month's unit label stands before its edit field although
    // it is shown to the right of it: Alt+S on the label at x 96 reaches the field at x 73.
    t.controls = {
        Make(kOfficeLabelId, S, FSX_SJ("事業所名"), 7, 7, 35, 12, kLeftLabel),
        Make(kNoControlId, S, colon, 58, 7, 9, 12, kRightLabel),
        Make(kCompanyId, S, FSX_SJ(" 会社名"), 73, 7, 165, 12, kLeftLabel),
        Make(kPeriodLabelId, S, FSX_SJ("会計期間"), 7, 28, 35, 12, kLeftLabel),
        Make(kNoControlId, S, colon, 58, 28, 9, 12, kRightLabel),
        Make(kPeriodId, S, FSX_SJ(" 2002/01/11～2002/12/31"), 73, 28, 165, 12, kLeftLabel),
        Make(kRangeLabelId, S, FSX_SJ("集計期間"), 7, 49, 35, 12, kLeftLabel),
        Make(kNoControlId, S, colon, 58, 49, 9, 12, kRightLabel),
        Make(kStartMonthUnitId, S, FSX_SJ("月度(&S)"), 96, 49, 25, 12, kLeftLabel),
        Make(kStartMonthId, E, "", 73, 49, 18, 12, kMonthEdit),
        Make(kRangeTildeId, S, FSX_SJ("～"), 122, 50, 8, 12, kRightLabel),
        Make(kEndMonthUnitId, S, FSX_SJ("月度(&E)"), 159, 49, 25, 12, kLeftLabel),
        Make(kEndMonthId, E, "", 137, 49, 18, 12, kMonthEdit),
        Make(kStatementLabel1Id, S, FSX_SJ("株主／社員資本"), 7, 70, 50, 12, kLeftLabel),
        Make(kStatementLabel2Id, S, FSX_SJ("等変動計算書の"), 7, 80, 50, 12, kLeftLabel),
        Make(kStatementLabel3Id, S, FSX_SJ("選択"), 7, 90, 50, 12, kLeftLabel),
        Make(kNoControlId, S, colon, 58, 70, 9, 12, kRightLabel),
        // One radio group: 1019 starts it, the group box after 1020 starts the next one.
        Make(kVariant1Id, R, FSX_SJ("株主資本等変動計算書の情報を出力する(&K)"), 74, 71, 178, 11,
             kChild | BS_AUTORADIOBUTTON | WS_GROUP),
        Make(kVariant2Id, R, FSX_SJ("社員資本等変動計算書の情報を出力する(&M)"), 74, 84, 178, 11,
             kChild | BS_AUTORADIOBUTTON),
        Make(kGroupBoxId, G, FSX_SJ("出力先(&O)"), 7, 107, 267, 35,
             kChild | BS_GROUPBOX | WS_GROUP),
        Make(kOutputId, E, "", 12, 121, 195, 12,
             kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, WS_EX_STATICEDGE),
        Make(kBrowseId, B, FSX_SJ("参照(&D)..."), 211, 120, 57, 14, kButton),
        Make(kRunId, B, FSX_SJ("実行(F12)"), 156, 147, 57, 14, kButton),
        Make(kCancelId, B, FSX_SJ("キャンセル(Esc)"), 217, 147, 57, 14, kButton),
    };
    // Tab does not visit the radio buttons (no tab stop): the hint says how to reach them.
    t.keyHint = FSX_SJ("Tab/Shift+Tab 移動  ←→ 選択  Alt+K/M 変動計算書  F12 実行  Esc キャンセル");
    return t;
}

DialogTemplate Progress() {
    using namespace progress;
    DialogTemplate t;
    t.id = kProgressWindow;
    t.extended = true;
    t.title = FSX_SJ("集計中");
    // Without WS_SYSMENU the caption has no close box, unlike that of the conditions dialog.
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SYSMODAL | DS_SETFONT;
    t.x = 0;
    t.y = 0;
    t.cx = 221;
    t.cy = 45;
    t.font.face = FSX_SJ("ＭＳ Ｐゴシック");
    t.font.pointSize = 9;
    // Weight, italic and charset exist only in the extended template form, hence the extended flag
    // above.
    t.font.weight = 0;
    t.font.italic = false;
    t.font.charset = 1;
    // Ids 1016 and 1017 also occur in the conditions dialog; they need to be unique only within
    // one window. The first bar ends at 6 + 22 = 28, one unit above the second.
    t.controls = {
        Make(kOverallBarId, ControlKind::ProgressBar, "Progress1", 5, 6, 211, 22,
             kChild | WS_BORDER | PBS_SMOOTH, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE),
        Make(kDetailBarId, ControlKind::ProgressBar, "Progress2", 5, 29, 211, 10,
             kChild | WS_BORDER, WS_EX_STATICEDGE),
    };
    return t;
}

}  // namespace

const std::vector<DialogTemplate>& DialogTemplates() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<DialogTemplate> templates = {Conditions(), Progress()};
    return templates;
}

void RegisterDialogTemplates() { framework::RegisterDialogTemplates(DialogTemplates()); }

}  // namespace fsx::resources
