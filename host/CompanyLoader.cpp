/*
 * Turns the store's UTF-8 records into the code page 932 form that the host answers from.
 * LoadCompany fills a local Company and returns it only after every step has succeeded, so a
 * caller gets either a complete company or a reason in error. The Company keeps the reader and
 * each DataSet its storeKey; LoadTexts and AccountCount use that pair later to fetch what was left
 * out, and keep the result in the DataSet. A StoreError becomes the error text while connecting
 * and a diagnostic line afterwards.
 */
#include "host/CompanyLoader.h"

#include <cstring>
#include <vector>

#include "framework/Diagnostics.h"
#include "framework/cp932/Cp932.h"
#include "store/CompanyStore.h"

namespace fsx::host::detail {
namespace {

// The store's rules keep every text within its field; a store edited past them is refused
// rather than read with a name cut short.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text, const char* what) {
    // The length is that of the converted text, with one byte kept for the NUL: in the 16-byte
    // dataId, 15 bytes pass and 16 throw.
    if (text.size() > N - 1) {
        throw store::StoreError(std::string(what) + " is longer than " + std::to_string(N - 1) +
                                " bytes in code page 932");
    }
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

// The info record starts zeroed, so its reserved bytes stay zero. The texts and accountCount stay
// unset, which marks them as not read yet.
DataSet Convert(const store::DataSet& d, std::int64_t key) {
    DataSet out;
    CopyText(out.info.dataId, cp932::FromUtf8(d.dataId), "a data_id");
    out.info.dataNo = d.dataNo;
    CopyText(out.info.companyName, cp932::FromUtf8(d.companyName), "a company_name");
    out.info.periodStart = d.periodStart;
    out.info.periodEnd = d.periodEnd;
    out.info.costReportFlag = d.costReport;
    out.info.interimFlag = d.interim;
    out.info.introMonth = d.introMonth;
    out.info.companiesActLevel = d.companiesActLevel;
    out.storeKey = key;
    out.consumptionTax = d.consumptionTax;
    out.faults = d.faults;
    return out;
}

}  // namespace

std::optional<Company> LoadCompany(const std::string& path, const std::optional<std::string>& user,
                                   const std::optional<std::int32_t>& select, std::string& error) {
    store::Document doc;
    std::vector<std::int64_t> keys;
    Company company;
    if (path.empty()) {  // the default, where the system names no data folder for it
        error = "no company store: the system names no folder for the default one (give --store)";
        return std::nullopt;
    }
    try {
        company.reader = std::make_shared<store::StoreReader>(path);
        // Fills keys in step with doc.dataSets; the loop below pairs keys[i] with data set i.
        doc = company.reader->ReadCompany(keys);
    } catch (const store::StoreError& e) {
        error = std::string("cannot open the company store ") + path + ": " + e.what();
        return std::nullopt;
    }
    const std::string userId = user.value_or(doc.currentUser);
    company.storePath = path;
    bool found = false;
    try {
        for (const store::User& u : doc.users) {
            const std::string id = cp932::FromUtf8(u.id);
            // Compared in UTF-8, the form of both the option and the stored ids; the converted id
            // serves as map key and as company.userId.
            const bool loggedIn = u.id == userId;
            // A run started on another data set sees the logged-in user's selection changed,
            // for the whole run (the settings key included).
            const std::int32_t second = loggedIn && select ? *select : u.selected2;
            // With select 7, a logged-in user stored as (1, 2) is entered as (1, 7); other users
            // keep their own pair.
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
            // The index is the size before push_back, so this line must come first: the first set
            // gets 0. Indexes, unlike pointers, stay right when the Company is copied or moved.
            company.byDataId.emplace(cp932::FromUtf8(d.dataId), company.dataSets.size());
            company.dataSets.push_back(Convert(d, keys[i]));
        }
    } catch (const cp932::ConversionError& e) {
        error = "cannot open the company store " + path + ": " + e.what();
        return std::nullopt;
    } catch (const store::StoreError& e) {
        error = "cannot open the company store " + path + ": " + e.what();
        return std::nullopt;
    }
    return company;
}

void DiagnoseStoreFault(const Company& company, const std::string& reason) {
    framework::Diagnose("cannot read the company store " + company.storePath + ": " + reason);
}

bool LoadTexts(const Company& company, DataSet& dataSet) {
    // An empty map counts as loaded too. After a failure texts stays unset, so the next call reads
    // again.
    if (dataSet.texts) return true;
    try {
        store::DataSet stored;
        company.reader->ReadTexts(dataSet.storeKey, stored);
        // Built aside, so a text that cannot be converted leaves the data set as it was.
        std::map<std::int32_t, std::string> texts;
        for (const auto& [kind, text] : stored.texts) texts[kind] = cp932::FromUtf8(text);
        dataSet.faults.texts = std::move(stored.faults.texts);
        dataSet.texts = std::move(texts);
        return true;
    } catch (const store::StoreError& e) {
        DiagnoseStoreFault(company, e.what());
    } catch (const cp932::ConversionError& e) {
        DiagnoseStoreFault(company, e.what());
    }
    return false;
}

std::optional<std::uint64_t> AccountCount(const Company& company, DataSet& dataSet) {
    // A count of 0 is kept like any other; only a failed read leaves this unset, to be tried and
    // reported again on the next call.
    if (!dataSet.accountCount) {
        try {
            dataSet.accountCount = company.reader->AccountEnd(dataSet.storeKey);
        } catch (const store::StoreError& e) {
            DiagnoseStoreFault(company, e.what());
        }
    }
    return dataSet.accountCount;
}

}  // namespace fsx::host::detail
