/*
 * Checks where a frame control lies in its window, what picture it takes as background, which
 * clicks pass through it and what its snapshots hold. The fixture's window bitmap is a gradient,
 * so a copied pixel tells the point it came from. Tests create controls, give them a parent and
 * bounds, and only then ask for rectangles, buffers or snapshots, since the results depend on that
 * placement. Click tests also show the form and pump the loop before they read the log or the
 * counters.
 */
#include "quorui/core/QuorUIBaseFrameControl.h"

#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"
#include "quorui/ControlFixtures.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorDDFrame.h"

namespace {

// Its red byte is 0x10, while the gradient's is 0 or 1, so this colour cannot be mistaken for a
// window pixel.
constexpr TColor32 kBack = 0xFF102030;

class FrameTest : public UiTest {
 protected:
  void SetUp() override {
    form = MakeForm();
    fc = new FakeFormComponent(form, true);
    // The window bitmap: a gradient so every place has its own colour.
    fc->buffer.SetSize(300, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) fc->buffer.SetPixel(x, y, 0xFF000000u | (x << 8) | y);
  }
  // The probes log into the fixture: they go before it does.
  void TearDown() override { delete form; }
  // Must stay the same formula as the fill in SetUp. An x above 255 spills into the red byte:
  // At(299, 199) is 0xFF012BC7.
  static TColor32 At(int x, int y) { return 0xFF000000u | (x << 8) | y; }
  TForm* form = nullptr;
  FakeFormComponent* fc = nullptr;
};

TEST_F(FrameTest, WorkRectFollowsTheParentKind) {
  auto* inForm = new TQuorUIBaseFrameControl(fc);
  inForm->SetParent(form);
  inForm->SetBounds(10, 20, 50, 40);
  // Directly in the form the bounds count as they are: 10 + 50 and 20 + 40 give the far corner
  // (60, 60).
  EXPECT_EQ(inForm->GetWorkRect(), (TRect{10, 20, 60, 60}));

  auto* ddframe = new TQuorDDFrame(form);
  ddframe->SetParent(form);
  ddframe->SetBounds(5, 7, 200, 150);
  auto* inner = new TQuorDDFrame(form);
  inner->SetParent(ddframe);
  inner->SetBounds(30, 30, 100, 100);
  auto* inFrame = new TQuorUIBaseFrameControl(fc);
  inFrame->SetParent(inner);
  inFrame->SetBounds(1, 2, 10, 10);
  // Only the client frame's own place counts.
  EXPECT_EQ(inFrame->GetWorkRect(), (TRect{31, 32, 41, 42}));
  EXPECT_EQ(inFrame->GetFrameRect(), (TRect{31, 32, 41, 42}));

  auto* box = new TCustomControl(form);
  box->SetParent(form);
  box->SetBounds(40, 50, 100, 100);
  auto* inner2 = new TCustomControl(form);
  inner2->SetParent(box);
  inner2->SetBounds(3, 4, 50, 50);
  auto* deep = new TQuorUIBaseFrameControl(fc);
  deep->SetParent(inner2);
  deep->SetBounds(1, 1, 10, 10);
  // Through plain controls each level is added: 40 + 3 + 1 = 44 and 50 + 4 + 1 = 55.
  EXPECT_EQ(deep->GetWorkRect(), (TRect{44, 55, 54, 65}));
}

TEST_F(FrameTest, TransparentFrameTakesTheWindowBitmapUnderIt) {
  auto* frame = new TQuorUIBaseFrameControl(fc);
  frame->SetParent(form);
  frame->SetBounds(30, 40, 20, 10);
  TBitmap32* b = frame->GetBuffer();
  ASSERT_EQ(b->Width(), 20);
  EXPECT_EQ(b->Pixel(0, 0), At(30, 40));
  // The last pixel of a 20 by 10 frame at (30, 40): 30 + 19 and 40 + 9.
  EXPECT_EQ(b->Pixel(19, 9), At(49, 49));

  // Opaque with a colour: the colour alone; translucent: blended over the background.
  frame->SetTransparent(false);
  frame->SetColor(clWhite);
  EXPECT_EQ(frame->GetBuffer()->Pixel(5, 5), 0xFFFFFFFFu);
  frame->SetColor(clNone);
  frame->SetAlpha(128);
  EXPECT_EQ(frame->GetBuffer()->Pixel(5, 5), At(35, 45));  // clNone: only the background
  frame->SetColor(clWhite);
  const TColor32 mixed = frame->GetBuffer()->Pixel(5, 5);
  // The exact blend is left open; it only has to differ from the bare background and from pure
  // white.
  EXPECT_NE(mixed, At(35, 45));
  EXPECT_NE(mixed, 0xFFFFFFFFu);
}

TEST_F(FrameTest, TransparentFrameInAnUnpaintedPanelTakesTheWindowBitmapAtItsWorkRect) {
  auto* panel = new CountedParent(form);
  panel->SetParent(form);
  panel->SetBounds(20, 30, 150, 100);
  panel->SetDDForm(fc);
  // The first half depends on this: with a filled buffer the panel's own picture would be taken.
  ASSERT_TRUE(panel->Buffer().Empty());
  auto* frame = new TQuorUIBaseFrameControl(fc);
  frame->SetParent(panel);
  frame->SetBounds(5, 6, 20, 10);
  EXPECT_EQ(frame->GetWorkRect(), (TRect{25, 36, 45, 46}));
  TBitmap32* b = frame->GetBuffer();
  EXPECT_EQ(b->Pixel(0, 0), At(25, 36));
  EXPECT_EQ(b->Pixel(19, 9), At(44, 45));
  // A painted panel lends its own buffer instead.
  panel->Buffer().SetSize(150, 100);
  panel->Buffer().Clear(kBack);
  EXPECT_EQ(frame->GetBuffer()->Pixel(3, 3), kBack);
  // The previous content of a panel not yet drawn is taken at the panel's work rect.
  frame->SavePrevContent();
  // The panel's buffer holds kBack by now, so a gradient pixel here shows that the window bitmap
  // was read instead.
  EXPECT_EQ(frame->BmpPrv()->Pixel(0, 0), At(25, 36));
}

TEST_F(FrameTest, PreviousContentIsCutToTheWindowBitmap) {
  auto* frame = new TQuorUIBaseFrameControl(fc);
  frame->SetParent(form);
  frame->SetBounds(280, 190, 40, 30);  // hangs past the bitmap's right and bottom
  frame->SavePrevContent();
  TBitmap32* prv = frame->BmpPrv();
  ASSERT_NE(prv, nullptr);
  // The copy keeps the frame's full size. Only 300 - 280 = 20 columns and 200 - 190 = 10 rows have
  // a source; the rest stays zero.
  EXPECT_EQ(prv->Width(), 40);
  EXPECT_EQ(prv->Pixel(0, 0), At(280, 190));
  EXPECT_EQ(prv->Pixel(19, 9), At(299, 199));
  EXPECT_EQ(prv->Pixel(20, 0), 0u);
  EXPECT_EQ(prv->Pixel(39, 29), 0u);
}

TEST_F(FrameTest, MouseDownInTheFrameClosesTheWindowsPopup) {
  MessageRecorder popup;
  fc->MenuShow(popup.Handle());
  auto* frame = new TQuorUIBaseFrameControl(fc);
  frame->SetParent(form);
  frame->SetBounds(10, 10, 100, 100);
  frame->Show();
  form->Show();
  // Sent straight to the frame, because a hit test answers HTTRANSPARENT and would pass it by.
  frame->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(50, 50));
  Pump();
  EXPECT_EQ(popup.Numbers(), std::vector<uint32_t>{WM_POPUP_CTRL_MOUSEDOWN});
  EXPECT_EQ(frame->Perform(WM_NCHITTEST), HTTRANSPARENT);
  // Shown inside the window it is a control: no window of its own.
  EXPECT_EQ(frame->PlatformWindow(), nullptr);
}

