// Reads a company store for the host: the company record (settings, users, folders, every data
// set's descriptor) once per connection, and a data set's texts and account count when they are
// first asked for. Texts are converted to code page 932.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/HostState.h"

namespace fsx::host::detail {

// The company of the store at path with user (UTF-8; none: the store's current user) logged
// in, the store left open in its reader; select, when given, replaces that user's second
// selection number for the whole run. Nothing, with the one-line reason in error (naming
// the store and the user), when the store cannot be opened, is not a company store of this
// version, its company record cannot be read, or it does not have the user.
std::optional<Company> LoadCompany(const std::string& path, const std::optional<std::string>& user,
                                   const std::optional<std::int32_t>& select, std::string& error);

// Reads the data set's texts and text faults the first time; false, with one line on stderr
// naming the store, when they cannot be read.
bool LoadTexts(const Company& company, DataSet& dataSet);

// The data set's number of accounts, read the first time; none, with one line on stderr, when
// it cannot be read. It is taken from the accounts' positions, which the import numbers from
// 0 in document order; the sum walk checks each position it delivers against it.
std::optional<std::uint64_t> AccountCount(const Company& company, DataSet& dataSet);

// One line on stderr for a store that fails while it is read after connecting.
void DiagnoseStoreFault(const Company& company, const std::string& reason);

}  // namespace fsx::host::detail
