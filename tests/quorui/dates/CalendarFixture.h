#pragma once

#include <locale.h>

#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"
#include "quorui/dates/QuorCalendar.h"

// Whether the C library can load the locale (the test locales are generated
// by scripts/install-deps; a test that needs a missing one skips).
inline bool HaveLocale(const char* name) {
  locale_t l = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(nullptr));
  if (l == static_cast<locale_t>(nullptr)) return false;
  freelocale(l);
  return true;
}

// A calendar of 280 x 220 at (10, 10) on a shown headless form, English names
// from the C locale whatever the machine's, the test clock at 2026-01-05, and
// a log of the calendar's events.
class CalendarTest : public UiTest {
 protected:
  void SetUp() override {
    form = MakeForm();
    form->SetBounds(100, 100, 320, 260);
    cal = new TQuorCalendar(form);
    cal->SetParent(form);
    cal->SetLocale("C.UTF-8");
    cal->SetBounds(10, 10, 280, 220);
    cal->OnDayClick = [this](TObject*) { events.push_back("day"); };
    cal->OnMonthClick = [this](TObject*) { events.push_back("month"); };
    cal->OnYearClick = [this](TObject*) { events.push_back("year"); };
    cal->OnBtnClick = [this](TObject*) { events.push_back("btn"); };
    cal->OnDateChange = [this](TObject*) { events.push_back("change"); };
    form->Show();
    Pump();
  }
  void SetDate(int y, int m, int d) {
    cal->SetDate(EncodeDate(y, m, d));
    events.clear();
  }
  std::string DateText() const {
    int y = 0, m = 0, d = 0;
    DecodeDate(cal->Date(), y, m, d);
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
  }
  // The middle of a rectangle of the calendar, on the screen.
  TPoint Mid(const TRect& r) { return cal->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}); }
  TPoint OnCell(int index) { return Mid(cal->Layout().Cell(index)); }
  void Press(TPoint p, MouseButton b = MouseButton::Left) {
    ws.MoveMouse(p);
    Pump();
    ws.PressButton(b);
    Pump();
  }
  void Release(TPoint p, MouseButton b = MouseButton::Left) {
    ws.MoveMouse(p);
    Pump();
    ws.ReleaseButton(b);
    Pump();
  }
  void Click(TPoint p, MouseButton b = MouseButton::Left) {
    Press(p, b);
    Release(p, b);
  }

  TForm* form = nullptr;
  TQuorCalendar* cal = nullptr;
  std::vector<std::string> events;
};
