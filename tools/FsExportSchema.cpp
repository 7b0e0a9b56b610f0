// fsexport-schema: prints the report's XML Schema, made from the report writer's tables.
//
//   fsexport-schema > docs/report.xsd
#include <cstdio>
#include <string>

#include "tools/report/ReportSchema.h"

int main(int argc, char**) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: fsexport-schema > docs/report.xsd\n");
        return 2;
    }
    const std::string text = fsx::tools::ReportSchemaText();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
