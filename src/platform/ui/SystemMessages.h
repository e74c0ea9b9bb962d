#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/Message.h"

class LocalZoneWatch;

// The one place where the system's own events (back from sleep, the session
// unlocked, the wall clock set or its offset from UTC changed) become the
// messages a window handles, sent to one target. The platform's sources raise plain callbacks; whoever owns
// the target connects them here.
class SystemMessages {
 public:
  explicit SystemMessages(HWND Target);
  ~SystemMessages();
  SystemMessages(const SystemMessages&) = delete;
  SystemMessages& operator=(const SystemMessages&) = delete;

  // WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC.
  void Resumed() const;
  // WM_WTSSESSION_CHANGE with WTS_SESSION_UNLOCK.
  void SessionUnlocked() const;
  // WM_TIMECHANGE.
  void ClockChanged() const;

  // From now on, until destroyed, every wall-clock change the main loop sees
  // is sent as ClockChanged.
  void FollowWallClock();

  // Daylight saving and a change of zone move the local time without setting
  // the clock, so no clock-set notice comes: whoever ticks looks here.
  // TakeZoneOffset notes the local offset from UTC now; NoticeZoneOffset
  // looks at the offset again and, when it moved since it was noted, notes the
  // new one and sends ClockChanged (true). The zone itself is re-read when its
  // file changes (or, where that cannot be watched, at each NoticeZoneOffset).
  void TakeZoneOffset();
  bool NoticeZoneOffset();

 private:
  HWND target_;
  int wallClockListener_ = 0;
  int64_t utcOffset_ = 0;
  std::unique_ptr<LocalZoneWatch> zoneWatch_;
};
