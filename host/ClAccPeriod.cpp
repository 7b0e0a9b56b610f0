/*
 * Derives closing days and accounting months from dates written as yyyymmdd numbers; the day given
 * to SetClosingDay decides what GetAMonthByDate answers.
 */
#include "host/ClAccPeriod.h"

#include <cstdint>

#include "host/HostState.h"
#include "store/CalendarDate.h"

using fsx::host::detail::kFailed;
using fsx::store::DaysInMonth;
using fsx::store::IsCalendarDate;

namespace {
bool IsDate(long yyyymmdd) {
    // The range is tested before the cast, so a wider long cannot wrap into a valid date.
    return yyyymmdd >= 0 && yyyymmdd <= 99991231 &&
           IsCalendarDate(static_cast<std::int32_t>(yyyymmdd));
}
}  // namespace

long ClAccPeriod::SetPeriod(long periodStart, long periodEnd) {
    if (!IsDate(periodStart) || !IsDate(periodEnd) || periodEnd < periodStart) return kFailed;
    m_periodStart = periodStart;
    m_periodEnd = periodEnd;
    return 0;
}

long ClAccPeriod::GetClosingDayByEndDate(long endDate, short /*mode*/, long* closingDay) {
    if (!IsDate(endDate) || closingDay == nullptr) return kFailed;
    // 20230630 splits into 2023, 6 and 30, June's last day, so the answer is 31; 20230620 gives
    // 20.
    const auto year = static_cast<std::int32_t>(endDate / 10000);
    const auto month = static_cast<std::int32_t>(endDate / 100 % 100);
    const long day = endDate % 100;
    *closingDay = day == DaysInMonth(year, month) ? 31 : day;
    return 0;
}

long ClAccPeriod::SetClosingDay(long closingDay) {
    if (closingDay < 1 || closingDay > 31) return kFailed;
    m_closingDay = closingDay;
    return 0;
}

long ClAccPeriod::GetAMonthByDate(long date, long* month, int /*mode*/) {
    if (!IsDate(date) || month == nullptr) return kFailed;
    // With closing day 20, 20231220 stays in month 12, and 20231221 moves to 12 % 12 + 1 = 1.
    const long m = date / 100 % 100;
    *month = date % 100 <= m_closingDay ? m : m % 12 + 1;
    return 0;
}
