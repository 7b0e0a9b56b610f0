// The files that the installation puts beside the program, on any content: the definition
// file QuorvinDef.ini through the profile reader (values, section and key lists, buffers of
// every size, the installation check) and SUPPORT.INF through its reader.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "framework/Profile.h"
#include "src/app/InstallationCheck.h"
#include "src/report/SupportInfo.h"

using fsx::fuzz::Check;

namespace {

// A buffer of exactly size bytes on the heap, so that a write past it is caught.
std::string Read(const char* section, const char* key, const char* def, DWORD size) {
    std::vector<char> buffer(size, '\x55');
    const DWORD n =
        GetPrivateProfileStringA(section, key, def, buffer.data(), size, "C:\\QuorvinDef.ini");
    if (size == 0) {
        Check(n == 0, "an answer for no buffer");
        return {};
    }
    Check(n < size, "more bytes than the buffer holds");
    if (section != nullptr && key != nullptr) {
        Check(buffer[n] == '\0', "the value is not terminated");
    } else {
        Check(buffer[n] == '\0' && (n == 0 || buffer[n - 1] == '\0' || n + 1 < size),
              "the list is not terminated");
    }
    return std::string(buffer.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool mapped = (fsx::fuzz::Scratch::Get().MapDriveC(), true);
    (void)mapped;
    FuzzedDataProvider in(data, size);
    const DWORD bufferSize = in.ConsumeIntegralInRange<DWORD>(0, 300);
    const std::string section = in.ConsumeRandomLengthString(40);
    const std::string key = in.ConsumeRandomLengthString(40);
    const std::string content = in.ConsumeRemainingBytesAsString();
    const fsx::fuzz::Scratch& scratch = fsx::fuzz::Scratch::Get();

    scratch.Write("QuorvinDef.ini", content);
    (void)Read("ProgramLevel", "QR57", "1", bufferSize);
    (void)Read(section.c_str(), key.c_str(), "", bufferSize);
    (void)Read(nullptr, nullptr, "", bufferSize);
    (void)Read(section.c_str(), nullptr, "", bufferSize);
    (void)GetPrivateProfileIntA(section.c_str(), key.c_str(), 7, "C:\\QuorvinDef.ini");
    const fsx::app::InstallationCode code = fsx::app::ReadInstallationCode();
    Check(code >= fsx::app::kInstallationMissing && code <= fsx::app::kInstallationTooNew,
          "an installation code out of range");

    scratch.Write("SUPPORT.INF", content);
    SupportInfo info;
    info.folder = "C:\\";
    for (const std::string& value : {info.ProductName(), info.ProductVersion()}) {
        Check(value.size() < SupportInfo::kBlockSize, "a value longer than the block");
        Check(value.find('\0') == std::string::npos, "a value holds a zero");
    }
    return 0;
}
