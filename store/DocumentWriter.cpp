/*
 * Turns a Document into indented JSON text. WriteDocument first has ToJson build a complete
 * ordered_json tree, then Print walks that tree recursively and appends to one output string. The
 * ordered type keeps members in the order they are inserted, so the order of the assignments in
 * ToJson is the order of the keys in the text. The layout is decided in Print alone, with IsFlat
 * choosing which arrays stay on one line.
 */
#include "store/DocumentWriter.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace fsx::store {
namespace {

using ojson = nlohmann::ordered_json;

// Starting from array() makes an empty input come out as [] and not as null.
ojson Sums(const SumArray& a) {
    ojson out = ojson::array();
    for (const std::int64_t v : a) out.push_back(v);
    return out;
}

// Pads to eight upper-case hex digits, so 255 becomes "0x000000FF". The result is a JSON string,
// not a number; with its terminator it takes 11 of the 16 bytes.
std::string CodeText(std::uint32_t code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", code);
    return buffer;
}

ojson ToJson(const Document& doc) {
    ojson root;
    root["format"] = "fsexport-store";
    root["version"] = 1;
    root["current_user"] = doc.currentUser;
    root["users"] = ojson::array();
    for (const User& u : doc.users) {
        root["users"].push_back({{"id", u.id}, {"selected", {u.selected1, u.selected2}}});
    }
    // JSON keys must be strings, so the numeric type goes through std::to_string. Starting from
    // object() keeps an empty set of folders as {} instead of null.
    ojson folders = ojson::object();
    for (const auto& [type, folder] : doc.host.folders) folders[std::to_string(type)] = folder;
    // A braced list becomes an object only while each entry is a pair that starts with a string;
    // an entry of another shape would turn the whole list into an array.
    root["host"] = {{"initiate", doc.host.initiate},
                    {"exp_sys_link", doc.host.expSysLink},
                    {"folders", folders}};
    root["data_sets"] = ojson::array();
    for (const DataSet& d : doc.dataSets) {
        ojson set;
        set["data_id"] = d.dataId;
        set["data_no"] = d.dataNo;
        set["company_name"] = d.companyName;
        set["period_start"] = d.periodStart;
        set["period_end"] = d.periodEnd;
        set["cost_report"] = d.costReport;
        set["interim"] = d.interim;
        set["intro_month"] = d.introMonth;
        set["companies_act_level"] = d.companiesActLevel;
        set["consumption_tax"] = d.consumptionTax;
        set["accounts"] = ojson::array();
        for (const Account& a : d.accounts) {
            ojson acc;
            acc["key"] = a.key;
            acc["name"] = a.name;
            acc["total_name"] = a.totalName;
            acc["row_kind"] = a.rowKind;
            acc["side"] = a.side;
            acc["code"] = CodeText(a.code);
            acc["debit_a"] = Sums(a.debitA);
            acc["credit_a"] = Sums(a.creditA);
            acc["debit_b"] = Sums(a.debitB);
            acc["credit_b"] = Sums(a.creditB);
            set["accounts"].push_back(std::move(acc));
        }
        ojson texts = ojson::object();
        for (const auto& [kind, text] : d.texts) texts[std::to_string(kind)] = text;
        set["texts"] = texts;
        ojson textFaults = ojson::object();
        for (const auto& [kind, result] : d.faults.texts) textFaults[std::to_string(kind)] = result;
        // Shares the object with the numeric kinds but cannot collide with them, since
        // std::to_string never yields letters for an integer.
        textFaults["with_buffer"] = d.faults.textsWithBuffer;
        set["faults"] = {
            {"consumption_tax", d.faults.consumptionTax},
            {"sum_count", d.faults.sumCount},
            {"move_pos", d.faults.movePos},
            {"move_next", {{"at", d.faults.moveNext.at}, {"result", d.faults.moveNext.result}}},
            {"texts", textFaults}};
        root["data_sets"].push_back(std::move(set));
    }
    return root;
}

// True for an array with no object or array directly inside it, which includes the empty array.
bool IsFlat(const ojson& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v) {
        if (e.is_structured()) return false;
    }
    return true;
}

// The caller has already written the indentation or key before v, so the opening bracket continues
// the current line and only the closing one needs pad. At indent 1, pad is two spaces and inner
// four. An empty object falls through to the last branch and prints as {}.
void Print(const ojson& v, int indent, std::string& out) {
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(indent + 1) * 2, ' ');
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, value] : v.items()) {
            if (!first) out += ",\n";
            first = false;
            // Dumping the key as a JSON value adds the quotes and escapes.
            out += inner + ojson(key).dump() + ": ";
            Print(value, indent + 1, out);
        }
        out += "\n" + pad + "}";
    } else if (v.is_array() && !v.empty() && !IsFlat(v)) {
        out += "[\n";
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            Print(e, indent + 1, out);
        }
        out += "\n" + pad + "]";
    } else if (v.is_array()) {
        // Keeps a list of plain values, such as the sums, on one line: [1, 2, 3].
        out += "[";
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ", ";
            first = false;
            out += e.dump();
        }
        out += "]";
    } else {
        out += v.dump();
    }
}

}  // namespace

// dump() throws on a string that is not valid UTF-8, and the exception leaves here with no partial
// text returned.
std::string WriteDocument(const Document& document) {
    std::string out;
    Print(ToJson(document), 0, out);
    out += "\n";
    return out;
}

}  // namespace fsx::store
