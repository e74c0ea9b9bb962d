#pragma once

#include <cstdint>
#include <variant>

#include "platform/base/Geometry.h"

// What a top-level window reports, as plain typed events. platform/ui turns
// them into the system's messages; nothing here knows a message number.

enum class MouseButton { Left, Right, Middle };

// Which modifier keys are down, left and right apart.
struct Modifiers {
  enum : uint32_t {
    LeftShift = 1,
    RightShift = 2,
    LeftCtrl = 4,
    RightCtrl = 8,
    LeftAlt = 16,
    RightAlt = 32,
  };
  uint32_t flags = 0;
  bool Shift() const { return flags & (LeftShift | RightShift); }
  bool Ctrl() const { return flags & (LeftCtrl | RightCtrl); }
  bool Alt() const { return flags & (LeftAlt | RightAlt); }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// Buttons held while a mouse event happened.
enum ButtonMask : uint32_t { LeftButtonDown = 1, RightButtonDown = 2, MiddleButtonDown = 4 };

// Where the pointer was: client is relative to the window's top-left corner.
struct PointerState {
  TPoint client;
  TPoint screen;
  uint32_t time = 0;  // milliseconds, from the display's clock
  Modifiers mods;
  uint32_t buttons = 0;  // ButtonMask bits, before this event
};

struct MouseMoveEvent {
  PointerState at;
};
struct MouseButtonEvent {
  PointerState at;
  MouseButton button = MouseButton::Left;
  bool down = true;
};
// The vertical wheel: delta is +120 per notch away from the user.
struct MouseWheelEvent {
  PointerState at;
  int delta = 0;
};
struct MouseLeaveEvent {};
// The pointer grab (implicit or asked for) ended without our asking.
struct CaptureLostEvent {};

// keysym is the X keysym number (see KeySyms.h); repeat marks auto-repeat.
struct KeyEvent {
  uint32_t keysym = 0;
  bool down = true;
  bool repeat = false;
  Modifiers mods;
  uint32_t time = 0;
};
// One typed character, after the input method.
struct CharEvent {
  char32_t ch = 0;
};

// The window became the active one of the desktop, or stopped being it.
// other is the id of the program's window on the other side of the change (0 = none of ours).
struct ActivateEvent {
  bool active = false;
  bool byClick = false;
  uint32_t other = 0;
};
// The program gained or lost the activation as a whole; every window is told.
struct AppActivateEvent {
  bool active = false;
};
// The user or the window manager asked the window to close.
struct CloseEvent {};
// Screen position of the window's top-left corner.
struct MoveEvent {
  TPoint position;
};
enum class SizeState { Restored, Iconified, Maximized };
struct SizeEvent {
  TSize size;
  SizeState state = SizeState::Restored;
};
struct ShowEvent {
  bool visible = false;
};

using WindowEvent = std::variant<MouseMoveEvent, MouseButtonEvent, MouseWheelEvent, MouseLeaveEvent,
                                 CaptureLostEvent, KeyEvent, CharEvent, ActivateEvent, AppActivateEvent,
                                 CloseEvent, MoveEvent, SizeEvent, ShowEvent>;
