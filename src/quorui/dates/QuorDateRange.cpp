/*
 * Tests years and pulls years, dates and moments into the range set by the two year constants.
 */
#include "quorui/dates/QuorDateRange.h"

#include <algorithm>

bool QuorYearInRange(int year) {
  return year >= kQuorMinYear && year <= kQuorMaxYear;
}

int QuorClampYear(int year) {
  return std::clamp(year, kQuorMinYear, kQuorMaxYear);
}

TDateTime QuorMinDateTime() {
  return EncodeDate(kQuorMinYear, 1, 1);
}

TDateTime QuorMaxDateTime() {
  return EncodeDateTime(kQuorMaxYear, 12, 31, 23, 59, 59, 999);
}

TDateTime QuorClampDateTime(TDateTime dt) {
  if (dt < QuorMinDateTime()) return QuorMinDateTime();
  if (dt > QuorMaxDateTime()) return QuorMaxDateTime();
  return dt;
}

void QuorFitDate(int& year, int& month, int& day) {
  year = QuorClampYear(year);
  if (month < 1 || month > 12) month = 1;
  // The day comes last because its limit depends on the settled year and month: 2023-02-31 becomes
  // 2023-02-28.
  day = std::clamp(day, 1, DaysInAMonth(year, month));
}
