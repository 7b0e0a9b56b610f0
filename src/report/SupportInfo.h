// SupportInfo reads the support-information file SUPPORT.INF of the program's folder, a code
// page 932 text of CR LF lines in which a value follows its key ("[=name=]") on the same line.
// The file is read once per object, at most its first 30000 bytes; keys are found by a plain
// byte comparison anywhere in that block. A missing file or key gives an empty value.
#pragma once

#include <string>
#include <string_view>

#include "framework/GlobalMemory.h"

class SupportInfo {
  public:
    static constexpr std::size_t kBlockSize = 30000;

    SupportInfo() = default;
    ~SupportInfo();
    SupportInfo(const SupportInfo&) = delete;
    SupportInfo& operator=(const SupportInfo&) = delete;

    // Values of "[=製品名=]" and "[=製品ﾊﾞｰｼﾞｮﾝ=]", whole; empty when absent.
    std::string ProductName();
    std::string ProductVersion();

    // Loads the file into the block unless that was done; false when the block cannot be had
    // (after the out-of-memory message) or the file cannot be opened.
    bool Load();

    std::string folder;  // put in front of "SUPPORT.INF"; empty: the current folder

  private:
    std::string Value(std::string_view key);

    HGLOBAL memory_ = nullptr;
    unsigned char* data_ = nullptr;
};
