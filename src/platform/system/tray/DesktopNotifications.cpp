/*
 * Sends balloons to the desktop's notification service and turns its signals into tray input.
 * Show() queues an asynchronous Notify call, Reply() later stores the id the service gave, and
 * Closed() and Action() compare each signal with that id, because signals can concern other
 * notifications. The callbacks get this object as a bare pointer, so the destructor drops their
 * slots. The SessionBus is held by reference and must outlive this object.
 */
#include "platform/system/tray/DesktopNotifications.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include "platform/base/ProgramIdentity.h"

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// The balloon's icon kinds (the low bits of its flags) as the desktop's icon names.
const char* IconFor(uint32_t balloonFlags) {
  // Bits above the low four do not change the icon: 0x12 gives 2, a warning.
  switch (balloonFlags & 0x0F) {
    case 1:
      return "dialog-information";
    case 2:
      return "dialog-warning";
    case 3:
      return "dialog-error";
    default:
      return "";
  }
}

}  // namespace

struct NotificationsAccess {
  static DesktopNotifications* Of(void* data) { return static_cast<DesktopNotifications*>(data); }
  static int Reply(sd_bus_message* m, void* data, sd_bus_error*) {
    DesktopNotifications* self = Of(data);
    // The call is answered, so its slot is released and becomes null; a later Show() then has
    // nothing to cancel. An error answer leaves shownId_ as it was.
    self->callSlot_ = sd_bus_slot_unref(self->callSlot_);
    uint32_t id = 0;
    if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_read(m, "u", &id) >= 0)
      self->shownId_ = id;
    return 0;
  }
  static int Closed(sd_bus_message* m, void* data, sd_bus_error*) {
    DesktopNotifications* self = Of(data);
    uint32_t id = 0, reason = 0;
    // Id 0 would otherwise match the state in which no balloon is known.
    if (sd_bus_message_read(m, "uu", &id, &reason) < 0 || id == 0 || id != self->shownId_) return 0;
    // Cleared before the callback, so a handler that shows another balloon at once does not ask to
    // replace the ended one.
    self->shownId_ = 0;
    // 1: it expired; anything else: the user or the program closed it.
    if (self->OnBalloonEnded)
      self->OnBalloonEnded(reason == 1 ? TrayInput::BalloonTimedOut : TrayInput::BalloonHidden);
    return 0;
  }
  static int Action(sd_bus_message* m, void* data, sd_bus_error*) {
    DesktopNotifications* self = Of(data);
    uint32_t id = 0;
    const char* key = nullptr;
    if (sd_bus_message_read(m, "us", &id, &key) < 0 || id == 0 || id != self->shownId_) return 0;
    // A click leaves shownId_ set; the balloon's end is handled when NotificationClosed arrives.
    if (strcmp(key, "default") == 0 && self->OnBalloonEnded) self->OnBalloonEnded(TrayInput::BalloonClicked);
    return 0;
  }
};

DesktopNotifications::DesktopNotifications(SessionBus& bus) : bus_(bus) {
  if (!bus_.Connected()) return;
  sd_bus_match_signal(bus_.Bus(), &closedSlot_, kService, kPath, kService, "NotificationClosed",
                      NotificationsAccess::Closed, this);
  sd_bus_match_signal(bus_.Bus(), &actionSlot_, kService, kPath, kService, "ActionInvoked",
                      NotificationsAccess::Action, this);
}

DesktopNotifications::~DesktopNotifications() {
  sd_bus_slot_unref(callSlot_);
  sd_bus_slot_unref(closedSlot_);
  sd_bus_slot_unref(actionSlot_);
}

bool DesktopNotifications::Show(const TrayIconRecord& record) {
  if (!bus_.Connected()) return false;
  sd_bus_message* call = nullptr;
  int r = sd_bus_message_new_method_call(bus_.Bus(), &call, kService, kPath, kService, "Notify");
  // shownId_ is the id to replace, and 0 asks for a new notification.
  if (r >= 0)
    r = sd_bus_message_append(call, "susss", Program().name.c_str(), shownId_, IconFor(record.balloonFlags),
                              record.balloonTitle.c_str(), record.balloonText.c_str());
  // The "default" action is a click on the balloon itself.
  if (r >= 0) r = sd_bus_message_append(call, "as", 2, "default", "");
  if (r >= 0) r = sd_bus_message_append(call, "a{sv}", 0);
  if (r >= 0) r = sd_bus_message_append(call, "i", static_cast<int32_t>(record.balloonTimeoutMs));
  if (r >= 0) {
    // Cancels the answer to an earlier call still on its way, so that Reply() hears only of the
    // latest one.
    sd_bus_slot_unref(callSlot_);
    callSlot_ = nullptr;
    r = sd_bus_call_async(bus_.Bus(), &callSlot_, call, NotificationsAccess::Reply, this, 0);
  }
  // Reached on success and failure alike: a queued call keeps its own reference, and null is
  // accepted.
  sd_bus_message_unref(call);
  return r >= 0;
}
