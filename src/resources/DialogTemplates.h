// The program's dialog templates: 130, the aggregation-conditions dialog, and 131, the progress
// window. main registers them with the framework before the application runs.
#pragma once

#include <vector>

#include "framework/DialogTemplate.h"
#include "src/resources/ResourceIds.h"

namespace fsx::resources {

// Both templates, 130 first.
const std::vector<framework::DialogTemplate>& DialogTemplates();
// Registers both with the framework.
void RegisterDialogTemplates();

}  // namespace fsx::resources
