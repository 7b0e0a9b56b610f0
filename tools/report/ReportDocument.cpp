/*
 * Reads a report in stages and gathers what is wrong at each one. ReadReport looks at the
 * declaration and the raw bytes, decodes them to UTF-8, lets libxml2 parse the text, and validates
 * the tree against the schema if the parse left no fault. Each stage fills a list of its own, and
 * the lists are merged by line at the end. During parsing and validation libxml2 reports through
 * OnError into an ErrorSink, which an ErrorScope installs for just that stage. LinePaths needs the
 * parsed tree to give bad bytes an element path, so those faults are built after the parse.
 */
#include "tools/report/ReportDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "framework/cp932/Cp932.h"
#include "tools/report/ReportSchema.h"

namespace fsx::tools {
namespace {

// The string from xmlGetNodePath belongs to the caller and must go back through xmlFree, hence the
// copy before the return.
std::string PathOf(xmlNode* node) {
    if (node == nullptr || node->type == XML_DOCUMENT_NODE) return "/";
    xmlChar* p = xmlGetNodePath(node);
    if (p == nullptr) return "/";
    std::string path(reinterpret_cast<const char*>(p));
    xmlFree(p);
    return path;
}

// libxml2 ends its messages with a line break, which would split a fault over two lines of output.
// A null message becomes an empty string.
std::string Trimmed(const char* message) {
    std::string s = message != nullptr ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Collects libxml2's structured errors while one parse or validation runs.
struct ErrorSink {
    std::vector<Fault>* faults;
    const char* kind;
    // Must be null once the context is freed, since OnError follows this pointer to find the open
    // element.
    xmlParserCtxt* parser = nullptr;  // during the parse: where its open elements are
    std::size_t more = 0;             // faults past the limit, counted only
};

// A file that is no report at all would give a fault for nearly every line; past this many of
// one kind, the rest are counted in one last line.
constexpr std::size_t kMaxFaultsOfAKind = 1000;

// With 1003 errors the sink keeps 1000 and counts 3, and this adds one entry for those 3. Its line
// is 0, so sorting puts it after the faults that have a line.
void NoteMore(const ErrorSink& sink, std::vector<Fault>& faults) {
    if (sink.more > 0) {
        faults.push_back({0, "/", sink.kind,
                          std::to_string(sink.more) + " further faults of this kind not listed"});
    }
}

// Called by libxml2 with the sink as data. Warnings are dropped, so they never make a report
// invalid. The path comes from the node named in the error, else from the element the parser has
// open, else it is "/".
void OnError(void* data, xmlError* error) {
    auto* sink = static_cast<ErrorSink*>(data);
    if (error == nullptr || error->level == XML_ERR_WARNING) return;
    if (sink->faults->size() >= kMaxFaultsOfAKind) {
        ++sink->more;
        return;
    }
    Fault f;
    f.kind = sink->kind;
    f.line = error->line;
    f.message = Trimmed(error->message);
    if (error->node != nullptr) {
        f.path = PathOf(static_cast<xmlNode*>(error->node));
        // Some errors name a node but no usable line; the node's own start line is taken then.
        if (f.line <= 0) f.line = xmlGetLineNo(static_cast<xmlNode*>(error->node));
    } else if (sink->parser != nullptr) {
        f.path = PathOf(sink->parser->node);
    } else {
        f.path = "/";
    }
    sink->faults->push_back(std::move(f));
}

// Sets the structured error handler for the lifetime of the object.
class ErrorScope {
  public:
    // The handler is set in libxml2's own state, and the destructor resets it to none, not to an
    // earlier one. Scopes must therefore not be nested, and the sink has to outlive its scope.
    explicit ErrorScope(ErrorSink* sink) { xmlSetStructuredErrorFunc(sink, OnError); }
    ~ErrorScope() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
};

// The encoding named by the declaration at the start of the bytes, or a fault.
void CheckDeclaration(std::string_view bytes, std::vector<Fault>& faults) {
    auto fault = [&](std::string message) {
        faults.push_back({1, "/", "declaration", std::move(message)});
    };
    if (bytes.substr(0, 5) != "<?xml") {
        fault(
            "the file does not start with the XML declaration; it must declare "
            "encoding=\"Shift_JIS\"");
        return;
    }
    std::size_t end = bytes.find("?>");
    // With no "?>" in the file, everything up to its end counts as the declaration.
    std::string_view decl = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end);
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) {
        fault("the XML declaration names no encoding; it must declare encoding=\"Shift_JIS\"");
        return;
    }
    std::size_t q = decl.find_first_of("\"'", at);
    // The closing quote must be the same character as the opening one, so encoding='Shift_JIS' and
    // the form with double quotes both work. If no opening quote is found, q2 takes over npos and
    // the one test below covers both cases.
    std::size_t q2 = q == std::string_view::npos ? q : decl.find(decl[q], q + 1);
    if (q2 == std::string_view::npos) {
        fault("the XML declaration's encoding is not quoted");
        return;
    }
    std::string name(decl.substr(q + 1, q2 - q - 1));
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The comparison ignores case, so SHIFT_JIS passes. The name was cut from undecoded bytes,
    // which is why the message decodes it first.
    if (lower != "shift_jis") {
        fault("the XML declaration names the encoding \"" + cp932::ToUtf8Lossy(name) +
              "\"; it must be Shift_JIS");
    }
}

struct ByteFault {
    long line;
    long column;
    std::string bytes;  // as "0x85 0x40"
    int count;          // bad characters on this line
};

// Every byte that is no part of a code page 932 character, grouped by line.
std::vector<ByteFault> FindBadBytes(std::string_view bytes) {
    std::vector<ByteFault> out;
    try {
        (void)cp932::ToUtf8(bytes);
        return out;
    } catch (const cp932::ConversionError&) {
        // Find each one below.
    }
    long line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            ++line;
            // Steps past the line break and marks the next byte as column 1 of the new line.
            lineStart = ++i;
            continue;
        }
        std::size_t len = 1;
        // Single-byte characters: ASCII and the half-width katakana range. A lead byte starts out
        // as bad and is cleared below if its pair converts.
        bool good = c < 0x80 || (c >= 0xA1 && c <= 0xDF);
        if (cp932::IsLeadByte(c)) {
            auto t = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
            // The trail byte is consumed only if it lies in the trail range. For 0x85 0x40 both
            // bytes are taken as one unit even when the pair has no character. For 0x85 before a
            // line break only 0x85 is bad, and the break still advances the line count on the next
            // round.
            if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) {
                len = 2;
                try {
                    (void)cp932::ToUtf8(bytes.substr(i, 2));
                    good = true;
                } catch (const cp932::ConversionError&) {
                    good = false;
                }
            }
        }
        if (!good) {
            if (!out.empty() && out.back().line == line) {
                // A line has one entry, showing its first bad character; later ones on that line
                // only raise the count.
                ++out.back().count;
            } else {
                char text[16];
                std::string shown;
                for (std::size_t k = 0; k < len; ++k) {
                    std::snprintf(text, sizeof text, "%s0x%02X", k ? " " : "",
                                  static_cast<unsigned char>(bytes[i + k]));
                    shown += text;
                }
                // The column counts bytes from 1, not characters: with a line starting at offset
                // 10, a bad byte at offset 12 is in column 3.
                out.push_back({line, static_cast<long>(i - lineStart + 1), shown, 1});
            }
        }
        i += len;
    }
    return out;
}