TEST_F(FrameTest, ClicksOnTheFramesEmptyPartReachWhatLiesBeneath) {
  int formDowns = 0;
  form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++formDowns; };
  // Created before the frame, so the frame lies over it where the two overlap.
  new Probe(form, form, "Under", {0, 0, 60, 60}, &log);
  auto* frame = new TQuorUIBaseFrameControl(fc);
  frame->SetParent(form);
  frame->SetBounds(10, 10, 150, 150);
  frame->Show();
  int frameDowns = 0;
  frame->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++frameDowns; };
  new Probe(frame, frame, "Child", {50, 50, 70, 70}, &log);
  form->Show();
  // 100 is the form's offset on the screen: this click arrives at (30, 30) in the control beneath.
  // The next one is 70 - 10 - 50 = 10 from the child's corner.
  ws.ClickAt({100 + 30, 100 + 30});    // the frame over the control beneath
  ws.ClickAt({100 + 70, 100 + 70});    // the frame's child
  ws.ClickAt({100 + 140, 100 + 140});  // the frame over the bare window
  Pump();
  std::vector<std::string> downs;
  for (const std::string& e : log)
    if (e.find(":down") != std::string::npos) downs.push_back(e);
  // Comparing the whole list also proves the order, and that the third click reached neither
  // probe.
  EXPECT_EQ(downs, (std::vector<std::string>{"Under:down@30,30", "Child:down@10,10"}));
  EXPECT_EQ(frameDowns, 0);
  EXPECT_EQ(formDowns, 1);
}

