#pragma once

#include "platform/base/Geometry.h"
#include "platform/runtime/Message.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/draw/QuorUITypes.h"

// The window geometry of the layered form, kept apart from the component so
// that it can be checked without a window.

// The hit code of point p (window coordinates) on a window of size w x h whose
// shadow margins are shadow: the shadow plus 4 pixels into the body resizes.
// Windows that cannot be resized (not sizeable, full screen, docked) answer
// HTCLIENT everywhere.
LRESULT FormHitTest(TPoint p, int w, int h, const TRect& shadow, bool resizable);

// Where a maximised window goes and how far it may be dragged bigger: the
// shadow lies outside the monitor's work area.
struct FormMinMax {
  TPoint maxPosition;
  TSize maxSize;
  TSize minTrack;  // 0 = no minimum
  TSize maxTrack;
};
FormMinMax FormMinMaxInfo(const TRect& shadow, const TRect& workArea, const TQuorSizeFixer& limits,
                          double factor);

// The left edge of every caption button that btns holds, placed right to left
// from the window's right edge (close, max/restore, minimise, menu, skin).
struct CaptionButtonPlace {
  int left = 0;
  bool present = false;
};
// Indexed by TQuorUIFormBtn; widths holds each button's scaled width, margin
// (the gap between buttons) and rightFix are scaled too.
void PlaceCaptionButtonLefts(TQuorUIFormBtns btns, int formWidth, int shadowRight, const int (&widths)[5],
                             int margin, int rightFix, CaptionButtonPlace (&out)[5]);
