// The window picker on a private Xvfb under openbox, driven by XTest: a
// window of another program (a plain X window this test makes, with another
// process id) is picked with its frame, in the colour it had when the picker
// opened; the program's own windows are looked through; a region dragged
// either way is the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "app/online/CatchForm.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/system/portal/FakeScreenshotPortal.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/ui/Application.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/KeySyms.h"
#include "platform/window/x11/X11WindowSystem.h"

#include "OtherProgramWindow.h"
#include "app/TempFolder.h"

namespace {

TPoint Center(const TRect& r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class CatchFormOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = x.Start(XDriver::kWindowManager); !missing.empty())
      GTEST_SKIP() << missing << " is not available";
    // The picker's screen comes through the desktop's portal there.
    SKIP_UNDER_WESTON(x, kScreenUnreadableUnderWeston);
    ResetLoop();
    ws = x.OpenWindowSystem();
    app = std::make_unique<TApplication>(*ws);
  }
  void TearDown() override {
    app.reset();
    ws.reset();
    ResetLoop();
  }

  // The window as the window manager and the program see it: on the stacking list, its frame known.
  TopLevelInfo Listed(uint64_t id) {
    TopLevelInfo found;
    LoopUntil([&] {
      for (const TopLevelInfo& t : ws->TopLevelWindows())
        if (t.id == id) found = t;
      return found.id != 0;
    });
    return found;
  }
  // The form's window is mapped and viewable on the server.
  bool OnScreen(TCustomForm& form) {
    return LoopUntil([&] {
      const uint64_t id = form.PlatformWindow() ? X11WindowHandle(*form.PlatformWindow()) : 0;
      for (const TopLevelInfo& t : ws->TopLevelWindows())
        if (id && t.id == id) return true;
      return false;
    });
  }
  bool ScreenShows(TPoint p, TColor32 colour) {
    return LoopUntil([&] { return ws->CaptureScreen().Pixel(p.X, p.Y) == colour; });
  }
  // Shows the picker modally with body running inside its loop; a picker
  // still open a while after the body (a failed step) is ended with mrAbort.
  int Pick(TFrmCatch& picker, std::function<void()> body) {
    PostToMain([&picker, body = std::move(body)] {
      body();
      if (!LoopUntil([&] { return picker.ModalResult() != mrNone || !picker.Visible(); }, 30000))
        picker.SetModalResult(mrAbort);
    });
    const int result = picker.ShowModal();
    ResetLoop();
    return result;
  }
  void Click(int button) {
    x.Button(button, true);
    x.Button(button, false);
    x.Sync();
  }

  XDriver x;
  std::unique_ptr<WindowSystem> ws;
  std::unique_ptr<TApplication> app;
};

TEST_F(CatchFormOnX11, AnotherProgramsWindowIsPickedWithItsFrameInTheColourItHadWhenThePickerOpened) {
  OtherProgramWindow other(x.Name(), {200, 150, 360, 250}, 0x3366CC);
  const TopLevelInfo info = Listed(other.id());
  ASSERT_NE(info.id, 0u);
  ASSERT_TRUE(ScreenShows(Center(info.bounds), 0xFF3366CC));

  auto* picker = app->CreateForm<TFrmCatch>();
  picker->captWind = true;
  const int result = Pick(*picker, [&] {
    ASSERT_TRUE(OnScreen(*picker));
    x.MoveTo(Center(info.bounds).X, Center(info.bounds).Y);
    x.Sync();
    ASSERT_TRUE(LoopUntil([&] { return picker->CurrentWindow() == other.id(); }));
    SaveShot(picker->Shown(), "picker-window");
    // Painted over now, and on the real screen: the picture still has the old colour.
    other.Recolour(0xCC3300);
    Click(1);
  });
  ASSERT_EQ(result, mrOk);
  TBitmap32 png;
  LoadPngFromMemory(png, picker->NewPng.data(), picker->NewPng.size());
  // The window rectangle: the client with the window manager's frame round it.
  ASSERT_EQ(png.Width(), info.frame.Width());
  ASSERT_EQ(png.Height(), info.frame.Height());
  const int ox = info.bounds.Left - info.frame.Left, oy = info.bounds.Top - info.frame.Top;
  int wrong = 0;
  for (int y = 0; y < info.bounds.Height(); ++y)
    for (int px = 0; px < info.bounds.Width(); ++px)
      wrong += (png.Pixel(ox + px, oy + y) | 0xFF000000) != 0xFF3366CC;
  EXPECT_EQ(wrong, 0);
}

