/*
 * Turns a Wayland compositor's idle and resume events into a running count of milliseconds. A
 * connect function opens the display and passes it through Started to Start, which binds the seat
 * and the notifier, asks for one notification and then launches the reader thread. That thread
 * dispatches the events, and the callbacks note under lock_ when the rest began. IdleMilliseconds
 * works out the time from that note on the caller's thread, without talking to the compositor. The
 * destructor must stop the thread before it releases the connection.
 */
#include "platform/system/idle/WaylandIdle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "ext-idle-notify-v1-client-protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the input must rest before the compositor says so: the idle
// time's resolution.
constexpr uint32_t kRestMs = 1000;

class WaylandIdle final : public DesktopIdleSource {
 public:
  // Takes over the display: the destructor disconnects it even when Start failed or was not
  // called.
  explicit WaylandIdle(wl_display* display) : display_(display) {}
  ~WaylandIdle() override;

  // Binds the seat and the notifier; false when the compositor has not both.
  bool Start();
  const char* Name() const override { return "the compositor's idle notification (ext-idle-notify-v1)"; }
  bool IdleMilliseconds(uint64_t& ms, std::string& error) override;

 private:
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version);
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}
  static void Idled(void* data, ext_idle_notification_v1*);
  static void Resumed(void* data, ext_idle_notification_v1*);
  void Read();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  ext_idle_notification_v1* notification_ = nullptr;
  // An eventfd that the destructor writes to so that the reader's endless poll returns; -1 until
  // Start creates it.
  int stopFd_ = -1;
  std::thread reader_;

  // Guards the three fields below, which the reader thread writes and IdleMilliseconds reads.
  std::mutex lock_;
  bool idle_ = false;
  // Has a meaning while idle_ is true; Resumed leaves the old value in place.
  Clock::time_point restingSince_{};
  bool lost_ = false;
};

void WaylandIdle::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* self = static_cast<WaylandIdle*>(data);
  if (strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr)
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && self->notifier_ == nullptr)
    self->notifier_ = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
}

void WaylandIdle::Idled(void* data, ext_idle_notification_v1*) {
  auto* self = static_cast<WaylandIdle*>(data);
  std::lock_guard<std::mutex> hold(self->lock_);
  self->idle_ = true;
  // The event comes after the input has already rested for kRestMs, so the start is set back by
  // that much: an event at 10000 ms gives 9000, and a query at 12500 ms then answers 3500.
  self->restingSince_ = Clock::now() - std::chrono::milliseconds(kRestMs);
}

void WaylandIdle::Resumed(void* data, ext_idle_notification_v1*) {
  auto* self = static_cast<WaylandIdle*>(data);
  std::lock_guard<std::mutex> hold(self->lock_);
  self->idle_ = false;
}

bool WaylandIdle::Start() {
  static const wl_registry_listener registryListener{Global, GlobalRemove};
  static const ext_idle_notification_v1_listener notificationListener{Idled, Resumed};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // The registry's globals arrive during this roundtrip, so seat_ and notifier_ can be judged only
  // after it.
  if (wl_display_roundtrip(display_) < 0 || seat_ == nullptr || notifier_ == nullptr) return false;
  notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, kRestMs, seat_);
  ext_idle_notification_v1_add_listener(notification_, &notificationListener, this);
  if (wl_display_flush(display_) < 0) return false;
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  if (stopFd_ < 0) return false;
  // Started last, because the thread uses display_ and stopFd_ without the lock.
  reader_ = std::thread([this] { Read(); });
  return true;
}

void WaylandIdle::Read() {
  const int fd = wl_display_get_fd(display_);
  bool broken = false;
  while (!broken) {
    // prepare_read refuses while events are still queued; they are dispatched first, or poll could
    // sleep on events that have already arrived.
    while (!broken && wl_display_prepare_read(display_) != 0)
      broken = wl_display_dispatch_pending(display_) < 0;
    if (broken) break;
    wl_display_flush(display_);
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int n = poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) {
      // A successful prepare_read must be paired with read_events or cancel_read before the next
      // round.
      wl_display_cancel_read(display_);
      continue;
    }
    if (n < 0 || (fds[1].revents & POLLIN)) {
      wl_display_cancel_read(display_);
      if (n < 0) break;
      // A requested stop returns directly and so skips the lost_ mark that the error paths reach.
      return;
    }
    broken = wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0;
  }
  std::lock_guard<std::mutex> hold(lock_);
  lost_ = true;  // the compositor went away or broke the connection
}

WaylandIdle::~WaylandIdle() {
  if (reader_.joinable()) {
    uint64_t one = 1;
    if (write(stopFd_, &one, sizeof one) < 0) {
    }
    // The thread must be gone before the descriptor, the proxies and the display it uses are
    // released.
    reader_.join();
  }
  if (stopFd_ >= 0) close(stopFd_);
  if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
  if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

bool WaylandIdle::IdleMilliseconds(uint64_t& ms, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  if (lost_) {
    error = "the Wayland compositor went away";
    return false;
  }
  // Zero also covers the first second of a rest, before the compositor has sent its event.
  ms = idle_
           ? uint64_t(
                 std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - restingSince_).count())
           : 0;
  return true;
}

std::unique_ptr<DesktopIdleSource> Started(wl_display* display) {
  if (display == nullptr) return nullptr;
  auto source = std::make_unique<WaylandIdle>(display);
  // Dropping source here runs its destructor, which releases whatever Start had bound and closes
  // the display.
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace

std::unique_ptr<DesktopIdleSource> ConnectWaylandIdle(const std::string& name) {
  return Started(wl_display_connect(name.empty() ? nullptr : name.c_str()));
}

std::unique_ptr<DesktopIdleSource> ConnectWaylandIdleFd(int fd) {
  return Started(wl_display_connect_to_fd(fd));
}
