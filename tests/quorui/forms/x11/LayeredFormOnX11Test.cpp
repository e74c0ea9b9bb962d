#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Messages.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/ControlFixtures.h"
#include "quorui/forms/FillBlock.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/forms/TestSkins.h"

namespace {

uint8_t A(uint32_t c) {
  return uint8_t(c >> 24);
}

using LayeredFormOnX11 = ComposedDesktopTest;

TEST_F(LayeredFormOnX11, ShadowAlphaHoverCloseAndCaptionDrag) {
  {
    TApplication app(*ws);
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(60, 40, 400, 300);
    auto* dd = new TQuorDDForm(form);
    TestSkinIndexes i;
    TQuorSkinManager* skins = MakeTestSkins(i);
    dd->SetSkinManager(skins);
    UseTestCaptionSkins(dd->SkinSet(), i);
    dd->SetCaption("Slumbra");
    dd->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize, TQuorUIFormBtn::BbiMenu});
    auto* frame = new TQuorDDClientFrame(form);
    frame->SetParent(form);
    frame->SetColor(TColor(0xFAF6F4));
    dd->SetWorkFrame(frame);
    new FillBlock(form, frame, {20, 20, 120, 50}, TColor(0xD77800));
    // Framework controls from the bases: a panel holding a windowless control.
    auto* panel = new CountedParent(form);
    panel->SetParent(frame);
    panel->SetBounds(160, 20, 180, 120);
    panel->SetColor(TColor(0xE8D8C8));
    auto* inner = new CountedGraphic(form);
    inner->SetParent(panel);
    inner->SetBounds(20, 20, 60, 40);
    inner->SetColor(TColor(0x3CB371));
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    dd->Loaded();
    form->Show();
    uint64_t xid = X11WindowHandle(*form->PlatformWindow());
    // The window manager places the window as it likes; the pointer follows it.
    ASSERT_TRUE(LoopUntil([&] { return form->Active(); }));
    TPoint at = x.SettledPosition(xid);
    // The form knows where it is: pop-ups and the menu are placed from it.
    EXPECT_TRUE(LoopUntil([&] { return form->Left() == at.X && form->Top() == at.Y; }))
        << "window at " << at.X << "," << at.Y << ", the form says " << form->Left() << "," << form->Top();
    TBitmap32 shot;
    ASSERT_TRUE(LoopUntil([&] {
      shot = x.ReadWindow(xid, 400, 300);
      // The server may show its background for a moment after the window manager moves the window.
      return shot.Width() == 400 && shot.Pixel(300, 250) == 0xFFF4F6FA && A(shot.Pixel(0, 150)) < 40;
    }));
    SaveShot(shot, "form-x11-skinned");
    // The server holds the shadow's alpha: rising across the band, opaque inside.
    EXPECT_LT(A(shot.Pixel(0, 150)), 40);
    for (int px = 1; px < 8; ++px) EXPECT_GE(A(shot.Pixel(px, 150)), A(shot.Pixel(px - 1, 150))) << px;
    EXPECT_GT(A(shot.Pixel(7, 150)), A(shot.Pixel(0, 150)));
    EXPECT_EQ(A(shot.Pixel(8, 150)), 255);

    // Hovering the close button changes its pixels.
    TQuorCaptionBtn* close = dd->CaptionButton(TQuorUIFormBtn::BbiClose);
    TPoint c{close->Left() + close->Width() / 2, close->Top() + close->Height() / 2};
    uint32_t before = shot.Pixel(c.X, c.Y);
    x.MoveTo(at.X + c.X, at.Y + c.Y);
    x.Sync();
    ASSERT_TRUE(LoopUntil([&] { return x.ReadWindow(xid, 400, 300).Pixel(c.X, c.Y) != before; }))
        << "window at " << at.X << "," << at.Y << ", the platform says "
        << form->PlatformWindow()->Bounds().Left << "," << form->PlatformWindow()->Bounds().Top;
    SaveShot(x.ReadWindow(xid, 400, 300), "form-x11-close-hover");

