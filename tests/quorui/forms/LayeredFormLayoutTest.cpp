/*
 * Checks where the layered form puts its work frame and what the controls inside it may draw on,
 * mostly by reading single pixels back from the form bitmap. Every test starts with Make(false),
 * so that the frame and its settings are in place before Loaded() and Show(), and then calls
 * Pump() to let posted repaints run. Expected positions follow from the layout: the shadow takes 8
 * pixels on each side and the caption 32 below it, so the work frame of the 400 x 300 form starts
 * at (8, 40) and ends at (392, 292).
 */
#include <filesystem>
#include <string>

#include "LayeredFormFixture.h"
#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"
#include "quorui/ControlFixtures.h"

namespace {

// The window bitmap, for a person to look at: build/screenshots/<name>.png.
void Shot(const TBitmap32& bmp, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(SLUMBRA_BINARY_DIR) / "screenshots";
  // Missing parent directories are made too, and an existing one is no error, so tests may call
  // this in any order.
  std::filesystem::create_directories(dir);
  WriteScreenshotFile(bmp, (dir / (name + ".png")).string());
}

// A form shown with a client frame that setup dresses first.
template <class Setup>
TQuorDDClientFrame* ShowWithFrame(TForm* form, TQuorDDForm* dd, Setup setup) {
  auto* frame = new TQuorDDClientFrame(form);
  frame->SetParent(form);
  // Runs before Loaded() and Show(), so what it sets or adds is already there for the first paint.
  setup(frame);
  dd->SetWorkFrame(frame);
  dd->Loaded();
  form->Show();
  // Nothing is pumped here; callers do that before they read pixels.
  return frame;
}

TEST_F(LayeredFormTest, ACaptionHeightChangeMovesTheWorkFrameAndRepaints) {
  Make(false);
  auto* frame = ShowWithFrame(form, dd, [](TQuorDDClientFrame* f) { f->SetColor(clYellow); });
  Pump();
  EXPECT_EQ(frame->BoundsRect(), (TRect{8, 40, 392, 292}));
  const int full = dd->FullPresents();
  dd->CaptionSet().SetHeight(60);  // lays the form out and repaints it
  Pump();
  // Only the top edge moves: 8 of shadow plus the new height of 60 gives 68.
  EXPECT_EQ(frame->BoundsRect(), (TRect{8, 68, 392, 292}));
  EXPECT_EQ(dd->FullPresents(), full + 1);
  // The caption (white without a skin) now covers where the frame was.
  EXPECT_EQ(dd->FormBmp().Pixel(200, 50), Color32(clWhite));
  EXPECT_EQ(dd->FormBmp().Pixel(200, 70), Color32(clYellow));
  dd->CaptionSet().SetVisible(false);
  // Read without Pump(): hiding the caption lays out and repaints before it returns, and the frame
  // rises to the shadow's edge at y = 8.
  EXPECT_EQ(frame->BoundsRect(), (TRect{8, 8, 392, 292}));
  EXPECT_EQ(dd->FormBmp().Pixel(200, 20), Color32(clYellow));
}

}  // namespace

#include "quorui/scroll/QuorUIScrollParentControl.h"

namespace {

// A parent lends its children only its inside: a scrolling parent's vertical
// bar and a parent's padding stay free of them, on the full repaint and when
// the child repaints itself.
TEST_F(LayeredFormTest, ChildrenAreClippedAtTheScrollBarAndThePadding) {
  struct Case {
    const char* name;
    bool scroll;
    TPoint outside, inside;  // in the parent
  };
  // The parent is 200 wide, so x = 195 falls in the bar at its right edge and 185 left of it. With
  // a padding of 10, x = 3 is in the padding and 12 past it.
  for (const Case& k :
       {Case{"scroll bar", true, {195, 50}, {185, 50}}, Case{"padding", false, {3, 50}, {12, 50}}}) {
    SCOPED_TRACE(k.name);
    Make(false);
    TQuorUIParentControl* parent;
    if (k.scroll) {
      auto* sp = new TQuorUIScrollParentControl(form);
      sp->SetScrollBars(FSsVert);
      sp->VertScrollBar().SetMax(1000);
      parent = sp;
    } else {
      parent = new CountedParent(form);
      parent->SetPadding({10, 10, 10, 10});
    }
    parent->SetParent(form);
    parent->SetBounds(40, 60, 200, 150);
    parent->SetColor(clBlue);
    auto* child = new CountedGraphic(form);
    child->SetParent(parent);
    // As large as the whole parent, so only clipping can keep its colour off the outside point.
    child->SetBounds(0, 0, 200, 150);
    child->SetColor(clRed);
    dd->Loaded();
    form->Show();
    Pump();
    if (k.scroll) {
      ASSERT_TRUE(static_cast<TQuorUIScrollParentControl*>(parent)->VertScrollBar().Visible());
    }
    TBitmap32& b = dd->FormBmp();
    // From the parent's coordinates to the bitmap's: (195, 50) is read at (235, 110).
    auto at = [&](TPoint p) { return b.Pixel(40 + p.X, 60 + p.Y); };
    EXPECT_EQ(at(k.inside), Color32(clRed));
    EXPECT_NE(at(k.outside), Color32(clRed));
    // Now the child repaints by itself; the outside point must show neither the new colour nor the
    // old one.
    child->SetColor(clLime);
    Pump();
    EXPECT_EQ(at(k.inside), Color32(clLime));
    EXPECT_NE(at(k.outside), Color32(clLime));
    EXPECT_NE(at(k.outside), Color32(clRed));
    Shot(b, std::string("form-clip-") + (k.scroll ? "scroll-bar" : "padding"));
    delete form;
    form = nullptr;
  }
}

}  // namespace

