#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "platform/window/WindowSystem.h"

// The small window that shows a hint: a tooltip window of the platform,
// drawn by us (a framed box with the text).
class THintWindow {
 public:
  explicit THintWindow(WindowSystem& windows);
  ~THintWindow();

  TFont Font;
  TColor Color = clInfoBk;

  // The box the text needs with its padding, wrapped to fit maxWidth, with
  // the top-left at (0, 0). Font is given at 96 DPI and drawn at the screen's.
  TRect CalcHintRect(int maxWidth, const std::string& hint) const;
  // Shows the text in rect (screen coordinates).
  void ActivateHint(const TRect& rect, const std::string& hint);
  void ReleaseHandle();
  bool Visible() const { return window_ && window_->IsVisible(); }
  const std::string& Caption() const { return caption_; }
  TRect BoundsRect() const { return bounds_; }
  Window* PlatformWindow() const { return window_.get(); }

 private:
  double Factor() const;
  int Padding() const;
  TFont DrawFont() const;

  WindowSystem& windows_;
  std::unique_ptr<Window> window_;
  std::string caption_;
  TRect bounds_;
};
