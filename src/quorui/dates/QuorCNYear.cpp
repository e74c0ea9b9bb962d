#include "quorui/dates/QuorCNYear.h"

#include <cmath>
#include <cstdint>

namespace {

// 1990-01-27, the first day of lunar year 1990, as a day count.
constexpr int kBaseDay = 32900;
// Days from kBaseDay to 2051-02-10, the last day the table covers.
constexpr int kLastDay = 22295;
constexpr int kFirstYear = 1990;

// One word a lunar year. Bit m-1 set: month m has 30 days, else 29. The top
// nibble is the leap month after which a 29-day leap month follows; 13 to 15
// stand for month (nibble and 7) with a 30-day leap month, that month itself
// then one day shorter than its bit says.
constexpr uint16_t kYears[] = {
    0x5F52, 0x0E92, 0x0D26, 0x352E, 0x0A57, 0x8AD6, 0x035A, 0x06D5, 0x5B69, 0x0749,  // 1990
    0x0693, 0x4A9B, 0x052B, 0x0A5B, 0x2AAE, 0x056A, 0x7DD5, 0x0BA4, 0x0B49, 0x5D53,  // 2000
    0x0A95, 0x052D, 0x455D, 0x0AB5, 0x9BAA, 0x05D2, 0x0DA5, 0xEEAA, 0x0D4A, 0x0C95,  // 2010
    0x4A9E, 0x0556, 0x0AD5, 0x2ADA, 0x06D2, 0x6765, 0x0725, 0x064B, 0x5657, 0x0CAB,  // 2020
    0x055A, 0x356E, 0x0B56, 0xBF52, 0x0B52, 0x0B25, 0xED2B, 0x0A4B, 0x04AB, 0x52BB,  // 2030
    0x05AD, 0x0B6A, 0x2DAA, 0x0D92, 0x7EA5, 0x0D25, 0x0A55, 0xDA5D, 0x04B6, 0x05B5,  // 2040
    0x36D6,                                                                          // 2050
};

const char* const kNumerals[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

}  // namespace

int GetCNLunarDate(TDateTime Date) {
  int n = int(std::trunc(Date)) - kBaseDay;
  if (n < 0 || n > kLastDay) return 0;
  int year = kFirstYear;
  for (uint16_t word : kYears) {
    int leap = word >> 12;
    const bool longLeap = word >= 0xD000;
    if (leap >= 13) leap &= 7;
    for (int m = 1; m <= 12; ++m) {
      int days = 29 + ((word >> (m - 1)) & 1);
      if (m == leap && longLeap) --days;
      if (n < days) return year * 512 + m * 32 + n + 1;
      n -= days;
      if (m == leap) {
        const int leapDays = longLeap ? 30 : 29;
        if (n < leapDays) return year * 512 + m * 32 + n + 1 + kCNLeapMonthFlag;
        n -= leapDays;
      }
    }
    ++year;
  }
  return 0;
}

std::string CNNumeralText(int Value, int Kind) {
  if (Value > 10) {
    std::string s;
    const int tens = Value / 10 % 10, units = Value % 10;
    if (tens > 1) s += kNumerals[tens];
    s += kNumerals[10];
    if (units != 0) s += kNumerals[units];
    return s;
  }
  if (Value < 0) return {};
  if (Kind == 2 && Value == 1) return "正";
  if (Kind == 3 && Value >= 1) return std::string("初") + kNumerals[Value];
  return kNumerals[Value];
}

namespace {
int LunarMonth(int packed) {
  return packed / 32 % 16;
}
int LunarDay(int packed) {
  return packed % 32;
}
}  // namespace

std::string GetCNDayText(TDateTime Date) {
  const int packed = GetCNLunarDate(Date);
  if (packed == 0) return "No Result";
  return CNNumeralText(LunarDay(packed), 3);
}

std::string GetCNMonthDayText(TDateTime Date) {
  const int packed = GetCNLunarDate(Date);
  if (packed == 0) return "No Result";
  return CNNumeralText(LunarMonth(packed), 2) + "月" + CNNumeralText(LunarDay(packed), 3);
}
