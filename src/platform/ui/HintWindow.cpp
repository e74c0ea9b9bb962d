/*
 * Measures hint text and paints it into a bitmap that a tooltip window presents. Measuring and
 * drawing share the same padding, font and flags, so a box from CalcHintRect fits what
 * ActivateHint draws. The window is made on first activation and only hidden afterwards, ready for
 * reuse.
 */
#include "platform/ui/HintWindow.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/text/TextLayout.h"

namespace {
constexpr unsigned kHintFlags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
constexpr int kPadding = 4;  // at 96 DPI
}  // namespace

THintWindow::THintWindow(WindowSystem& windows) : windows_(windows) {
  Font.Color = clInfoText;
}

THintWindow::~THintWindow() = default;

double THintWindow::Factor() const {
  return std::max(1.0, windows_.Dpi() / 96.0);
}

// Room between the frame and the text, as toolkits leave it, at the screen's scale.
int THintWindow::Padding() const {
  return int(Round(kPadding * Factor()));
}

TFont THintWindow::DrawFont() const {
  TFont f = Font;
  // A font above 96 PixelsPerInch counts as already scaled; otherwise at 144 DPI a Height of -12
  // becomes -18.
  if (f.PixelsPerInch <= 96) f.Height = int(Round(f.Height * Factor()));
  return f;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint) const {
  const int pad = Padding();
  // At 96 DPI a maxWidth of 200 leaves 192 for the text; a maxWidth smaller than the padding still
  // wraps at 1.
  TRect r{0, 0, std::max(maxWidth - 2 * pad, 1), 0};
  DrawTextLayout(nullptr, DrawFont(), r, hint, kHintFlags | DT_CALCRECT, r);
  r.Right += 2 * pad;
  r.Bottom += 2 * pad;
  return r;
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  caption_ = hint;
  bounds_ = rect;
  if (!window_) {
    WindowParams params;
    params.kind = WindowKind::Tooltip;
    params.bounds = rect;
    window_ = windows_.CreateWindow(params);
  }
  TBitmap32 bmp(std::max(rect.Width(), 1), std::max(rect.Height(), 1));
  bmp.Clear(Color32(Color));
  bmp.FrameRectS(bmp.BoundsRect(), Color32(clWindowFrame));
  const int pad = Padding();
  TRect text{pad, pad, bmp.Width() - pad, bmp.Height() - pad};
  DrawTextLayout(&bmp, DrawFont(), text, hint, kHintFlags, bmp.BoundsRect());
  window_->SetBounds(rect);
  window_->Present(bmp, {rect.Left, rect.Top}, nullptr, 255);
  if (!window_->IsVisible()) window_->Show(false);
}

void THintWindow::ReleaseHandle() {
  if (window_) window_->Hide();
}
