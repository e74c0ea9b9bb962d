#pragma once

#include "platform/base/Geometry.h"
#include "platform/runtime/Message.h"
#include "quorui/draw/QuorUITypes.h"

// The window geometry of the layered form, kept apart from the component so
// that it can be checked without a window.

// The hit code of point p (window coordinates) on a window of size w x h whose
// shadow margins are shadow: the shadow plus 4 pixels into the body resizes.
// Windows that cannot be resized (not sizeable, full screen, docked) answer
// HTCLIENT everywhere.
LRESULT FormHitTest(TPoint p, int w, int h, const TRect& shadow, bool resizable);

// The size limits a form asks for; 0 = not set.
struct FormSizeLimits {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

// Where a maximised window goes and how far it may be dragged bigger: the
// shadow lies outside the monitor's work area.
struct FormMinMax {
  TPoint maxPosition;
  TSize maxSize;
  TSize minTrack;  // 0 = no minimum
  TSize maxTrack;
};
FormMinMax FormMinMaxInfo(const TRect& shadow, const TRect& workArea, const FormSizeLimits& limits,
                          double factor);

// The left edge of every caption button that btns holds, placed right to left
// from the window's right edge (close, max/restore, minimise, menu, skin).
struct CaptionButtonPlace {
  int left = 0;
  bool present = false;
};
struct CaptionButtonConfig {
  int margin = 4;
  int topFix = 0;
  int rightFix = 2;
};
// Indexed by TQuorUIFormBtn; width is every button's scaled width.
void PlaceCaptionButtonLefts(TQuorUIFormBtns btns, int formWidth, int shadowRight, int width,
                             const CaptionButtonConfig& config, CaptionButtonPlace (&out)[5]);
