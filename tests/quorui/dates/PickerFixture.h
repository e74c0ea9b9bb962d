#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/dates/QuorPickerDropForm.h"

// A shown, active form at (100, 100) on the headless desktop with a date
// picker at (20, 20) bound to a fake window component, in a locale of the
// test's own (year first, "/" and ":"), and a log of its events.
class PickerTest : public UiTest {
 protected:
  PickerTest() {
    ws.SetKeyRepeat({500, 2.5});  // first repeat after 400 ms, then every 435 ms
    locale.ShortDate = "%Y/%m/%d";
    locale.DateSeparator = "/";
    locale.TimeSeparator = ":";
    form = MakeForm();
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 400, 300);
    window = new FakeFormComponent(form);
    picker = Add(20, 20);
    form->Show();
    form->SetFocus();
    Pump();
  }
  TQuorDateTimePicker* Add(int x, int y) {
    auto* p = new TQuorDateTimePicker(form);
    p->SetParent(form);
    p->SetDDForm(window);
    p->SetBounds(x, y, 150, 25);
    p->SetLocale(locale);
    p->OnChange = [this](TObject*) { events.push_back("change"); };
    p->onAMPMChange = [this](TObject*) { events.push_back("ampm"); };
    return p;
  }
  void Key(uint32_t sym) {
    ws.TapKey(sym);
    Pump();
  }
  void Type(std::u32string_view text) {
    ws.Type(text);
    Pump();
  }
  void ClickOn(TControl* c, int x, int y) {
    ws.ClickAt(c->ClientToScreen({x, y}));
    Pump();
  }
  int Count(const std::string& what) const { return int(std::count(events.begin(), events.end(), what)); }
  static std::string Ymd(TDateTime d) {
    int y, m, day;
    DecodeDate(d, y, m, day);
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, day);
    return b;
  }
  static std::string Hms(TDateTime d) {
    int h, m, s, ms;
    DecodeTime(d, h, m, s, ms);
    char b[32];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", h, m, s);
    return b;
  }

  DateTimeLocale locale;
  TForm* form = nullptr;
  FakeFormComponent* window = nullptr;
  TQuorDateTimePicker* picker = nullptr;
  std::vector<std::string> events;
};
