#include "framework/win32/RealHostWindow.h"

#include "framework/HostWindow.h"
#include "framework/win32/Api.h"
#include "framework/win32/RealDialogs.h"

namespace fsx::framework::win32 {

namespace {

fsx::win32::Handle Real(HWND h) { return static_cast<fsx::win32::Handle>(h); }

class RealHostWindowCalls final : public HostWindowCalls {
  public:
    void Enable(HWND host, bool enable) override {
        if (fsx::win32::IsWindow(Real(host))) fsx::win32::EnableWindow(Real(host), enable);
    }
    void SetForeground(HWND host) override {
        if (fsx::win32::IsWindow(Real(host))) fsx::win32::SetForegroundWindow(Real(host));
    }
    void SetParent(HWND child, HWND parent) override {
        // The child is a dialog of the window model: what moves is the real window that shows
        // it (none with --windows model), and only onto a real window or back to the desktop.
        // The model's handle itself is a number of the model's, never taken for a real window.
        if (parent != nullptr && !fsx::win32::IsWindow(Real(parent))) return;
        ReparentRealDialog(child, Real(parent));
    }
    bool Post(HWND host, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (!fsx::win32::IsWindow(Real(host))) return true;
        return fsx::win32::PostWindowMessage(Real(host), message, wParam, lParam);
    }
};

}  // namespace

void UseRealHostWindow() {
    static RealHostWindowCalls calls;
    SetHostWindowCalls(&calls);
}

}  // namespace fsx::framework::win32
