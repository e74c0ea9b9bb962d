#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/window/Window.h"

// The clipboard could not be read or written (no owner answered in time, a
// refused conversion, no display).
class EClipboardError : public Exception {
 public:
  using Exception::Exception;
};

struct MonitorInfo {
  TRect bounds;
  TRect workArea;
  bool primary = false;
  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

struct KeyRepeat {
  int delayMs = 500;
  double ratePerSecond = 25;  // repeats a second
};

// One top-level window of any program, for the window picker.
struct TopLevelInfo {
  uint64_t id = 0;
  TRect bounds;
  // bounds with the window manager's frame around it (bounds when it has none).
  TRect frame;
  int pid = 0;  // 0 when the window does not say
  std::string title;
};

// The display: windows, monitors and the user's input settings. One per
// program, used on the main thread; its windows are destroyed before it.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual std::unique_ptr<Window> CreateWindow(const WindowParams& params) = 0;

  // The program's picture, one per size (straight ARGB): every top-level
  // window of the normal kind carries it, those made later too.
  void SetProgramIcon(std::vector<TBitmap32> sizes);
  const std::vector<TBitmap32>& ProgramIcon() const { return programIcon_; }

  // Monitors, the primary one first.
  virtual std::vector<MonitorInfo> Monitors() const = 0;
  // The monitor holding the point, else the nearest one.
  MonitorInfo MonitorFromPoint(TPoint p) const;
  // The monitor overlapping the rectangle most, else the nearest one.
  MonitorInfo MonitorFromRect(const TRect& r) const;
  MonitorInfo MonitorFromWindow(const Window& w) const { return MonitorFromRect(w.Bounds()); }
  MonitorInfo PrimaryMonitor() const;

  virtual int Dpi() const = 0;
  virtual KeyRepeat KeyRepeatSettings() const = 0;
  // The repeat settings in the system's units: delay 0..3 ((n + 1) × 250 ms),
  // speed 0..31 (about 2.5 to 30 repeats a second).
  int KeyboardDelay() const;
  int KeyboardSpeed() const;
  virtual int DoubleClickTime() const = 0;
  // The second click of a double click lies inside this box centred on the first.
  virtual TSize DoubleClickSize() const { return {4, 4}; }

  // Whether windows can have per-pixel alpha (a depth-32 visual).
  virtual bool HasAlphaVisual() const = 0;
  // Whether a compositor runs, so that alpha shows on the screen.
  virtual bool CompositorActive() const = 0;
  void SetCompositorListener(std::function<void(bool active)> listener) {
    compositorListener_ = std::move(listener);
  }
  // The desktop's scale changed (its Xft.dpi): every window's content should follow.
  struct DpiChangeEvent {
    int dpi = 96;
  };
  void SetDpiListener(std::function<void(const DpiChangeEvent&)> listener) {
    dpiListener_ = std::move(listener);
  }

  // The display went away (its server ended). Every later call answers empty
  // and windows show nothing; the program should end. Told once, from the loop.
  virtual bool DisplayLost() const { return false; }
  void SetDisplayLostListener(std::function<void(const std::string& reason)> listener) {
    displayLostListener_ = std::move(listener);
  }

  // Whether one of the program's windows is the active window.
  virtual bool AppActive() const = 0;

  virtual Modifiers ModifierState() const = 0;
  virtual TPoint CursorPos() const = 0;

  // Owns the clipboard with the text, served for as long as we own it.
  virtual void SetClipboardText(const std::string& utf8) = 0;
  // The clipboard's text ("" when it holds none); the loop keeps running while
  // waiting for the owner. Throws EClipboardError on a failure or timeout.
  virtual std::string ClipboardText(int timeoutMs = 1000) = 0;
  virtual bool HasClipboardText() = 0;
  // The PRIMARY selection: the text last selected in any program, pasted with
  // the middle button. Same rules as the clipboard.
  virtual void SetPrimaryText(const std::string& utf8) = 0;
  virtual std::string PrimaryText(int timeoutMs = 1000) = 0;

  // The whole screen as straight ARGB, opaque.
  virtual TBitmap32 CaptureScreen() = 0;
  // Every visible top-level, bottom first.
  virtual std::vector<TopLevelInfo> TopLevelWindows() = 0;

 protected:
  // Gives the program's picture to the backend's windows of the normal kind.
  virtual void ProgramIconChanged() = 0;
  void NotifyCompositor(bool active) {
    if (compositorListener_) compositorListener_(active);
  }
  void NotifyDpi(int dpi) {
    if (dpiListener_) dpiListener_(DpiChangeEvent{dpi});
  }
  void NotifyDisplayLost(const std::string& reason) {
    if (displayLostListener_) displayLostListener_(reason);
  }

 private:
  std::vector<TBitmap32> programIcon_;
  std::function<void(bool)> compositorListener_;
  std::function<void(const DpiChangeEvent&)> dpiListener_;
  std::function<void(const std::string&)> displayLostListener_;
};

// Repeat settings to the system's units (see KeyboardDelay and KeyboardSpeed).
int KeyboardDelayUnits(int delayMs);
int KeyboardSpeedUnits(double ratePerSecond);
// The "Xft.dpi" value of X resources text ("name:\tvalue" lines); 0 when it
// is missing or not a sensible DPI.
int XftDpiFromResources(std::string_view resources);
// Scales premultiplied pixels by alpha / 255 into dst (same size), row by row.
void ApplyConstantAlpha(const uint32_t* src, uint32_t* dst, size_t count, uint8_t alpha);
// What a present sends of a picture of size: all of it when no parts are
// given or the window takes a new size, else each part cut to the picture.
std::vector<TRect> PresentedAreas(TSize size, const std::vector<TRect>* parts, bool newSize);
// Where a window goes when a drag of edge moves the pointer by (dx, dy); it
// keeps at least one pixel each way.
TRect DraggedBounds(const TRect& start, DragEdge edge, int dx, int dy);
// A fresh window id for a backend's new window.
uint32_t NextWindowId();
