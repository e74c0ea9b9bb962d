/*
 * Plain arithmetic for a window whose body is inset by shadow margins: resize hit zones, maximise
 * and drag limits, and caption button positions. The functions share no state and work only from
 * their arguments, so they can be called in any order.
 */
#include "quorui/forms/QuorDDFormGeometry.h"

#include "platform/base/Rounding.h"
#include "platform/ui/Messages.h"

LRESULT FormHitTest(TPoint p, int w, int h, const TRect& shadow, bool resizable) {
  if (!resizable) return HTCLIENT;
  // The bounds are inclusive: with w = 200 and both side shadows 10, x <= 14 is left and x >= 186
  // is right.
  bool left = p.X <= shadow.Left + 4;
  bool top = p.Y <= shadow.Top + 4;
  bool right = p.X >= w - shadow.Right - 4;
  bool bottom = p.Y >= h - shadow.Bottom - 4;
  // Corners go first because a corner point also passes both single-side tests.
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

FormMinMax FormMinMaxInfo(const TRect& shadow, const TRect& workArea, const TQuorSizeFixer& limits,
                          double factor) {
  FormMinMax r;
  if (limits.MinWidth > 0) r.minTrack.cx = int(Trunc(limits.MinWidth * factor));
  if (limits.MinHeight > 0) r.minTrack.cy = int(Trunc(limits.MinHeight * factor));
  // The shadow hangs outside the work area so that the body fills it: with shadows of 10 and a
  // work area 0 to 1920, the window starts at -10 and is 1940 wide.
  r.maxPosition = {workArea.Left - shadow.Left, workArea.Top - shadow.Top};
  r.maxSize = {workArea.Width() + shadow.Right + shadow.Left, workArea.Height() + shadow.Bottom + shadow.Top};
  // Limits describe the body, so the shadow is added after scaling: 800 at factor 1.5 gives 10 +
  // 1200 + 10 = 1220. Without a limit this reads maxSize, which must already be set.
  r.maxTrack.cx =
      limits.MaxWidth > 0 ? shadow.Right + int(Trunc(limits.MaxWidth * factor)) + shadow.Left : r.maxSize.cx;
  r.maxTrack.cy = limits.MaxHeight > 0 ? shadow.Bottom + int(Trunc(limits.MaxHeight * factor)) + shadow.Top
                                       : r.maxSize.cy;
  return r;
}

void PlaceCaptionButtonLefts(TQuorUIFormBtns btns, int formWidth, int shadowRight, const int (&widths)[5],
                             int margin, int rightFix, CaptionButtonPlace (&out)[5]) {
  using B = TQuorUIFormBtn;
  // Each button keeps its own width: at the right edge, or its own width plus
  // the margin left of its neighbour.
  auto edge = [&](B self) { return rightFix + formWidth - widths[int(self)] - shadowRight; };
  // Reads the neighbour's stored left, so b must be placed before self.
  auto leftOf = [&](B self, B b) { return out[int(b)].left - margin - widths[int(self)]; };
  // Absent buttons get a position too; only present tells them apart.
  auto at = [&](B b, int left) { out[int(b)] = {left, btns.Contains(b)}; };
  // With formWidth 400, shadowRight 10, rightFix 0, margin 2 and widths of 30, close lands at 360,
  // maximise at 328 and minimise at 296.
  at(B::BbiClose, edge(B::BbiClose));
  at(B::BbiMaximize, btns.Contains(B::BbiClose) ? leftOf(B::BbiMaximize, B::BbiClose) : edge(B::BbiMaximize));
  at(B::BbiMinimize, btns.Contains(B::BbiMaximize) ? leftOf(B::BbiMinimize, B::BbiMaximize)
                     : btns.Contains(B::BbiClose)  ? leftOf(B::BbiMinimize, B::BbiClose)
                                                   : edge(B::BbiMinimize));
  at(B::BbiMenu, btns.Contains(B::BbiMinimize) ? leftOf(B::BbiMenu, B::BbiMinimize)
                 : btns.Contains(B::BbiClose)  ? leftOf(B::BbiMenu, B::BbiClose)
                                               : edge(B::BbiMenu));
  at(B::BbiSkin, btns.Contains(B::BbiMenu)       ? leftOf(B::BbiSkin, B::BbiMenu)
                 : btns.Contains(B::BbiMinimize) ? leftOf(B::BbiSkin, B::BbiMinimize)
                 : btns.Contains(B::BbiClose)    ? leftOf(B::BbiSkin, B::BbiClose)
                                                 : edge(B::BbiSkin));
}
