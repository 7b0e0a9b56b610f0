/*
 * Checks the dialog templates and the version data built into the program, partly by reading them
 * and partly by running dialogs under a script. A ScriptSession supplies the key strokes and
 * clicks and records what happens as JSON lines, which are then compared in order. The session has
 * to exist before the dialog starts, and the templates must be registered before they are looked
 * up by number.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/cp932/Cp932.h"
#include "framework/script/ScriptSession.h"
#include "src/resources/DialogTemplates.h"
#include "src/resources/VersionInfo.h"

namespace fsx::framework::testing {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::json;
using script::ScriptSession;

// Parses each transcript line as a JSON object of its own and keeps the order, on which the focus
// and enable checks rely.
std::vector<Json> Events(const ScriptSession& s) {
    std::vector<Json> events;
    for (const std::string& line : s.TranscriptLines()) events.push_back(Json::parse(line));
    return events;
}

class ProgramTemplates : public ::testing::Test {
  protected:
    // Runs ahead of each test, so the registration is repeated within one process.
    void SetUp() override { resources::RegisterDialogTemplates(); }
};

TEST_F(ProgramTemplates, ConditionsTemplateHasEveryControlInTabOrder) {
    const DialogTemplate& t = *FindDialogTemplate(130);
    EXPECT_EQ(cp932::ToUtf8(t.title), "決算書 - 集計条件");
    EXPECT_EQ(t.cx, 281);
    EXPECT_EQ(t.cy, 167);
    std::vector<int> ids;
    for (const ControlTemplate& c : t.controls) ids.push_back(c.id);
    // The order matters because the Tab key follows it. The four -1 entries share one id and can
    // be told apart only by position, which is why the checks below use an index.
    EXPECT_THAT(ids,
                ElementsAre(1005, -1, 1006, 1007, -1, 1008, 1009, -1, 1011, 1016, 1012, 1013, 1000,
                            1010, 1017, 1018, -1, 1019, 1020, 1014, 1015, 1001, 1002, 1003));
    // Index 9 is control 1016 in the list above; likewise 20 is 1015 and 17 is 1019. Inserting a
    // control shifts these indexes.
    const ControlTemplate& start = t.controls[9];
    EXPECT_EQ(start.style & (ES_NUMBER | ES_RIGHT | WS_BORDER | WS_TABSTOP),
              ES_NUMBER | ES_RIGHT | WS_BORDER | WS_TABSTOP);
    EXPECT_EQ(std::make_tuple(start.x, start.y, start.cx, start.cy),
              std::make_tuple(73, 49, 18, 12));
    const ControlTemplate& output = t.controls[20];
    EXPECT_EQ(output.exStyle, WS_EX_STATICEDGE);
    EXPECT_EQ(std::make_tuple(output.x, output.y, output.cx, output.cy),
              std::make_tuple(12, 121, 195, 12));
    EXPECT_EQ(t.controls[17].style & WS_TABSTOP, 0u);  // the radio buttons have no tab stop

    const DialogTemplate& p = *FindDialogTemplate(131);
    EXPECT_EQ(p.style & WS_SYSMENU, 0u);
    EXPECT_EQ(p.controls[0].exStyle, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE);
    EXPECT_EQ(p.controls[0].style & PBS_SMOOTH, PBS_SMOOTH);
    EXPECT_EQ(p.controls[1].style & PBS_SMOOTH, 0u);
}

// Twelve steps come before Esc and each leaves one focus event. Six Tabs lead from 1016 over 1000,
// 1015, 1001, 1002 and 1003 back to 1016; 1019 and 1020 are skipped and reached by Alt+K and Alt+M
// only.
TEST_F(ProgramTemplates, ConditionsDialogIsDrivenByTheDialogManager) {
    ScriptSession s(
        "type 4\nkey Tab\ntype 123\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\n"  // round trip
        "key Alt+M\nkey Alt+E\nkey Alt+O\nkey Alt+K\nkey Esc\n");
    CDialog d(130);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    auto e = Events(s);
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[0]["window"], 130);
    EXPECT_EQ(e[0]["title"], "決算書 - 集計条件");
    EXPECT_EQ(e[0]["focus"], 1016);
    EXPECT_EQ(e[0]["controls"].size(), 20u);  // the four colons have no id
    // The raw string needs the delimiter j because the text contains )" after &K, which would end
    // a plain raw string early.
    EXPECT_EQ(
        e[0]["controls"]["1019"],
        Json::parse(
            R"j({"text":"株主資本等変動計算書の情報を出力する(&K)","enabled":true,"checked":false})j"));
    std::vector<std::pair<int, std::string>> focus;
    for (const Json& j : e)
        if (j["event"] == "focus")
            focus.emplace_back(j["control"].get<int>(), j["selected"].get<std::string>());
    using P = std::pair<int, std::string>;
    // Arriving at a text field selects all of its text, and typing then removes the selection:
    // that is why 1000 comes twice in a row, first "all", then "none".
    EXPECT_THAT(focus,
                ElementsAre(P{1016, "none"}, P{1000, "all"}, P{1000, "none"}, P{1015, "all"},
                            P{1001, "none"}, P{1002, "none"}, P{1003, "none"}, P{1016, "all"},
                            P{1020, "none"}, P{1000, "all"}, P{1015, "all"}, P{1019, "none"}));
    EXPECT_EQ(e.back(), Json::parse(R"({"event":"end","window":130,"code":2})"));
}

// From 1x23 the x is refused by the number style and the 3 by the limit of two characters, which
// leaves 12.
TEST_F(ProgramTemplates, MonthEditsTakeTwoDigitsOnce) {
    ScriptSession s("type 1x23\nkey Esc\n");
    class Months : public CDialog {
      public:
        Months() : CDialog(130) {}
        std::string start;
        void DoDataExchange(CDataExchange* dx) override {
            DDX_Text(dx, 1016, start);
            // Must follow the DDX_Text call of the same field. While the dialog is being filled it
            // sets the length limit of the edit, so the third digit is stopped during typing.
            DDV_MaxChars(dx, start, 2);
        }
        void OnCancel() override {
            // Cancelling does not fetch the fields by itself, so the text is taken over here,
            // before the base class ends the dialog.
            UpdateData(TRUE);
            CDialog::OnCancel();
        }
    } d;
    d.DoModal();
    EXPECT_EQ(d.start, "12");
}

TEST_F(ProgramTemplates, ProgressWindowIsModelessAndReportsItsBars) {
    ScriptSession s("");
    HWND host = HwndFromNumber(77);
    {
        class Progress : public CDialog {
          public:
            CProgressCtrl overall, detail;
            void DoDataExchange(CDataExchange* dx) override {
                // Ties the members to the bars of the window; this happens during Create, and the
                // calls on overall and detail need it.
                DDX_Control(dx, 1017, detail);
                DDX_Control(dx, 1016, overall);
            }
        } w;
        ASSERT_TRUE(w.Create(131, nullptr));
        // Set before the window is shown, hence the parent event comes ahead of the dialog event
        // and that one already names the host.
        w.SetParent(CWnd::FromHandle(host));
        w.ShowWindow(SW_SHOW);
        w.overall.SetRange(0, 1000);
        w.overall.SetStep(1);
        w.overall.SetPos(0);
        w.overall.OffsetPos(990);
        // OffsetPos returns the position before the move, 990. The sum of 1040 is then held at the
        // upper end, 1000.
        EXPECT_EQ(w.overall.OffsetPos(50), 990);
        EXPECT_EQ(w.overall.GetPos(), 1000);  // kept inside the range
        w.detail.SetRange(0, 5);
        // Six steps in a range of 0 to 5 end at 5. Single steps leave no event; the final
        // positions appear in the end event.
        for (int i = 0; i < 6; ++i) w.detail.SendMessage(PBM_DELTAPOS, 1);
        w.SetWindowText("a");
        // The caption is already "a", so this call must not add a second caption event.
        w.SetWindowText("a");
        w.SetForegroundWindow();  // the program's own window: not recorded
        w.EndDialog(1);
    }
    EXPECT_THAT(
        s.TranscriptLines(),
        ElementsAre(
            R"({"event":"parent","window":131,"parent":"host"})",
            R"({"event":"dialog","window":131,"parent":"host","title":"集計中","controls":{"1016":{"text":"Progress1","enabled":true},"1017":{"text":"Progress2","enabled":true}},"focus":null})",
            R"({"event":"caption","window":131,"text":"a"})",
            R"({"event":"end","window":131,"code":1,"bars":{"1016":1000,"1017":5}})"));
}

// The state at the time of showing belongs to the dialog event; later on, only a real change makes
// an enable event.
TEST_F(ProgramTemplates, EnableEventsOnlyAfterShowingAndOnChange) {
    ScriptSession s("click 1001\nkey Esc\n");
    class Fixed : public CDialog {
      public:
        Fixed() : CDialog(130) {}
        BOOL OnInitDialog() override {
            GetDlgItem(1015)->EnableWindow(FALSE);  // before showing: in the dialog event only
            return CDialog::OnInitDialog();
        }
        BOOL OnCommand(int id) override {
            if (id == 1001) {
                GetDlgItem(1001)->EnableWindow(FALSE);
                // A repeated call without effect, there to show that it stays unrecorded.
                GetDlgItem(1001)->EnableWindow(FALSE);
                GetDlgItem(1015)->EnableWindow(TRUE);
                // TRUE marks the click as handled and keeps it from the base class, so the dialog
                // stays open until Esc.
                return TRUE;
            }
            return CDialog::OnCommand(id);
        }
    } d;
    d.DoModal();
    auto e = Events(s);
    EXPECT_EQ(e[0]["controls"]["1015"]["enabled"], false);
    std::vector<Json> enables;
    for (const Json& j : e)
        if (j["event"] == "enable") enables.push_back(j);
    EXPECT_THAT(
        enables,
        ElementsAre(
            Json::parse(R"({"event":"enable","window":130,"control":1001,"enabled":false})"),
            Json::parse(R"({"event":"enable","window":130,"control":1015,"enabled":true})")));
}

// The version data depends on which edition is linked, so linking another one into the tests
// changes these values.
TEST(VersionInformation, NamesTheLinkedEdition) {
    const resources::VersionInfo& v = resources::EditionVersionInfo();
    EXPECT_EQ(v.originalFilename, "FsExportStd.exe");  // the tests link the general edition
    EXPECT_EQ(v.fileVersionText, "19.00.00");
    // The name is stored in code page 932 and has to be converted before it can equal the UTF-8
    // literal.
    EXPECT_EQ(cp932::ToUtf8(v.productName), "カササギ１９ 総合版");
}

}  // namespace
}  // namespace fsx::framework::testing
