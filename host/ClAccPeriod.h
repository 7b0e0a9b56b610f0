// hostcore: the host's accounting calendar of a period.
#pragma once

class ClAccPeriod {
  public:
    ClAccPeriod() = default;
    virtual ~ClAccPeriod() = default;
    long SetPeriod(long periodStart, long periodEnd);
    // The closing day derived from the end date: its day, or 31 when it is the month's last day.
    long GetClosingDayByEndDate(long endDate, short mode, long* closingDay);
    long SetClosingDay(long closingDay);
    // The accounting month (1..12) of a date: its month when its day is at most the closing
    // day, else the following month.
    long GetAMonthByDate(long date, long* month, int mode);

  private:
    long m_periodStart = 0;
    long m_periodEnd = 0;
    long m_closingDay = 31;
};
