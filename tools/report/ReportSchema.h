// The report's XML Schema (1.0), made from the tables that the report writer walks: the envelope
// rows, the statement trees, the equity items and the notes element table. docs/report.xsd is
// this text, checked in; the checker validates against the same text, made in memory.
#pragma once

#include <string>

namespace fsx::tools {

// The schema as UTF-8 text.
std::string ReportSchemaText();

}  // namespace fsx::tools
