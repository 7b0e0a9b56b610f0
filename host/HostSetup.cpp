/*
 * Keeps the host's single State and the functions that configure, query and clear it. Options pass
 * through in a fixed order: RegisterHostOptions before parsing, HostOptionsOf on the parsed
 * result, then Configure, which stores them in the State. Loading a company is a separate, later
 * step, and FindDataSet finds nothing until it has happened.
 */
#include "host/HostSetup.h"

#include <charconv>
#include <cstring>

#include "framework/PathMapping.h"
#include "host/HostState.h"

namespace fsx::host {

namespace detail {

// Built on the first call, so it does not depend on the initialization order of other files'
// statics. Its address never changes, even across Reset.
State& TheState() {
    static State state;
    return state;
}

// The id is matched byte for byte against code page 932 keys. The pointer leads into the company's
// vector, so it ends with that company.
DataSet* FindDataSet(const char* dataId) {
    State& s = TheState();
    if (!s.company || dataId == nullptr) return nullptr;
    auto it = s.company->byDataId.find(dataId);
    return it == s.company->byDataId.end() ? nullptr : &s.company->dataSets[it->second];
}

bool CopyDataId(char (&field)[16], const char* dataId) {
    // Clearing first empties the field on failure and supplies the NUL after a copied id.
    std::memset(field, 0, sizeof field);
    if (dataId == nullptr) return false;
    const std::size_t n = std::strlen(dataId);
    // An id of 15 bytes fits with its NUL; one of 16 is refused, not cut.
    if (n >= sizeof field) return false;
    std::memcpy(field, dataId, n);
    return true;
}

}  // namespace detail

void Configure(const HostOptions& options) {
    detail::State& s = detail::TheState();
    s.options = options;
    s.configured = true;
}

std::string DefaultStorePath(const framework::Environment& env) {
    const std::string folder = platform::DataFolder(env);
    // The name is appended directly, so the folder must end in a separator. An empty folder stays
    // empty, which LoadCompany reports, instead of becoming a file in the current directory.
    return folder.empty() ? std::string() : folder + "company.db";
}

namespace {

// A data set number: a decimal 32-bit integer, the whole text.
std::optional<std::int32_t> ParseDataNo(const std::string& text) {
    std::int32_t n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // "12" gives 12; "12a" stops before the end, and "3000000000" is out of range, so both give
    // none.
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return n;
}

}  // namespace

std::vector<framework::OptionRegistration> HostOptionRegistrations() {
    framework::OptionRegistration store{
        "store", "FSEXPORT_STORE",
        "  --store FILE                     the company store [FSEXPORT_STORE]\n"
        "                                   (default " +
            platform::DefaultFolderUsage().data + "company.db)\n",
        nullptr, [](const std::optional<std::string>& value) {
            return value && value->empty() ? std::string("--store needs a file") : std::string();
        }};
    framework::OptionRegistration user{
        "user", "FSEXPORT_USER",
        "  --user ID                        the host user logged in [FSEXPORT_USER]\n"
        "                                   (default: the store's current user)\n",
        nullptr, nullptr};
    framework::OptionRegistration select{
        "select", "FSEXPORT_SELECT",
        "  --select DATA_NO                 run on the data set numbered DATA_NO, as when the "
        "host\n"
        "                                   starts the program on it [FSEXPORT_SELECT]\n"
        "                                   (default: the data set the user has selected)\n",
        [](const std::string& value, const std::string& from) {
            // Uses the same parser as HostOptionsOf, so a value accepted here also parses there.
            return ParseDataNo(value) ? std::string()
                                      : from + " takes a data set number, not \"" + value + "\"";
        },
        nullptr};
    return {std::move(store), std::move(user), std::move(select)};
}

void RegisterHostOptions() {
    for (framework::OptionRegistration& option : HostOptionRegistrations())
        framework::RegisterOption(std::move(option));
}

HostOptions HostOptionsOf(const framework::ProgramOptions& options,
                          const framework::Environment& env) {
    HostOptions host;
    host.storePath = options.Registered("store").value_or(DefaultStorePath(env));
    host.user = options.Registered("user");
    // Kept as an empty string, it would be looked up as a user id instead of falling back to the
    // store's current user.
    if (host.user && host.user->empty()) host.user.reset();
    if (auto select = options.Registered("select")) host.select = ParseDataNo(*select);
    return host;
}

// Drops the configuration as well, so Configure has to be called again for anything but the
// defaults.
void Reset() { detail::TheState() = detail::State{}; }

// A reference into the State: later calls show up in it, and Reset empties it.
const std::vector<std::string>& ConnectionCalls() { return detail::TheState().connectionCalls; }

std::optional<SearchConditions> LastSearchConditions() { return detail::TheState().lastSearch; }

}  // namespace fsx::host
