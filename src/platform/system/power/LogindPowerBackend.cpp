/*
 * Carries out power and session requests by blocking calls to logind's Manager object, and passes
 * monitor, idle and window work to the desktop when there is one. Requests report through Succeed
 * or Fail, so lastError_ describes the latest outcome. Session requests first go through
 * FindSession, which caches the id and object path. WatchSignals adds the signal side: from then
 * on the main loop drives ProcessBus, which runs the resume and unlock handlers, and each blocking
 * call is followed by ScheduleProcess to pick up signals that arrived during it.
 */
#include "platform/system/power/LogindPowerBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/base/ProgramIdentity.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/bus/BusConnection.h"

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";

// An sd_bus_error freed on every path.
struct BusError {
  sd_bus_error value = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&value); }
};

// Owns a reply message. Strings and descriptors read from it belong to the message, so what must
// outlive this scope has to be copied first.
struct Reply {
  sd_bus_message* value = nullptr;
  ~Reply() { sd_bus_message_unref(value); }
};

}  // namespace

// A failed connection does not stop construction: bus_ stays null and openError_ keeps the reason,
// which Connected reports on each call that needs the bus. Work done by the desktop alone still
// functions.
LogindPowerBackend::LogindPowerBackend(const std::string& busAddress, std::unique_ptr<DesktopSession> desktop)
    : alive_(std::make_shared<bool>(true)), desktop_(std::move(desktop)) {
  const int r = OpenSystemBus(busAddress, &bus_);
  if (r < 0) openError_ = std::string("cannot connect to the system bus: ") + strerror(-r);
}

LogindPowerBackend::~LogindPowerBackend() {
  // Expiring the token first turns tasks still queued by ScheduleProcess into no-ops; they hold
  // only a weak pointer to it and would otherwise call into a destroyed object.
  alive_.reset();
  if (loopId_ != 0) EventLoop::Main().RemoveFd(loopId_);
  if (inhibitFd_ >= 0) close(inhibitFd_);
  // The slots go before the bus they are registered on, so no handler can be called with this
  // object during the final flush. Unreferencing a null slot or bus does nothing.
  sd_bus_slot_unref(sleepSlot_);
  sd_bus_slot_unref(unlockSlot_);
  sd_bus_flush_close_unref(bus_);
}

bool LogindPowerBackend::Connected() {
  if (bus_ != nullptr) return true;
  return Fail(openError_);
}

// Prefers the readable message to the error name. For example, method "Reboot" with the message
// "Access denied" gives "Reboot refused: Access denied"; with neither text it stays "Reboot
// refused".
bool LogindPowerBackend::FailCall(const char* what, const char* errorName, const char* errorMessage) {
  std::string text = std::string(what) + " refused";
  if (errorMessage != nullptr)
    text += std::string(": ") + errorMessage;
  else if (errorName != nullptr)
    text += std::string(": ") + errorName;
  return Fail(text);
}

// Calls a Manager method that takes a session id or, without one, the
// "interactive" flag. That is always false: nobody may be at the screen to
// answer an authentication prompt.
bool LogindPowerBackend::CallManager(const char* method, const char* sessionId) {
  if (!Connected()) return false;
  BusError error;
  int r = sessionId != nullptr ? sd_bus_call_method(bus_, kService, kManagerPath, kManager, method,
                                                    &error.value, nullptr, "s", sessionId)
                               : sd_bus_call_method(bus_, kService, kManagerPath, kManager, method,
                                                    &error.value, nullptr, "b", 0);
  // Runs before the result is checked, since a failed call may have queued signals as well.
  ScheduleProcess();
  if (r < 0) return FailCall(method, error.value.name, error.value.message);
  return Succeed();
}

bool LogindPowerBackend::PowerOff() {
  return CallManager("PowerOff");
}
bool LogindPowerBackend::Reboot() {
  return CallManager("Reboot");
}
bool LogindPowerBackend::Suspend() {
  return CallManager("Suspend");
}
bool LogindPowerBackend::Hibernate() {
  return CallManager("Hibernate");
}

bool LogindPowerBackend::LogOff() {
  if (!FindSession()) return false;
  return CallManager("TerminateSession", sessionId_.c_str());
}

bool LogindPowerBackend::LockSession() {
  if (!FindSession()) return false;
  return CallManager("LockSession", sessionId_.c_str());
}

