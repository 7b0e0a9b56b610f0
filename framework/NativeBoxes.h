// The platform's own message boxes and file dialogs, shown in place of the model's answer when
// the platform shows real windows (the Windows build with real windows on). The window model
// keeps everything else: the box's place in the modal state, the transcript event when it
// closes and the focus that comes back afterwards. With none set, the front end answers alone.
#pragma once

#include <optional>
#include <string>

#include "framework/FrontEnd.h"

namespace fsx::framework {

class NativeBoxes {
  public:
    virtual ~NativeBoxes() = default;
    // Shows the real box and waits until it closes; the answer it closed with. person answers
    // it (and the real box is then pressed as it says) unless a person sits at the real windows.
    virtual int ShowMessageBox(const MessageBoxRequest& request, FrontEnd& person) = 0;
    // Shows the real file dialog; the path chosen in it, or nothing when it was cancelled.
    virtual std::optional<std::string> ShowFileDialog(const FileDialogRequest& request,
                                                      FrontEnd& person) = 0;
};

// Null (the default): boxes are the model's alone.
NativeBoxes* CurrentNativeBoxes();
void SetNativeBoxes(NativeBoxes* boxes);

}  // namespace fsx::framework
