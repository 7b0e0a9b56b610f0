/*
 * Gathers warnings about a store document through checks that append to one shared vector and
 * leave the document unchanged. FindSurprises looks at the current user's selection first, then
 * takes the data sets in order and runs the section, switch, note id and account checks on each,
 * so warnings come out grouped by data set. No check depends on another's result; their order
 * decides just the order of the output. Texts are fetched by number, and a missing text is a
 * normal case.
 */
#include "tools/DocumentWarnings.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "framework/cp932/Cp932.h"
#include "src/aggregation/NoteLines.h"
#include "src/aggregation/NoteTexts.h"
#include "src/report/NotesElementTable.h"
#include "store/DocumentPaths.h"

namespace fsx::tools {
namespace {

using store::Account;
using store::DataSet;
using store::Document;

constexpr std::int32_t kSwitchText = 0;
constexpr std::int32_t kSettingsText = 100;
constexpr std::int32_t kNotesText = 1000;
constexpr std::size_t kMovesShown = 5;

std::string TextPath(std::size_t index, const DataSet& d, std::int32_t kind) {
    return store::DataSetPath(index, d.dataId) + ".texts[\"" + std::to_string(kind) + "\"]";
}

std::string AccountName(std::size_t dataSet, std::size_t index, const Account& a) {
    return store::AccountPath(dataSet, index, std::to_string(a.key), a.name);
}

std::string Hex(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

// The program reads texts in code page 932; the document has passed its rules, so every text
// converts.
std::string Cp932(const std::string& utf8) { return cp932::FromUtf8(utf8); }

// The pointer refers into d.texts and holds as long as that map keeps the entry. Null means the
// data set has no such text, and each caller tests for it before use.
const std::string* Text(const DataSet& d, std::int32_t kind) {
    auto it = d.texts.find(kind);
    return it == d.texts.end() ? nullptr : &it->second;
}

// The "[Note_" sections that give the display flags, in the order the program reads them: the
// offset of each section that yields an entry (a section without "Disp=" takes the next
// section's, which then yields none), at most 50.
std::vector<std::size_t> SectionsRead(std::string_view settings) {
    static constexpr std::string_view kSection = "[Note_";
    static constexpr std::string_view kDisp = "Disp=";
    std::vector<std::size_t> sections;
    std::size_t p = 0;
    // Both searches go forward from p, which then moves past the "Disp=" just found. With
    // [Note_01] Disp=1 [Note_02] [Note_03] Disp=0, the second round starts at [Note_02], takes the
    // "Disp=" of [Note_03] and resumes behind it, so the result holds the offsets of 01 and 02.
    while (sections.size() < NoteDisplayFlags().size()) {
        const std::size_t start = settings.find(kSection, p);
        if (start == std::string_view::npos) break;
        const std::size_t from = start + 9;  // a name of two digits and its bracket
        if (from >= settings.size()) break;
        const std::size_t disp = settings.find(kDisp, from);
        if (disp == std::string_view::npos) break;
        sections.push_back(start);
        p = disp + kDisp.size();
        if (p >= settings.size()) break;
    }
    return sections;
}

// The number in "[Note_NN]", or -1 when the name is not of that form.
int SectionNumber(std::string_view settings, std::size_t start) {
    // start must be an offset from SectionsRead, which made sure that the text goes on beyond
    // start + 9; substr would throw if start + 6 lay past the end.
    const std::string_view name = settings.substr(start + 6);
    if (name.size() < 3 || name[0] < '0' || name[0] > '9' || name[1] < '0' || name[1] > '9' ||
        name[2] != ']') {
        return -1;
    }
    return (name[0] - '0') * 10 + (name[1] - '0');
}

std::string SectionName(std::string_view settings, std::size_t start) {
    // If the closing bracket is missing or more than 16 characters on, the name is cut to "[Note_"
    // and two characters. Otherwise the bracket is included: "[Note_7]" at offset 0 gives close 7
    // and end 8.
    const std::size_t close = settings.find(']', start);
    const std::size_t end =
        close == std::string_view::npos || close > start + 16 ? start + 8 : close + 1;
    return store::ShownName(settings.substr(start, end - start));
}

std::string Numbered(int n) {
    char text[24];
    std::snprintf(text, sizeof text, "[Note_%02d]", n);
    return text;
}

void CheckSections(std::size_t index, const DataSet& d, std::vector<Warning>& out) {
    const std::string* settings = Text(d, kSettingsText);
    if (settings == nullptr) return;
    const std::vector<std::size_t> sections = SectionsRead(*settings);
    if (sections.empty()) return;
    // Sections are numbered from [Note_00] or from [Note_01]; the first one tells which.
    const int base = SectionNumber(*settings, sections[0]) == 0 ? 0 : 1;
    std::vector<std::string> moves;
    for (std::size_t n = 0; n < sections.size(); ++n) {
        const int expected = static_cast<int>(n) + base;
        // A name without two digits and a bracket gives -1 and so counts as moved. With [Note_01]
        // and [Note_03] read in that order, base is 1, the second place expects 2, and [Note_03]
        // is listed as [Note_02].
        if (SectionNumber(*settings, sections[n]) != expected) {
            moves.push_back(SectionName(*settings, sections[n]) + " as " + Numbered(expected));
        }
    }
    if (moves.empty()) return;
    std::string text = TextPath(index, d, kSettingsText) +
                       ": the notes sections are read by position, not by name: ";
    for (std::size_t i = 0; i < moves.size() && i < kMovesShown; ++i) {
        text += (i == 0 ? "" : ", ") + moves[i];
    }
    if (moves.size() > kMovesShown) {
        text += " and " + std::to_string(moves.size() - kMovesShown) + " more";
    }
    text += " (each switches the note group of its place)";
    out.push_back({index, text});
}

bool HoldsNotes(const std::string& notes) {
    return notes.find_first_not_of(" \t\r\n") != std::string::npos;
}

void CheckSwitches(std::size_t index, const DataSet& d, std::vector<Warning>& out) {
    const std::string* notes = Text(d, kNotesText);
    if (notes == nullptr || !HoldsNotes(*notes)) return;
    const std::string* switchText = Text(d, kSwitchText);
    const std::string* settings = Text(d, kSettingsText);
    std::string why;
    // A missing text counts as a switch that is off, and the null test must come first because the
    // right side dereferences the pointer. Notes need both switches; if both are off, the two
    // reasons are joined by " and ".
    if (switchText == nullptr || !IsNoteOnIn(Cp932(*switchText))) {
        why = "texts[\"0\"] has no \"Note=\" above 0";
    }
    if (settings == nullptr || !IsInputModeOnIn(Cp932(*settings))) {
        why +=
            std::string(why.empty() ? "" : " and ") + "texts[\"100\"] has no \"InputMode\" above 0";
    }
    if (why.empty()) return;
    out.push_back(
        {index, TextPath(index, d, kNotesText) + ": holds notes, but none are exported: " + why});
}

void CheckNoteIds(std::size_t index, const DataSet& d, std::vector<Warning>& out) {
    const std::string* notes = Text(d, kNotesText);
    if (notes == nullptr) return;
    // Built on the first call and kept for later data sets. The ids come from the report's own
    // table, so a row added there is known here without a change.
    static const std::unordered_set<std::int64_t> known = [] {
        std::unordered_set<std::int64_t> ids;
        for (int i = 0; i < report::kNotesElementRows; ++i) {
            ids.insert(report::kNotesElementTable[i].id);
        }
        return ids;
    }();
    NoteLines lines;
    BuildNoteLines(Cp932(*notes), lines);
    std::unordered_set<std::string> reported;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t tag = line.find("<ID>");
        if (tag == std::string::npos) continue;
        std::size_t p = tag + 4;
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
        // At most 12 digits are taken, so std::stoll below cannot overflow; a longer run is cut to
        // its first 12 digits, and those are looked up and reported.
        std::size_t end = p;
        while (end < line.size() && end - p < 12 && line[end] >= '0' && line[end] <= '9') ++end;
        if (end == p) continue;
        const std::string digits = line.substr(p, end - p);
        // The insert runs just for unknown ids and lets each spelling through once per data set.
        // Digits are compared as text here, so unknown ids 7 and 007 would be reported separately.
        if (known.count(std::stoll(digits)) != 0 || !reported.insert(digits).second) continue;
        out.push_back({index, TextPath(index, d, kNotesText) + ": line " + std::to_string(i + 1) +
                                  ": note id " + digits +
                                  " is not a note that the report knows; it is not exported"});
    }
}

// Row kinds that the report lists as lines by the bits of their code; the others it reaches
// only through their exact code, and then the first row of that code.
bool IsLineItem(const Account& a) { return a.rowKind == 0 || a.rowKind == 3; }

void CheckAccounts(std::size_t index, const DataSet& d, std::vector<Warning>& out) {
    // Both maps keep the index of the first row with a key or code, because emplace leaves an
    // existing entry alone. A third duplicate therefore points to the first row, not to the
    // second.
    std::unordered_map<std::int32_t, std::size_t> keys;
    std::unordered_map<std::uint32_t, std::size_t> codes;
    for (std::size_t j = 0; j < d.accounts.size(); ++j) {
        const Account& a = d.accounts[j];
        if (auto [it, fresh] = keys.emplace(a.key, j); !fresh) {
            out.push_back({index, AccountName(index, j, a) + ".key: is also the key of " +
                                      AccountName(index, it->second, d.accounts[it->second])});
        }
        // Accounts of one code are normal line items (the report lists them all); a row that
        // the report finds by its exact code is shadowed by an earlier row of that code.
        auto [it, fresh] = codes.emplace(a.code, j);
        // Line items enter codes too, so a row of another kind is reported when a line item of the
        // same code stands before it. In the reverse order nothing is reported.
        if (!fresh && !IsLineItem(a)) {
            out.push_back({index, AccountName(index, j, a) + ".code: " + Hex(a.code) +
                                      " is also the code of " +
                                      AccountName(index, it->second, d.accounts[it->second]) +
                                      ", which the report finds first: this row's label and "
                                      "amount are not used"});
        }
    }
}

void CheckSelection(const Document& doc, std::vector<Warning>& out) {
    for (std::size_t i = 0; i < doc.users.size(); ++i) {
        const store::User& u = doc.users[i];
        // Judges the first user whose id matches currentUser and then returns; if no user matches,
        // the loop ends without a warning.
        if (u.id != doc.currentUser) continue;
        for (const DataSet& d : doc.dataSets) {
            if (d.dataNo == u.selected2) return;
        }
        out.push_back({std::nullopt,
                       store::UserPath(i, u.id) + ".selected[1]: the current user's selection " +
                           std::to_string(u.selected2) +
                           " names no data_no of data_sets: the program will refuse it as a data "
                           "set not converted to the Companies Act"});
        return;
    }
}

}  // namespace

std::vector<Warning> FindSurprises(const Document& document) {
    std::vector<Warning> out;
    CheckSelection(document, out);
    for (std::size_t i = 0; i < document.dataSets.size(); ++i) {
        const DataSet& d = document.dataSets[i];
        CheckSections(i, d, out);
        CheckSwitches(i, d, out);
        CheckNoteIds(i, d, out);
        CheckAccounts(i, d, out);
    }
    return out;
}

}  // namespace fsx::tools
