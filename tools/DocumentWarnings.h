// What a store document holds that imports cleanly but will surprise when the program runs on
// it: a selection that names no data set, notes sections that are read in other places than
// their names say, notes that no switch turns on, note ids that the report does not know, and
// an account key (or a code the report looks up exactly) given twice in a data set.
//
// The texts are read with the program's own readers, so a warning says what a run will do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/Document.h"

namespace fsx::tools {

struct Warning {
    std::optional<std::size_t> dataSet;  // the data set it belongs to, if any
    std::string text;                    // "PATH: what will happen"
};

std::vector<Warning> FindSurprises(const store::Document& document);

}  // namespace fsx::tools
