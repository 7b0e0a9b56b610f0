/*
 * Keeps one process-wide pointer without owning it: whoever sets it must clear it before the
 * object dies.
 */
#include "framework/HostWindow.h"

namespace fsx::framework {

namespace {
HostWindowCalls* hostWindowCalls = nullptr;
}

void SetHostWindowCalls(HostWindowCalls* calls) { hostWindowCalls = calls; }

HostWindowCalls* CurrentHostWindowCalls() { return hostWindowCalls; }

}  // namespace fsx::framework