TEST_F(CatchFormOnX11, TheProgramsOwnWindowsAreLookedThrough) {
  OtherProgramWindow other(x.Name(), {100, 100, 300, 260}, 0x22AA44);
  const TopLevelInfo info = Listed(other.id());
  ASSERT_NE(info.id, 0u);
  // A window of ours over part of it and past it.
  auto* own = app->CreateForm<TForm>();
  own->SetPosition(poDesigned);
  own->SetBorderStyle(bsNone);
  own->SetBounds(250, 200, 200, 150);
  own->SetColor(clWhite);
  own->Show();
  ASSERT_TRUE(ScreenShows({400, 300}, 0xFFFFFFFF));

  auto* picker = app->CreateForm<TFrmCatch>();
  picker->captWind = true;
  bool nothingOverOurs = false, stayedOpen = false;
  const int result = Pick(*picker, [&] {
    ASSERT_TRUE(OnScreen(*picker));
    // Over our window alone: nothing to pick, and a click picks nothing.
    x.MoveTo(400, 300);
    x.Sync();
    nothingOverOurs = LoopUntil([&] { return picker->CurrentWindow() == 0; });
    Click(1);
    LoopUntil([] { return false; }, 300);  // time for a wrong pick to show
    stayedOpen = picker->Visible() && picker->ModalResult() == mrNone;
    // Over ours where the other one lies below: that one.
    x.MoveTo(270, 220);
    x.Sync();
    ASSERT_TRUE(LoopUntil([&] { return picker->CurrentWindow() == other.id(); }));
    Click(1);
  });
  EXPECT_TRUE(nothingOverOurs);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(result, mrOk);
  // The picture is the screen as it was: our window's white where it lay over the other one.
  TBitmap32 png;
  LoadPngFromMemory(png, picker->NewPng.data(), picker->NewPng.size());
  ASSERT_EQ(png.Width(), info.frame.Width());
  EXPECT_EQ(png.Pixel(270 - info.frame.Left, 220 - info.frame.Top) | 0xFF000000, 0xFFFFFFFFu);
  EXPECT_EQ(png.Pixel(150 - info.frame.Left, 150 - info.frame.Top) | 0xFF000000, 0xFF22AA44u);
}

TEST_F(CatchFormOnX11, ARegionDraggedEitherWayIsTheSameAndEscapeCancels) {
  OtherProgramWindow other(x.Name(), {120, 90, 280, 210}, 0xAA5500);
  ASSERT_NE(Listed(other.id()).id, 0u);
  ASSERT_TRUE(ScreenShows({200, 150}, 0xFFAA5500));
  auto* picker = app->CreateForm<TFrmCatch>();
  const std::pair<TPoint, TPoint> drags[2] = {{{250, 190}, {100, 60}}, {{100, 60}, {250, 190}}};
  for (int i = 0; i < 2; ++i) {
    auto [from, to] = drags[i];
    // As the support window waits before it opens the picker: the last
    // showing's window (and the window manager's frame of it) is off the screen.
    ASSERT_TRUE(ScreenShows({200, 150}, 0xFFAA5500)) << i;
    const int result = Pick(*picker, [&, from = from, to = to, i = i] {
      ASSERT_TRUE(OnScreen(*picker));
      // The picker hears the pointer: its window is on the screen (moved
      // until it does, as the window may map after a first move).
      int wiggle = 0;
      ASSERT_TRUE(LoopUntil([&] {
        x.MoveTo(from.X + (++wiggle % 2), from.Y);
        x.Sync();
        return picker->MouseControl() != nullptr;
      }));
      x.MoveTo(from.X, from.Y);
      x.Button(1, true);
      x.MoveTo((from.X + to.X) / 2, (from.Y + to.Y) / 2);
      x.MoveTo(to.X, to.Y);
      x.Sync();
      // The outline's top-left corner is drawn once the drag has reached the picker.
      ASSERT_TRUE(LoopUntil([&] { return picker->Shown().Pixel(100, 60) == 0xFF00F8F8; }));
      if (i == 0) SaveShot(picker->Shown(), "picker-region");
      x.Button(1, false);
      x.Sync();
    });
    ASSERT_EQ(result, mrOk) << i;
    // The same rectangle of the frozen screen either way (the window
    // manager's frames may have changed colour between the two showings).
    TBitmap32 png;
    LoadPngFromMemory(png, picker->NewPng.data(), picker->NewPng.size());
    ASSERT_EQ(png.Width(), 150) << i;
    ASSERT_EQ(png.Height(), 130) << i;
    int wrong = 0;
    for (int y = 0; y < 130; ++y)
      for (int px = 0; px < 150; ++px)
        wrong += (png.Pixel(px, y) | 0xFF000000) != picker->Frozen().Pixel(100 + px, 60 + y);
    EXPECT_EQ(wrong, 0) << i;
    EXPECT_EQ(png.Pixel(100, 80) | 0xFF000000, 0xFFAA5500u) << i;
  }

  EXPECT_EQ(Pick(*picker,
                 [&] {
                   // Pressed until the picker has the keyboard and hears it.
                   LoopUntil([&] {
                     x.Key(keysym::Escape, true);
                     x.Key(keysym::Escape, false);
                     x.Sync();
                     return picker->ModalResult() != mrNone;
                   });
                 }),
            mrCancel);
  EXPECT_TRUE(picker->NewPng.empty());
}