// The element that a line belongs to: the first element that starts on it, else the element
// that encloses it, as far as the start lines tell.
class LinePaths {
  public:
    explicit LinePaths(xmlDoc* doc) { Walk(xmlDocGetRootElement(doc)); }
    std::string PathAt(long line) const {
        // The binary search relies on starts_ being in rising line order, which Walk gives by
        // visiting elements in document order.
        auto it = std::lower_bound(starts_.begin(), starts_.end(), line,
                                   [](const auto& e, long l) { return e.first < l; });
        if (it != starts_.end() && it->first == line) return PathOf(it->second);
        if (it == starts_.begin()) return "/";
        xmlNode* before = std::prev(it)->second;
        // A one-line element before the line has ended by then: its parent encloses the line.
        if (xmlFirstElementChild(before) == nullptr && before->parent != nullptr &&
            before->parent->type == XML_ELEMENT_NODE) {
            before = before->parent;
        }
        return PathOf(before);
    }

  private:
    void Walk(xmlNode* node) {
        for (; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            // A parent is stored before its children, so of several elements starting on one line
            // the outermost comes first and is the one PathAt returns.
            starts_.emplace_back(xmlGetLineNo(node), node);
            Walk(node->children);
        }
    }
    std::vector<std::pair<long, xmlNode*>> starts_;
};

// Built at the first call and kept, so the schema parser can read from this buffer without the
// text going away under it.
const std::string& SchemaText() {
    static const std::string text = ReportSchemaText();
    return text;
}

}  // namespace

