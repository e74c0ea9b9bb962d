#pragma once

#include <memory>
#include <string>

#include "platform/base/Geometry.h"

// A window of another program: its own connection to the display, a plain
// mapped window. Kept free of X headers so tests can use the control model's names.
class OtherClient {
 public:
  OtherClient(const std::string& display, const TRect& bounds);
  ~OtherClient();
  bool Mapped() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