TEST_F(FrameTest, ContentSnapshotHasTheBufferAndTheChildren) {
  auto* frame = new TQuorUIBaseFrameControl(fc);
  frame->SetParent(form);
  frame->SetBounds(0, 0, 40, 40);
  // Builds the frame's background first; the snapshot below is expected to contain it.
  frame->GetBuffer();
  auto* child = new Probe(frame, frame, "C", {10, 10, 20, 20}, &log, clRed);
  (void)child;
  frame->GetContentBmp();
  TBitmap32* content = frame->BmpContent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->Pixel(2, 2), At(2, 2));
  // The mask drops alpha, so only the colour counts. clRed keeps red in its low byte, the bitmap
  // in its third.
  EXPECT_EQ(content->Pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(FrameTest, TheContentSnapshotTellsANativeFrameWindowAroundEachPrintedControl) {
  // A window that is not drawn directly is told before and after each plain
  // windowed control is printed; a directly drawn one is never told.
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct);
    fc->IsDirectUI = direct;
    fc->snapshotsBefore = fc->snapshotsAfter = 0;
    auto* frame = new TQuorUIBaseFrameControl(fc);
    frame->SetParent(form);
    frame->SetBounds(0, 0, 40, 40);
    new Probe(frame, frame, "A", {0, 0, 10, 10}, &log, clRed);
    new Probe(frame, frame, "B", {10, 10, 20, 20}, &log, clBlue);
    frame->GetContentBmp();
    // Two probes, so one call before and one after for each.
    EXPECT_EQ(fc->snapshotsBefore, direct ? 0 : 2);
    EXPECT_EQ(fc->snapshotsAfter, direct ? 0 : 2);
    // Takes the frame off the form, so the second pass starts without the first one's controls.
    delete frame;
  }
}

TEST_F(FrameTest, ClientFrameLetsClicksThroughAndKeepsItsMask) {
  TQuorDDFrame frame(nullptr);
  EXPECT_EQ(frame.Color(), clNone);
  EXPECT_EQ(frame.Perform(WM_NCHITTEST), HTTRANSPARENT);
  EXPECT_EQ(frame.Perform(WM_ERASEBKGND), 1);
  TBitmap32 mask(4, 4);
  mask.Clear(0xFF00FF00);
  frame.SetImgMask(mask);
  mask.Clear(0);
  // The source was cleared after it was set, so the old colour proves that the frame holds its own
  // copy.
  EXPECT_EQ(frame.ImgMask().Pixel(1, 1), 0xFF00FF00u);
}

}  // namespace
