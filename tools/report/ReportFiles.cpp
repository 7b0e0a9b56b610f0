/*
 * Loads a regular file into memory as unchanged bytes, or gives a short reason why it could not.
 */
#include "tools/report/ReportFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fsx::tools {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = ec ? ec.message() : "not a regular file";
        if (!std::filesystem::exists(path, ec)) error = "no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    // For an empty file this sets a failure flag on s, not the bad flag on in, so the call
    // succeeds with empty bytes.
    s << in.rdbuf();
    if (in.bad()) {
        error = "read error";
        return false;
    }
    bytes = s.str();
    return true;
}

}  // namespace fsx::tools
