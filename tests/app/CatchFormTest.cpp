#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/TempFolder.h"
#include "app/online/CatchForm.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/system/portal/FakeScreenshotPortal.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/ui/Application.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

// The window picker's region mode on the headless display: a screen of four
// coloured quarters, the picker driven by the display's own input.

namespace {

constexpr TColor32 Backdrop = 0xFF204060;

// The headless display, or one whose screen no client may read, as a Wayland
// desktop's is to X clients.
class Display : public HeadlessWindowSystem {
 public:
  bool unreadable = false;
  TBitmap32 CaptureScreen() override {
    return unreadable ? TBitmap32() : HeadlessWindowSystem::CaptureScreen();
  }
};

class CatchFormTest : public ::testing::Test {
 protected:
  CatchFormTest() {
    ws.SetMonitors({{{0, 0, 320, 200}, {0, 0, 320, 200}, true}});
    ws.SetBackground(Backdrop);
    ResetLoop();
  }
  ~CatchFormTest() override { ResetLoop(); }

  // Runs the picker modally; steps run one after another inside its loop.
  int Pick(TFrmCatch& picker, std::vector<std::function<void()>> steps) {
    auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<std::function<void(size_t)>>();
    *next = [queue, next](size_t i) {
      if (i >= queue->size()) return;
      (*queue)[i]();
      PostToMain([next, i] { (*next)(i + 1); });
    };
    PostToMain([next] { (*next)(0); });
    const int result = picker.ShowModal();
    ResetLoop();
    *next = nullptr;
    return result;
  }
  std::function<void()> Drag(TPoint from, TPoint to) {
    return [this, from, to] {
      ws.MoveMouse(from);
      ws.PressButton(MouseButton::Left);
      ws.MoveMouse({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
      ws.MoveMouse(to);
      ws.ReleaseButton(MouseButton::Left);
    };
  }

  Display ws;
  TApplication app{ws};
};

// A screen with something to see: a form of four coloured quarters.
TForm* Quarters(TApplication& app) {
  auto* f = app.CreateForm<TForm>();
  f->SetPosition(poDesigned);
  f->SetBorderStyle(bsNone);
  f->SetBounds(40, 20, 200, 160);
  f->SetColor(clWhite);
  f->Show();
  return f;
}

TEST_F(CatchFormTest, ADragEitherWayGivesTheSameRectangleOfTheFrozenScreen) {
  Quarters(app);
  auto* picker = app.CreateForm<TFrmCatch>();
  const TBitmap32 screen = ws.CaptureScreen();
  // From each corner to the opposite one.
  const std::pair<TPoint, TPoint> drags[] = {
      {{30, 10}, {130, 60}}, {{130, 60}, {30, 10}}, {{130, 10}, {30, 60}}, {{30, 60}, {130, 10}}};
  for (auto [from, to] : drags) {
    ASSERT_EQ(Pick(*picker, {Drag(from, to)}), mrOk);
    ASSERT_FALSE(picker->NewPng.empty());
    TBitmap32 png;
    LoadPngFromMemory(png, picker->NewPng.data(), picker->NewPng.size());
    ASSERT_EQ(png.Width(), 100);
    ASSERT_EQ(png.Height(), 50);
    // Backdrop left of and above the form, the form's white inside it.
    for (auto [x, y] : {std::pair{0, 0}, {9, 9}, {10, 10}, {99, 49}, {50, 5}})
      EXPECT_EQ(png.Pixel(x, y) | 0xFF000000, screen.Pixel(30 + x, 10 + y)) << x << "," << y;
    EXPECT_EQ(png.Pixel(0, 0) | 0xFF000000, Backdrop);
    EXPECT_EQ(png.Pixel(10, 10) | 0xFF000000, 0xFFFFFFFFu);
  }
}

TEST_F(CatchFormTest, WhileDraggingTheSelectionIsOutlinedAndTinted) {
  auto* picker = app.CreateForm<TFrmCatch>();
  bool seen = false;
  ASSERT_EQ(Pick(*picker, {[&] {
                             ws.MoveMouse({100, 100});
                             ws.PressButton(MouseButton::Left);
                             ws.MoveMouse({50, 60});
                           },
                           // The window's first picture, due just after it
                           // shows, comes after the drag began (as on a
                           // busy machine): the drag stays on it.
                           [&] { RunUntil([] { return false; }, std::chrono::milliseconds(50)); },
                           [&] {
                             const TBitmap32& shown = picker->Shown();
                             seen = true;
                             EXPECT_EQ(shown.Pixel(50, 60), 0xFF00F8F8u);  // the outline's corner
                             // The top and left edges; the tint covers the rest from one pixel in.
                             EXPECT_EQ(shown.Pixel(99, 60), 0xFF00F8F8u);
                             EXPECT_EQ(shown.Pixel(50, 99), 0xFF00F8F8u);
                             EXPECT_EQ(shown.Pixel(100, 100), Backdrop);  // outside
                             EXPECT_EQ(shown.Pixel(49, 80), Backdrop);
                             const TColor32 inside = shown.Pixel(70, 80);  // darkened by 26 of 255
                             EXPECT_NEAR(int((inside >> 16) & 0xFF), 0x20 * 229 / 255, 1);
                             EXPECT_NEAR(int(inside & 0xFF), 0x60 * 229 / 255, 1);
                             ws.TapKey(keysym::Escape);
                           }}),
            mrCancel);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(picker->NewPng.empty());
}

TEST_F(CatchFormTest, AClickOrAFlatDragLeavesItOpenAndRightClickOrEscapeCancel) {
  auto* picker = app.CreateForm<TFrmCatch>();
  bool stillOpen = false;
  EXPECT_EQ(Pick(*picker, {[&] {
                             ws.ClickAt({60, 60});
                           },
                           Drag({60, 60}, {160, 60}), Drag({60, 60}, {60, 160}),
                           [&] { stillOpen = picker->Visible() && picker->ModalResult() == mrNone; },
                           [&] {
                             ws.ClickAt({60, 60}, MouseButton::Right);
                           }}),
            mrCancel);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Pick(*picker, {[&] { ws.TapKey(keysym::Escape); }}), mrCancel);
  EXPECT_TRUE(picker->NewPng.empty());
}

TEST_F(CatchFormTest, AReleaseWithoutAPressNeverTakesTheLastRectangle) {
  auto* picker = app.CreateForm<TFrmCatch>();
  ASSERT_EQ(Pick(*picker, {Drag({10, 10}, {90, 70})}), mrOk);
  ASSERT_EQ(picker->Picture().Width(), 80);
  // Shown again: a release arrives with no press in this showing (the press
  // went to the window that opened the picker).
  bool open = false;
  EXPECT_EQ(Pick(*picker, {[&] {
                             ws.MoveMouse({200, 150});
                             picker->HandleWindowEvent(MouseButtonEvent{
                                 {{200, 150}, {200, 150}, 0, {}, LeftButtonDown}, MouseButton::Left, false});
                           },
                           [&] {
                             open = picker->Visible() && picker->ModalResult() == mrNone;
                             ws.TapKey(keysym::Escape);
                           }}),
            mrCancel);
  EXPECT_TRUE(open);
  EXPECT_TRUE(picker->NewPng.empty());
  EXPECT_TRUE(picker->Picture().Empty());
}

TEST_F(CatchFormTest, ItCoversTheWholeScreenAboveEverything) {
  Quarters(app);
  auto* picker = app.CreateForm<TFrmCatch>();
  Pick(*picker, {[&] {
    auto* w = static_cast<HeadlessWindow*>(picker->PlatformWindow());
    ws.MoveMouse({150, 100});
    EXPECT_EQ(w->Bounds(), (TRect{0, 0, 320, 200}));
    EXPECT_TRUE(w->StayOnTop());
    EXPECT_EQ(w->Cursor(), CursorShape::Cross);
    ws.TapKey(keysym::Escape);
  }});
}

// Where the display cannot be read, the desktop portal's picture is the
// screen the picker shows and takes from, in screen points also when the
// desktop is scaled (its picture has twice the pixels).
TEST_F(CatchFormTest, WhereTheScreenCannotBeReadThePortalsPictureIsPickedFrom) {
  ws.unreadable = true;
  PrivateBus bus;
  TempFolder folder;
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    FakeScreenshotPortal portal(bus.Address());
    TBitmap32 desktop(320 * scale, 200 * scale);
    desktop.Clear(0xFF0000C0);
    desktop.FillRectS(TRect{100 * scale, 50 * scale, 200 * scale, 150 * scale}, 0xFFC00000);
    SavePngToFile(desktop, folder.Path() + "desktop.png");
    portal.Answer(0, "file://" + folder.Path() + "desktop.png");

    auto* picker = app.CreateForm<TFrmCatch>();
    picker->Portal = ScreenshotPortal(bus.Address(), 10000);
    ASSERT_EQ(Pick(*picker, {Drag({90, 40}, {110, 60})}), mrOk) << picker->ScreenError();
    EXPECT_EQ(portal.Requests().size(), 1u);
    EXPECT_EQ(picker->Frozen().Width(), 320);
    EXPECT_EQ(picker->Frozen().Pixel(150, 100), 0xFFC00000u);
    const TBitmap32& taken = picker->Picture();
    ASSERT_EQ(taken.Width(), 20);
    ASSERT_EQ(taken.Height(), 20);
    EXPECT_EQ(taken.Pixel(5, 5) | 0xFF000000, 0xFF0000C0u);
    EXPECT_EQ(taken.Pixel(15, 15) | 0xFF000000, 0xFFC00000u);
  }
}

// A cancelled or failed screenshot opens no picker; the reason is kept.
TEST_F(CatchFormTest, WithoutAPictureOfTheScreenNoPickerOpens) {
  ws.unreadable = true;
  PrivateBus bus;
  struct Case {
    uint32_t response;
    bool portalRuns;
    const char* says;
  };
  for (const Case& c : {Case{1, true, "cancelled"}, Case{2, true, "could not take"},
                        Case{0, false, "no screenshot from the desktop portal"}}) {
    SCOPED_TRACE(c.says);
    std::unique_ptr<FakeScreenshotPortal> portal;
    if (c.portalRuns) {
      portal = std::make_unique<FakeScreenshotPortal>(bus.Address());
      portal->Answer(c.response, "file:///nowhere.png");
    }
    auto* picker = app.CreateForm<TFrmCatch>();
    picker->Portal = ScreenshotPortal(bus.Address(), 10000);
    // Were it shown, this would end it with another result.
    EXPECT_EQ(Pick(*picker, {[&] { picker->SetModalResult(mrCancel); }}), mrAbort);
    EXPECT_EQ(picker->PlatformWindow(), nullptr);
    EXPECT_NE(picker->ScreenError().find(c.says), std::string::npos) << picker->ScreenError();
    EXPECT_TRUE(picker->NewPng.empty());
  }
}

}  // namespace
