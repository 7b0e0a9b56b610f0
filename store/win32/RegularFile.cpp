// The store tools' whole-file reads on Windows, where a pipe or device cannot stand in a
// folder's place under a file name: the standard library's file services, paths in UTF-8.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "store/RegularFile.h"
#include "store/StoreError.h"

namespace fsx::store {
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

std::string ReadRegularFile(const std::string& path) {
    const std::string problem = RegularFileProblem(path);
    if (!problem.empty()) throw StoreError(path + ": " + problem);
    std::ifstream in(PathOf(path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw StoreError(path + ": cannot be read");
    return text;
}

}  // namespace fsx::store
