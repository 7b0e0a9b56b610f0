/*
 * Wraps a real progress window so that tests can pass it on as a Progress and then read back its
 * bar position and its caption in UTF-8.
 */
#include <string>

#include "framework/cp932/Cp932.h"
#include "src/dialogs/ProgressWindow.h"
#include "src/resources/DialogTemplates.h"
#include "tests/aggregation/HostFixture.h"

namespace fsx::test {

struct ProgressProbe::State {
    ProgressWindow window;
};

ProgressProbe::ProgressProbe() {
    // Comes before Create, which names its dialog template by IDD.
    fsx::resources::RegisterDialogTemplates();
    state_ = new State;
    state_->window.Create(ProgressWindow::IDD, nullptr);
    state_->window.Reset();
}

ProgressProbe::~ProgressProbe() { delete state_; }

Progress* ProgressProbe::Window() { return &state_->window; }

ProgressLog ProgressProbe::Log() const {
    std::string caption;
    state_->window.GetWindowText(caption);
    return {state_->window.overallBar.GetPos(), fsx::cp932::ToUtf8(caption)};
}

}  // namespace fsx::test