    // XTest input never reaches a compositor's move: under weston the drag is left out.
    TPoint moved = at;
    if (!x.UnderWeston()) {
      // Dragging the caption moves the window under openbox. The first move
      // with the button held asks the window manager for the drag; the rest
      // go to it once it holds the pointer (a release before that calls the
      // drag off).
      x.WatchGrabs(xid);
      x.MoveTo(at.X + 150, at.Y + 20);
      x.Sync();
      x.Button(1, true);
      x.Sync();
      Pump(40);
      x.MoveTo(at.X + 152, at.Y + 21);
      x.Sync();
      ASSERT_TRUE(LoopUntil([&] { return x.GrabbedAway(xid); }))
          << "the window manager never took the pointer";
      for (int step = 1; step <= 5; ++step) {
        x.MoveTo(at.X + 150 + step * 10, at.Y + 20 + step * 6);
        x.Sync();
        Pump(40);
      }
      x.Button(1, false);
      x.Sync();
      ASSERT_TRUE(LoopUntil([&] {
        x.RootPosition(xid, moved.X, moved.Y);
        return moved.Y > at.Y + 20;
      }));
      EXPECT_GT(moved.X, at.X + 30);
    }

    // Pressing and releasing the close button closes the form.
    x.MoveTo(moved.X + c.X, moved.Y + c.Y);
    x.Sync();
    LoopUntil([&] { return close->Hovered(); });
    x.Button(1, true);
    x.Button(1, false);
    x.Sync();
    EXPECT_TRUE(LoopUntil([&] { return closes == 1; }));
    delete form;
    FreeTestSkins(skins);
  }
  EventLoop::Main().ClearQuit();
  ws.reset();
  SKIP_UNDER_WESTON(x, "the caption drag was left out: XTest input never reaches the compositor's move");
}

// The size limits reach the window manager in WM_NORMAL_HINTS, and a change of
// the desktop's scale (Xft.dpi among the root window's resources) reaches the
// form, which scales them.
TEST(LayeredFormOnBareX11, SizeHintsCarryTheLimitsAndFollowAScaleChange) {
  XDriver x;
  if (std::string missing = x.Start(XDriver::kServer); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  EventLoop::Main().ClearQuit();
  std::unique_ptr<WindowSystem> ws = x.OpenWindowSystem();
  ASSERT_EQ(ws->Dpi(), 96);
  {
    TApplication app(*ws);
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(60, 40, 400, 300);
    auto* dd = new TQuorDDForm(form);
    dd->FixSize().MinWidth = 301;
    dd->FixSize().MinHeight = 200;
    dd->FixSize().MaxWidth = 800;
    int dpiChanges = 0;
    dd->OnDpiChange = [&](TObject*) { ++dpiChanges; };
    dd->Loaded();
    form->Show();
    uint64_t xid = X11WindowHandle(*form->PlatformWindow());
    TSize min, max;
    // Our connection's requests and the reading one's are not ordered: wait for the hints.
    EXPECT_TRUE(LoopUntil([&] {
      x.SizeHints(xid, min, max);
      return min == TSize{301, 200};
    }));
    EXPECT_EQ(max.cx, 800);
    EXPECT_GE(max.cy, 32767);  // no height limit

    x.SetRootResources("Xft.antialias:\t1\nXft.dpi:\t144\n");
    ASSERT_TRUE(LoopUntil([&] { return dd->Dfactor == 1.5; }));
    EXPECT_EQ(ws->Dpi(), 144);
    EXPECT_EQ(dpiChanges, 1);
    ASSERT_TRUE(LoopUntil([&] {
      x.SizeHints(xid, min, max);
      return min == TSize{452, 300};
    }));
    EXPECT_EQ(max.cx, 1200);

    // A window that cannot be resized is held at its size.
    dd->SetSizeAble(false);
    form->Perform(WM_DPICHANGED, MakeWParam(96, 96), 0);
    EXPECT_EQ(dd->Dfactor, 1.0);
    const TSize size{form->Width(), form->Height()};
    EXPECT_TRUE(LoopUntil([&] {
      x.SizeHints(xid, min, max);
      return min == size && max == size;
    }));
    delete form;
  }
  EventLoop::Main().ClearQuit();
  ws.reset();
}

}  // namespace
