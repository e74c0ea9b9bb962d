#pragma once

#include <vector>

#include "platform/base/Geometry.h"
#include "platform/ui/Monitor.h"
#include "platform/window/WindowSystem.h"

class TCustomForm;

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

// Where a window goes so that it can be reached: moved as little as it takes
// to lie inside the work area. One larger than the work area keeps its
// top-left there, so its caption shows. The bands of outside (a drawn shadow)
// may lie beyond the work area. An empty work area moves nothing.
TRect KeepInWorkArea(const TRect& window, const TRect& work, const TRect& outside = {});
