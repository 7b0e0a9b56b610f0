// What a start hands the program, on any bytes: the program options (arguments separated by
// zero bytes, the drive and share lists of the environment in front), each argument as a drive
// and as a share option, and the host's command line, both as the options leave it (converted
// to code page 932, as the program start does) and as raw bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "framework/ProgramOptions.h"
#include "framework/cp932/Cp932.h"
#include "host/HostSetup.h"
#include "src/app/LinkApp.h"

using fsx::fuzz::Check;

namespace {

void CheckDrive(const std::optional<fsx::platform::DriveMapping>& d, const std::string& error) {
    Check(d.has_value() == error.empty(), "a drive and an error, or neither");
    if (d) Check(d->letter >= 'A' && d->letter <= 'Z', "a drive letter outside A-Z");
}

void ParseHostLine(const std::string& text) {
    LinkApp app;
    const int r = app.ParseCommandLine(text.c_str());
    Check(r == 0 || r == 1, "ParseCommandLine answers neither 0 nor 1");
    Check(app.hostOutputPath.size() <= text.size(), "an output path longer than the line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string drives = in.ConsumeRandomLengthString(200);
    const std::string shares = in.ConsumeRandomLengthString(200);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    std::vector<std::string> args;
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find('\0', start);
        if (end == std::string::npos) end = rest.size();
        args.push_back(rest.substr(start, end - start));
        start = end + 1;
    }

    const fsx::framework::Environment env = [&](const char* name) -> std::optional<std::string> {
        const std::string n = name;
        if (n == "FSEXPORT_DRIVES" && !drives.empty()) return drives;
        if (n == "FSEXPORT_SHARES" && !shares.empty()) return shares;
        return std::nullopt;
    };
    const fsx::framework::OptionsResult r =
        fsx::framework::ParseProgramOptions(args, env, fsx::host::HostOptionRegistrations());
    Check(r.options.has_value() == r.error.empty(), "options and an error, or neither");
    if (r.options) {
        for (const auto& d : r.options->drives)
            Check(d.letter >= 'A' && d.letter <= 'Z', "a drive letter outside A-Z");
        try {
            ParseHostLine(fsx::cp932::FromUtf8(r.options->CommandLineText()));
        } catch (const fsx::cp932::ConversionError&) {
            // The program start refuses such a command line.
        }
    }

    for (const std::string& a : args) {
        std::string error;
        CheckDrive(fsx::platform::ParseDriveOption(a, error), error);
        error.clear();
        const auto share = fsx::platform::ParseShareOption(a, error);
        Check(share.has_value() == error.empty(), "a share and an error, or neither");
        ParseHostLine(a);
    }
    return 0;
}
