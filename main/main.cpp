// Entry point of both editions (the edition constants come from the linked edition library):
// registers the program's dialog templates, the front ends and the host's options, hands what the
// options ask of the host to it, and lets the framework run the application object.
#include "framework/ProgramMain.h"
#include "framework/WinApp.h"
#include "framework/script/ScriptFrontEnd.h"
#include "host/HostSetup.h"
#include "main/PlatformFrontEnds.h"
#include "src/app/LinkApp.h"
#include "src/resources/DialogTemplates.h"
#include "src/resources/Edition.h"
#include "src/resources/StringTable.h"

int main(int argc, char** argv) {
    // The application object lives in the program's static library; naming it here links it
    // into the executable.
    if (AfxGetApp() != &theApp) return 2;
    fsx::resources::RegisterDialogTemplates();
    fsx::framework::script::RegisterScriptFrontEnd();
    fsx::edition::RegisterPlatformFrontEnds();
    fsx::host::RegisterHostOptions();
    // A run that a signal ends before its report is in place (the terminal closed, SIGTERM), or
    // that an exception ends, failed, and the host hears so.
    fsx::framework::SetRunFailureHandler([] { theApp.resultCode = LinkApp::kResultFailed; });
    fsx::framework::ProgramInfo info{fsx::edition::ProgramName(), fsx::edition::ProductText(),
                                     fsx::resources::kConnectedProgramVersion};
    return fsx::framework::RunApplication(
        argc, argv, info, [](const fsx::framework::ProgramOptions& options) {
            fsx::host::Configure(fsx::host::HostOptionsOf(options));
        });
}
