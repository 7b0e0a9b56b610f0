#include "framework/win32/PersonFrontEnd.h"

#include <memory>
#include <string>

#include "framework/Diagnostics.h"
#include "framework/FrontEnd.h"
#include "framework/ProgramMain.h"
#include "framework/WindowModel.h"

namespace fsx::framework::win32 {

namespace {

class PersonFrontEnd final : public FrontEnd {
  public:
    Input NextInput(const DialogWindow& waiting) override {
        if (absent_.NextInput(waiting).kind == Input::Kind::Close) {
            Diagnose("nobody can reach the dialog " + std::to_string(waiting.TemplateId()) +
                     " on the real windows; it is closed");
            Input close;
            close.kind = Input::Kind::Close;
            return close;
        }
        Input abandon;
        abandon.kind = Input::Kind::Abandon;
        return abandon;
    }
    void InputRejected(const DialogWindow&, const std::string& reason) override {
        Diagnose("the window model refused: " + reason);
    }
    int AnswerMessageBox(const MessageBoxRequest& request) override {
        return absent_.AnswerMessageBox(request);
    }
    std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override {
        return absent_.AnswerFileDialog(request);
    }
    bool PersonAtRealWindows() const override { return true; }

  private:
    AbsentPerson absent_;
};

}  // namespace

void RegisterPersonFrontEnd() {
    RegisterFrontEnd("windows",
                     [](const ProgramOptions& options, Session&,
                        std::string& error) -> std::unique_ptr<FrontEnd> {
                         if (options.windows != "real") {
                             error = "a person needs the real windows (--windows real)";
                             return nullptr;
                         }
                         return std::make_unique<PersonFrontEnd>();
                     });
}

}  // namespace fsx::framework::win32
