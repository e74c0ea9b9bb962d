/*
 * Gives the power tests a bus of their own and a fake logind on it. PrivateBus writes a
 * configuration, forks dbus-daemon and reads the address it prints; FakeLogind connects to an
 * address, registers a manager and a session object, and claims logind's name. From then until the
 * destructor joins it, the service thread in Run() alone uses the connection: it dispatches calls
 * to FakeLogindAccess, which records the method calls and answers them, and sends the signals that
 * tests queue through RunOnService(). The call log and the queue are shared between threads under
 * mutex_.
 */
#include "FakeLogind.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// A session bus with no service directories: a name nobody owns stays
// unowned, instead of the bus starting the machine's own service for it.
constexpr const char kBusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

}  // namespace

// Each early return leaves address_ empty, and so does a daemon that exits without printing, so a
// bus that did not start shows as an empty Address().
PrivateBus::PrivateBus() {
  char config[] = "/tmp/slumbra-bus-XXXXXX";
  const int fd = mkstemp(config);
  if (fd < 0) return;
  const bool written = write(fd, kBusConfig, sizeof(kBusConfig) - 1) == ssize_t(sizeof(kBusConfig) - 1);
  close(fd);
  // Set before the check below so that the destructor removes the file even when writing it
  // failed.
  config_ = config;
  if (!written) return;
  const std::string configArg = "--config-file=" + config_;
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile", "--print-address=1",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's copy has to go, or read() would never see the end of the pipe when dbus-daemon
  // exits without printing an address.
  close(out[1]);
  char buffer[512];
  size_t used = 0;
  // The address may arrive in pieces, so reading goes on until its newline; one byte of the buffer
  // is kept for the closing zero.
  while (used < sizeof(buffer) - 1) {
    ssize_t n = read(out[0], buffer + used, sizeof(buffer) - 1 - used);
    if (n <= 0) break;
    used += static_cast<size_t>(n);
    if (memchr(buffer, '\n', used) != nullptr) break;
  }
  close(out[0]);
  buffer[used] = '\0';
  address_ = buffer;
  while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
}

PrivateBus::~PrivateBus() {
  // pid_ is -1 when no daemon was forked, and kill(-1) would signal every process the user may
  // signal. Waiting afterwards reaps the daemon.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!config_.empty()) unlink(config_.c_str());
}

struct FakeLogindAccess {
  static FakeLogind* Of(void* data) { return static_cast<FakeLogind*>(data); }

  // The actions take one boolean (interactive) and answer nothing.
  static int Action(sd_bus_message* m, void* data, sd_bus_error* error) {
    FakeLogind* fake = Of(data);
    int interactive = 0;
    int r = sd_bus_message_read(m, "b", &interactive);
    if (r < 0) return r;
    std::string member = sd_bus_message_get_member(m);
    // Whether an inhibitor handed out earlier is still held when the system is
    // asked to sleep: logind would let a held one delay the sleep.
    if (fake->inhibitRead_ >= 0 && (member == "Hibernate" || member == "Suspend")) {
      // The fake writes nothing to the pipe, so poll() reports it once the last copy of the
      // writing end is closed; the zero timeout makes this a check, not a wait. After a release,
      // Suspend with false is logged as "inhibitor released", then "Suspend(false)".
      pollfd end{fake->inhibitRead_, POLLIN, 0};
      fake->Record(poll(&end, 1, 0) == 1 ? "inhibitor released" : "inhibitor held");
    }
    fake->Record(member + (interactive ? "(true)" : "(false)"));
    // The refused call is already in the log. sd_bus_error_set() returns a negative errno, which
    // makes sd-bus send the error as the reply.
    if (member == "PowerOff" && fake->refusePowerOff)
      return sd_bus_error_set(error, "org.freedesktop.login1.OperationInProgress", "refused by the test");
    return sd_bus_reply_method_return(m, "");
  }
  static int SessionAction(sd_bus_message* m, void* data, sd_bus_error*) {
    const char* id = nullptr;
    int r = sd_bus_message_read(m, "s", &id);
    if (r < 0) return r;
    Of(data)->Record(std::string(sd_bus_message_get_member(m)) + "(" + id + ")");
    return sd_bus_reply_method_return(m, "");
  }
  static int CanHibernate(sd_bus_message* m, void* data, sd_bus_error*) {
    Of(data)->Record("CanHibernate");
    return sd_bus_reply_method_return(m, "s", Of(data)->canHibernate.c_str());
  }
  static int GetSession(sd_bus_message* m, void* data, sd_bus_error* error) {
    const char* id = nullptr;
    int r = sd_bus_message_read(m, "s", &id);
    if (r < 0) return r;
    Of(data)->Record(std::string("GetSession(") + id + ")");
    if (strcmp(id, FakeLogind::kSessionId) != 0)
      return sd_bus_error_set(error, "org.freedesktop.login1.NoSuchSession", "no such session");
    return sd_bus_reply_method_return(m, "o", FakeLogind::kSessionPath);
  }
  static int GetSessionByPID(sd_bus_message* m, void* data, sd_bus_error*) {
    uint32_t pid = 0;
    int r = sd_bus_message_read(m, "u", &pid);
    if (r < 0) return r;
    // Logged as self or other instead of the number, so that an expected log does not change from
    // run to run; the answer is the same session for both.
    Of(data)->Record(pid == static_cast<uint32_t>(getpid()) ? "GetSessionByPID(self)"
                                                            : "GetSessionByPID(other)");
    return sd_bus_reply_method_return(m, "o", FakeLogind::kSessionPath);
  }
  static int Inhibit(sd_bus_message* m, void* data, sd_bus_error*) {
    const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    int r = sd_bus_message_read(m, "ssss", &what, &who, &why, &mode);
    if (r < 0) return r;
    FakeLogind* fake = Of(data);
    fake->Record(std::string("Inhibit(") + what + "," + who + "," + mode + ")");
    int ends[2];
    if (pipe(ends) != 0) return -errno;
    if (fake->inhibitRead_ >= 0) close(fake->inhibitRead_);
    fake->inhibitRead_ = ends[0];
    r = sd_bus_reply_method_return(m, "h", ends[1]);
    close(ends[1]);  // the reply holds its own copy; the client's copy is the last one
    return r;
  }
  static int IdleHint(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                      sd_bus_error*) {
    return sd_bus_message_append(reply, "b", Of(data)->idleHint ? 1 : 0);
  }
  static int IdleSince(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                       sd_bus_error*) {
    return sd_bus_message_append(reply, "t", Of(data)->idleSinceMonotonicUs);
  }
  static int SessionId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                       sd_bus_error*) {
    return sd_bus_message_append(reply, "s", FakeLogind::kSessionId);
  }
};

