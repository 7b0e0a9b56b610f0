// fsexport-store: fills a company store from its JSON document, prints it back, lists it.
//
//   fsexport-store import DOCUMENT.json STORE.db   create or replace STORE.db, whole or not at all
//   fsexport-store export STORE.db                 print the document
//   fsexport-store list STORE.db                   users, selections and data sets
//
// Exit status: 0 done, 1 a rejected document or an unreadable store, 2 bad usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "store/CompanyStore.h"
#include "store/DocumentWriter.h"

namespace {

using namespace fsx::store;

int Usage() {
    std::fprintf(stderr,
                 "usage: fsexport-store import DOCUMENT.json STORE.db\n"
                 "       fsexport-store export STORE.db\n"
                 "       fsexport-store list STORE.db\n");
    return 2;
}

int Import(const std::string& documentPath, const std::string& storePath) {
    std::string text;
    if (documentPath == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
    } else {
        std::ifstream in(documentPath, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fsexport-store: cannot read %s\n", documentPath.c_str());
            return 1;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const std::vector<std::string> faults = ImportDocument(text, storePath);
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}

const DataSet* Selected(const Document& doc, const User& user) {
    for (const DataSet& d : doc.dataSets) {
        if (d.dataNo == user.selected2) return &d;
    }
    return nullptr;
}

void List(const Document& doc) {
    std::printf("users (current: %s):\n", doc.currentUser.c_str());
    for (const User& u : doc.users) {
        const DataSet* d = Selected(doc, u);
        std::printf("  %-12s selected %d/%d  %s\n", u.id.c_str(), u.selected1, u.selected2,
                    d != nullptr ? ("data set " + d->dataId).c_str() : "no data set");
    }
    std::printf("host: initiate %d, exp_sys_link %d\n", doc.host.initiate, doc.host.expSysLink);
    for (int type = 0; type <= 1; ++type) {
        auto it = doc.host.folders.find(type);
        std::printf("  folder %d: %s\n", type,
                    it == doc.host.folders.end() ? "(platform default)"
                    : it->second.empty()         ? "(none)"
                                                 : it->second.c_str());
    }
    std::printf("data sets:\n");
    for (const DataSet& d : doc.dataSets) {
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
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    try {
        if (command == "import" && argc == 4) return Import(argv[2], argv[3]);
        if (command == "export" && argc == 3) {
            const std::string text = WriteDocument(ReadStore(argv[2]));
            std::fwrite(text.data(), 1, text.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (command == "list" && argc == 3) {
            List(ReadStore(argv[2]));
            return 0;
        }
    } catch (const StoreError& e) {
        std::fprintf(stderr, "fsexport-store: %s\n", e.what());
        return 1;
    }
    return Usage();
}
