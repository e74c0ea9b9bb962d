/*
 * Holds a logind shut-down delay as an open descriptor and forwards the shut-down announcement to
 * the owner. Take sends an asynchronous Inhibit call, whose reply arrives through Process on the
 * main loop and ends in Granted or Refused. Three states are kept apart: wanted_ is the owner's
 * wish, calling_ marks a call under way, and fd_ is the inhibitor itself. Release may come at any
 * point, so Granted checks the wish again before keeping the descriptor.
 */
#include "platform/system/power/LogindShutdownDelay.h"

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/ProgramIdentity.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/bus/BusConnection.h"

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

int HandleInhibitReply(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* delay = static_cast<LogindShutdownDelay*>(self);
  // An error reply reaches the same handler as a normal one, so it is sorted out before the
  // descriptor is read.
  if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
    delay->Refused(std::string("Inhibit refused: ") + (error->message ? error->message : error->name));
    return 0;
  }
  int fd = -1;
  if (sd_bus_message_read(reply, "h", &fd) < 0 || fd < 0) {
    delay->Refused("bad Inhibit reply");
    return 0;
  }
  delay->Granted(fd);
  return 0;
}

int HandlePrepareForShutdown(sd_bus_message* message, void* self, sd_bus_error*) {
  int starting = 0;
  if (sd_bus_message_read(message, "b", &starting) < 0) return 0;
  static_cast<LogindShutdownDelay*>(self)->PrepareForShutdown(starting != 0);
  return 0;
}

}  // namespace

LogindShutdownDelay::LogindShutdownDelay(const std::string& busAddress)
    : alive_(std::make_shared<bool>(true)) {
  int r = OpenSystemBus(busAddress, &bus_);
  if (r >= 0)
    r = sd_bus_match_signal_async(bus_, &signalSlot_, kService, kManagerPath, kManager, "PrepareForShutdown",
                                  HandlePrepareForShutdown, nullptr, this);
  // Either failure leaves bus_ null, as the unref returns null. Take and Process test for that, so
  // the object stays usable but never obtains a delay.
  if (r < 0) {
    lastError_ = std::string("cannot watch the system bus: ") + strerror(-r);
    sd_bus_slot_unref(signalSlot_);
    signalSlot_ = nullptr;
    bus_ = sd_bus_flush_close_unref(bus_);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  loopId_ = EventLoop::Main().AddFd(sd_bus_get_fd(bus_), POLLIN, [this, alive](short) {
    if (!alive.expired()) Process();
  });
  // Starts the queued connection and match traffic at once instead of waiting for the socket to
  // become readable.
  Process();
}

LogindShutdownDelay::~LogindShutdownDelay() {
  // Expired before the rest is torn down, so a loop callback that still runs finds the token gone
  // and leaves this object alone.
  alive_.reset();
  if (loopId_ != 0) EventLoop::Main().RemoveFd(loopId_);
  if (fd_ >= 0) close(fd_);
  sd_bus_slot_unref(callSlot_);
  sd_bus_slot_unref(signalSlot_);
  sd_bus_flush_close_unref(bus_);
}

void LogindShutdownDelay::Process() {
  if (bus_ == nullptr) return;
  while (sd_bus_process(bus_, nullptr) > 0) {
  }
}

void LogindShutdownDelay::Take() {
  if (wanted_) return;
  wanted_ = true;
  // A call still under way after Release is reused: Take, Release, Take sends one Inhibit, and its
  // reply is kept because wanted_ is true again.
  if (bus_ == nullptr || calling_ || fd_ >= 0) return;
  // The slot of an answered call is let go here, never inside its own callback.
  callSlot_ = sd_bus_slot_unref(callSlot_);
  const int r = sd_bus_call_method_async(bus_, &callSlot_, kService, kManagerPath, kManager, "Inhibit",
                                         HandleInhibitReply, this, "ssss", "shutdown", Program().name.c_str(),
                                         "Saving the settings of a scheduled task", "delay");
  if (r < 0) {
    lastError_ = std::string("cannot ask for the shut-down delay: ") + strerror(-r);
    return;
  }
  // Set before Process, which may already deliver the reply; setting it afterwards would undo the
  // clearing done by Granted or Refused.
  calling_ = true;
  Process();
}

// Closing the descriptor is what lets logind go on. A call under way is not cancelled; Granted
// drops its result.
void LogindShutdownDelay::Release() {
  wanted_ = false;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void LogindShutdownDelay::Granted(int fd) {
  calling_ = false;
  // Released while the call was on its way: the reply's descriptor goes with it.
  if (!wanted_) return;
  // The reply owns its descriptor; keep a copy of our own.
  fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (fd_ < 0) lastError_ = std::string("cannot keep the shut-down delay: ") + strerror(errno);
}

// wanted_ stays set, so Held remains true and Take asks again only after a Release.
void LogindShutdownDelay::Refused(const std::string& error) {
  calling_ = false;
  lastError_ = error;
}

void LogindShutdownDelay::PrepareForShutdown(bool starting) {
  // A shut-down called off leaves the delay released; the owner takes it
  // again while it still wants it.
  if (!starting) return;
  // With no handler set nobody has anything to save, so the delay is given up at once instead of
  // holding the shut-down.
  if (OnShuttingDown)
    OnShuttingDown();
  else
    Release();
}
