#include "host/CompanyLoader.h"

#include <cstring>

#include "framework/Cp932.h"
#include "store/CompanyStore.h"

namespace fsx::host::detail {
namespace {

template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    // The store's rules keep every text within its field; cut at a character boundary anyway.
    const std::string cut = cp932::CutAtBoundary(text, N - 1);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
}

DataSet Convert(const store::DataSet& d) {
    DataSet out;
    CopyText(out.info.dataId, cp932::FromUtf8(d.dataId));
    out.info.dataNo = d.dataNo;
    CopyText(out.info.companyName, cp932::FromUtf8(d.companyName));
    out.info.periodStart = d.periodStart;
    out.info.periodEnd = d.periodEnd;
    out.info.costReportFlag = d.costReport;
    out.info.interimFlag = d.interim;
    out.info.introMonth = d.introMonth;
    out.info.companiesActLevel = d.companiesActLevel;
    out.consumptionTax = d.consumptionTax;
    out.faults = d.faults;
    out.storeDataId = d.dataId;
    return out;
}

void ConvertContent(const store::DataSet& d, DataSet& out) {
    out.accounts.clear();
    out.texts.clear();
    out.accounts.reserve(d.accounts.size());
    for (const store::Account& a : d.accounts) {
        Account x;
        x.key = a.key;
        // The store's rules keep names within the record's fields (64 and 20 bytes).
        x.name = cp932::CutAtBoundary(cp932::FromUtf8(a.name), 64);
        x.totalName = cp932::CutAtBoundary(cp932::FromUtf8(a.totalName), 20);
        x.rowKind = a.rowKind;
        x.side = a.side;
        x.code = a.code;
        x.debitA = a.debitA;
        x.debitB = a.debitB;
        x.creditA = a.creditA;
        x.creditB = a.creditB;
        out.accounts.push_back(std::move(x));
    }
    for (const auto& [kind, text] : d.texts) out.texts[kind] = cp932::FromUtf8(text);
    out.contentLoaded = true;
}

}  // namespace

bool LoadContent(const Company& company, DataSet& dataSet, std::string& error) {
    try {
        const store::Document doc = store::ReadStore(
            company.storePath,
            [&](const store::Document&, const store::DataSet& d) { return d.dataId == dataSet.storeDataId; });
        for (const store::DataSet& d : doc.dataSets)
            if (d.dataId == dataSet.storeDataId) {
                ConvertContent(d, dataSet);
                return true;
            }
        error = "the company store " + company.storePath + " no longer has the data set " + dataSet.storeDataId;
    } catch (const store::StoreError& e) {
        error = std::string("cannot read the company store ") + e.what();
    } catch (const cp932::ConversionError& e) {
        error = "cannot read the company store " + company.storePath + ": " + e.what();
    }
    return false;
}

std::optional<Company> LoadCompany(const std::string& path, const std::optional<std::string>& user,
                                   const std::optional<std::int32_t>& select, std::string& error) {
    // Only the selected data set's accounts and texts are read now; another's when the program
    // asks for it (FindDataSet), so that a run costs the same in a store of one client or of
    // hundreds.
    std::optional<std::size_t> selected;  // its position in the document
    bool chosen = false;
    auto choose = [&](const store::Document& d, const store::DataSet& candidate) {
        if (!chosen) {
            chosen = true;
            const std::string id = user.value_or(d.currentUser);
            for (const store::User& u : d.users) {
                if (u.id != id) continue;
                const std::int32_t number = select ? *select : u.selected2;
                for (std::size_t i = 0; i < d.dataSets.size() && !selected; ++i)
                    if (d.dataSets[i].dataNo == number) selected = i;
            }
        }
        return selected && &candidate == &d.dataSets[*selected];
    };
    store::Document doc;
    try {
        doc = store::ReadStore(path, choose);
    } catch (const store::StoreError& e) {
        error = std::string("cannot open the company store ") + e.what();
        return std::nullopt;
    }
    const std::string userId = user.value_or(doc.currentUser);
    Company company;
    company.storePath = path;
    bool found = false;
    try {
        for (const store::User& u : doc.users) {
            const std::string id = cp932::FromUtf8(u.id);
            const bool loggedIn = u.id == userId;
            // As when the host starts the program on another data set: only the logged-in
            // user's selection changes, for the whole run (the settings key included).
            const std::int32_t second = loggedIn && select ? *select : u.selected2;
            company.selections.emplace(id, std::make_pair(u.selected1, second));
            if (loggedIn) {
                found = true;
                company.userId = id;
                company.selected2 = second;
            }
        }
        if (!found) {
            error = "the company store " + path + " has no user " + userId;
            return std::nullopt;
        }
        company.initiate = doc.host.initiate;
        company.expSysLink = doc.host.expSysLink;
        for (const auto& [type, folder] : doc.host.folders) {
            company.folders[type] = cp932::FromUtf8(folder);
        }
        company.dataSets.reserve(doc.dataSets.size());
        for (std::size_t i = 0; i < doc.dataSets.size(); ++i) {
            const store::DataSet& d = doc.dataSets[i];
            company.byDataId.emplace(cp932::FromUtf8(d.dataId), company.dataSets.size());
            company.dataSets.push_back(Convert(d));
            if (selected == i) ConvertContent(d, company.dataSets.back());
        }
    } catch (const cp932::ConversionError& e) {
        error = "cannot open the company store " + path + ": " + e.what();
        return std::nullopt;
    }
    return company;
}

}  // namespace fsx::host::detail
