/*
 * Connects sd-bus to the main event loop: the loop watches the bus socket, and Process() runs the
 * handlers of whatever has arrived. A blocking call can read other messages off the socket while
 * it waits, so NameHasOwner() also posts a Process() pass. Users of the connection must be
 * destroyed before it.
 */
#include "platform/system/tray/SessionBus.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include "platform/system/bus/BusConnection.h"

#include "platform/runtime/EventLoop.h"

SessionBus::SessionBus(const std::string& address) : alive_(std::make_shared<bool>(true)) {
  if (OpenSessionBus(address, &bus_) < 0) return;
  // A host that does not answer must not hold the main loop for long.
  sd_bus_set_method_call_timeout(bus_, 2'000'000);
  std::weak_ptr<bool> alive = alive_;
  loopId_ = EventLoop::Main().AddFd(sd_bus_get_fd(bus_), POLLIN, [this, alive](short) {
    if (!alive.expired()) Process();
  });
}

SessionBus::~SessionBus() {
  // Turns passes already posted to the loop into no-ops. The descriptor is then removed from the
  // loop before closing the bus invalidates it.
  alive_.reset();
  if (loopId_ != 0) EventLoop::Main().RemoveFd(loopId_);
  sd_bus_flush_close_unref(bus_);
}

bool SessionBus::NameHasOwner(const char* name) {
  if (bus_ == nullptr) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "NameHasOwner", &error, &reply, "s", name);
  // sd-bus reads a boolean into an int. A failed or timed-out call leaves 0, so the name counts as
  // unowned.
  int has = 0;
  if (r >= 0) sd_bus_message_read(reply, "b", &has);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  ScheduleProcess();
  return has != 0;
}

void SessionBus::ScheduleProcess() {
  std::weak_ptr<bool> alive = alive_;
  EventLoop::Main().Post([this, alive] {
    if (!alive.expired()) Process();
  });
}

void SessionBus::Process() {
  if (bus_ == nullptr) return;
  int r = 0;
  // One call handles at most one message, so it repeats until nothing is left.
  while ((r = sd_bus_process(bus_, nullptr)) > 0) {
  }
  // The bus went away: stop watching a socket that would keep the loop awake.
  if (r < 0 && loopId_ != 0 && !sd_bus_is_open(bus_)) {
    EventLoop::Main().RemoveFd(loopId_);
    loopId_ = 0;
  }
}
