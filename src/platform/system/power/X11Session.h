#pragma once

#include <cstdint>

struct _XDisplay;

// The X display of the session, opened on first use when $DISPLAY names one,
// for the screen saver's idle time and the monitor's power level.
class X11Session {
 public:
  X11Session() = default;
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  // Milliseconds since the last input on the display.
  bool IdleMilliseconds(uint64_t& ms);
  // Switches the monitor off through DPMS.
  bool MonitorOff(const char** error);

 private:
  _XDisplay* Open();
  _XDisplay* display_ = nullptr;
  bool tried_ = false;
};
