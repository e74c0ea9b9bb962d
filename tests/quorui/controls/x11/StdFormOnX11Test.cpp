// The native-frame form on a private Xvfb under openbox, driven by XTest: no
// window-manager frame, caption drag, edge resize within the limits, the
// close button, another program's window inside it, and the shake.
#include <gtest/gtest.h>

#include "ForeignChild.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

// A press at from, moves to to in steps (the window manager takes over after the
// first one), and the release.
void Drag(XDriver& x, uint64_t xid, TPoint from, TPoint to) {
  x.WatchGrabs(xid);
  x.MoveTo(from.X, from.Y);
  x.Sync();
  Pump(40);
  x.Button(1, true);
  x.Sync();
  Pump(40);
  x.MoveTo(from.X + 2, from.Y + 1);
  x.Sync();
  LoopUntil([&] { return x.GrabbedAway(xid); });
  for (int step = 1; step <= 5; ++step) {
    x.MoveTo(from.X + (to.X - from.X) * step / 5, from.Y + (to.Y - from.Y) * step / 5);
    x.Sync();
    Pump(40);
  }
  x.Button(1, false);
  x.Sync();
}

TEST(StdFormOnX11, FrameDragResizeCloseEmbedAndShake) {
  XDriver x;
  if (std::string missing = x.Start(XDriver::kWindowManager); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  SKIP_UNDER_WESTON(x,
                    "weston frames every window (32 px of its own around it), and XTest input never reaches "
                    "its move or resize, which the frame drags here need");
  EventLoop::Main().ClearQuit();
  std::unique_ptr<WindowSystem> ws = x.OpenWindowSystem();
  {
    TApplication app(*ws);
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(60, 40, 400, 270);
    form->SetCaption("Support");
    auto* std = new TQuorStdForm(form);
    std->CaptionSet().SetHeight(30);
    std->SetFormBtns({TQuorUIFormBtn::BbiClose});
    std->OnCaptionGetColor = [](TObject*, TColor& c) { c = TColor(0xE0C0A0); };
    std->FixSize.MinWidth = 300;
    std->FixSize.MinHeight = 200;
    std->FixSize.MaxWidth = 520;
    std->FixSize.MaxHeight = 500;
    auto* panel = new TQuorPanel(form);
    panel->SetParent(form);
    panel->SetAlign(alClient);
    panel->SetColor(TColor(0xF0F0F0));
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction& a) {
      ++closes;
      a = caNone;
    };
    std->Loaded();
    form->Show();
    const uint64_t xid = X11WindowHandle(*form->PlatformWindow());
    ASSERT_TRUE(LoopUntil([&] { return form->Active(); }));
    TPoint at = x.SettledPosition(xid);
    ForeignChild other(x.Name());
    ASSERT_TRUE(other.Connected());

    // No window-manager frame: the window is all there is, its caption ours.
    EXPECT_EQ(other.TopFrameSize(xid), (TSize{400, 300}));
    ASSERT_TRUE(LoopUntil([&] { return x.PixelOf(xid, 100, 15) == 0xFFA0C0E0u; }))
        << std::hex << x.PixelOf(xid, 100, 15);
    TSize mn, mx;
    x.SizeHints(xid, mn, mx);
    EXPECT_EQ(mn, (TSize{300, 200}));
    EXPECT_EQ(mx, (TSize{520, 500}));

    // A drag on the caption moves the window.
    Drag(x, xid, {at.X + 150, at.Y + 15}, {at.X + 210, at.Y + 75});
    TPoint moved;
    ASSERT_TRUE(LoopUntil([&] {
      x.RootPosition(xid, moved.X, moved.Y);
      return moved.Y > at.Y + 30;
    })) << "the caption drag did not move the window";
    EXPECT_GT(moved.X, at.X + 30);
    EXPECT_EQ(form->Width(), 400);
    at = x.SettledPosition(xid);

    // A drag on the right edge band resizes, no further than the maximum width.
    Drag(x, xid, {at.X + 398, at.Y + 150}, {at.X + 398 + 300, at.Y + 150});
    ASSERT_TRUE(LoopUntil([&] { return form->Width() > 450; })) << "width " << form->Width();
    Pump(200);
    EXPECT_LE(form->Width(), 520);
    EXPECT_EQ(std->GetWorkRect().Right, form->Width());
    EXPECT_EQ(panel->Width(), form->Width());
    at = x.SettledPosition(xid);

    // Another program's window taken into the client area shows there.
    const TRect inside{40, 70, 140, 130};
    ASSERT_TRUE(other.EmbedInto(xid, inside, 0x20A040));
    EXPECT_TRUE(LoopUntil([&] { return other.InsideOf(xid); }));
    EXPECT_TRUE(LoopUntil([&] { return other.ScreenPixel(at.X + 90, at.Y + 100) == 0x20A040; }))
        << std::hex << other.ScreenPixel(at.X + 90, at.Y + 100);
    // Painting the form again leaves it in front of the client background.
    std->RePaintForm();
    Pump(100);
    EXPECT_EQ(other.ScreenPixel(at.X + 90, at.Y + 100), 0x20A040u);
    SaveShot(x.ReadWindow(xid, form->Width(), form->Height()), "stdform-x11-embedded");

    // The shake ends where it started.
    const int left = form->Left();
    std->Shake();
    ASSERT_TRUE(LoopUntil([&] { return !std->Shaking(); }));
    Pump(100);
    EXPECT_EQ(form->Left(), left);
    TPoint after;
    x.RootPosition(xid, after.X, after.Y);
    EXPECT_EQ(after.X, at.X);

    // The close button closes.
    const TRect close = std->CaptionButton(kStdCodeClose)->BtnRect;
    x.MoveTo(at.X + (close.Left + close.Right) / 2, at.Y + 20);
    x.Sync();
    ASSERT_TRUE(LoopUntil([&] { return std->HoverCode() == kStdCodeClose; }));
    x.Button(1, true);
    x.Button(1, false);
    x.Sync();
    EXPECT_TRUE(LoopUntil([&] { return closes == 1; }));
    delete form;
  }
  EventLoop::Main().ClearQuit();
  ws.reset();
}

}  // namespace
