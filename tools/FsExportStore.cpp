// fsexport-store: fills a company store from its JSON document, prints it back, lists it.
//
//   fsexport-store import [--strict] DOCUMENT.json STORE.db   create or replace STORE.db
//   fsexport-store export STORE.db                            print the document
//   fsexport-store list STORE.db                              users, selections, data sets
//
// Exit status: 0 done, 1 a rejected document or an unreadable store, 2 bad usage.
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/CommandLine.h"
#include "src/resources/StringTable.h"
#include "store/CompanyStore.h"
#include "store/DocumentReader.h"
#include "store/DocumentWriter.h"
#include "store/RegularFile.h"
#include "tools/DocumentWarnings.h"

namespace {

using namespace fsx::store;
using fsx::tools::FindSurprises;
using fsx::tools::Warning;

// A document may hold thousands of faults; the first hundred show what to mend.
constexpr std::size_t kMaxLines = 100;

// Both --help on stdout and Usage on stderr print this text. The "at most 100" in it is typed by
// hand and has to follow kMaxLines.
const char* const kUsage =
    "usage: fsexport-store import [--strict] DOCUMENT.json STORE.db\n"
    "       fsexport-store export STORE.db\n"
    "       fsexport-store list STORE.db\n"
    "       fsexport-store --help | --version\n"
    "\n"
    "import  creates STORE.db from the document (- reads it from standard input), or replaces\n"
    "        it whole; a rejected document changes nothing. Every fault is one line on stderr\n"
    "        (at most 100), naming its JSON path. A document that imports but will surprise a\n"
    "        run gets \"warning:\" lines; --strict makes them faults.\n"
    "export  prints the document of STORE.db.\n"
    "list    shows users, selections and data sets, with the same warnings.\n"
    "\n"
    "Exit status: 0 done, 1 a rejected document or a store that cannot be read, 2 bad usage.\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Stops at kMaxLines and then counts the rest: 250 faults give 100 lines and "and 150 more
// faults", while exactly 100 give no closing line. The word in more has to fit after that number.
void PrintLines(const std::vector<std::string>& lines, const char* prefix, const char* more) {
    for (std::size_t i = 0; i < lines.size() && i < kMaxLines; ++i) {
        std::fprintf(stderr, "%s%s\n", prefix, lines[i].c_str());
    }
    if (lines.size() > kMaxLines) {
        std::fprintf(stderr, "and %zu more %s\n", lines.size() - kMaxLines, more);
    }
}

// Works in the order read, judge, write: both rejections return before WriteStore, so they leave
// an existing store as it was. A StoreError thrown on the way is left to main, which turns it into
// status 1.
int Import(const std::string& documentPath, const std::string& storePath, bool strict) {
    std::string text;
    if (documentPath == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
    } else {
        text = ReadRegularFile(documentPath);
    }
    ReadResult read = ReadDocument(text);
    // The model holds all that the store needs: the text goes before the store is written.
    std::string().swap(text);
    // An empty document means rejection, and the faults say why; past this point read.document can
    // be dereferenced.
    if (!read.document) {
        PrintLines(read.faults, "", "faults");
        return 1;
    }
    // The texts are moved out of the vector that FindSurprises returned, which lives until the
    // loop ends.
    std::vector<std::string> warnings;
    for (Warning& w : FindSurprises(*read.document)) warnings.push_back(std::move(w.text));
    // Under --strict the lines lose the "warning: " prefix, because here they count as faults and
    // stop the import.
    if (strict && !warnings.empty()) {
        PrintLines(warnings, "", "faults");
        return 1;
    }
    // Printed before the write, so the warnings appear even when WriteStore throws. They do not
    // change the exit status.
    PrintLines(warnings, "warning: ", "warnings");
    WriteStore(*read.document, storePath);
    return 0;
}

// Matches selected2 against dataNo and takes the first hit, so of two data sets with the same
// number the earlier one counts. The pointer leads into doc and holds only while doc lives
// unchanged; nullptr means that no data set has the number.
const DataSet* Selected(const Document& doc, const User& user) {
    for (const DataSet& d : doc.dataSets) {
        if (d.dataNo == user.selected2) return &d;
    }
    return nullptr;
}

void List(const Document& doc) {
    const std::vector<Warning> warnings = FindSurprises(doc);
    // Compares optionals: nullopt picks the warnings tied to no data set, and an index picks those
    // of that one data set.
    auto printWarnings = [&](std::optional<std::size_t> dataSet) {
        for (const Warning& w : warnings) {
            if (w.dataSet == dataSet) std::printf("    warning: %s\n", w.text.c_str());
        }
    };
    std::printf("users (current: %s):\n", doc.currentUser.c_str());
    for (const User& u : doc.users) {
        const DataSet* d = Selected(doc, u);
        std::printf("  %-12s selected %d/%d  %s\n", u.id.c_str(), u.selected1, u.selected2,
                    d != nullptr ? ("data set " + d->dataId).c_str() : "no data set");
    }
    printWarnings(std::nullopt);
    std::printf("host: initiate %d, exp_sys_link %d\n", doc.host.initiate, doc.host.expSysLink);
    // An absent entry and an empty one are told apart: absent shows "(platform default)", present
    // but empty shows "(none)".
    for (int type = 0; type <= 1; ++type) {
        auto it = doc.host.folders.find(type);
        std::printf("  folder %d: %s\n", type,
                    it == doc.host.folders.end() ? "(platform default)"
                    : it->second.empty()         ? "(none)"
                                                 : it->second.c_str());
    }
    std::printf("data sets:\n");
    // Walked by index because a warning names its data set by its position in this vector.
    for (std::size_t i = 0; i < doc.dataSets.size(); ++i) {
        const DataSet& d = doc.dataSets[i];
        std::string kinds;
        for (const auto& [kind, text] : d.texts) {
            kinds += (kinds.empty() ? "" : ",") + std::to_string(kind);
        }
        std::printf("  %-15s no %d  %d-%d  %zu accounts  texts %s  %s\n", d.dataId.c_str(),
                    d.dataNo, d.periodStart, d.periodEnd, d.accounts.size(),
                    kinds.empty() ? "none" : kinds.c_str(), d.companyName.c_str());
        std::printf(
            "  %-15s cost_report %d  interim %d  intro_month %d  companies_act_level %d"
            "  consumption_tax %d\n",
            "", d.costReport, d.interim, d.introMonth, d.companiesActLevel, d.consumptionTax);
        printWarnings(i);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // UTF-8 on every platform (on Windows from the process's command line).
    const std::optional<std::vector<std::string>> arguments =
        fsx::platform::ProgramArguments(argc, argv);
    if (!arguments) {
        std::fputs("fsexport-store: the command line cannot be read in code page 932\n", stderr);
        return 2;
    }
    const std::vector<std::string>& args = *arguments;
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        // stdout is buffered, so a failed write may show up only at the flush; testing it keeps a
        // full disk from ending in status 0.
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("fsexport-store %s (store document version 1)\n",
                    fsx::resources::kConnectedProgramVersion);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (args.empty()) return Usage();
    const std::string command = args[0];
    try {
        if (command == "import") {
            // --strict may stand before, between or after the two paths. Any other number of paths
            // falls through to Usage at the end.
            bool strict = false;
            std::vector<std::string> paths;
            for (std::size_t i = 1; i < args.size(); ++i) {
                if (args[i] == "--strict") {
                    strict = true;
                } else {
                    paths.push_back(args[i]);
                }
            }
            if (paths.size() == 2) return Import(paths[0], paths[1], strict);
        }
        if (command == "export" && args.size() == 2) {
            // The whole text is built before printing starts, so a store that cannot be read puts
            // nothing on stdout.
            const std::string text = WriteDocument(ReadStore(args[1]));
            std::fwrite(text.data(), 1, text.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (command == "list" && args.size() == 2) {
            List(ReadStore(args[1]));
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    } catch (const StoreError& e) {
        std::fprintf(stderr, "fsexport-store: %s\n", e.what());
        return 1;
    }
    // Reached by an unknown command or a wrong number of arguments, as a command that ran has
    // returned already.
    return Usage();
}
