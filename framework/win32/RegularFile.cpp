// Whole-file reads of the tools on Windows, where a pipe or device cannot stand in a folder
// under a file name: the standard library's file services, paths in UTF-8.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/RegularFile.h"

namespace fsx::platform {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::string RegularFileProblem(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(PathOf(path), ec);
    if (ec) return ec.message();
    if (std::filesystem::is_directory(status)) return "is a directory";
    if (!std::filesystem::is_regular_file(status)) return "is not a regular file";
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return "cannot be opened";
    return {};
}

bool ReadWholeRegularFile(const std::string& path, std::string& text, std::string& why) {
    why = RegularFileProblem(path);
    if (!why.empty()) return false;
    std::ifstream in(PathOf(path), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace fsx::platform
