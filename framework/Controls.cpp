/*
 * Turns calls on the control wrappers into messages to the window and converts between the C++
 * argument types and the WPARAM and LPARAM the messages carry. No control state is kept here: the
 * getters ask the control again on each call, so a change made by sending the message directly is
 * seen at once.
 */
#include "framework/Controls.h"

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }

void CEdit::LimitText(int bytes) {
    // A negative limit is sent as 0, which asks for the largest limit; cast as it is, -1 would
    // become a huge WPARAM.
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(bytes < 0 ? 0 : bytes));
}
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    // start passes through a 32-bit unsigned type, so -1 arrives as 0xFFFFFFFF and is not
    // sign-extended into a wider WPARAM.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<std::uint32_t>(start)), end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::ReplaceSel(const char* text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

void CProgressCtrl::SetRange(short lower, short upper) {
    // Both bounds share one LPARAM, lower in the low 16 bits: -1 and 100 give 0x0064FFFF.
    SendMessage(PBM_SETRANGE, 0,
                MAKELPARAM(static_cast<unsigned>(static_cast<WORD>(lower)),
                           static_cast<unsigned>(static_cast<WORD>(upper))));
}
void CProgressCtrl::SetRange32(int lower, int upper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<std::intptr_t>(lower)), upper);
}
void CProgressCtrl::GetRange(int& lower, int& upper) const {
    // TRUE asks for the lower bound and FALSE for the upper one.
    lower = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE));
    upper = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE));
}
int CProgressCtrl::SetPos(int position) {
    // The control answers the position it had before this call.
    return static_cast<int>(
        SendMessage(PBM_SETPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(position))));
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::OffsetPos(int delta) {
    return static_cast<int>(
        SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(delta))));
}
int CProgressCtrl::SetStep(int step) {
    return static_cast<int>(
        SendMessage(PBM_SETSTEP, static_cast<WPARAM>(static_cast<std::intptr_t>(step))));
}
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
