#include "framework/DialogTemplate.h"

#include <map>
#include <memory>

namespace fsx::framework {

namespace {
std::map<UINT, std::unique_ptr<DialogTemplate>>& Registry() {
    static std::map<UINT, std::unique_ptr<DialogTemplate>> registry;
    return registry;
}
}  // namespace

const char* ClassNameOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static:
            return "Static";
        case ControlKind::Edit:
            return "Edit";
        case ControlKind::PushButton:
        case ControlKind::AutoRadioButton:
        case ControlKind::GroupBox:
            return "Button";
        case ControlKind::ProgressBar:
            return "msctls_progress32";
    }
    return "Static";
}

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
    auto& slot = Registry()[dialogTemplate.id];
    // A dialog that is open keeps pointing at the template it was made from: replace in place
    // only when nothing is registered yet.
    if (slot)
        *slot = std::move(dialogTemplate);
    else
        slot = std::make_unique<DialogTemplate>(std::move(dialogTemplate));
}

void RegisterDialogTemplates(std::span<const DialogTemplate> templates) {
    for (const DialogTemplate& t : templates) RegisterDialogTemplate(t);
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second.get();
}

}  // namespace fsx::framework
