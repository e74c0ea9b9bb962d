#include "quorui/dates/QuorPickerDropForm.h"

#include <algorithm>

#include "platform/ui/Messages.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/draw/QuorDropWindow.h"
#include "quorui/motion/QuorAnimate.h"

PickerDropPlace PlacePickerDropDown(const TRect& Control, TSize Drop, const TRect& WorkArea) {
  PickerDropPlace p;
  const int roomBelow = WorkArea.Bottom - Control.Bottom, roomAbove = Control.Top - WorkArea.Top;
  int top = Control.Bottom;
  if (roomBelow < Drop.cy && (roomAbove >= Drop.cy || roomAbove > roomBelow)) {
    top = Control.Top - Drop.cy;
    p.Above = true;
  }
  // Kept on the work area: a drop-down taller or wider than it shows its top-left part.
  top = std::max(WorkArea.Top, std::min(top, WorkArea.Bottom - Drop.cy));
  const int left = std::max(WorkArea.Left, std::min(Control.Left, WorkArea.Right - Drop.cx));
  p.TopLeft = {left, top};
  return p;
}

TQuorPickerDropForm::TQuorPickerDropForm(TComponent* AOwner, TQuorDateTimePicker* APicker)
    : TQuorNoActiveForm(AOwner), FPicker(APicker) {
  SetScaled(false);
  SetColor(clWhite);
  OnClose = [this](TObject*, TCloseAction&) {
    if (FSlide) FSlide->Stop(false);
    if (FPicker) FPicker->DropClosed();
  };
}

TQuorPickerDropForm::~TQuorPickerDropForm() {
  OnClose = nullptr;
  if (FSlide) FSlide->Stop(false);
}

void TQuorPickerDropForm::ShowNoActivate(bool Slide, bool Above) {
  if (FSlide) FSlide->Stop(false);
  if (Slide) {
    if (!FSlide) {
      FSlide = std::make_unique<TQuorUIIntegerAnimation>();
      FSlide->SetDuration(0.1f);
      FSlide->OnTick = [this](TQuorUIAnimation*) { PresentSlide(); };
      FSlide->OnEnd = [this](TQuorUIAnimation*) {
        // The whole picture, as it stands now.
        PaintPicture();
        PresentRect(ClientRect());
      };
    }
    FAbove = Above;
    FSlide->SetStartValue(0);
    FSlide->SetStopValue(Height());
    FSlide->Start();
  }
  Show();
  if (!Visible()) return;
  Window& w = WindowNeeded();
  w.Raise();
  // Never active, the window hears of no press elsewhere unless it holds the pointer.
  w.GrabPointer();
}

bool TQuorPickerDropForm::Sliding() const {
  return FSlide && FSlide->Running();
}

void TQuorPickerDropForm::PaintPicture() {
  TBitmap32& b = Bitmap();
  if (b.Width() != Width() || b.Height() != Height()) {
    b.SetSize(Width(), Height());
    InvalidateRect(ClientRect());
  }
  for (const TRect& part : TakeDirtyParts()) {
    TRect dirty;
    if (IntersectRect(dirty, part, b.BoundsRect())) PaintTo(b, {0, 0}, dirty);
  }
}

void TQuorPickerDropForm::PresentSlide() {
  if (!Visible() || !PlatformWindow()) return;
  PaintPicture();
  if (Bitmap().Empty()) return;
  PlatformWindow()->PresentStraight(DropSlideFrame(Bitmap(), FSlide->Value(), FAbove), {Left(), Top()},
                                    nullptr, 255);
}

void TQuorPickerDropForm::WndProc(TMessage& m) {
  // While it slides the window shows only the part that has come in; what
  // the tree repaints meanwhile goes into the picture for the next frame.
  if (m.Msg == WM_PAINT && Sliding()) {
    PresentSlide();
    return;
  }
  // Held pointer: a press anywhere off the program's windows arrives here, its point outside the window.
  if (FPicker && IsButtonPressMessage(m.Msg) &&
      !ClientRect().Contains({GetXLParam(m.LParam), GetYLParam(m.LParam)})) {
    FPicker->DropOutsidePress();
    return;
  }
  TQuorNoActiveForm::WndProc(m);
}
