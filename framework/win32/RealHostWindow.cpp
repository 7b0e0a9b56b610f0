#include "framework/win32/RealHostWindow.h"

#include "framework/HostWindow.h"
#include "framework/win32/Api.h"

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
        // Only a real window of this program moves (the model's windows have no real one),
        // and only onto a real window or back to the desktop.
        if (!fsx::win32::IsWindow(Real(child)) ||
            fsx::win32::WindowProcess(Real(child)) != fsx::win32::ProcessId())
            return;
        if (parent != nullptr && !fsx::win32::IsWindow(Real(parent))) return;
        fsx::win32::SetParent(Real(child), Real(parent));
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
