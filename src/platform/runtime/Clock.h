#pragma once

#include <cstdint>

#include "platform/base/DateTime.h"

// The source of time for the whole program. The system clock is the default;
// tests install a TestClock so scheduling runs without waiting.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic clock (never jumps with the wall clock).
  virtual uint64_t MonotonicMs() const = 0;
  // The local wall time.
  virtual TDateTime WallNow() const = 0;
  // True for a clock whose time only moves when told (tests).
  virtual bool IsManual() const { return false; }
  // The moment as Unix seconds (UTC); unlike the wall time it never jumps with
  // daylight saving or a change of zone.
  virtual double UnixNow() const;
  // Local wall time to a moment and back, in this clock's zone (the process's
  // zone; see LocalZone.h for wall times that occur twice or never).
  virtual double LocalToUnix(TDateTime local) const;
  virtual TDateTime UnixToLocal(double unixSeconds) const;
  // The local offset from UTC now, in seconds.
  int64_t UtcOffsetSeconds() const;

  // The installed clock (the system clock when none is installed).
  static Clock& Current();
  // Installs a clock (nullptr restores the system clock); Now() follows it.
  static void Install(Clock* clock);
};

class SystemClock final : public Clock {
 public:
  uint64_t MonotonicMs() const override;
  TDateTime WallNow() const override;
};

// The wall clock as local TDateTime, from the installed clock: scheduling code
// always asks here, so a test clock moves it.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Milliseconds of the current clock, and its low 32 bits as the system's
// code uses them (wraps after 49.7 days).
uint64_t GetTickCount64();
uint32_t GetTickCount();
