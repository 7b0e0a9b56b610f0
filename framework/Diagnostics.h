// One-line diagnostics on standard error, each prefixed with the program's name
// ("FsExportStd: cannot open the company store /home/me/company.db: no such file").
// Tests capture them with ScopedDiagnosticsCapture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fsx::framework {

// line is UTF-8 without the line end.
void Diagnose(std::string_view line);
// The prefix (the program's name; "fsexport" until set).
void SetDiagnosticsPrefix(std::string prefix);

// While alive, diagnostics are collected instead of written.
class ScopedDiagnosticsCapture {
  public:
    ScopedDiagnosticsCapture();
    ~ScopedDiagnosticsCapture();
    ScopedDiagnosticsCapture(const ScopedDiagnosticsCapture&) = delete;
    ScopedDiagnosticsCapture& operator=(const ScopedDiagnosticsCapture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    friend void Diagnose(std::string_view line);
    std::vector<std::string> lines_;
    ScopedDiagnosticsCapture* previous_;
};

}  // namespace fsx::framework
