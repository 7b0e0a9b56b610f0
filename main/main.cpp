// Entry point of both editions (the edition constants come from the linked edition library):
// registers the program's dialog templates, hands the store and user to the host, and lets
// the framework run the application object.
#include "framework/ProgramMain.h"
#include "host/HostSetup.h"
#include "src/resources/DialogTemplates.h"
#include "src/resources/Edition.h"
#include "src/resources/StringTable.h"

// The application object is a global of the program library that main does not name; once it
// exists, main (or main/CMakeLists.txt, linking fsx_program whole) must make sure the linker
// keeps it, or RunApplication finds no application object.
int main(int argc, char** argv) {
    fsx::resources::RegisterDialogTemplates();
    fsx::framework::ProgramInfo info{fsx::edition::ProgramName(), fsx::edition::ProductText(),
                                     fsx::resources::kConnectedProgramVersion};
    return fsx::framework::RunApplication(
        argc, argv, info, [](const fsx::framework::HostConfiguration& config) {
            fsx::host::Configure(fsx::host::HostOptions{config.storePath, config.user});
        });
}
