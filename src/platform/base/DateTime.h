#pragma once

#include <cstdint>

// Days since 1899-12-30 00:00; the fraction is the time of day. This is the
// representation stored in "config.ini" and used throughout the scheduler.
using TDateTime = double;

constexpr double HoursPerDay = 24;
constexpr double MinsPerDay = 24 * 60;
constexpr double SecsPerDay = 24 * 60 * 60;
constexpr double MSecsPerDay = SecsPerDay * 1000;
constexpr double OneHour = 1.0 / HoursPerDay;
constexpr double OneMinute = 1.0 / MinsPerDay;
constexpr double OneSecond = 1.0 / SecsPerDay;
constexpr double OneMillisecond = 1.0 / MSecsPerDay;

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
// A date (midnight) plus a time of day. Before 1899-12-30 the time counts away
// from zero: 1899-12-29 06:00 is -1.25.
TDateTime CombineDateTime(TDateTime date, TDateTime time);

void DecodeDate(TDateTime dt, int& year, int& month, int& day);
// Rounds to the nearest millisecond first, so 0.5 h comes back as 12:00:00.000.
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);
// The date part (midnight) and the time-of-day part.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int HourOf(TDateTime dt);
int MinuteOf(TDateTime dt);
int SecondOf(TDateTime dt);

TDateTime IncDay(TDateTime dt, int days);
// Moves by whole months, keeping the time; the day is clamped to the target month's length.
TDateTime IncMonth(TDateTime dt, int months);

// Seconds since the Unix epoch (UTC) <-> TDateTime in the same time base, without a zone.
TDateTime UnixToDateTime(double unixSeconds);
double DateTimeToUnix(TDateTime dt);

