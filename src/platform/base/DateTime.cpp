/*
 * Converts between day-count doubles and calendar dates, clock times and Unix seconds. The
 * decoding functions go through Split, whose single rounding to milliseconds keeps date and time
 * in step. Encoding rests on TryEncodeDate and TryEncodeTime, whose refusals the throwing variants
 * turn into EConvertError. Split and CombineDateTime must share one convention for negative
 * values, where the time counts away from zero.
 */
#include "platform/base/DateTime.h"

#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Exception.h"
#include "platform/base/Rounding.h"

namespace {

// Days between 1970-01-01 and 1899-12-30.
constexpr int64_t UnixDateDelta = 25569;
// An integer, so that the division and remainder in Split are exact.
constexpr int64_t MSecsPerDayInt = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  y -= m <= 2;
  // Rounds down for negative years as well: year -1 belongs to era -1, not 0, so yoe stays within
  // 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of a year that starts in March: 1 March is 0 and 1 January is 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 400 * 365 + 97 = 146097 days.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same eras and years starting in March.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing. The last term matters on the final day of an era: for
  // 146096 it gives 145999 / 365 = 399, where 146000 would give year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that DaysFromCivil took them from.
  year = static_cast<int>(y + (month <= 2));
}

// Splits a TDateTime into whole days since 1899-12-30 and milliseconds into the day,
// rounding to the millisecond first so the carry reaches the date.
void Split(TDateTime dt, int64_t& days, int64_t& msOfDay) {
  const int64_t total = Round(dt * MSecsPerDayInt);
  days = total / MSecsPerDayInt;  // toward zero, like the date part of a TDateTime
  // The absolute value keeps the time of day positive: -1.25 gives day -1 and 21,600,000 ms, which
  // is 06:00.
  msOfDay = std::llabs(total % MSecsPerDayInt);
}

}  // namespace

bool IsLeapYear(int year) {
  return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

int DaysInAMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                            UnixDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  out = (hour * 3'600'000.0 + min * 60'000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result))
    throw EConvertError("Invalid date: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                        std::to_string(day));
  return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, min, sec, msec, result))
    throw EConvertError("Invalid time: " + std::to_string(hour) + ":" + std::to_string(min) + ":" +
                        std::to_string(sec) + "." + std::to_string(msec));
  return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  const TDateTime date = EncodeDate(year, month, day);
  return CombineDateTime(date, EncodeTime(hour, min, sec, msec));
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
  // For date -1 and time 0.25 this gives -1.25; adding would give -0.75, which decodes as 18:00 on
  // day 0.
  return date >= 0 ? date + time : date - time;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t days, ms;
  Split(dt, days, ms);
  CivilFromDays(days - UnixDateDelta, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  int64_t days, ms;
  Split(dt, days, ms);
  hour = static_cast<int>(ms / 3'600'000);
  min = static_cast<int>(ms / 60'000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

// Both calls round the same way, so a time just short of midnight that rounds up shows 00:00
// together with the next date.
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec) {
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
}

int DayOfWeek(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  // 1899-12-30 was a Saturday (7).
  int64_t r = (days + 6) % 7;
  // The remainder keeps the sign of days: day -8 gives -2, raised to 5, the same Friday (6) as day
  // -1.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

TDateTime DateOf(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return static_cast<double>(days);
}

// Not negative even before day 0: -1.25 gives 0.25.
TDateTime TimeOf(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return static_cast<double>(ms) / MSecsPerDay;
}

int YearOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}
int MonthOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}
int DayOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}
int HourOf(TDateTime dt) {
  int h, n, s, ms;
  DecodeTime(dt, h, n, s, ms);
  return h;
}
int MinuteOf(TDateTime dt) {
  int h, n, s, ms;
  DecodeTime(dt, h, n, s, ms);
  return n;
}
int SecondOf(TDateTime dt) {
  int h, n, s, ms;
  DecodeTime(dt, h, n, s, ms);
  return s;
}

TDateTime IncDay(TDateTime dt, int days) {
  return dt + days;
}

TDateTime IncMonth(TDateTime dt, int months) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // Months counted from zero, so the year carries by itself: 31 January 2023 plus 1 is 24277,
  // which is 2023 and month 2, and the day drops to 28.
  int64_t index = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  int ny = static_cast<int>(index / 12);
  int nm = static_cast<int>(index % 12) + 1;
  int nd = std::min(d, DaysInAMonth(ny, nm));
  TDateTime date;
  // A result outside the years 1 to 9999 leaves the moment unchanged.
  if (!TryEncodeDate(ny, nm, nd, date)) return dt;
  return CombineDateTime(date, TimeOf(dt));
}

TDateTime UnixToDateTime(double unixSeconds) {
  // 86400 seconds give 25570.
  return unixSeconds / SecsPerDay + UnixDateDelta;
}

double DateTimeToUnix(TDateTime dt) {
  return (dt - UnixDateDelta) * SecsPerDay;
}
