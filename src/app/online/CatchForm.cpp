/*
 * Lets the user cut a picture out of a still copy of the screen. The copy is taken before the form
 * appears and kept unchanged in frozen_; outline and tint are drawn on working_, which the paint
 * box shows. In window mode a repeating timer follows the cursor from window to window, in region
 * mode the mouse handlers follow a drag. Both end in TakePicture, which cuts from the untouched
 * copy, and a modal result closes the picker.
 */
#include "app/online/CatchForm.h"

#include <unistd.h>

#include <algorithm>

#include "platform/gfx/ImageFiles.h"
#include "platform/ui/Application.h"
#include "platform/window/WindowSystem.h"

namespace {

// The outline's colour ($00F8F800 as a TColor: cyan) and the tint inside it:
// black at 26 of 255.
constexpr TColor32 OutlineColor = 0xFF00F8F8;
constexpr TColor32 TintPixel = 0x1A000000;

// Puts the corners in order, so a drag may go in any direction: from (300, 200) to (100, 50) gives
// left 100, top 50, right 300, bottom 200.
TRect Normalised(TPoint a, TPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

}  // namespace

TFrmCatch::TFrmCatch(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesigned);
  SetScaled(false);
  SetKeyPreview(true);
  SetCursor(crCross);
  // The whole screen: every monitor, from (0, 0).
  TRect screen{0, 0, 0, 0};
  // The furthest right and bottom edges count, not the sum of sizes: two 1920 x 1080 monitors side
  // by side give 3840 x 1080.
  for (const MonitorInfo& m : Windows().Monitors()) {
    screen.Right = std::max(screen.Right, m.bounds.Right);
    screen.Bottom = std::max(screen.Bottom, m.bounds.Bottom);
  }
  // With no monitor reported the form is still 1 x 1, never empty.
  SetBounds(0, 0, std::max(1, screen.Right), std::max(1, screen.Bottom));

  pb1 = new TPaintBox(this, *this);
  pb1->SetParent(this);
  pb1->SetAlign(alClient);
  pb1->SetCursor(crCross);
  pb1->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { Pb1MouseDown(b, x, y); };
  pb1->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { Pb1MouseMove(s, x, y); };
  pb1->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { Pb1MouseUp(b, x, y); };

  // Both timers stay off until FormShow starts the one that fits the mode.
  tmr1.SetEnabled(false);
  tmr1.SetInterval(100);
  tmr1.OnTimer = [this] { Tmr1Timer(); };
  tmr2.SetEnabled(false);
  tmr2.SetInterval(10);
  tmr2.OnTimer = [this] { Tmr2Timer(); };

  // One pixel is enough for the tint, because DrawSelection stretches it over the inside of the
  // selection.
  MaskPng.SetSize(1, 1);
  MaskPng.Clear(TintPixel);
  MaskPng.DrawMode = dmBlend;

  OnShow = [this](TObject*) { FormShow(); };
  OnHide = [this](TObject*) { FormHide(); };
  OnKeyPress = [this](TObject*, char16_t& key) {
    if (key == 27) SetModalResult(mrCancel);
  };
}

TFrmCatch::~TFrmCatch() {
  tmr1.SetEnabled(false);
  tmr2.SetEnabled(false);
}

WindowSystem& TFrmCatch::Windows() const {
  return Application->Windows();
}

bool TFrmCatch::FreezeScreen() {
  screenError_.clear();
  frozen_ = Windows().CaptureScreen();
  if (frozen_.Width() == 0 || frozen_.Height() == 0) {
    TBitmap32 shot;
    if (!Portal.Take(shot, screenError_)) return false;
    // A scaled desktop's picture has more pixels than the X screen: it is
    // brought to the screen's size, so that its points are screen points.
    if (shot.Width() != Width() || shot.Height() != Height()) {
      // A 3840 x 2160 picture on a 1920 x 1080 form is halved here; unscaled, mouse points would
      // cut out the wrong part.
      shot.SetResampler(ResamplerKind::Draft);
      frozen_.SetSize(Width(), Height());
      frozen_.Draw(frozen_.BoundsRect(), shot.BoundsRect(), shot);
    } else {
      frozen_ = std::move(shot);
    }
  }
  return true;
}

int TFrmCatch::ShowModal() {
  // Taken before the window is on the screen, so the copy is of what lies below it.
  frozenFresh_ = FreezeScreen();
  if (!frozenFresh_) return mrAbort;
  return TForm::ShowModal();
}

