/*
 * Wraps libxml2 nodes so that lookups can be chained without testing each step. A missing element
 * is an empty ReportNode, and asking that for a child, text or attribute gives an empty result
 * again. The nodes are borrowed from the document, which must outlive them.
 */
#include "tools/report/ReportNode.h"

#include <charconv>
#include <cstring>

namespace fsx::tools {

std::string ReportNode::Name() const {
    return node_ != nullptr ? reinterpret_cast<const char*>(node_->name) : "";
}

std::string ReportNode::Path() const {
    if (node_ == nullptr) return "/";
    xmlChar* p = xmlGetNodePath(node_);
    std::string path = p != nullptr ? reinterpret_cast<const char*>(p) : "/";
    xmlFree(p);
    return path;
}

ReportNode ReportNode::Child(const char* name) const {
    if (node_ == nullptr) return {};
    for (xmlNode* c = node_->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE &&
            std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0) {
            return ReportNode(c);
        }
    }
    return {};
}

std::vector<ReportNode> ReportNode::Children(const char* name) const {
    std::vector<ReportNode> out;
    if (node_ == nullptr) return out;
    for (xmlNode* c = node_->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE &&
            (name == nullptr || std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0)) {
            out.emplace_back(c);
        }
    }
    return out;
}

ReportNode ReportNode::At(std::initializer_list<const char*> names) const {
    ReportNode n = *this;
    for (const char* name : names) {
        n = n.Child(name);
        // Stops at the first missing name, so the result is empty and never a partly matched
        // element.
        if (!n) break;
    }
    return n;
}

std::optional<std::string> ReportNode::Attribute(const char* name) const {
    if (node_ == nullptr) return std::nullopt;
    // Looking up the attribute itself separates an absent one (nullopt) from one with an empty
    // value, for which the string below may be null.
    xmlAttr* a = xmlHasProp(node_, reinterpret_cast<const xmlChar*>(name));
    if (a == nullptr) return std::nullopt;
    xmlChar* v = xmlNodeListGetString(node_->doc, a->children, 1);
    std::string value = v != nullptr ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return value;
}

// Joins the text and CDATA pieces directly under the element; text inside child elements is left
// out.
std::string ReportNode::Text() const {
    if (node_ == nullptr) return "";
    std::string text;
    for (xmlNode* c = node_->children; c != nullptr; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
            text += reinterpret_cast<const char*>(c->content);
        }
    }
    return text;
}

std::optional<std::int64_t> ParseAmount(const std::string& text) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be used up: "12 " stops before the space and "1,234" at the comma, so
    // both give nullopt, as do a leading plus sign and an empty text.
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<std::int64_t> ReportNode::TextAmount() const { return ParseAmount(Text()); }

std::optional<std::int64_t> ReportNode::AmountAttribute() const {
    std::optional<std::string> a = Attribute("Amount");
    if (!a) return std::nullopt;
    // Has to come before ParseAmount, which turns an empty text down.
    if (a->empty()) return 0;
    return ParseAmount(*a);
}

}  // namespace fsx::tools