namespace {

// The four actions share one handler, which tells them apart by the member name. The property
// offsets are 0 because sd-bus adds them to the pointer given at registration, and Of() casts the
// result straight back to FakeLogind.
const sd_bus_vtable kManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("PowerOff", "b", "", FakeLogindAccess::Action, 0),
    SD_BUS_METHOD("Reboot", "b", "", FakeLogindAccess::Action, 0),
    SD_BUS_METHOD("Suspend", "b", "", FakeLogindAccess::Action, 0),
    SD_BUS_METHOD("Hibernate", "b", "", FakeLogindAccess::Action, 0),
    SD_BUS_METHOD("LockSession", "s", "", FakeLogindAccess::SessionAction, 0),
    SD_BUS_METHOD("TerminateSession", "s", "", FakeLogindAccess::SessionAction, 0),
    SD_BUS_METHOD("CanHibernate", "", "s", FakeLogindAccess::CanHibernate, 0),
    SD_BUS_METHOD("GetSession", "s", "o", FakeLogindAccess::GetSession, 0),
    SD_BUS_METHOD("GetSessionByPID", "u", "o", FakeLogindAccess::GetSessionByPID, 0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", FakeLogindAccess::Inhibit, 0),
    SD_BUS_PROPERTY("IdleHint", "b", FakeLogindAccess::IdleHint, 0, 0),
    SD_BUS_PROPERTY("IdleSinceHintMonotonic", "t", FakeLogindAccess::IdleSince, 0, 0),
    SD_BUS_SIGNAL("PrepareForSleep", "b", 0),
    SD_BUS_SIGNAL("PrepareForShutdown", "b", 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kSessionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Id", "s", FakeLogindAccess::SessionId, 0, 0),
    SD_BUS_SIGNAL("Unlock", "", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

FakeLogind::FakeLogind(const std::string& address) {
  int r = sd_bus_new(&bus_);
  if (r >= 0) r = sd_bus_set_address(bus_, address.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
  if (r >= 0) r = sd_bus_start(bus_);
  if (r >= 0)
    r = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                 kManagerVtable, this);
  if (r >= 0)
    r = sd_bus_add_object_vtable(bus_, nullptr, kSessionPath, "org.freedesktop.login1.Session",
                                 kSessionVtable, this);
  // Claimed last, so a client that finds the name also finds both objects behind it.
  if (r >= 0) r = sd_bus_request_name(bus_, "org.freedesktop.login1", 0);
  EXPECT_GE(r, 0) << "fake logind: " << strerror(-r);
  thread_ = std::thread([this] { Run(); });
}

FakeLogind::~FakeLogind() {
  stop_ = true;
  // The thread uses bus_ and inhibitRead_, so both are released only after it has ended.
  thread_.join();
  sd_bus_flush_close_unref(bus_);
  if (inhibitRead_ >= 0) close(inhibitRead_);
}

void FakeLogind::Run() {
  while (!stop_) {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Swapped out under the lock and run without it, so a queued function may itself call
      // Record() or RunOnService(), which lock the same mutex.
      work.swap(pending_);
    }
    for (auto& fn : work) fn();
    int r = sd_bus_process(bus_, nullptr);
    if (r < 0) break;
    if (r == 0) sd_bus_wait(bus_, 20'000);  // short, so queued signals go out soon
  }
}

void FakeLogind::Record(std::string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> FakeLogind::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// An sd-bus connection must not be used from several threads at once, so work on bus_ is queued
// for Run(), which picks it up on its next turn, after a wait of up to 20 ms on an idle bus.
void FakeLogind::RunOnService(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(fn));
}

// As in logind's own signal, true comes before the sleep and false after waking. The call returns
// without waiting for the signal to be sent.
void FakeLogind::EmitPrepareForSleep(bool starting) {
  RunOnService([this, starting] {
    sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                       "b", starting ? 1 : 0);
  });
}

void FakeLogind::EmitPrepareForShutdown(bool starting) {
  RunOnService([this, starting] {
    sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                       "PrepareForShutdown", "b", starting ? 1 : 0);
  });
}

// Sent from the session object at kSessionPath, not from the manager as the two above.
void FakeLogind::EmitUnlock() {
  RunOnService(
      [this] { sd_bus_emit_signal(bus_, kSessionPath, "org.freedesktop.login1.Session", "Unlock", ""); });
}
