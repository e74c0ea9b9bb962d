#include "LayeredFormFixture.h"
#include "quorui/ControlFixtures.h"

namespace {

TEST_F(LayeredFormTest, ACaptionHeightChangeMovesTheWorkFrameAndRepaints) {
  Make(false);
  auto* frame = new TQuorDDClientFrame(form);
  frame->SetParent(form);
  frame->SetColor(clYellow);
  dd->SetWorkFrame(frame);
  dd->Loaded();
  form->Show();
  Pump();
  EXPECT_EQ(frame->BoundsRect(), (TRect{8, 40, 392, 292}));
  const int full = dd->FullPresents();
  dd->CaptionSet.height = 60;
  dd->DoCaptionChange();
  EXPECT_EQ(frame->BoundsRect(), (TRect{8, 68, 392, 292}));
  EXPECT_EQ(dd->FullPresents(), full + 1);
  // The caption (white without a skin) now covers where the frame was.
  EXPECT_EQ(dd->FormBmp().Pixel(200, 50), Color32(clWhite));
  EXPECT_EQ(dd->FormBmp().Pixel(200, 70), Color32(clYellow));
  dd->CaptionSet.visible = false;
  dd->DoCaptionChange();
  EXPECT_EQ(frame->BoundsRect(), (TRect{8, 8, 392, 292}));
  EXPECT_EQ(dd->FormBmp().Pixel(200, 20), Color32(clYellow));
}

}  // namespace
