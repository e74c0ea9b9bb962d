#pragma once

#include <cstdint>

// Window-message style dispatch. A handle is an id that may outlive its
// target: delivery looks it up and drops messages to targets that are gone.
using HWND = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
  uint32_t Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

constexpr uint32_t WM_USER = 0x0400;

// Anything that receives messages; it gets a handle when constructed and the
// handle dies with it.
class MessageTarget {
 public:
  MessageTarget();
  virtual ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  HWND Handle() const { return handle_; }
  virtual void WndProc(TMessage& message) { (void)message; }

 private:
  HWND handle_;
};

// True when the handle names a live target.
bool IsWindow(HWND wnd);
// Queues the message for the main loop; false when the handle is not live now.
// Safe from any thread; a target destroyed before delivery gets nothing.
bool PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
// Delivers at once on the main thread (through RunOnMain from a worker) and
// returns the result; 0 when the handle is not live.
LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
