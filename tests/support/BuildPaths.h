// Paths inside the source tree and the build folder, for the test programs that the build
// tells where those are (FSX_SOURCE_DIR, FSX_BINARY_DIR).
// Built through Concat (tests/support/Concat.h says why).
#pragma once

#include <string>
#include <string_view>

#include "tests/support/Concat.h"

namespace fsx::testing {

// folder, a slash and relative.
inline std::string PathUnder(std::string_view folder, std::string_view relative) {
    return Concat({folder, "/", relative});
}

#ifdef FSX_SOURCE_DIR
inline std::string SourcePath(std::string_view relative) {
    return PathUnder(FSX_SOURCE_DIR, relative);
}
#endif

#ifdef FSX_BINARY_DIR
inline std::string BuildPath(std::string_view relative) {
    return PathUnder(FSX_BINARY_DIR, relative);
}
#endif

}  // namespace fsx::testing
