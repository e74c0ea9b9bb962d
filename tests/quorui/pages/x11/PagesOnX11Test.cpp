/*
 * Clicks tabs with a real pointer on an X server and checks the outcome twice, in the controls'
 * own state and in pixels read back from the server. A helper builds the window; the test then
 * runs the event loop until each expected state arrives, since server and window manager answer in
 * their own time. Click points are computed from the form's position, so that must agree with the
 * server before the first click.
 */
#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/LayeredTestWindow.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/pages/QuorContentPage.h"
#include "quorui/pages/QuorPageControl.h"
#include "quorui/pages/QuorTabControl.h"

namespace {

// A layered main window holding a page control with three tabs on top, each
// page in a colour of its own.
struct PagesWindow : LayeredTestWindow {
  TQuorPageControl* pc;

  explicit PagesWindow(TApplication& app) : LayeredTestWindow(app) {
    pc = new TQuorPageControl(form);
    pc->SetParent(frame);
    pc->SetDDForm(dd);
    pc->SetBounds(20, 20, 340, 220);
    // TColor keeps red in its low byte, while a pixel read back has it in the high one: the third
    // page's 0xF8E0E0 appears as 0xE0E0F8. The first page's 0xE0F0E0 reads the same both ways.
    const TColor fills[] = {TColor(0xE0F0E0), TColor(0xE0E0F8), TColor(0xF8E0E0)};
    const char* captions[] = {"Idle", "Close apps", "Log"};
    for (int i = 0; i < 3; ++i) {
      auto* p = new TQuorContentPage(form);
      p->SetPageControl(pc);
      p->SetCaption(captions[i]);
      p->SetColor(fills[i]);
    }
    pc->Loaded();
    dd->Loaded();
  }
};

using PagesOnX11 = ComposedDesktopTest;

TEST_F(PagesOnX11, ARealClickOnATabChangesThePage) {
  {
    TApplication app(*ws);
    PagesWindow w(app);
    std::vector<std::string> changed;
    // Attached after the pages are built, so the list holds just the changes caused by the clicks.
    w.pc->OnPageChanged = [&](TObject*, TQuorContentPage* p) { changed.push_back(p ? p->Caption() : "nil"); };
    ASSERT_EQ(w.pc->ActivePage(), w.pc->Pages(0));
    w.form->Show();
    const uint64_t xid = X11WindowHandle(*w.form->PlatformWindow());
    ASSERT_TRUE(LoopUntil([&] { return w.form->Active() && x.ActiveWindow() == xid; }));
    // The window manager may still move the window: wait until it stays put.
    TPoint at = x.SettledPosition(xid);
    // The position is read afresh on each pass, so a late move by the window manager is followed
    // too.
    ASSERT_TRUE(LoopUntil([&] {
      x.RootPosition(xid, at.X, at.Y);
      return w.form->Left() == at.X && w.form->Top() == at.Y;
    }));
    ASSERT_TRUE(LoopUntil([&] { return w.pc->TabControl()->HasLayout(); }));

    const TRect tab = w.pc->TabControl()->TabRect(2);
    ASSERT_GT(tab.Width(), 0);
    const TPoint p =
        w.pc->TabControl()->ClientToScreen({(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
    x.Click(p.X, p.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.pc->ActivePage() == w.pc->Pages(2); }));
    EXPECT_EQ(changed, (std::vector<std::string>{"Log"}));
    EXPECT_TRUE(w.pc->Pages(2)->Visible());
    EXPECT_FALSE(w.pc->Pages(0)->Visible());

    // The server shows the new page's colour inside the page.
    const TPoint inPage = w.pc->Pages(2)->ClientToScreen({100, 100});
    // Relative to the window, as the image from ReadWindow is, so the same point serves for the
    // first page later.
    const TPoint rel{inPage.X - w.form->Left(), inPage.Y - w.form->Top()};
    TBitmap32 shot;
    ASSERT_TRUE(LoopUntil([&] {
      shot = x.ReadWindow(xid, w.form->Width(), w.form->Height());
      // The size is compared first, so no pixel is read from an empty image; the mask drops alpha.
      return shot.Width() == w.form->Width() && (shot.Pixel(rel.X, rel.Y) & 0xFFFFFF) == 0xE0E0F8;
    })) << std::hex
        << (shot.Empty() ? 0u : shot.Pixel(rel.X, rel.Y));
    SaveShot(shot, "widgets-pages-x11");
    // The active tab takes its page's colour.
    const TPoint inTab = w.pc->TabControl()->ClientToScreen({tab.Left + 4, tab.Bottom - 3});
    EXPECT_EQ(shot.Pixel(inTab.X - w.form->Left(), inTab.Y - w.form->Top()) & 0xFFFFFF, 0xE0E0F8u);

    // With a fade the change ends on the window too: the first page's colour
    // fills the page once the animation is over.
    w.pc->SetPageChangeEffect(PeFade);
    const TRect first = w.pc->TabControl()->TabRect(0);
    const TPoint q =
        w.pc->TabControl()->ClientToScreen({(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2});
    x.Click(q.X, q.Y);
    ASSERT_TRUE(LoopUntil([&] { return w.pc->ActivePage() == w.pc->Pages(0) && !w.pc->Switching(); }));
    EXPECT_EQ(changed, (std::vector<std::string>{"Log", "Idle"}));
    ASSERT_TRUE(LoopUntil([&] {
      shot = x.ReadWindow(xid, w.form->Width(), w.form->Height());
      return shot.Width() == w.form->Width() && (shot.Pixel(rel.X, rel.Y) & 0xFFFFFF) == 0xE0F0E0;
    })) << std::hex
        << (shot.Empty() ? 0u : shot.Pixel(rel.X, rel.Y));
    // The handler refers to the vector, which is declared after the window and so destroyed before
    // it; detached, the handler cannot touch a dead vector during teardown.
    w.pc->OnPageChanged = nullptr;
  }
  // The application was built on this window system, so the inner block ends its life first.
  ws.reset();
}

}  // namespace
