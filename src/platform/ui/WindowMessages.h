#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/runtime/Message.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"

// The one place where window events become the system's messages. One
// translator serves one window: it keeps that window's last press to turn a
// quick second press into a double click. Mouse positions are client
// coordinates, except the wheel's, which are screen coordinates as the
// system's wheel messages carry them.
class WindowMessages {
 public:
  struct Settings {
    int doubleClickTime = 500;  // ms
    TSize doubleClickSize{4, 4};
  };

  WindowMessages() = default;
  explicit WindowMessages(Settings settings) : settings_(settings) {}
  void SetSettings(Settings settings) { settings_ = settings; }
  // Turns the window ids that activation events name into handles (none: 0).
  void SetHandleLookup(std::function<HWND(uint32_t windowId)> lookup) { handleOf_ = std::move(lookup); }

  std::vector<TMessage> Translate(const WindowEvent& event);

 private:
  void Mouse(std::vector<TMessage>& out, const MouseButtonEvent& e);
  HWND HandleOf(uint32_t id) const { return id && handleOf_ ? handleOf_(id) : 0; }

  Settings settings_;
  std::function<HWND(uint32_t)> handleOf_;
  struct LastPress {
    bool valid = false;
    MouseButton button = MouseButton::Left;
    uint32_t time = 0;
    TPoint at;
  } last_;
};

// The virtual-key code of a keysym (0 when the key has none).
WPARAM VirtualKeyOf(uint32_t keysym);

// What an interactive drag started by hit code moves: HTCAPTION the window,
// HTLEFT … HTBOTTOMRIGHT an edge or corner; nothing for the other codes.
std::optional<DragEdge> DragEdgeOfHitCode(LRESULT hitCode);
// The same for a WM_SYSCOMMAND: SC_MOVE with a hit code in its low four bits
// ($F012 is SC_MOVE | HTCAPTION), or SC_SIZE with the sizing edge (1 left … 8 bottom right).
std::optional<DragEdge> DragEdgeOfSysCommand(WPARAM command);