// The picker at the desktop's scales: it works in screen pixels, so a region
// is the same number of pixels at any scale.
class CatchFormAtScale : public CatchFormOnX11, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    if (std::string missing = x.Start(XDriver::kWindowManager); !missing.empty())
      GTEST_SKIP() << missing << " is not available";
    SKIP_UNDER_WESTON(x, kScreenUnreadableUnderWeston);
    x.SetRootResources("Xft.dpi:\t" + std::to_string(96 * GetParam() / 100) + "\n");
    ResetLoop();
    ws = x.OpenWindowSystem();
    app = std::make_unique<TApplication>(*ws);
  }
};

TEST_P(CatchFormAtScale, ARegionIsTakenInScreenPixels) {
  const int percent = GetParam();
  ASSERT_TRUE(LoopUntil([&] { return ws->Dpi() == 96 * percent / 100; }));
  OtherProgramWindow other(x.Name(), {120, 90, 280, 210}, 0x2277CC);
  ASSERT_NE(Listed(other.id()).id, 0u);
  ASSERT_TRUE(ScreenShows({200, 150}, 0xFF2277CC));
  auto* picker = app->CreateForm<TFrmCatch>();
  const int result = Pick(*picker, [&] {
    ASSERT_TRUE(OnScreen(*picker));
    int wiggle = 0;
    ASSERT_TRUE(LoopUntil([&] {
      x.MoveTo(100 + (++wiggle % 2), 60);
      x.Sync();
      return picker->MouseControl() != nullptr;
    }));
    x.MoveTo(100, 60);
    x.Button(1, true);
    x.MoveTo(200, 150);
    x.MoveTo(250, 190);
    x.Sync();
    ASSERT_TRUE(LoopUntil([&] { return picker->Shown().Pixel(100, 60) == 0xFF00F8F8; }));
    SaveShot(picker->Shown(), "picker-" + std::to_string(percent));
    x.Button(1, false);
    x.Sync();
  });
  ASSERT_EQ(result, mrOk);
  TBitmap32 png;
  LoadPngFromMemory(png, picker->NewPng.data(), picker->NewPng.size());
  EXPECT_EQ(png.Width(), 150);
  EXPECT_EQ(png.Height(), 130);
  EXPECT_EQ(png.Pixel(100, 80) | 0xFF000000, 0xFF2277CCu);
}

INSTANTIATE_TEST_SUITE_P(Scales, CatchFormAtScale, ::testing::Values(100, 150, 200));

// Xwayland lets no client read the screen: the picker shows the desktop
// portal's picture instead, and a region of it is what is taken.
TEST_F(CatchFormOnX11, UnderWestonThePickerWorksOnThePortalsPicture) {
  if (!x.UnderWeston()) GTEST_SKIP() << "needs the nested weston (ctest -L wayland)";
  if (!ws->CaptureScreen().Empty()) GTEST_SKIP() << "this Xwayland lets the screen be read";
  PrivateBus bus;
  FakeScreenshotPortal portal(bus.Address());
  TempFolder folder;
  auto* picker = app->CreateForm<TFrmCatch>();
  TBitmap32 desktop(picker->Width(), picker->Height());
  desktop.Clear(0xFF204060);
  desktop.FillRectS(TRect{100, 60, 300, 200}, 0xFFE0A020);
  SavePngToFile(desktop, folder.Path() + "desktop.png");
  portal.Answer(0, "file://" + folder.Path() + "desktop.png");
  picker->Portal = ScreenshotPortal(bus.Address(), 10000);

  const int result = Pick(*picker, [&] {
    ASSERT_TRUE(OnScreen(*picker));
    // Where weston put the picker: the points below are the picker's own.
    const TPoint placed = x.SettledPosition(X11WindowHandle(*picker->PlatformWindow()));
    const int left = placed.X, top = placed.Y;
    int wiggle = 0;
    ASSERT_TRUE(LoopUntil([&] {
      x.MoveTo(left + 80 + (++wiggle % 2), top + 40);
      x.Sync();
      return picker->MouseControl() != nullptr;
    }));
    x.MoveTo(left + 80, top + 40);
    x.Button(1, true);
    x.MoveTo(left + 150, top + 100);
    x.MoveTo(left + 200, top + 120);
    x.Sync();
    ASSERT_TRUE(LoopUntil([&] { return picker->Shown().Pixel(80, 40) == 0xFF00F8F8; }));
    SaveShot(picker->Shown(), "picker-weston-portal");
    x.Button(1, false);
    x.Sync();
  });
  ASSERT_EQ(result, mrOk) << picker->ScreenError();
  EXPECT_EQ(portal.Requests().size(), 1u);
  TBitmap32 png;
  LoadPngFromMemory(png, picker->NewPng.data(), picker->NewPng.size());
  ASSERT_EQ(png.Width(), 120) << png.Height();
  ASSERT_EQ(png.Height(), 80);
  EXPECT_EQ(png.Pixel(10, 10) | 0xFF000000, 0xFF204060u);
  EXPECT_EQ(png.Pixel(60, 40) | 0xFF000000, 0xFFE0A020u);
}

}  // namespace
