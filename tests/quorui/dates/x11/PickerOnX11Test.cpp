/*
 * Runs a date and a time picker on a real X server, with clicks and keys sent from outside the
 * program by the X driver. One long test goes through a whole session: open the calendar, choose a
 * day, type a date, type a time. Each part starts from the value the part before it left. Input
 * arrives with a delay, so each action is followed by a wait that runs the event loop until its
 * effect shows.
 */
#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/KeySyms.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/LayeredTestWindow.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/dates/QuorPickerDropForm.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

// A layered main window holding the "Special Time" pickers: a date and a time.
struct PickerWindow : LayeredTestWindow {
  TQuorDateTimePicker* date;
  TQuorDateTimePicker* time;

  explicit PickerWindow(TApplication& app) : LayeredTestWindow(app) {
    DateTimeLocale locale;
    // Just the date pattern is set; the separators stay at the defaults of DateTimeLocale.
    locale.ShortDate = "%Y/%m/%d";
    date = Add(frame, 20, 30, locale);
    date->SetDateTime(EncodeDate(2024, 3, 15));
    time = Add(frame, 200, 30, locale);
    time->SetKind(FtkTime);
    time->SetDateTime(EncodeDateTime(2024, 3, 15, 22, 30, 0, 0));
    // Called by hand after both pickers stand in the frame, since this window is built in code and
    // not loaded from a form file.
    dd->Loaded();
  }
  TQuorDateTimePicker* Add(TWinControl* parent, int x, int y, const DateTimeLocale& locale) {
    auto* p = new TQuorDateTimePicker(form);
    p->SetParent(parent);
    p->SetDDForm(dd);
    p->SetBounds(x, y, 160, 26);
    p->SetLocale(locale);
    return p;
  }
};

// A press and a release, followed by a sync so that the server has taken both before the next
// step.
void Tap(XDriver& x, unsigned long sym) {
  x.Key(sym, true);
  x.Key(sym, false);
  x.Sync();
}

using PickerOnX11 = ComposedDesktopTest;

TEST_F(PickerOnX11, RealClicksOpenTheCalendarAndChooseADayWhileTheWindowKeepsTheFocus) {
  {
    TApplication app(*ws);
    PickerWindow w(app);
    int changes = 0;
    w.date->OnChange = [&](TObject*) { ++changes; };
    w.form->Show();
    const uint64_t xid = X11WindowHandle(*w.form->PlatformWindow());
    // Waits for both views, the program's and the server's, because either can be ahead of the
    // other.
    ASSERT_TRUE(LoopUntil([&] { return w.form->Active() && x.ActiveWindow() == xid; }));
    // The window manager may still move the window: wait until the program knows where it stays.
    TPoint at = x.SettledPosition(xid);
    ASSERT_TRUE(LoopUntil([&] {
      // The position is read anew on each round, so a late move by the window manager is followed.
      // Clicks aimed from an old position would miss.
      x.RootPosition(xid, at.X, at.Y);
      return w.form->Left() == at.X && w.form->Top() == at.Y;
    }));

    // A real click on the drop button opens the calendar below the picker.
    w.date->LayoutParts();
    const TRect b = w.date->BtnRect();
    TPoint p = w.date->ClientToScreen({(b.Left + b.Right) / 2, 13});
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.date->FormShowing(); }));
    TQuorCalendar* cal = w.date->Calendar();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->Date(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(w.date->DropForm()->Top(), w.date->ClientToScreen({0, w.date->Height()}).Y);
    const uint64_t dropXid = X11WindowHandle(*w.date->DropForm()->PlatformWindow());
    const TRect db = w.date->DropForm()->BoundsRect();
    TBitmap32 shot;
    // The new window may not be readable at once. After the first full-width picture the loop runs
    // on for a moment, so that the saved shot has the finished drawing.
    ASSERT_TRUE(LoopUntil([&] {
      shot = x.ReadWindow(dropXid, db.Width(), db.Height());
      return shot.Width() == db.Width();
    }));
    Pump(200);
    shot = x.ReadWindow(dropXid, db.Width(), db.Height());
    SaveShot(shot, "calendar-picker-x11-open");
    EXPECT_EQ(x.ActiveWindow(), xid);
    EXPECT_TRUE(w.form->Active());
    EXPECT_TRUE(w.date->Focused());

    // A click on the 20th sets the picker and closes the calendar.
    TPoint cell{-1, -1};
    for (int y = 0; y < cal->Height() && cell.X < 0; ++y)
      for (int xx = 0; xx < cal->Width() && cell.X < 0; ++xx)
        if (cal->DayAtPos(xx, y) == 20) cell = {xx + 4, y + 4};
    ASSERT_GE(cell.X, 0);
    ASSERT_EQ(cal->DayAtPos(cell.X, cell.Y), 20);
    p = cal->ClientToScreen(cell);
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return !w.date->FormShowing(); }));
    EXPECT_EQ(w.date->DateTime(), EncodeDate(2024, 3, 20));
    EXPECT_EQ(w.date->Text(), "2024/03/20");
    // Opening the calendar at the picker's own date reports nothing; the chosen day is the single
    // change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(x.ActiveWindow(), xid);
    EXPECT_TRUE(w.date->Focused());

    // Digits typed through XTest go into the selected field: the year, then (Right) the month.
    p = w.date->ClientToScreen({w.date->FieldRect(0).Left + 3, 13});
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.date->SelectedField() == 0; }));
    // For digits the key symbol equals the character code, so the characters can be sent as they
    // are.
    for (unsigned long d : {'2', '0', '3', '0'}) Tap(x, d);
    ASSERT_TRUE(LoopUntil([&] { return YearOf(w.date->DateTime()) == 2030; }));
    Tap(x, keysym::Right);
    for (unsigned long d : {'1', '1'}) Tap(x, d);
    // The first 1 already gives January. The wait goes on until the second makes it November, with
    // the 20th kept.
    ASSERT_TRUE(LoopUntil([&] { return w.date->DateTime() == EncodeDate(2030, 11, 20); }));
    EXPECT_EQ(w.date->Text(), "2030/11/20");

    // And into the time: a click past the text selects the seconds; Left twice the hours.
    p = w.time->ClientToScreen({w.time->EditRight() - 2, 13});
    x.Click(p.X, p.Y);
    // The keys go wherever the focus is, so the test waits for the time picker to have it before
    // typing.
    ASSERT_TRUE(LoopUntil([&] { return w.time->Focused() && w.time->SelectedField() == 2; }));
    Tap(x, keysym::Left);
    Tap(x, keysym::Left);
    for (unsigned long d : {'0', '7'}) Tap(x, d);
    ASSERT_TRUE(LoopUntil([&] { return HourOf(w.time->DateTime()) == 7; }));
    // On the 24-hour clock 07 is taken as it is, so 22:30 becomes 07:30.
    EXPECT_EQ(w.time->Text(), "07:30:00");
    Pump(100);
    SaveShot(x.ReadWindow(xid, 420, 320), "calendar-picker-x11-window");
    // The handler refers to a local counter that is gone before the window is, so it is taken off
    // first.
    w.date->OnChange = nullptr;
  }
  // The application was built on this window system, so the block above ends its life before the
  // connection is given up.
  ws.reset();
}

}  // namespace
