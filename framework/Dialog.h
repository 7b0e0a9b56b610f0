// Dialogs: CDialog (modal and modeless, from registered templates) and data exchange.
//
// DoModal creates the dialog from its template, calls OnInitDialog (the base does
// UpdateData(FALSE); answering TRUE puts the focus on the first tab stop), shows it, and runs
// the modal loop, in which the front end gives the person's inputs and the dialog manager
// (DialogManager.h) applies them until EndDialog. Create makes a modeless dialog the same way;
// it is shown when its template is visible or by ShowWindow, EndDialog hides it, and the
// destructor destroys it. Routing: PreTranslateMessage sees every input first (TRUE consumes
// it); a button, Enter and Esc reach OnCommand, whose base sends IDOK to OnOK and IDCANCEL to
// OnCancel; the close box reaches OnClose, whose base sends IDCANCEL.
#pragma once

#include <memory>
#include <string>

#include "framework/Wnd.h"

class CDialog;

class CDataExchange {
  public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CDialog* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;  // the control prepared last (DDV_ functions act on it)

    // The handle of a control of the dialog; fails the exchange when there is none.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
    // Ends the exchange: UpdateData answers FALSE.
    [[noreturn]] void Fail();
};

class CDialog : public CWnd {
  public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // The end code; -1 when the template does not exist.
    virtual INT_PTR DoModal();
    // A modeless dialog; FALSE when the template does not exist.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Focus as the dialog manager gives it: an edit gets its whole text selected.
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL PreTranslateMessage(MSG* message);
    // A command from a button, Enter or Esc; TRUE when handled.
    virtual BOOL OnCommand(int id);
    virtual void OnClose();

    BOOL DestroyWindow() override;

    UINT m_nIDHelp = 0;

  protected:
    UINT m_templateId = 0;
    CWnd* m_pParentWnd = nullptr;

  private:
    class Handler;
    BOOL Build(UINT templateId, CWnd* parent);
    std::unique_ptr<Handler> handler_;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// The index of the checked radio button of the group that starts at id (-1: none checked).
void DDX_Radio(CDataExchange* dx, int id, int& index);
// When filling the controls, limits the edit of the DDX_Text before it to count bytes.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count);
