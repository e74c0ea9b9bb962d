/*
 * Shifts a control's drawing calls into the coordinates of a shared bitmap and passes them on.
 * Attach sets the target, origin and clip that later calls rely on; without a target or with an
 * empty clip they draw nothing. Measuring text needs only the font.
 */
#include "platform/ui/Canvas.h"

#include "platform/text/TextLayout.h"

void TCanvas::Attach(TBitmap32* target, TPoint origin, const TRect& clip) {
  target_ = target;
  origin_ = origin;
  clip_ = clip;
  // The clip is cut to the bitmap once here; if they do not overlap it becomes empty, which turns
  // the drawing calls into no-ops.
  if (target_ && !IntersectRect(clip_, clip_, target_->BoundsRect())) clip_ = {};
}

TRect TCanvas::ClipRect() const {
  return {clip_.Left - origin_.X, clip_.Top - origin_.Y, clip_.Right - origin_.X, clip_.Bottom - origin_.Y};
}

TRect TCanvas::ToTarget(const TRect& r) const {
  return {r.Left + origin_.X, r.Top + origin_.Y, r.Right + origin_.X, r.Bottom + origin_.Y};
}

// Every drawing call runs with the target clipped to the control.
#define CANVAS_CLIPPED                     \
  if (!target_ || clip_.IsEmpty()) return; \
  ClipRectGuard guard(*target_);          \
  target_->SetClipRect(clip_)

void TCanvas::FillRect(const TRect& r) {
  CANVAS_CLIPPED;
  if (BrushColor == clNone) return;
  target_->FillRectS(ToTarget(r), Color32(BrushColor));
}

void TCanvas::FrameRect(const TRect& r) {
  CANVAS_CLIPPED;
  if (PenColor == clNone) return;
  target_->FrameRectS(ToTarget(r), Color32(PenColor));
}

void TCanvas::Rectangle(const TRect& r) {
  // The fill is inset by one pixel so the frame never covers it: a 10 by 10 rectangle fills 8 by
  // 8.
  FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
  FrameRect(r);
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  // The one-pixel box only anchors the text; DT_NOCLIP lets it run past.
  TRect r{x, y, x + 1, y + 1};
  TextRect(r, text, DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX);
}

void TCanvas::TextRect(TRect& r, std::string_view text, unsigned flags) {
  // Measuring comes before the target check, so it also works while detached.
  if (flags & DT_CALCRECT) {
    TRect t = ToTarget(r);
    DrawTextLayout(nullptr, Font, t, text, flags, t);
    r = {t.Left - origin_.X, t.Top - origin_.Y, t.Right - origin_.X, t.Bottom - origin_.Y};
    return;
  }
  CANVAS_CLIPPED;
  TRect t = ToTarget(r);
  DrawTextLayout(target_, Font, t, text, flags, clip_);
}

TSize TCanvas::TextExtent(std::string_view text) const {
  return ::TextExtent(Font, text);
}

void TCanvas::Draw(int x, int y, const TBitmap32& source) {
  CANVAS_CLIPPED;
  target_->Draw(x + origin_.X, y + origin_.Y, source);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap32& source) {
  CANVAS_CLIPPED;
  target_->Draw(ToTarget(r), source.BoundsRect(), source);
}
