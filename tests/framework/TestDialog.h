// A small dialog of the tests' own, with every kind of control the dialog manager knows.
#pragma once

#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/KeyState.h"

namespace fsx::framework::testing {

inline constexpr UINT kTestDialog = 9001;

// 10 "&Name" label, 11 edit, 12 digits-only edit (limit 4), 20/21 radio group "&Alpha"/"&Beta",
// 30 group box "&Out", 31 edit, 40 "&Run", 2 "Cancel", 50 disabled "&Zed".
inline void RegisterTestDialog() {
    DialogTemplate t;
    t.id = kTestDialog;
    t.title = "Test";
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    auto add = [&](int id, ControlKind kind, std::string text, DWORD style) {
        ControlTemplate c;
        c.id = id;
        c.kind = kind;
        c.text = std::move(text);
        c.style = child | style;
        t.controls.push_back(c);
    };
    add(10, ControlKind::Static, "&Name", WS_GROUP);
    add(11, ControlKind::Edit, "abc", WS_TABSTOP | WS_BORDER);
    add(12, ControlKind::Edit, "", WS_TABSTOP | ES_NUMBER);
    add(20, ControlKind::AutoRadioButton, "&Alpha", BS_AUTORADIOBUTTON | WS_GROUP);
    add(21, ControlKind::AutoRadioButton, "&Beta", BS_AUTORADIOBUTTON);
    add(30, ControlKind::GroupBox, "&Out", BS_GROUPBOX | WS_GROUP);
    add(31, ControlKind::Edit, "", WS_TABSTOP);
    add(40, ControlKind::PushButton, "&Run", WS_TABSTOP);
    add(2, ControlKind::PushButton, "Cancel", WS_TABSTOP);
    add(50, ControlKind::PushButton, "&Zed", WS_TABSTOP | WS_DISABLED);
    RegisterDialogTemplate(t);
}

class TestDialog : public CDialog {
  public:
    TestDialog() : CDialog(kTestDialog) {}

    std::vector<int> commands;
    std::vector<UINT> filtered;  // every message the key filter saw
    bool consumeF12 = true;
    CEdit digits;
    std::string first = "abc";
    int checkedAtCancel = -1;  // the radio button checked when the dialog was cancelled

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        digits.LimitText(4);
        CheckRadioButton(20, 21, 20);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, 12, digits);
        DDX_Text(dx, 11, first);
    }
    BOOL PreTranslateMessage(MSG* m) override {
        filtered.push_back(m->message);
        if (consumeF12 && m->message == WM_KEYDOWN && m->wParam == static_cast<WPARAM>(VK_F12)) {
            commands.push_back(-12);
            return TRUE;
        }
        return FALSE;
    }
    void OnCancel() override {
        checkedAtCancel = GetCheckedRadioButton(20, 21);
        CDialog::OnCancel();
    }
    BOOL OnCommand(int id) override {
        commands.push_back(id);
        return CDialog::OnCommand(id);
    }
};

}  // namespace fsx::framework::testing
