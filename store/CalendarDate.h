// Gregorian calendar dates written as yyyymmdd numbers, as the host keeps them.
#pragma once

#include <cstdint>

namespace fsx::store {

inline bool IsLeapYear(std::int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline std::int32_t DaysInMonth(std::int32_t year, std::int32_t month) {
    static constexpr std::int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Years 1 to 9999.
inline bool IsCalendarDate(std::int32_t yyyymmdd) {
    if (yyyymmdd < 10101 || yyyymmdd > 99991231) return false;
    const std::int32_t year = yyyymmdd / 10000;
    const std::int32_t month = yyyymmdd / 100 % 100;
    const std::int32_t day = yyyymmdd % 100;
    return day >= 1 && day <= DaysInMonth(year, month);
}

}  // namespace fsx::store
