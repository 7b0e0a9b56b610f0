// Loads a company store into the host's memory, once per connection: every data set's
// descriptor, account sums and texts in code page 932, indexed for the host's look-ups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/HostState.h"

namespace fsx::host::detail {

// The company of the store at path with user (UTF-8; none: the store's current user) logged
// in; select, when given, replaces that user's second selection number. Nothing, with the
// one-line reason in error (naming the store and the user), when the store cannot be read or
// does not have the user.
// Reads the accounts and texts of one data set of the company's store into it (contentLoaded).
// False, with the reason in error, when the store cannot be read any more.
bool LoadContent(const Company& company, DataSet& dataSet, std::string& error);

std::optional<Company> LoadCompany(const std::string& path, const std::optional<std::string>& user,
                                   const std::optional<std::int32_t>& select, std::string& error);

}  // namespace fsx::host::detail
