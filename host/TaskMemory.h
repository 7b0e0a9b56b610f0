// The COM task allocator pair: text blocks that the host hands out are released with
// CoTaskMemFree (the framework's, the system's own on Windows).
#pragma once

#include "framework/TaskMemory.h"