#include "quorui/forms/QuorUIFrameControl.h"

namespace {

TEST_F(LayeredFormTest, TheClientFramesMaskIsDrawnInsideItsPadding) {
  Make(false);
  TBitmap32 mask(4, 4);
  mask.Clear(Color32(clGreen));
  auto* frame = ShowWithFrame(form, dd, [&](TQuorDDClientFrame* f) {
    f->SetImgMask(mask);
    // Four different values, so that two sides mixed up would show.
    f->MaskPadding() = TQuorUIRect(10, 5, 20, 30);
  });
  Pump();
  const TRect f = frame->BoundsRect();
  // For a frame at {8, 40, 392, 292} this is {18, 45, 372, 262}.
  const TRect in{f.Left + 10, f.Top + 5, f.Right - 20, f.Bottom - 30};
  TBitmap32& b = dd->FormBmp();
  Shot(b, "form-client-frame-mask");
  // Right and bottom are exclusive: the last masked pixel is at Right - 1, Bottom - 1, and the
  // second loop expects Right and Bottom themselves to be free.
  for (TPoint p : {TPoint{in.Left, in.Top}, TPoint{in.Right - 1, in.Bottom - 1}})
    EXPECT_EQ(b.Pixel(p.X, p.Y), Color32(clGreen)) << p.X << "," << p.Y;
  for (TPoint p : {TPoint{in.Left - 1, in.Top}, TPoint{in.Left, in.Top - 1}, TPoint{in.Right, in.Top},
                   TPoint{in.Left, in.Bottom}})
    EXPECT_NE(b.Pixel(p.X, p.Y), Color32(clGreen)) << p.X << "," << p.Y;
}

TEST_F(LayeredFormTest, AFrameControlInTheClientFrameTakesItsPlaceAndBackgroundThere) {
  Make(false);
  auto* frame = ShowWithFrame(form, dd, [](TQuorDDClientFrame* f) { f->SetColor(clYellow); });
  Pump();
  auto* fc = new TQuorUIFrameControl(dd);
  fc->SetParent(frame);
  fc->SetBounds(10, 20, 100, 50);
  // In the window's coordinates, not the frame's: with the frame at (8, 40) this is {18, 60, 118,
  // 110}.
  const TRect at{frame->Left() + 10, frame->Top() + 20, frame->Left() + 110, frame->Top() + 70};
  EXPECT_EQ(fc->WorkRect(), at);
  EXPECT_EQ(fc->GetFrameRect(), at);
  // Its background is the window bitmap under it: the frame's colour.
  TBitmap32* back = fc->GetBuffer();
  ASSERT_EQ(back->Width(), 100);
  // The buffer starts at the control's own corner, hence the offset by at on the form's side.
  EXPECT_EQ(back->Pixel(50, 25), dd->FormBmp().Pixel(at.Left + 50, at.Top + 25));
  EXPECT_EQ(back->Pixel(50, 25), Color32(clYellow));
  fc->SavePrevContent();
  ASSERT_NE(fc->BmpPrv(), nullptr);
  EXPECT_EQ(fc->BmpPrv()->Pixel(0, 0), Color32(clYellow));
}

}  // namespace

namespace {

TEST_F(LayeredFormTest, TransitionsInTheClientFrameStartAfterTheShowAndStopOnTheHide) {
  Make(false);
  dd->ShowStyle = TQuorFormShowStyle::FfsFade;
  dd->HideStyle = TQuorFormShowStyle::FfsFade;
  auto* frame = ShowWithFrame(form, dd, [&](TQuorDDClientFrame* f) {
    f->SetColor(clYellow);
    auto* fc = new TQuorUIFrameControl(dd);
    fc->SetParent(f);
    fc->SetBounds(10, 20, 100, 50);
    fc->SetEffect(TQuorEffect::FfeSlideLeft);
    fc->SetVisible(true);
  });
  Pump();
  auto* fc = static_cast<TQuorUIFrameControl*>(frame->Controls(0));
  int befores = 0;
  fc->OnBeforeDraw = [&](TObject*, TBitmap32*) { ++befores; };
  ASSERT_TRUE(dd->ShowHideAnimation().Running());
  EXPECT_FALSE(fc->Busy());  // not while the window is still coming on
  RunShowHide();
  EXPECT_TRUE(fc->Busy());
  EXPECT_GE(befores, 1);
  // The transition has to stop in this call; the next line checks before any frame of the hide has
  // run.
  dd->StartHideAnimation();
  EXPECT_FALSE(fc->Busy());
  RunShowHide();
}

}  // namespace