void TFrmCatch::FormShow() {
  if (!frozenFresh_) FreezeScreen();
  frozenFresh_ = false;
  // The copy is placed at the top left without scaling: what is missing stays black, what is too
  // much is cut off. A copy 1080 high in a form 1200 high leaves 120 black rows.
  if (frozen_.Width() != Width() || frozen_.Height() != Height()) {
    TBitmap32 sized(Width(), Height());
    sized.Clear(0xFF000000);
    sized.Draw(0, 0, frozen_);
    frozen_ = std::move(sized);
  }
  working_ = frozen_;
  // Each showing starts afresh.
  NewPng.clear();
  picture_.Delete();
  fCurWin = 0;
  curFrame_ = {};
  pressed_ = false;
  start_ = end_ = {0, 0};
  // The mode is read here, so captWind must be set before the form is shown.
  if (captWind)
    tmr1.SetEnabled(true);
  else
    tmr2.SetEnabled(true);
}

void TFrmCatch::FormHide() {
  tmr1.SetEnabled(false);
  tmr2.SetEnabled(false);
  pressed_ = false;
}

void TFrmCatch::Tmr2Timer() {
  // Switches itself off, so it fires once per showing.
  tmr2.SetEnabled(false);
  // A drag begun before this first picture keeps its outline.
  if (pressed_)
    DrawSelection(start_.X, start_.Y, end_.X, end_.Y);
  else
    ShowFrozen();
}

void TFrmCatch::ShowFrozen() {
  working_ = frozen_;
  pb1->Invalidate();
}

void TFrmCatch::DrawSelection(int x1, int y1, int x2, int y2) {
  // Starts from the clean copy, which removes the outline drawn before.
  working_ = frozen_;
  const TRect r = Normalised({x1, y1}, {x2, y2});
  working_.FrameRectS(r, OutlineColor);
  end_ = {x2, y2};
  // The tint lies one pixel inside the outline, so a selection one pixel wide or high has no
  // inside and gets none.
  if (r.Right > r.Left + 1 && r.Bottom > r.Top + 1)
    working_.Draw(TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}, MaskPng.BoundsRect(), MaskPng);
  pb1->Invalidate();
}

void TFrmCatch::Pb1MouseDown(TMouseButton button, int x, int y) {
  if (captWind || (button != mbLeft && button != mbMiddle)) return;
  // Both ends begin at the press, so a click without movement makes an empty rectangle, which
  // Pb1MouseUp turns down.
  start_ = end_ = {x, y};
  pressed_ = true;
}

void TFrmCatch::Pb1MouseMove(TShiftState shift, int x, int y) {
  if (captWind || !pressed_ || !(shift & ssLeft)) return;
  DrawSelection(start_.X, start_.Y, x, y);
}

void TFrmCatch::Pb1MouseUp(TMouseButton button, int x, int y) {
  if (button == mbRight) {
    SetModalResult(mrCancel);
    return;
  }
  if (button != mbLeft) return;
  if (captWind) {
    // The window outlined is the one taken.
    if (fCurWin && TakePicture(curFrame_)) SetModalResult(mrOk);
    return;
  }
  if (!pressed_) return;
  pressed_ = false;
  end_ = {x, y};
  // The outline goes before the size is checked, so after an empty selection the picker stays open
  // and ready for another drag.
  ShowFrozen();
  const TRect r = Normalised(start_, end_);
  if (r.Width() == 0 || r.Height() == 0) return;
  if (TakePicture(r)) SetModalResult(mrOk);
}

uint64_t TFrmCatch::WindowAt(TPoint screen, TRect* frame) const {
  const std::vector<TopLevelInfo> windows = Windows().TopLevelWindows();
  const int self = int(getpid());
  // Top-most first; ours (this picker included) are looked through.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // The picker covers the screen, so without this skip it would be found at every point.
    if (it->pid == self) continue;
    const TRect& f = it->frame;
    // Right and bottom edges lie outside: a frame from 0 to 100 holds 99 but not 100, so of two
    // windows side by side only one matches.
    if (screen.X >= f.Left && screen.X < f.Right && screen.Y >= f.Top && screen.Y < f.Bottom) {
      if (frame) *frame = f;
      return it->id;
    }
  }
  return 0;
}

void TFrmCatch::Tmr1Timer() {
  TRect frame;
  const uint64_t w = WindowAt(Windows().CursorPos(), &frame);
  // No redraw while the cursor stays on the same window. curFrame_ counts only while fCurWin is
  // not 0.
  if (w == fCurWin) return;
  fCurWin = w;
  curFrame_ = frame;
  if (w)
    DrawSelection(frame.Left, frame.Top, frame.Right, frame.Bottom);
  else
    ShowFrozen();
}

bool TFrmCatch::TakePicture(const TRect& r) {
  TRect part;
  // A window hanging over the left edge, from -50 to 200, is cut to 0 to 200; one wholly outside
  // gives no picture.
  if (!IntersectRect(part, r, frozen_.BoundsRect())) return false;
  picture_.SetSize(part.Width(), part.Height());
  // Drawn from frozen_, not working_, so outline and tint never get into the picture.
  picture_.Draw(0, 0, part, frozen_);
  NewPng = SavePngToMemory(picture_);
  return true;
}
