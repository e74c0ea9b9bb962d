#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Color.h"
#include "platform/base/Exception.h"
#include "platform/base/Geometry.h"

// The value types, sets and event signatures of the control model.

class TObject {
 public:
  virtual ~TObject() = default;
};

// An operation that is not allowed in the object's present state.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};
// An index outside a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// Keys and buttons held during an input event.
using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;
constexpr TShiftState ssDouble = 64;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

using TAnchors = uint8_t;
constexpr TAnchors akLeft = 1;
constexpr TAnchors akTop = 2;
constexpr TAnchors akRight = 4;
constexpr TAnchors akBottom = 8;

using TComponentState = uint32_t;
constexpr TComponentState csLoading = 1;
constexpr TComponentState csReading = 2;
constexpr TComponentState csWriting = 4;
constexpr TComponentState csDestroying = 8;
constexpr TComponentState csDesigning = 16;

using TControlStyle = uint32_t;
constexpr TControlStyle csAcceptsControls = 1;
constexpr TControlStyle csCaptureMouse = 2;
constexpr TControlStyle csClickEvents = 4;
constexpr TControlStyle csSetCaption = 8;
constexpr TControlStyle csOpaque = 16;
constexpr TControlStyle csDoubleClicks = 32;
constexpr TControlStyle csReplicatable = 64;
constexpr TControlStyle csPannable = 128;
constexpr TControlStyle csGestures = 256;

using TControlState = uint32_t;
constexpr TControlState csLButtonDown = 1;
constexpr TControlState csClicked = 2;
constexpr TControlState csFocusing = 4;
constexpr TControlState csPaintCopy = 8;

// Cursor identities; the shapes behind them are the window layer's.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

struct TPadding {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TPadding&, const TPadding&) = default;
};

// Size limits of a control; 0 = no limit.
struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
  friend bool operator==(const TSizeConstraints&, const TSizeConstraints&) = default;
};

class TControl;

// What CM_HINTSHOW carries (LParam points at it); a handler may change the
// text and the place, or answer Result 1 to keep the hint hidden.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;  // screen position of the hint window's top-left corner
  int HintMaxWidth = 0;
  TColor HintColor = 0;
  TRect CursorRect;  // in the control's client coordinates; leaving it hides the hint
  TPoint CursorPos;  // in the control's client coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  std::string HintStr;
};

// v * m / d rounded to the nearest, halves away from zero (DPI scaling).
inline int MulDiv(int v, int m, int d) {
  if (d == 0) return -1;
  int64_t n = int64_t(v) * m;
  int64_t q = (n >= 0 ? n + d / 2 : n - d / 2) / d;
  return int(q);
}

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
