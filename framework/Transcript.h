// The transcript: every event as one JSON object a line (UTF-8), flushed at once, in the order
// things happen. Windows are named by their template id, "host" or null; texts are decoded
// from code page 932, bytes that do not decode become U+FFFD.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "framework/Events.h"

namespace fsx::framework {

class Session;

class Transcript final : public EventObserver {
  public:
    // Registers itself with the session until destroyed.
    Transcript(Session& session, std::ostream& out);
    ~Transcript() override;
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    void DialogShown(const DialogWindow& dialog) override;
    void MessageBoxClosed(const MessageBoxRequest& request, int answer) override;
    void FocusChanged(const Control& control) override;
    void FileDialogClosed(const FileDialogRequest& request,
                          const std::optional<std::string>& result) override;
    void EnableChanged(WindowRef window, const Control* control, bool enabled) override;
    void CaptionChanged(const DialogWindow& dialog) override;
    void DialogEnded(const DialogWindow& dialog, int code) override;
    void Foreground(WindowRef window) override;
    void ParentChanged(WindowRef window, WindowRef parent) override;
    void Posted(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Error(const std::string& text) override;

    // Set once a line could not be written (the reason, possibly empty): the transcript is then
    // incomplete, and RunApplication ends the run as after a platform error.
    const std::optional<std::string>& Failure() const { return failure_; }

  private:
    template <class Json>
    void Write(const Json& object);
    Session& session_;
    std::ostream& out_;
    std::optional<std::string> failure_;
};

}  // namespace fsx::framework
