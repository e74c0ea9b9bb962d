#pragma once

#include <functional>

// Holds the system's shut-down off for a moment, so the program can save
// before it goes; it never refuses the shut-down. Main thread only.
class ShutdownDelay {
 public:
  virtual ~ShutdownDelay() = default;
  // Asks for the delay; the answer may come later, without waiting for it.
  virtual void Take() = 0;
  // Lets a shut-down go on at once.
  virtual void Release() = 0;
  // Asked for and not released (whether or not granted yet).
  virtual bool Held() const = 0;
  // The system is about to shut down; the owner saves, then releases.
  std::function<void()> OnShuttingDown;
};