ReportDocument ReadReport(std::string_view bytes) {
    ReportDocument result;
    std::vector<Fault> declaration;
    CheckDeclaration(bytes, declaration);
    std::vector<ByteFault> badBytes = FindBadBytes(bytes);
    // Clean bytes take the strict conversion; otherwise the lossy one keeps the text parseable, so
    // that XML faults can still be found beside the encoding faults.
    const std::string utf8 = badBytes.empty() ? cp932::ToUtf8(bytes) : cp932::ToUtf8Lossy(bytes);

    std::vector<Fault> xmlFaults;
    // xmlCtxtReadMemory takes the length as an int, so a larger size must not reach the cast. The
    // result then holds this one fault and no tree.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        result.faults.push_back({0, "/", "xml", "the file is too large to be a report"});
        return result;
    }
    {
        xmlParserCtxt* ctxt = xmlNewParserCtxt();
        if (ctxt == nullptr) throw std::bad_alloc();
        ErrorSink sink{&xmlFaults, "xml", ctxt};
        ErrorScope scope(&sink);
        // The text is UTF-8 now, whatever the declaration says; the declaration was checked
        // above. No network, no DTD loading, no entity substitution.
        xmlDoc* doc =
            xmlCtxtReadMemory(ctxt, utf8.data(), static_cast<int>(utf8.size()), "report.xml",
                              "UTF-8", XML_PARSE_NONET | XML_PARSE_BIG_LINES);
        // Has to be read before the context is freed on the next line.
        bool wellFormed = doc != nullptr && ctxt->wellFormed != 0;
        xmlFreeParserCtxt(ctxt);
        sink.parser = nullptr;
        NoteMore(sink, xmlFaults);
        if (wellFormed) {
            result.doc.reset(doc);
        } else {
            xmlFreeDoc(doc);
            // A failed parse must leave at least one entry, or the report would have neither a
            // tree nor a reason.
            if (xmlFaults.empty()) xmlFaults.push_back({0, "/", "xml", "not well-formed XML"});
        }
    }
    if (result.doc && (result.doc->intSubset != nullptr || result.doc->extSubset != nullptr)) {
        xmlFaults.push_back(
            {1, "/", "xml", "the report has a document type declaration; it must have none"});
    }

    std::vector<Fault> encoding;
    if (!badBytes.empty()) {
        std::unique_ptr<LinePaths> paths;
        // Walking the whole tree is worth it only when there are bad bytes to place. Without a
        // tree their path is "/".
        if (result.doc) paths = std::make_unique<LinePaths>(result.doc.get());
        for (const ByteFault& b : badBytes) {
            // badBytes has one entry per line, so 1500 bad lines give 1000 faults and a closing
            // entry for the other 500.
            if (encoding.size() == kMaxFaultsOfAKind) {
                encoding.push_back({0, "/", "encoding",
                                    std::to_string(badBytes.size() - kMaxFaultsOfAKind) +
                                        " further lines with such bytes not listed"});
                break;
            }
            std::string message = "byte " + b.bytes + " at column " + std::to_string(b.column) +
                                  " is no code page 932 character";
            if (b.count > 1) {
                message += " (" + std::to_string(b.count) + " such characters on the line)";
            }
            encoding.push_back({b.line, paths ? paths->PathAt(b.line) : "/", "encoding", message});
        }
    }

    std::vector<Fault> schemaFaults;
    // A tree with a document type declaration is not validated, because that already put an entry
    // into xmlFaults.
    if (result.doc && xmlFaults.empty()) {
        ErrorSink sink{&schemaFaults, "schema"};
        ErrorScope scope(&sink);
        xmlSchemaParserCtxt* pc =
            xmlSchemaNewMemParserCtxt(SchemaText().data(), static_cast<int>(SchemaText().size()));
        xmlSchema* schema = pc != nullptr ? xmlSchemaParse(pc) : nullptr;
        xmlSchemaValidCtxt* vc = schema != nullptr ? xmlSchemaNewValidCtxt(schema) : nullptr;
        if (vc == nullptr) {
            schemaFaults.push_back({0, "/", "schema", "the report schema could not be read"});
        } else {
            xmlSchemaSetValidStructuredErrors(vc, OnError, &sink);
            // Any nonzero result, an internal failure included, must leave a fault, since Valid()
            // judges by the list being empty.
            if (xmlSchemaValidateDoc(vc, result.doc.get()) != 0 && schemaFaults.empty()) {
                schemaFaults.push_back({0, "/", "schema", "not valid against the report schema"});
            }
        }
        NoteMore(sink, schemaFaults);
        if (vc != nullptr) xmlSchemaFreeValidCtxt(vc);
        if (schema != nullptr) xmlSchemaFree(schema);
        if (pc != nullptr) xmlSchemaFreeParserCtxt(pc);
    }
    // Drops a tree that parsed but has a document type declaration, so WellFormed() turns false
    // for it. This has to stay below the LinePaths block, which still reads the nodes. Schema
    // faults leave the tree in place.
    if (result.doc && !xmlFaults.empty()) result.doc.reset();

    for (auto* list : {&declaration, &encoding, &xmlFaults, &schemaFaults}) {
        for (Fault& f : *list) result.faults.push_back(std::move(f));
    }
    std::stable_sort(result.faults.begin(), result.faults.end(),
                     [](const Fault& a, const Fault& b) {
                         // Faults of the whole file (line 0) come last.
                         auto key = [](const Fault& f) {
                             return f.line > 0 ? f.line : std::numeric_limits<long>::max();
                         };
                         return key(a) < key(b);
                     });
    return result;
}

}  // namespace fsx::tools
