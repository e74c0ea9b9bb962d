#pragma once

#include "platform/base/Geometry.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Messages.h"
#include "quorui/draw/QuorUITypes.h"

// The frame geometry of the native-frame form, kept apart from the component
// so that it can be checked without a window.

// Hit codes of the caption's parts: the five caption buttons, the logo and the title.
constexpr int kStdCodeSkin = 101;
constexpr int kStdCodeMenu = 102;
constexpr int kStdCodeMin = 103;
constexpr int kStdCodeMax = 104;
constexpr int kStdCodeRestore = 105;
constexpr int kStdCodeClose = 106;
constexpr int kStdCodeLogo = 107;
constexpr int kStdCodeTitle = 108;
inline bool IsStdCaptionCode(LRESULT code) {
  return code >= kStdCodeSkin && code <= kStdCodeTitle;
}
inline bool IsResizeCode(LRESULT code) {
  return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

// The painted border's four widths at the factor: truncated above 1 (a border
// of 1 stays 1 at 150 %).
TRect StdBorderSize(const TQuorUIRect& border, double factor);

// The frame of a window: its size, the four border widths and the caption height.
struct StdFrame {
  int width = 0;
  int height = 0;
  TRect border;     // band widths
  int caption = 0;  // 0 while the caption is hidden
  // Where the controls live, in window coordinates.
  TRect Client() const;
  // The caption strip, in window coordinates.
  TRect CaptionRect() const;
};

// What the hit test needs besides the frame.
struct StdHitState {
  LRESULT captionCode = -1;  // the caption part under the point (101 to 108), else -1
  bool sizeable = true;
  bool maximised = false;
  bool fullScreen = false;
  bool docked = false;
};

// The hit code of window point p: HTCLIENT well inside the client area, the
// caption parts, a 5-pixel resize band inside every edge, HTCAPTION on the
// rest of the caption and HTNOWHERE elsewhere.
LRESULT StdFormHitTest(TPoint p, const StdFrame& frame, const StdHitState& state);
