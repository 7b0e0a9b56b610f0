// The records that the host accounting libraries exchange with the program byte for byte.
// Layouts are the host's: sizes and offsets are checked below. Bytes the program does not name
// are reserved and stay zero unless the host fills them.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Descriptor of one company data set (1505 bytes).
struct StDATAINFO {
    char dataId[16];      // 0: NUL-terminated identifier
    std::int32_t dataNo;  // 16
    std::uint8_t reserved20[4];
    char companyName[260];     // 24: Shift_JIS, NUL-terminated
    std::int32_t periodStart;  // 284: yyyymmdd
    std::int32_t periodEnd;    // 288: yyyymmdd
    std::uint8_t reserved292[8];
    std::int32_t costReportFlag;  // 300
    std::int32_t interimFlag;     // 304
    std::uint8_t reserved308[18];
    std::int16_t introMonth;  // 326: 99 marks past-results data
    std::uint8_t reserved328[548];
    std::uint8_t companiesActLevel;  // 876
    std::uint8_t reserved877[628];
};

// One condition item of the account-sum search (34 bytes).
struct StFINDITEM {
    std::int32_t column;  // 0: always 17
    std::int16_t reserved4;
    std::int16_t comparison;  // 6: 4 first, 6 last, 1 extra single position
    std::int16_t reserved8;
    std::int16_t valueType;  // 10: always 2
    std::uint8_t reserved12[6];
    std::int16_t value;  // 18: month position
    std::uint8_t reserved20[10];
    std::int16_t connector;  // 30
    std::uint8_t reserved32[2];
};

// Account-sum search conditions: four items (136 bytes).
struct StFINDINFO {
    StFINDITEM item[4];
};

// Consumption-tax settings of a data set (12 bytes); the program reads byte 5.
struct StSHOHIZEIINFO {
    std::uint32_t word[3];
    std::uint8_t TaxByte() const { return reinterpret_cast<const std::uint8_t*>(word)[5]; }
};

// One account's sums (636 bytes).
struct StKAMOKUSUMINFO {
    std::uint8_t reserved0[32];
    std::int32_t accountKey;  // 32
    std::uint8_t reserved36[6];
    char officialName[65];  // 42: Shift_JIS, NUL-terminated
    char secondName[21];    // 107
    std::int8_t rowKind;    // 128: 1 produces no figure record
    std::uint8_t reserved129;
    std::uint8_t balanceSide;  // 130: 1 = debit side
    std::uint8_t reserved131[5];
    std::uint32_t characterCode;  // 136
    std::uint8_t reserved140[12];
    std::int64_t debitA[15];   // 152
    std::int64_t debitB[15];   // 272
    std::int64_t creditA[15];  // 392
    std::int64_t creditB[15];  // 512
    std::uint8_t reserved632[4];
};

struct StBUMONINFO;  // department conditions; the program never passes any

#pragma pack(pop)

static_assert(sizeof(StDATAINFO) == 1505);
static_assert(offsetof(StDATAINFO, dataNo) == 16);
static_assert(offsetof(StDATAINFO, companyName) == 24);
static_assert(offsetof(StDATAINFO, periodStart) == 284);
static_assert(offsetof(StDATAINFO, periodEnd) == 288);
static_assert(offsetof(StDATAINFO, costReportFlag) == 300);
static_assert(offsetof(StDATAINFO, interimFlag) == 304);
static_assert(offsetof(StDATAINFO, introMonth) == 326);
static_assert(offsetof(StDATAINFO, companiesActLevel) == 876);

static_assert(sizeof(StFINDITEM) == 34);
static_assert(offsetof(StFINDITEM, comparison) == 6);
static_assert(offsetof(StFINDITEM, valueType) == 10);
static_assert(offsetof(StFINDITEM, value) == 18);
static_assert(offsetof(StFINDITEM, connector) == 30);
static_assert(sizeof(StFINDINFO) == 136);

static_assert(sizeof(StSHOHIZEIINFO) == 12);

static_assert(sizeof(StKAMOKUSUMINFO) == 636);
static_assert(offsetof(StKAMOKUSUMINFO, accountKey) == 32);
static_assert(offsetof(StKAMOKUSUMINFO, officialName) == 42);
static_assert(offsetof(StKAMOKUSUMINFO, secondName) == 107);
static_assert(offsetof(StKAMOKUSUMINFO, rowKind) == 128);
static_assert(offsetof(StKAMOKUSUMINFO, balanceSide) == 130);
static_assert(offsetof(StKAMOKUSUMINFO, characterCode) == 136);
static_assert(offsetof(StKAMOKUSUMINFO, debitA) == 152);
static_assert(offsetof(StKAMOKUSUMINFO, debitB) == 272);
static_assert(offsetof(StKAMOKUSUMINFO, creditA) == 392);
static_assert(offsetof(StKAMOKUSUMINFO, creditB) == 512);
