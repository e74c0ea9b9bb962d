#include "platform/ui/HintWindow.h"

#include "platform/text/TextLayout.h"

namespace {
constexpr unsigned kHintFlags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
}

THintWindow::THintWindow(WindowSystem& windows) : windows_(windows) {
  Font.Color = clInfoText;
}

THintWindow::~THintWindow() = default;

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint) const {
  TRect r{0, 0, std::max(maxWidth, 1), 0};
  DrawTextLayout(nullptr, Font, r, hint, kHintFlags | DT_CALCRECT, r);
  r.Right += 6;
  r.Bottom += 2;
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
  TRect text{2, 2, bmp.Width() - 2, bmp.Height() - 2};
  DrawTextLayout(&bmp, Font, text, hint, kHintFlags, bmp.BoundsRect());
  window_->SetBounds(rect);
  window_->Present(bmp, {rect.Left, rect.Top}, nullptr, 255);
  if (!window_->IsVisible()) window_->Show(false);
}

void THintWindow::ReleaseHandle() {
  if (window_) window_->Hide();
}
