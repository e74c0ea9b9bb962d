#pragma once

#include <cstdint>

// How long the user has not touched the input devices.
class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // Milliseconds since the user's last input; false when no source knows.
  virtual bool IdleMilliseconds(uint64_t& ms) = 0;
};
