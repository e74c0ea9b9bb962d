// Repaints are asked for and done once per loop turn: however often controls
// of a layered form change state in one turn, the window is given one picture.
#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

class PaintRequestTest : public ::testing::Test {
 protected:
  PaintRequestTest() {
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 300, 200);
    dd = new TQuorDDForm(form);
    a = MakeButton(20, 60);
    b = MakeButton(140, 60);
    dd->Loaded();
    form->Show();
    Pump();
  }
  ~PaintRequestTest() override {
    Pump();
    EventLoop::Main().ClearQuit();
  }
  TQuorButton* MakeButton(int x, int y) {
    auto* btn = new TQuorButton(form);
    btn->SetParent(form);
    btn->SetBounds(x, y, 100, 30);
    btn->SetCaption("Start");
    btn->OnClick = [this](TObject*) { ++clicks; };
    return btn;
  }
  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  HeadlessWindow* Win() { return static_cast<HeadlessWindow*>(form->PlatformWindow()); }
  int Presents() { return Win()->PresentCount(); }
  TPoint On(TQuorButton* btn) { return btn->ClientToScreen({50, 15}); }

  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* form = nullptr;
  TQuorDDForm* dd = nullptr;
  TQuorButton* a = nullptr;
  TQuorButton* b = nullptr;
  int clicks = 0;
};

TEST_F(PaintRequestTest, EachStepOfAClickPresentsOnceAndTheWholeClickInOneTurnOnce) {
  ASSERT_GT(Presents(), 0);
  // Hover, press and release, each in a loop turn of its own: one picture each.
  int before = Presents();
  ws.MoveMouse(On(a));
  Pump();
  EXPECT_EQ(Presents(), before + 1);
  before = Presents();
  ws.PressButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(Presents(), before + 1);
  before = Presents();
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(Presents(), before + 1);
  EXPECT_EQ(clicks, 1);

  // A whole click on the other button within one turn: one picture, and it
  // shows both buttons as they are now (the first one no longer hovered).
  before = Presents();
  ws.MoveMouse(On(b));
  ws.PressButton(MouseButton::Left);
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(Presents(), before + 1);
  EXPECT_EQ(clicks, 2);
  const TRect dirty = Win()->LastPresentedRect();
  EXPECT_LE(dirty.Left, a->Left());
  EXPECT_GE(dirty.Right, b->Left() + b->Width());
}

TEST_F(PaintRequestTest, RequestsWithinATurnCoalesceAndNothingIsPresentedBeforeTheTurnEnds) {
  const int before = Presents();
  for (int i = 0; i < 5; ++i) {
    a->SetCaption("Caption " + std::to_string(i));
    b->SetCaption("Other " + std::to_string(i));
  }
  dd->RefreshDirectForm();
  EXPECT_EQ(Presents(), before);  // asked for, not done
  Pump();
  EXPECT_EQ(Presents(), before + 1);
  // A paint asked for now is done now, once, and leaves nothing for the turn's end.
  a->SetCaption("Now");
  a->Update();
  EXPECT_EQ(Presents(), before + 2);
  Pump();
  EXPECT_EQ(Presents(), before + 2);
}

TEST_F(PaintRequestTest, AControlFreedAfterAskingIsNotDrawnAndItsPlaceIsCleared) {
  const TRect place = a->BoundsRect();
  const TColor32 body = dd->FormBmp().Pixel(place.Right + 5, place.Top + 5);  // the form's body beside it
  a->SetCaption("Going");
  b->SetCaption("Staying");
  delete a;
  a = nullptr;
  const int before = Presents();
  Pump();  // must not touch the freed button (AddressSanitizer tells)
  // The other request of the turn and the freed button's place go out together.
  EXPECT_EQ(Presents(), before + 1);
  EXPECT_EQ(dd->FormBmp().Pixel(place.Left + 50, place.Top + 15), body);
}

TEST_F(PaintRequestTest, ThePlainFormPaintNeverDrawsOverTheLayeredPicture) {
  Pump();
  const TBitmap32& shown = Win()->Pixels();
  // The layered form's shadow corner is transparent; the plain form would fill it with its colour.
  const TColor32 corner = shown.Pixel(0, 0);
  form->Invalidate();
  form->Update();
  Pump();
  EXPECT_EQ(Win()->Pixels().Pixel(0, 0), corner);
  EXPECT_EQ(AlphaComponent(corner), 0u);
}

}  // namespace