// The session this process runs in: the one the session manager named for us,
// else the one logind finds for our pid.
bool LogindPowerBackend::FindSession() {
  // The path is stored only together with the id, so a non-empty path means both are usable. A
  // failed lookup stores nothing and is tried again on the next call.
  if (!sessionPath_.empty()) return Succeed();
  if (!Connected()) return false;
  BusError error;
  Reply reply;
  const char* id = getenv("XDG_SESSION_ID");
  // An empty XDG_SESSION_ID counts as unset. Both calls answer with an object path, not the id,
  // which is why the lookup by pid needs a second query below.
  int r = id != nullptr && *id != '\0'
              ? sd_bus_call_method(bus_, kService, kManagerPath, kManager, "GetSession", &error.value,
                                   &reply.value, "s", id)
              : sd_bus_call_method(bus_, kService, kManagerPath, kManager, "GetSessionByPID", &error.value,
                                   &reply.value, "u", static_cast<uint32_t>(getpid()));
  ScheduleProcess();
  if (r < 0) return FailCall("finding the session", error.value.name, error.value.message);
  const char* path = nullptr;
  if (sd_bus_message_read(reply.value, "o", &path) < 0 || path == nullptr) return Fail("bad session reply");
  // Copied because the string lives inside the reply message.
  std::string sessionPath = path;
  std::string sessionId;
  if (id != nullptr && *id != '\0') {
    sessionId = id;
  } else {
    // sd-bus allocates this string for the caller, hence the free after copying it.
    char* value = nullptr;
    BusError propertyError;
    r = sd_bus_get_property_string(bus_, kService, sessionPath.c_str(), kSession, "Id", &propertyError.value,
                                   &value);
    ScheduleProcess();
    if (r < 0)
      return FailCall("reading the session id", propertyError.value.name, propertyError.value.message);
    sessionId = value;
    free(value);
  }
  // Both members are set only after every step has succeeded, so a failed id query cannot leave a
  // path without its id.
  sessionPath_ = sessionPath;
  sessionId_ = sessionId;
  return Succeed();
}

bool LogindPowerBackend::MonitorOff() {
  if (desktop_ == nullptr) return Fail("no display");
  std::string error;
  if (desktop_->MonitorOff(error)) return Succeed();
  return Fail(error.empty() ? "monitor off failed" : error);
}

// The open descriptor is the whole state: logind keeps the inhibitor for as long as it is open,
// and KeepAwake just tests for it. Turning it off therefore needs no bus call and works without a
// connection.
bool LogindPowerBackend::SetKeepAwake(bool on) {
  if (!on) {
    // Closing our end of the inhibitor releases it.
    if (inhibitFd_ >= 0) close(inhibitFd_);
    inhibitFd_ = -1;
    return Succeed();
  }
  // Asking again while the inhibitor is held keeps the one descriptor, so a single switch-off
  // always releases it.
  if (inhibitFd_ >= 0) return Succeed();
  if (!Connected()) return false;
  BusError error;
  Reply reply;
  int r = sd_bus_call_method(bus_, kService, kManagerPath, kManager, "Inhibit", &error.value, &reply.value,
                             "ssss", "sleep:idle", Program().name.c_str(), "A scheduled task is waiting",
                             "block");
  ScheduleProcess();
  if (r < 0) return FailCall("Inhibit", error.value.name, error.value.message);
  int fd = -1;
  if (sd_bus_message_read(reply.value, "h", &fd) < 0 || fd < 0) return Fail("bad Inhibit reply");
  // The reply owns its descriptor; keep a copy of our own.
  inhibitFd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (inhibitFd_ < 0) return Fail(std::string("cannot keep the inhibitor: ") + strerror(errno));
  return Succeed();
}

// Asks logind without starting anything. An answer such as "na" ends up as false with "hibernation
// is not available: na".
bool LogindPowerBackend::CanHibernate() {
  if (!Connected()) return false;
  BusError error;
  Reply reply;
  int r = sd_bus_call_method(bus_, kService, kManagerPath, kManager, "CanHibernate", &error.value,
                             &reply.value, "");
  ScheduleProcess();
  if (r < 0) return FailCall("CanHibernate", error.value.name, error.value.message);
  const char* answer = nullptr;
  if (sd_bus_message_read(reply.value, "s", &answer) < 0 || answer == nullptr)
    return Fail("bad CanHibernate reply");
  // "challenge" means allowed after authentication: hibernation itself is there.
  if (strcmp(answer, "yes") == 0 || strcmp(answer, "challenge") == 0) return Succeed();
  return Fail(std::string("hibernation is not available: ") + answer);
}

