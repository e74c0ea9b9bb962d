/*
 * Turns system events into messages sent to target_. Zone changes arrive through the file watch or
 * a caller's tick; both end in NoticeZoneOffset, which compares with the offset TakeZoneOffset
 * stored, so that one must be called first.
 */
#include "platform/ui/SystemMessages.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LocalZone.h"
#include "platform/runtime/LocalZoneWatch.h"
#include "platform/ui/Messages.h"

SystemMessages::SystemMessages(HWND Target) : target_(Target) {}

SystemMessages::~SystemMessages() {
  // The listener captured this and must not outlive it.
  if (wallClockListener_ != 0) EventLoop::Main().RemoveWallClockListener(wallClockListener_);
}

void SystemMessages::Resumed() const {
  SendMessage(target_, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
}

void SystemMessages::SessionUnlocked() const {
  SendMessage(target_, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
}

void SystemMessages::ClockChanged() const {
  SendMessage(target_, WM_TIMECHANGE, 0, 0);
}

void SystemMessages::FollowWallClock() {
  // An id of 0 means not listening; a second call adds no second listener.
  if (wallClockListener_ != 0) return;
  wallClockListener_ = EventLoop::Main().AddWallClockListener([this] { ClockChanged(); });
}

void SystemMessages::TakeZoneOffset() {
  if (!zoneWatch_)
    zoneWatch_ = std::make_unique<LocalZoneWatch>([this] {
      RefreshLocalZone();
      NoticeZoneOffset();
    });
  utcOffset_ = Clock::Current().UtcOffsetSeconds();
}

bool SystemMessages::NoticeZoneOffset() {
  if (!zoneWatch_ || !zoneWatch_->Watching()) RefreshLocalZone();
  const int64_t offset = Clock::Current().UtcOffsetSeconds();
  if (offset == utcOffset_) return false;
  // Stored before sending, so a handler that calls back here does not send the same change again.
  utcOffset_ = offset;
  ClockChanged();
  return true;
}
