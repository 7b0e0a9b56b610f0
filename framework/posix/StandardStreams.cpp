// A POSIX program always has its standard streams (closed ones stay closed, as the shell asked).
#include "framework/StandardStreams.h"

namespace fsx::platform {

ConsoleOutput::ConsoleOutput() = default;
ConsoleOutput::~ConsoleOutput() = default;

}  // namespace fsx::platform
