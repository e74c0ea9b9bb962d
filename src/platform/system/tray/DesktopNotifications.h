#pragma once

#include <cstdint>

#include "platform/system/tray/SessionBus.h"
#include "platform/system/tray/TrayBackend.h"

struct sd_bus_slot;

// Balloons as desktop notifications (org.freedesktop.Notifications). Each new
// balloon replaces the one still shown; its click and its end come back as
// signals. The call does not wait for the answer, so a missing or slow
// notification service never holds the main loop.
class DesktopNotifications final : public BalloonService {
 public:
  explicit DesktopNotifications(SessionBus& bus);
  ~DesktopNotifications() override;
  bool Show(const TrayIconRecord& record) override;
  // The service's id of the balloon shown now (0: none, or its answer is still on the way).
  uint32_t ShownId() const { return shownId_; }

 private:
  friend struct NotificationsAccess;
  SessionBus& bus_;
  sd_bus_slot* callSlot_ = nullptr;
  sd_bus_slot* closedSlot_ = nullptr;
  sd_bus_slot* actionSlot_ = nullptr;
  uint32_t shownId_ = 0;
};
