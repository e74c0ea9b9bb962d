#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/CatchForm.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/ui/Application.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

// The window picker's region mode on the headless display: a screen of four
// coloured quarters, the picker driven by the display's own input.

namespace {

constexpr TColor32 Backdrop = 0xFF204060;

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

  HeadlessWindowSystem ws;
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

}  // namespace
