/*
 * Pairs a copied MonitorInfo with the monitor's index, so bounds, work area and size are a
 * snapshot that does not follow later changes; a default-made one has index 0.
 */
#pragma once

#include "platform/base/Geometry.h"
#include "platform/window/WindowSystem.h"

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
