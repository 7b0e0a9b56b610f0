// Entry point of both editions (the edition constants come from the linked edition library).
#include <cstdio>
#include <cstring>

#include "framework/Cp932.h"
#include "src/resources/Edition.h"
#include "src/resources/StringTable.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s %s\n", fsx::edition::ProgramName(),
                        fsx::cp932::ToUtf8(fsx::edition::ProductText()).c_str(),
                        fsx::resources::kConnectedProgramVersion);
            return 0;
        }
    }
    std::fprintf(stderr, "%s: the run is not available yet\n", fsx::edition::ProgramName());
    return 2;
}