bool LogindPowerBackend::IdleMilliseconds(uint64_t& ms) {
  // The display sees every key and pointer move; logind's hint is the fallback without one.
  if (desktop_ != nullptr && desktop_->IdleMilliseconds(ms)) return Succeed();
  if (!Connected()) return false;
  BusError error;
  const char* property = "IdleHint";
  // An int, not a bool, because sd-bus writes a D-Bus boolean as an int.
  int idle = 0;
  uint64_t since = 0;
  int r =
      sd_bus_get_property_trivial(bus_, kService, kManagerPath, kManager, property, &error.value, 'b', &idle);
  // The start time is read only when logind reports idleness. The property variable follows the
  // current query, so a failure names the one that failed.
  if (r >= 0 && idle) {
    property = "IdleSinceHintMonotonic";
    r = sd_bus_get_property_trivial(bus_, kService, kManagerPath, kManager, property, &error.value, 't',
                                    &since);
  }
  ScheduleProcess();
  if (r < 0) return FailCall(property, error.value.name, error.value.message);
  // Not idle is a valid answer, given as zero milliseconds, not as a failure.
  if (!idle) {
    ms = 0;
    return Succeed();
  }
  timespec now{};
  // The hint counts microseconds on the monotonic clock, so the present must come from the same
  // clock; wall time could jump.
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
  // With now at 5000000 and the start at 2000000 microseconds, ms is 3000. The comparison guards
  // the unsigned subtraction: a start at or after now gives 0 instead of wrapping to a huge value.
  ms = nowUs > since ? (nowUs - since) / 1000u : 0;
  return Succeed();
}

CloseResult LogindPowerBackend::CloseProcess(pid_t pid, const std::string& imagePath) {
  return CloseProcesses({pid}, imagePath);
}

CloseResult LogindPowerBackend::CloseProcesses(const std::vector<pid_t>& pids, const std::string& imagePath) {
  // The leading :: selects the free function; without it the name would find this member. The raw
  // desktop pointer may be null, and ownership stays here.
  CloseResult result = ::CloseProcesses(pids, imagePath, closeTimings, desktop_.get());
  if (result.ended) {
    Succeed();
  } else {
    Fail(result.error);
  }
  return result;
}

namespace {

// The signal comes twice, with true before sleeping and with false after waking; only the second
// leads to OnResume. Returning 0 lets sd-bus go on with other handlers.
int HandlePrepareForSleep(sd_bus_message* message, void* self, sd_bus_error*) {
  int starting = 0;
  if (sd_bus_message_read(message, "b", &starting) < 0) return 0;
  auto* backend = static_cast<LogindPowerBackend*>(self);
  if (!starting && backend->OnResume) backend->OnResume();
  return 0;
}

int HandleUnlock(sd_bus_message*, void* self, sd_bus_error*) {
  auto* backend = static_cast<LogindPowerBackend*>(self);
  if (backend->OnUnlock) backend->OnUnlock();
  return 0;
}

}  // namespace

// Once on the loop, further calls return at once, so no match is registered twice. Without a
// session the resume watch still goes on the loop, but the result is false and lastError_ keeps
// the reason from FindSession.
bool LogindPowerBackend::WatchSignals() {
  if (loopId_ != 0) return Succeed();
  if (!Connected()) return false;
  int r = sd_bus_match_signal(bus_, &sleepSlot_, kService, kManagerPath, kManager, "PrepareForSleep",
                              HandlePrepareForSleep, this);
  if (r < 0) return Fail(std::string("cannot watch for resume: ") + strerror(-r));
  if (FindSession()) {
    r = sd_bus_match_signal(bus_, &unlockSlot_, kService, sessionPath_.c_str(), kSession, "Unlock",
                            HandleUnlock, this);
    if (r < 0) return Fail(std::string("cannot watch for unlock: ") + strerror(-r));
  }
  std::weak_ptr<bool> alive = alive_;
  // The id from AddFd also serves as the switch for ScheduleProcess, which does nothing while it
  // is 0.
  loopId_ = EventLoop::Main().AddFd(sd_bus_get_fd(bus_), POLLIN, [this, alive](short) {
    if (!alive.expired()) ProcessBus();
  });
  ScheduleProcess();
  return unlockSlot_ != nullptr ? Succeed() : false;
}

// A blocking call may have read signals into sd-bus's queue: the socket then
// stays quiet, so the queue is worked off from the loop soon after.
void LogindPowerBackend::ScheduleProcess() {
  if (loopId_ == 0) return;
  std::weak_ptr<bool> alive = alive_;
  // Posted, not called directly, so OnResume and OnUnlock never run in the middle of the request
  // that scheduled this.
  EventLoop::Main().Post([this, alive] {
    if (!alive.expired()) ProcessBus();
  });
}

void LogindPowerBackend::ProcessBus() {
  if (bus_ == nullptr) return;
  // Each call handles at most one step, so it repeats until sd-bus reports nothing left (0) or an
  // error (negative).
  while (sd_bus_process(bus_, nullptr) > 0) {
  }
}
