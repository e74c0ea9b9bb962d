/*
 * Turns a window's size, border widths and caption height into rectangles, and a window point into
 * a hit code. The client area and the caption strip come from the same frame values, so the
 * strip's bottom is the client's top. The hit test relies on order: client interior, caption
 * parts, then resize bands, with the window's state ruling some out.
 */
#include "quorui/forms/QuorStdFormGeometry.h"

#include "platform/base/Rounding.h"

namespace {
// Right and bottom are exclusive, so two rectangles sharing an edge never both claim a point.
bool In(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
}  // namespace

TRect StdBorderSize(const TQuorUIRect& border, double factor) {
  if (factor <= 1) return {border.Left, border.Top, border.Right, border.Bottom};
  auto t = [&](int v) { return int(Trunc(v * factor)); };
  return {t(border.Left), t(border.Top), t(border.Right), t(border.Bottom)};
}

TRect StdFrame::Client() const {
  return {border.Left, caption + border.Top, width - border.Right, height - border.Bottom};
}

TRect StdFrame::CaptionRect() const {
  return {border.Left, border.Top, width - border.Right, border.Top + caption};
}

LRESULT StdFormHitTest(TPoint p, const StdFrame& frame, const StdHitState& state) {
  constexpr int kBand = 5;
  const TRect R = frame.Client();
  const int W = frame.width, H = frame.height, bt = frame.border.Top, bb = frame.border.Bottom;
  // Shrinking the client leaves resize bands even beside a zero-width border: with a left border
  // of 1, HTCLIENT starts at x = 6.
  if (In({R.Left + kBand, R.Top + kBand, R.Right - kBand, R.Bottom - kBand}, p)) return HTCLIENT;
  const TRect top{R.Left + kBand, 0, R.Right - kBand, bt + kBand};
  const TRect right{R.Right - kBand, bt + kBand, W, H - bb - kBand};
  const TRect topRight{R.Right - kBand, 0, W, bt + kBand};
  LRESULT code = HTNOWHERE;
  if (In(frame.CaptionRect(), p)) {
    code = HTCAPTION;
    const LRESULT part = state.captionCode;
    if (part == kStdCodeClose && state.sizeable && !state.maximised) {
      // The close button sits in the top-right corner: its outer band still resizes.
      if (In(top, p)) return HTTOP;
      if (In(right, p)) return HTRIGHT;
      if (In(topRight, p)) return HTTOPRIGHT;
      return part;
    }
    if (part >= kStdCodeSkin && part <= kStdCodeClose) return part;
  }
  // Caption parts have already returned, so they still answer in full screen; only dragging by the
  // bare caption goes.
  if (state.fullScreen && code == HTCAPTION) code = HTNOWHERE;
  if (state.maximised) return code;
  if (state.docked) return code == HTCAPTION ? HTCAPTION : HTNOWHERE;
  const struct {
    TRect r;
    LRESULT code;
  } edges[] = {
      {top, HTTOP},
      {{0, 0, R.Left + kBand, bt + kBand}, HTTOPLEFT},
      {{0, bt + kBand, R.Left + kBand, H - bb - kBand}, HTLEFT},
      {{0, H - bb - kBand, R.Left + kBand, H}, HTBOTTOMLEFT},
      {{R.Left + kBand, H - bb - kBand, R.Right - kBand, H}, HTBOTTOM},
      {{R.Right - kBand, H - bb - kBand, W, H}, HTBOTTOMRIGHT},
      {right, HTRIGHT},
      {topRight, HTTOPRIGHT},
  };
  // A band replaces HTCAPTION: with a top border of 1, caption rows up to y = 5 resize instead of
  // dragging.
  for (const auto& e : edges)
    if (In(e.r, p)) {
      code = e.code;
      break;
    }
  if (!state.sizeable && IsResizeCode(code)) return HTNOWHERE;
  return code;
}
