// Reading a report file for the checker and the viewer: the XML declaration must name Shift_JIS,
// every byte must belong to a code page 932 character, the text must be well-formed XML and
// valid against the report's schema. Each fault found is one Fault with the line and the
// element path where it stands.
//
// The file is decoded as code page 932 here (bytes that do not decode become U+FFFD, each one
// also a fault) and handed to libxml2 as UTF-8, so that the characters that code page 932 adds
// to Shift_JIS read as they do in the tax application. No DTD or external entity is ever loaded.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fsx::tools {

struct Fault {
    long line = 0;     // 1-based; 0 when the fault concerns the whole file
    std::string path;  // the element path, e.g. /REPORT/DATA/BalanceSheet/Assets, "/" for none
    std::string kind;  // "declaration", "encoding", "xml" or "schema"
    std::string message;
};

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

struct ReportDocument {
    std::vector<Fault> faults;  // in line order within each kind
    XmlDocPtr doc;              // the parsed report; null when it is not well-formed
    bool WellFormed() const { return doc != nullptr; }
    bool Valid() const { return doc != nullptr && faults.empty(); }
};

// Checks and parses the bytes of a report file.
ReportDocument ReadReport(std::string_view bytes);

}  // namespace fsx::tools
