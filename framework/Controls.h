// Control wrappers over the control messages (Messages.h): each member sends its message, so
// that SendMessage with the same message does the same.
#pragma once

#include <string>

#include "framework/Wnd.h"

class CStatic : public CWnd {};

class CButton : public CWnd {
  public:
    int GetCheck() const;
    void SetCheck(int check);
};

class CEdit : public CWnd {
  public:
    // The length limit in bytes (code page 932); 0 sets the largest.
    void LimitText(int bytes = 0);
    UINT GetLimitText() const;
    // start -1 removes the selection; end -1 is the end of the text.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
};

class CProgressCtrl : public CWnd {
  public:
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;
    // Moves by delta, kept inside the range; answers the previous position.
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
};
