#include "quorui/forms/QuorDDFormGeometry.h"

#include "platform/base/Rounding.h"
#include "platform/ui/Messages.h"

LRESULT FormHitTest(TPoint p, int w, int h, const TRect& shadow, bool resizable) {
  if (!resizable) return HTCLIENT;
  bool left = p.X <= shadow.Left + 4;
  bool top = p.Y <= shadow.Top + 4;
  bool right = p.X >= w - shadow.Right - 4;
  bool bottom = p.Y >= h - shadow.Bottom - 4;
  if (left && top) return HTTOPLEFT;
  if (right && top) return HTTOPRIGHT;
  if (left && bottom) return HTBOTTOMLEFT;
  if (right && bottom) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (top) return HTTOP;
  if (right) return HTRIGHT;
  if (bottom) return HTBOTTOM;
  return HTCLIENT;
}

FormMinMax FormMinMaxInfo(const TRect& shadow, const TRect& workArea, const FormSizeLimits& limits,
                          double factor) {
  FormMinMax r;
  if (limits.minWidth > 0) r.minTrack.cx = int(Trunc(limits.minWidth * factor));
  if (limits.minHeight > 0) r.minTrack.cy = int(Trunc(limits.minHeight * factor));
  r.maxPosition = {workArea.Left - shadow.Left, workArea.Top - shadow.Top};
  r.maxSize = {workArea.Width() + shadow.Right + shadow.Left, workArea.Height() + shadow.Bottom + shadow.Top};
  r.maxTrack.cx =
      limits.maxWidth > 0 ? shadow.Right + int(Trunc(limits.maxWidth * factor)) + shadow.Left : r.maxSize.cx;
  r.maxTrack.cy = limits.maxHeight > 0 ? shadow.Bottom + int(Trunc(limits.maxHeight * factor)) + shadow.Top
                                       : r.maxSize.cy;
  return r;
}

void PlaceCaptionButtonLefts(TQuorUIFormBtns btns, int formWidth, int shadowRight, int width,
                             const CaptionButtonConfig& config, CaptionButtonPlace (&out)[5]) {
  using B = TQuorUIFormBtn;
  const int edge = config.rightFix + formWidth - width - shadowRight;
  auto leftOf = [&](B b) { return out[int(b)].left - config.margin - width; };
  auto at = [&](B b, int left) { out[int(b)] = {left, btns.Contains(b)}; };
  at(B::BbiClose, edge);
  at(B::BbiMaximize, btns.Contains(B::BbiClose) ? leftOf(B::BbiClose) : edge);
  at(B::BbiMinimize, btns.Contains(B::BbiMaximize) ? leftOf(B::BbiMaximize)
                     : btns.Contains(B::BbiClose)  ? leftOf(B::BbiClose)
                                                   : edge);
  at(B::BbiMenu, btns.Contains(B::BbiMinimize) ? leftOf(B::BbiMinimize)
                 : btns.Contains(B::BbiClose)  ? leftOf(B::BbiClose)
                                               : edge);
  at(B::BbiSkin, btns.Contains(B::BbiMenu)       ? leftOf(B::BbiMenu)
                 : btns.Contains(B::BbiMinimize) ? leftOf(B::BbiMinimize)
                 : btns.Contains(B::BbiClose)    ? leftOf(B::BbiClose)
                                                 : edge);
}
