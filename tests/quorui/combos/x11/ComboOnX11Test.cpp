#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/KeySyms.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/LayeredTestWindow.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/combos/QuorComboList.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/scroll/QuorScrollBar.h"

namespace {

uint8_t A(uint32_t c) {
  return uint8_t(c >> 24);
}

// A layered main window holding a week-day list and a check list of applications.
struct ComboWindow : LayeredTestWindow {
  TQuorComboBox* days;
  TQuorComboBox* apps;

  explicit ComboWindow(TApplication& app) : LayeredTestWindow(app) {
    days = Add(frame, 20, 30);
    for (const char* d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
                          "Every day", "Weekdays", "Weekend"})
      days->Items().Add(d);
    apps = Add(frame, 200, 30);
    apps->Setting().SetShowCheckBox(true);
    for (const char* a : {"Editor", "Browser", "Mail", "Player"}) apps->Items().Add(a);
    dd->Loaded();
  }
  TQuorComboBox* Add(TWinControl* parent, int x, int y) {
    auto* c = new TQuorComboBox(form);
    c->SetParent(parent);
    c->SetDDForm(dd);
    c->SetBounds(x, y, 160, 26);
    c->SetStyle(CbsDropDownList);
    return c;
  }
};

using ComboOnX11 = ComposedDesktopTest;

TEST_F(ComboOnX11, RealClicksAndKeysOpenChooseAndCloseWhileTheWindowKeepsTheFocus) {
  {
    TApplication app(*ws);
    ComboWindow w(app);
    std::vector<std::string> closes;
    w.days->OnDropFormClose = [&](TObject*) { closes.push_back("days"); };
    w.apps->OnDropFormClose = [&](TObject*) { closes.push_back("apps"); };
    w.form->Show();
    const uint64_t xid = X11WindowHandle(*w.form->PlatformWindow());
    ASSERT_TRUE(LoopUntil([&] { return w.form->Active() && x.ActiveWindow() == xid; }));
    // The window manager may still move the window: wait until it stays put.
    TPoint at = x.SettledPosition(xid);
    // The list opens from where the program knows its window is.
    ASSERT_TRUE(LoopUntil([&] {
      x.RootPosition(xid, at.X, at.Y);
      return w.form->Left() == at.X && w.form->Top() == at.Y;
    })) << "window at "
        << at.X << "," << at.Y << ", the form says " << w.form->Left() << "," << w.form->Top();
    auto screen = [&](TControl* c, int cx, int cy) { return c->ClientToScreen({cx, cy}); };
    auto listXid = [&](TQuorComboBox* c) { return X11WindowHandle(*c->ListForm()->PlatformWindow()); };
    auto rowCentre = [&](TQuorComboBox* c, int i) {
      const TRect r = c->Items().GetItem(i)->ItemRect;
      return TPoint{c->ListForm()->Left() + (r.Left + r.Right) / 2,
                    c->ListForm()->Top() + (r.Top + r.Bottom) / 2};
    };

    // A real click opens the list; the window manager's active window stays ours.
    TPoint p = screen(w.days, 40, 13);
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.days->FormShowing(); }));
    const TRect lb = w.days->ListForm()->BoundsRect();
    TBitmap32 shot;
    ASSERT_TRUE(LoopUntil([&] {
      shot = x.ReadWindow(listXid(w.days), lb.Width(), lb.Height());
      return shot.Width() == lb.Width() && A(shot.Pixel(lb.Width() / 2, lb.Height() / 2)) == 255;
    }));
    SaveShot(shot, "combo-x11-open");
    Pump(200);
    EXPECT_EQ(x.ActiveWindow(), xid);
    EXPECT_TRUE(w.form->Active());
    // The shadow is translucent on the server: rising from the edge to the body.
    const int midY = lb.Height() / 2;
    EXPECT_GT(A(shot.Pixel(1, midY)), 0);
    EXPECT_LT(A(shot.Pixel(1, midY)), 128);
    EXPECT_LT(A(shot.Pixel(1, midY)), A(shot.Pixel(5, midY)));
    EXPECT_TRUE(w.days->ListScroll() && w.days->ListScroll()->Visible());

    // A click on a row chooses it and closes the list.
    p = rowCentre(w.days, 2);
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return !w.days->FormShowing() && closes.size() == 1; }));
    EXPECT_EQ(w.days->Text(), "Wednesday");
    EXPECT_EQ(x.ActiveWindow(), xid);

    // A click outside the program closes the list and chooses nothing.
    p = screen(w.days, 40, 13);
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.days->FormShowing(); }));
    ASSERT_TRUE(LoopUntil([&] { return w.days->ListForm()->PlatformWindow()->HasPointerGrab(); }));
    x.Click(900, 700);
    ASSERT_TRUE(LoopUntil([&] { return !w.days->FormShowing() && closes.size() == 2; }));
    EXPECT_EQ(w.days->Text(), "Wednesday");

    // A click elsewhere in the window closes it too.
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.days->FormShowing(); }));
    p = screen(w.form, 200, 250);
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return !w.days->FormShowing() && closes.size() == 3; }));

    // The keys: F4 opens, Down moves, Return keeps the choice and closes; Escape closes.
    w.days->SetFocus();
    auto tap = [&](unsigned long sym) {
      x.Key(sym, true);
      x.Key(sym, false);
      x.Sync();
    };
    tap(keysym::F1 + 3);
    ASSERT_TRUE(LoopUntil([&] { return w.days->FormShowing(); }));
    tap(keysym::Down);
    ASSERT_TRUE(LoopUntil([&] { return w.days->Text() == "Thursday"; }));
    tap(keysym::Return);
    ASSERT_TRUE(LoopUntil([&] { return !w.days->FormShowing(); }));
    tap(keysym::Down);
    ASSERT_TRUE(LoopUntil([&] { return w.days->Text() == "Friday"; }));
    tap(keysym::F1 + 3);
    ASSERT_TRUE(LoopUntil([&] { return w.days->FormShowing(); }));
    tap(keysym::Escape);
    ASSERT_TRUE(LoopUntil([&] { return !w.days->FormShowing(); }));
    EXPECT_EQ(w.days->Text(), "Friday");
    EXPECT_EQ(x.ActiveWindow(), xid);

    // The check list: clicks on two boxes check them and leave the list open.
    p = screen(w.apps, 40, 13);
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.apps->FormShowing(); }));
    for (int i : {0, 2}) {
      const TRect r = w.apps->Items().GetItem(i)->CheckRect;
      x.Click(w.apps->ListForm()->Left() + (r.Left + r.Right) / 2,
              w.apps->ListForm()->Top() + (r.Top + r.Bottom) / 2);
      ASSERT_TRUE(LoopUntil([&] { return w.apps->Items().GetItem(i)->Checked(); }));
    }
    EXPECT_TRUE(w.apps->FormShowing());
    EXPECT_EQ(w.apps->CheckCount(), 2);
    const TRect ab = w.apps->ListForm()->BoundsRect();
    Pump(200);
    SaveShot(x.ReadWindow(listXid(w.apps), ab.Width(), ab.Height()), "combo-x11-checklist");
    SaveShot(x.ReadWindow(xid, 420, 320), "combo-x11-window");
    x.Click(900, 700);
    ASSERT_TRUE(LoopUntil([&] { return !w.apps->FormShowing(); }));
    EXPECT_EQ(w.apps->CheckCount(), 2);
    EXPECT_EQ(x.ActiveWindow(), xid);
    w.days->OnDropFormClose = nullptr;
    w.apps->OnDropFormClose = nullptr;
  }
  ws.reset();
}

}  // namespace
