#pragma once

#include <vector>

#include "platform/base/Geometry.h"
#include "platform/window/WindowSystem.h"

class TCustomForm;

// One monitor as the screen reports it.
class TMonitor {
 public:
  TMonitor() = default;
  TMonitor(const MonitorInfo& info, int index) : info_(info), index_(index) {}
  TRect BoundsRect() const { return info_.bounds; }
  TRect WorkareaRect() const { return info_.workArea; }
  bool Primary() const { return info_.primary; }
  int MonitorNum() const { return index_; }
  int Left() const { return info_.bounds.Left; }
  int Top() const { return info_.bounds.Top; }
  int Width() const { return info_.bounds.Width(); }
  int Height() const { return info_.bounds.Height(); }

 private:
  MonitorInfo info_;
  int index_ = 0;
};

// The desktop: monitors with their work areas, the DPI, and the program's forms.
class TScreen {
 public:
  explicit TScreen(WindowSystem& windows) : windows_(windows) {}

  // The primary monitor's size and work area.
  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().Left; }
  int WorkAreaTop() const { return WorkAreaRect().Top; }
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  int PixelsPerInch() const { return windows_.Dpi(); }

  int MonitorCount() const { return int(windows_.Monitors().size()); }
  TMonitor Monitors(int index) const;
  TMonitor PrimaryMonitor() const;
  // The monitor holding the point, else the nearest one.
  TMonitor MonitorFromPoint(TPoint p) const;
  // The monitor the form overlaps most, else the nearest one.
  TMonitor MonitorFromWindow(const TCustomForm& form) const;
  TMonitor MonitorFromRect(const TRect& r) const;

  int FormCount() const { return int(forms_.size()); }
  TCustomForm* Forms(int index) const;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);

 private:
  TMonitor Wrap(const MonitorInfo& info) const;
  WindowSystem& windows_;
  std::vector<TCustomForm*> forms_;
};

extern TScreen* Screen;
