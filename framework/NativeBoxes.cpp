/*
 * Holds the process-wide, unowned pointer to the platform's boxes; null means none.
 */
#include "framework/NativeBoxes.h"

namespace fsx::framework {

namespace {
NativeBoxes* current = nullptr;
}

NativeBoxes* CurrentNativeBoxes() { return current; }

void SetNativeBoxes(NativeBoxes* boxes) { current = boxes; }

}  // namespace fsx::framework
