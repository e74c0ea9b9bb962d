#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Geometry.h"

// Another program on the display: its own connection, which makes a plain
// window of one colour and puts it inside a window of ours (as a web view
// would be embedded), and reads the screen. Kept free of X headers so tests
// can use the control model's names.
class ForeignChild {
 public:
  explicit ForeignChild(const std::string& display);
  ~ForeignChild();
  bool Connected() const;
  // A window of rgb (0xRRGGBB) at r inside parent, mapped; false when it failed.
  bool EmbedInto(uint64_t parent, const TRect& r, uint32_t rgb);
  // The window whose parent is now parent.
  bool InsideOf(uint64_t parent) const;
  // The screen pixel at (x, y) as 0xRRGGBB.
  uint32_t ScreenPixel(int x, int y) const;
  // The size of the window holding window right below the root: the window
  // manager's frame, or the window itself when it has none.
  TSize TopFrameSize(uint64_t window) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
