/*
 * Builds the linked edition's version record on the first call, from the shared version macros and
 * the edition functions, and returns that same object afterwards.
 */
#include "src/resources/VersionInfo.h"

#include "src/resources/Edition.h"
#include "src/resources/StringTable.h"
#include "src/resources/VersionTexts.h"

namespace fsx::resources {

const VersionInfo& EditionVersionInfo() {
    static const VersionInfo info = [] {
        // Values are matched to the struct's fields by position, so both orders must change
        // together.
        VersionInfo v{{FSX_VERSION_NUMBERS},
                      {FSX_VERSION_NUMBERS},
                      kConnectedProgramVersion,
                      kConnectedProgramVersion,
                      edition::ProductText(),
                      edition::ProgramName(),
                      std::string(edition::ProgramName()) + ".exe",
                      0x0411,
                      932};
        return v;
    }();
    return info;
}

}  // namespace fsx::resources
