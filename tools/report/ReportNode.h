// Read access to the elements of a parsed report: children by name, attributes, texts and
// amounts. Texts are UTF-8 (the report was decoded from code page 932 when it was read).
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fsx::tools {

class ReportNode {
  public:
    ReportNode() = default;
    explicit ReportNode(xmlNode* node) : node_(node) {}
    static ReportNode Root(xmlDoc* doc) { return ReportNode(xmlDocGetRootElement(doc)); }

    explicit operator bool() const { return node_ != nullptr; }
    std::string Name() const;
    std::string Path() const;
    long Line() const { return node_ != nullptr ? xmlGetLineNo(node_) : 0; }

    // The first child element of that name; empty when there is none.
    ReportNode Child(const char* name) const;
    // Child elements in order, all or of one name.
    std::vector<ReportNode> Children(const char* name = nullptr) const;
    // The path of child elements below this one, each the first of its name.
    ReportNode At(std::initializer_list<const char*> names) const;

    std::optional<std::string> Attribute(const char* name) const;
    std::string Text() const;

    // The whole-yen amount of the text; nullopt when it is no integer.
    std::optional<std::int64_t> TextAmount() const;
    // The "Amount" attribute: nullopt without one (no account behind the element) or when it
    // is no integer; 0 for the empty value.
    std::optional<std::int64_t> AmountAttribute() const;
    bool HasAmount() const { return Attribute("Amount").has_value(); }

  private:
    xmlNode* node_ = nullptr;
};

// An integer in decimal, without separators; nullopt for anything else or out of range.
std::optional<std::int64_t> ParseAmount(const std::string& text);

}  // namespace fsx::tools
