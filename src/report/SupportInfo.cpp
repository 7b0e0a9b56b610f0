#include "src/report/SupportInfo.h"

#include <algorithm>
#include <cstring>

#include "framework/File.h"
#include "framework/WinApp.h"
#include "framework/cp932/Cp932.h"

SupportInfo::~SupportInfo() {
    if (memory_ != nullptr) {
        GlobalUnlock(memory_);
        GlobalFree(memory_);
    }
}

bool SupportInfo::Load() {
    if (memory_ != nullptr) {
        return true;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, kBlockSize);
    void* locked = block != nullptr ? GlobalLock(block) : nullptr;
    if (locked == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        AfxMessageBox(FSX_SJ("ﾒﾓﾘが不足しています。"), MB_OK);
        return false;
    }
    memory_ = block;
    data_ = static_cast<unsigned char*>(locked);
    // 0xFF marks the bytes that the file did not fill: a value ends there.
    std::memset(data_, 0xFF, kBlockSize);

    CFile file;
    std::string path = folder + "SUPPORT.INF";
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        return false;
    }
    try {
        std::size_t filled = 0;
        while (filled < kBlockSize) {
            UINT n = file.Read(data_ + filled, static_cast<UINT>(kBlockSize - filled));
            if (n == 0) {
                break;
            }
            filled += n;
        }
        file.Close();
    } catch (CFileException&) {
        // What was read stands; an unreadable rest is as if the file ended there.
    }
    // Each line becomes a zero-terminated text: CR LF pairs and end-of-file marks become zero.
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        if (data_[i] == '\r' && i + 1 < kBlockSize && data_[i + 1] == '\n') {
            data_[i] = 0;
            data_[i + 1] = 0;
            ++i;
        } else if (data_[i] == 0x1A) {
            data_[i] = 0;
        }
    }
    return true;
}

std::string SupportInfo::Value(std::string_view key) {
    if (!Load()) {
        return std::string();
    }
    std::string_view block(reinterpret_cast<const char*>(data_), kBlockSize);
    std::size_t at = block.find(key);
    if (at == std::string_view::npos) {
        return std::string();
    }
    // The value runs to the line's end, to the unfilled rest, or to the end of the block.
    std::string_view value = block.substr(at + key.size());
    std::size_t end = value.find_first_of(std::string_view("\0\xFF", 2));
    return std::string(value.substr(0, end));
}

std::string SupportInfo::ProductName() { return Value(FSX_SJ("[=製品名=]")); }

std::string SupportInfo::ProductVersion() { return Value(FSX_SJ("[=製品ﾊﾞｰｼﾞｮﾝ=]")); }
