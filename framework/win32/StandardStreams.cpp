// The streams of a GUI program started from a console: those the runtime cannot write (no handle,
// or one of no known kind) are led to the console; the others keep what they were given.
#include "framework/StandardStreams.h"

#include "framework/win32/Api.h"

namespace fsx::platform {

ConsoleOutput::ConsoleOutput() {
    const bool output = !win32::DescriptorWrites(1);
    const bool error = !win32::DescriptorWrites(2);
    if (output || error) win32::LeadToParentConsole(output, error);
}

ConsoleOutput::~ConsoleOutput() { win32::EndConsoleOutput(); }

}  // namespace fsx::platform
