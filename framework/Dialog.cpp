/*
 * Runs dialogs on top of the session's window system, which owns the window while CDialog holds
 * its handle and a Handler that forwards the window's events to the virtual methods. DoModal and
 * Create both go through Build, which creates the window, attaches it and calls OnInitDialog. Data
 * moves through UpdateData: it hands a CDataExchange to DoDataExchange, whose DDX_ functions copy
 * in the direction of m_bSaveAndValidate, and a failure travels back as an ExchangeFailed
 * exception.
 */
#include "framework/Dialog.h"

#include "framework/Controls.h"
#include "framework/Session.h"

namespace {

fsx::framework::WindowSystem& Windows() { return fsx::framework::Session::Current().Windows(); }

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct ExchangeFailed {};

}  // namespace

// The model's view of the dialog object: the key filter, commands and the close box.
class CDialog::Handler final : public fsx::framework::DialogHandler {
  public:
    explicit Handler(CDialog& dialog) : dialog_(dialog) {}
    bool FilterMessage(MSG& message) override {
        return dialog_.PreTranslateMessage(&message) != FALSE;
    }
    void Command(int id) override { dialog_.OnCommand(id); }
    void CloseBox() override { dialog_.OnClose(); }

  private:
    CDialog& dialog_;
};

// Fail throws, so a missing control neither returns a null handle nor changes m_hWndLastControl.
HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (h == nullptr) Fail();
    m_hWndLastControl = h;
    return h;
}

void CDataExchange::Fail() { throw ExchangeFailed{}; }

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

// Inside the destructor the call reaches CDialog's own DestroyWindow, not an override in a derived
// class. handler_ is still alive here, since members are destroyed after this body.
CDialog::~CDialog() { DestroyWindow(); }

BOOL CDialog::Build(UINT templateId, CWnd* parent) {
    // Refused while a window is attached: replacing handler_ below would free the handler that
    // window was given.
    if (m_hWnd != nullptr) return FALSE;
    handler_ = std::make_unique<Handler>(*this);
    fsx::framework::DialogWindow* w = Windows().CreateDialogWindow(
        templateId, parent != nullptr ? parent->m_hWnd : nullptr, handler_.get());
    if (w == nullptr) return FALSE;
    // Attached before OnInitDialog runs, because UpdateData gives up when m_hWnd is null.
    Attach(w->Handle());
    BOOL setFocus = OnInitDialog();
    // OnInitDialog may have ended or destroyed the dialog already.
    if (fsx::framework::DialogWindow* d = Windows().FindDialog(w->Handle()))
        Windows().FinishInitialisation(*d, setFocus != FALSE);
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    if (!Build(m_templateId, m_pParentWnd)) return -1;
    HWND h = m_hWnd;
    // OnInitDialog may already have destroyed the window, so it is looked up again before the
    // loop; -1 is the answer then too.
    fsx::framework::DialogWindow* d = Windows().FindDialog(h);
    if (d == nullptr) return -1;
    int code = Windows().RunModal(*d);
    // The controls go away here, so a caller reads the results from the members that UpdateData
    // filled.
    DestroyWindow();
    return code;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    m_pParentWnd = parent;
    return Build(templateId, parent);
}

void CDialog::EndDialog(int result) {
    if (fsx::framework::DialogWindow* d = Windows().FindDialog(m_hWnd))
        Windows().EndDialog(*d, result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (m_hWnd == nullptr) return FALSE;
    CDataExchange dx(this, saveAndValidate);
    try {
        // Nothing is rolled back on a failure: members or controls exchanged before the failing
        // one keep their new values.
        DoDataExchange(&dx);
    } catch (const ExchangeFailed&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control == nullptr) return;
    if (fsx::framework::Control* c = Windows().FindControl(control->m_hWnd))
        Windows().FocusControl(*c, fsx::framework::FocusHow::Keyboard);
}

// With lParam 0, wParam 0 moves to the next tab stop and a nonzero one to the previous.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    // A failed exchange leaves the dialog open, with no end code set.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG*) { return FALSE; }

// The answer says that the command was recognised, not that the dialog closed: IDOK gives TRUE
// even when OnOK stops at a failed exchange.
BOOL CDialog::OnCommand(int id) {
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

// Goes through the virtual OnCommand, so an override of it or of OnCancel also sees the close box.
void CDialog::OnClose() { OnCommand(IDCANCEL); }

BOOL CDialog::DestroyWindow() { return CWnd::DestroyWindow(); }

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // DoDataExchange runs on every UpdateData, so only the first pass attaches the control.
    if (control.m_hWnd != nullptr) return;
    control.Attach(dx->PrepareCtrl(id));
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = Windows().GetText(h);
    else
        ::SetWindowTextA(h, value.c_str());
}

// Numbers only the automatic radio buttons, from the control id up to the next control that starts
// a group. With a radio button, a label and a radio button, the buttons are 0 and 1; filling with
// index 1 checks the second and unchecks the first, and -1 unchecks both.
void DDX_Radio(CDataExchange* dx, int id, int& index) {
    HWND first = dx->PrepareCtrl(id);
    fsx::framework::Control* c = Windows().FindControl(first);
    fsx::framework::DialogWindow& d = c->Dialog();
    std::size_t start = d.IndexOf(*c);
    // Stays -1 when the loop finds no checked button.
    if (dx->m_bSaveAndValidate) index = -1;
    int n = 0;
    for (std::size_t i = start; i < d.Controls().size(); ++i) {
        fsx::framework::Control& r = *d.Controls()[i];
        if (i > start && r.StartsGroup()) break;
        if (r.Kind() != fsx::framework::ControlKind::AutoRadioButton) continue;
        if (dx->m_bSaveAndValidate) {
            if (r.Checked()) index = n;
        } else {
            Windows().SetChecked(r, n == index);
        }
        ++n;
    }
}

void DDV_MaxChars(CDataExchange* dx, const std::string&, int count) {
    // Typing and pasting are held to the limit, so only the filling direction has work to do.
    if (dx->m_bSaveAndValidate || dx->m_hWndLastControl == nullptr || count < 0) return;
    ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
}
