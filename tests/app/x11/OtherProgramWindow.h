#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Geometry.h"

// A top-level of "another program" for the window picker's tests: a plain X
// window on its own connection, another process id in _NET_WM_PID, one flat
// colour (0xRRGGBB). Kept apart from the tests, which see no X header.
class OtherProgramWindow {
 public:
  OtherProgramWindow(const std::string& display, TRect bounds, uint32_t rgb);
  ~OtherProgramWindow();
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
  // Paints it over in another colour, on the server at once.
  void Recolour(uint32_t rgb);
  uint64_t id() const { return id_; }

 private:
  void* display_ = nullptr;
  uint64_t id_ = 0;
};
