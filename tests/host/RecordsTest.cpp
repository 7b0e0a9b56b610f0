#include "host/Records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <typename Record>
bool AllBytesZero(const Record& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

// The host hands records over byte for byte: a fresh record must carry no stray bytes.
TEST(HostRecords, ValueInitialisedRecordsAreAllZero) {
    EXPECT_TRUE(AllBytesZero(StDATAINFO{}));
    EXPECT_TRUE(AllBytesZero(StFINDINFO{}));
    EXPECT_TRUE(AllBytesZero(StSHOHIZEIINFO{}));
    EXPECT_TRUE(AllBytesZero(StKAMOKUSUMINFO{}));
}

TEST(HostRecords, TaxByteIsByteFive) {
    for (unsigned value : {0x01u, 0x80u, 0xFFu}) {
        unsigned char raw[sizeof(StSHOHIZEIINFO)] = {};
        raw[5] = static_cast<unsigned char>(value);
        raw[4] = 0x11;  // neighbours must not leak in
        raw[6] = 0x22;
        StSHOHIZEIINFO info{};
        std::memcpy(&info, raw, sizeof raw);
        EXPECT_EQ(info.TaxByte(), value);
    }
}

}  // namespace
