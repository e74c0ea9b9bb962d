// The panel: its body by skin or colours (the same look in its own window and
// drawn into a window bitmap), its caption and the docking frame.
#include <gtest/gtest.h>

#include "ControlTestUtil.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "quorui/controls/QuorPanel.h"

namespace {

constexpr TColor kFill = TColor(0x00FF00);    // green
constexpr TColor kBorder = TColor(0xFF0000);  // blue
constexpr TColor32 kFill32 = 0xFF00FF00u;
constexpr TColor32 kBorder32 = 0xFF0000FFu;
constexpr TColor32 kDockRed = 0xFFFF0000u;

// The box holding every pixel that is not bg.
TRect InkBounds(const TBitmap32& b, TColor32 bg) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != bg)
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r.Left < r.Right ? r : TRect{};
}

struct PanelFixture : ::testing::Test {
  TestSkins skins;
  TestWindow win{skins.Manager()};
  TQuorPanel panel{nullptr};
  void SetUp() override {
    panel.SetDDForm(&win.form);
    panel.SetBounds(0, 0, 100, 40);
    panel.SetColor(kFill);
    panel.OnBorderSelect = [](TObject*, TColor& c) { c = kBorder; };
  }
  // The body as the panel draws it in its own window, and drawn into a window bitmap.
  TBitmap32 OwnWindow() {
    panel.Buffer().SetSize(panel.Width(), panel.Height());
    panel.Buffer().Clear(kBg);
    panel.DrawBody();
    return panel.Buffer();
  }
  TBitmap32 Direct() {
    TBitmap32 b = Canvas(panel.Width(), panel.Height());
    panel.DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
    return b;
  }
};

// Which pixels of a 100 x 40 body carry the border: the chosen sides only.
TEST_F(PanelFixture, BordersDrawOnlyTheirSides) {
  using B = TQuorUIBorder;
  struct Case {
    TQuorUIBorders sides;
    bool left, top, right, bottom;
  } cases[] = {
      {{B::FbTop}, false, true, false, false},
      {{B::FbLeft, B::FbBottom}, true, false, false, true},
      {{B::FbLeft, B::FbTop, B::FbRight, B::FbBottom}, true, true, true, true},
      {{}, false, false, false, false},
  };
  for (const Case& c : cases) {
    panel.SetBorders(c.sides);
    for (bool own : {true, false}) {
      SCOPED_TRACE(own ? "own window" : "direct");
      const TBitmap32 b = own ? OwnWindow() : Direct();
      EXPECT_EQ(b.Pixel(50, 0) == kBorder32, c.top);
      EXPECT_EQ(b.Pixel(0, 20) == kBorder32, c.left);
      EXPECT_EQ(b.Pixel(99, 20) == kBorder32, c.right);
      EXPECT_EQ(b.Pixel(50, 39) == kBorder32, c.bottom);
      // Row 1 and the middle are fill, whatever the sides.
      EXPECT_EQ(b.Pixel(50, 1), kFill32);
      EXPECT_EQ(b.Pixel(50, 20), kFill32);
    }
  }
}

// "No colour" for the fill leaves the border lines in both kinds of drawing.
TEST_F(PanelFixture, NoFillColourKeepsTheBorderEverywhere) {
  panel.SetBorders({TQuorUIBorder::FbTop});
  std::vector<std::string> order;
  panel.OnColorSelect = [&](TObject*, TColor& c) {
    order.push_back("fill");
    c = clNone;
  };
  panel.OnBorderSelect = [&](TObject*, TColor& c) {
    order.push_back("border");
    c = kBorder;
  };
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "own window" : "direct");
    order.clear();
    const TBitmap32 b = own ? OwnWindow() : Direct();
    EXPECT_EQ(b.Pixel(50, 0), kBorder32);
    EXPECT_EQ(b.Pixel(50, 20), kBg);
    EXPECT_EQ(order, (std::vector<std::string>{"fill", "border"}));
  }
}

// A strip of 3 frames: BackIndex picks one stretched over the body; -1 draws the whole picture.
TEST_F(PanelFixture, BackIndexPicksTheFrame) {
  const int strip = skins.AddStrip(10, 10, 3, 1);
  panel.SkinSet().SetBack(strip);
  panel.SetBackIndex(1);
  TBitmap32 b = Direct();
  EXPECT_EQ(CellAt(b, 5, 5), 1);
  EXPECT_EQ(CellAt(b, 95, 35), 1);
  panel.SetBackIndex(-1);
  b = Direct();
  EXPECT_EQ(CellAt(b, 5, 20), 0);
  EXPECT_EQ(CellAt(b, 50, 20), 1);
  EXPECT_EQ(CellAt(b, 95, 20), 2);
  // A one-frame picture is drawn whole whatever the index.
  const int single = skins.AddStrip(10, 10, 1, 1);
  panel.SkinSet().SetBack(single);
  panel.SetBackIndex(2);
  EXPECT_EQ(CellAt(Direct(), 50, 20), 0);
}

TEST_F(PanelFixture, CaptionIsCentred) {
  panel.SetCaption("Actions");
  panel.SetBorders({});
  TBitmap32 b = Direct();
  const TRect ink = InkBounds(b, kFill32);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 50, 2);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 20, 2);
}

// While a form is dragged over it, a red frame runs inward by min(w, h) div 30
// every 33 ms and starts again once it passes the panel's size.
TEST_F(PanelFixture, DockFrameRunsInwardOnItsTimer) {
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  panel.DockSite = true;
  panel.SetBounds(0, 0, 200, 60);
  panel.SetBorders({});
  panel.SetDockState(TQuorUIDockState::FdkDockIng);
  EXPECT_EQ(panel.DockStep(), 2);
  EXPECT_EQ(panel.DockInset(), 0);
  std::vector<int> insets;
  for (int i = 0; i < 32; ++i) {
    clock.Advance(33);
    insets.push_back(panel.DockInset());
  }
  EXPECT_EQ(insets[0], 2);
  EXPECT_EQ(insets[1], 4);
  EXPECT_EQ(insets[29], 60);
  EXPECT_EQ(insets[30], 0);  // past 60: from the edge again
  EXPECT_EQ(insets[31], 2);
  // The frame is drawn at the inset.
  const TBitmap32 b = Direct();
  EXPECT_EQ(b.Pixel(100, 2), kDockRed);
  EXPECT_EQ(b.Pixel(100, 1), kFill32);
  panel.SetDockState(TQuorUIDockState::FdkDocked);
  EXPECT_FALSE(panel.DockTimerRunning());
  clock.Advance(100);
  EXPECT_EQ(panel.DockInset(), 2);
}

}  // namespace
