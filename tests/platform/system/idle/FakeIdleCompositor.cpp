/*
 * Runs a small Wayland server on a thread of its own, so that a client under test can bind a seat,
 * ask for idle notifications and hear when input rests or resumes. Work from other threads is
 * queued under a mutex, and an eventfd wakes the event loop, whose callback runs the queue on the
 * server thread. While that thread runs, it alone touches the list of notifications; the counts
 * that tests read are atomics.
 */
#include "FakeIdleCompositor.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>

#include "ext-idle-notify-v1-server-protocol.h"

struct FakeIdleAccess {
  static FakeIdleCompositor* Of(wl_resource* r) {
    return static_cast<FakeIdleCompositor*>(wl_resource_get_user_data(r));
  }

  static void Destroy(wl_client*, wl_resource* r) { wl_resource_destroy(r); }
  static void NoDevice(wl_client*, wl_resource*, uint32_t) {}

  static void BindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct wl_seat_interface seat { NoDevice, NoDevice, NoDevice, Destroy };
    wl_resource* r = wl_resource_create(client, &wl_seat_interface, int(version), id);
    wl_resource_set_implementation(r, &seat, data, nullptr);
  }

  // Runs when the client destroys the notification and also when its connection ends, so Idled and
  // Resumed never send to a resource that is gone.
  static void NotificationGone(wl_resource* r) {
    FakeIdleCompositor* fake = Of(r);
    auto& list = fake->notifications_;
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
    fake->live_ = int(list.size());
  }

  static void GetNotification(wl_client* client, wl_resource* notifier, uint32_t id, uint32_t timeout,
                              wl_resource*) {
    static const struct ext_idle_notification_v1_interface notification { Destroy };
    FakeIdleCompositor* fake = Of(notifier);
    wl_resource* r = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
    wl_resource_set_implementation(r, &notification, fake, NotificationGone);
    fake->notifications_.push_back(r);
    // Holds the latest request's timeout only. The count of requests never falls, while live_
    // follows the list.
    fake->timeout_ = timeout;
    fake->asked_++;
    fake->live_ = int(fake->notifications_.size());
  }

  static void BindNotifier(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct ext_idle_notifier_v1_interface notifier { Destroy, GetNotification };
    wl_resource* r = wl_resource_create(client, &ext_idle_notifier_v1_interface, int(version), id);
    wl_resource_set_implementation(r, &notifier, data, nullptr);
  }

  static int Wake(int fd, uint32_t, void* data) {
    uint64_t count;
    // Reading resets the eventfd's counter; left unread, it would stay readable and wake the loop
    // again at once. Several writes may fold into one wake, which is fine because the swap below
    // takes the whole queue.
    if (read(fd, &count, sizeof count) < 0) {
    }
    auto* fake = static_cast<FakeIdleCompositor*>(data);
    std::vector<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(fake->mutex_);
      // Swapped out so that the functions run without the lock; one that calls OnServer itself
      // would otherwise deadlock.
      work.swap(fake->pending_);
    }
    for (auto& fn : work) fn();
    return 0;
  }
};

FakeIdleCompositor::FakeIdleCompositor(bool offerNotifier) {
  display_ = wl_display_create();
  loop_ = wl_display_get_event_loop(display_);
  wl_global_create(display_, &wl_seat_interface, 5, this, FakeIdleAccess::BindSeat);
  if (offerNotifier)
    wl_global_create(display_, &ext_idle_notifier_v1_interface, 1, this, FakeIdleAccess::BindNotifier);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  wake_ = wl_event_loop_add_fd(loop_, wakeFd_, WL_EVENT_READABLE, FakeIdleAccess::Wake, this);
  // Started last, because Run uses the display and the loop with its wake source, all set up
  // above.
  thread_ = std::thread([this] { Run(); });
}

FakeIdleCompositor::~FakeIdleCompositor() {
  stop_ = true;
  uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
  }
  // After the join no other thread uses the display, so it can be taken down here. Destroying the
  // clients still calls NotificationGone, which needs the members alive.
  thread_.join();
  // The loop frees only what is still registered with it, not the sources themselves.
  wl_event_source_remove(wake_);
  wl_display_destroy_clients(display_);
  wl_display_destroy(display_);
  close(wakeFd_);
}

void FakeIdleCompositor::Run() {
  while (!stop_) {
    // Events queued in one round go out at the start of the next, before the dispatch can wait
    // again.
    wl_display_flush_clients(display_);
    wl_event_loop_dispatch(loop_, 50);
  }
}

void FakeIdleCompositor::OnServer(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
  }
  uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
  }
}

int FakeIdleCompositor::Connect() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  int serverEnd = ends[0];
  // The client is made later, on the server thread; what the caller writes to its end before then
  // waits in the socket.
  OnServer([this, serverEnd] { wl_client_create(display_, serverEnd); });
  return ends[1];
}

void FakeIdleCompositor::Idled() {
  OnServer([this] {
    for (wl_resource* r : notifications_) ext_idle_notification_v1_send_idled(r);
  });
}

void FakeIdleCompositor::Resumed() {
  OnServer([this] {
    for (wl_resource* r : notifications_) ext_idle_notification_v1_send_resumed(r);
  });
}

void FakeIdleCompositor::DropClients() {
  OnServer([this] { wl_display_destroy_clients(display_); });
}

int FakeIdleCompositor::NotificationsLive() {
  return live_;
}
