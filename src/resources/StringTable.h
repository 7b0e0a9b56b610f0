// The program's string table.
#pragma once

#include "src/resources/VersionTexts.h"

namespace fsx::resources {

inline constexpr unsigned kIdsConnectedProgramVersion = 1;

// String resource 1: the version of this link program, "19.00.00".
inline constexpr const char* kConnectedProgramVersion = FSX_VERSION_TEXT;

}  // namespace fsx::resources
