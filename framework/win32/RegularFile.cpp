// Whole-file reads of the tools on Windows, where no pipe stands in a folder under a file name:
// the standard library's file services, paths in UTF-8. The names of devices (CON, NUL, COM1,
// \\.\pipe\NAME) name no file for the standard library; they are told apart by opening them,
// which the system does at once, without reading.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/RegularFile.h"
#include "framework/cp932/Cp932.h"
#include "framework/win32/Api.h"

namespace fsx::platform {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool NamesDevice(const std::string& utf8) {
    std::string path;
    try {
        path = cp932::FromUtf8(utf8);
    } catch (const cp932::ConversionError&) {
        return false;
    }
    win32::Handle h =
        win32::OpenFile(path.c_str(), win32::kRead, win32::kShareRead | win32::kShareWrite,
                        win32::Disposition::openExisting);
    if (h == win32::InvalidHandle()) return false;
    win32::FileInfo info;
    const bool device = !win32::Info(h, info) || !info.disk;
    win32::Close(h);
    return device;
}

}  // namespace

std::string RegularFileProblem(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(PathOf(path), ec);
    if (ec) return NamesDevice(path) ? "is not a regular file" : ec.message();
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
