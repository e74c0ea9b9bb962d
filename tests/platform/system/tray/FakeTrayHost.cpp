/*
 * Serves the tray watcher and the notification service on one bus connection that a single thread
 * drives. Incoming calls are noted as text for Calls to return. Once that thread runs, other
 * threads leave the connection alone: they queue closures under the mutex, and the loop runs them
 * between messages. The destructor joins the thread before it closes the connection.
 */
#include "FakeTrayHost.h"

#include <systemd/sd-bus.h>

struct FakeTrayHostAccess {
  static FakeTrayHost* Of(void* data) { return static_cast<FakeTrayHost*>(data); }
  static int Register(sd_bus_message* m, void* data, sd_bus_error* error) {
    const char* service = nullptr;
    int r = sd_bus_message_read(m, "s", &service);
    if (r < 0) return r;
    FakeTrayHost* host = Of(data);
    host->Record(std::string("Register(") + service + ")");
    switch (host->answer_.load()) {
      case FakeTrayHost::Answer::Refuse:
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "not this item");
      case FakeTrayHost::Answer::Hold:
        // The extra reference keeps the call alive after this handler returns, so that ReleaseHeld
        // can still answer it.
        host->held_.push_back(sd_bus_message_ref(m));
        return 1;  // answered later
      case FakeTrayHost::Answer::Return:
        break;
    }
    return sd_bus_reply_method_return(m, "");
  }
  static int Notify(sd_bus_message* m, void* data, sd_bus_error*) {
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    if (r < 0) return r;
    FakeTrayHost* host = Of(data);
    // A replacement keeps its id; a new notification counts up from 40, so the first gets 41 and a
    // replacement of it 41 again.
    uint32_t id = replaces != 0 ? replaces : ++host->nextId_;
    host->Record(std::string("Notify(") + std::to_string(replaces) + "," + icon + "," + summary + "," + body +
                 ")=" + std::to_string(id));
    return sd_bus_reply_method_return(m, "u", id);
  }
};

namespace {

const sd_bus_vtable kWatcherVTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", FakeTrayHostAccess::Register, 0), SD_BUS_VTABLE_END};
const sd_bus_vtable kNotificationsVTable[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", FakeTrayHostAccess::Notify, 0),
    SD_BUS_VTABLE_END};

}  // namespace

FakeTrayHost::FakeTrayHost(const std::string& address) {
  sd_bus_new(&bus_);
  sd_bus_set_address(bus_, address.c_str());
  sd_bus_set_bus_client(bus_, 1);
  // Without a connection no thread starts, which is why the destructor asks whether it is
  // joinable.
  if (sd_bus_start(bus_) < 0) return;
  sd_bus_add_object_vtable(bus_, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                           kWatcherVTable, this);
  sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                           kNotificationsVTable, this);
  sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0);
  // The watcher's name last: once it is there, everything answers.
  sd_bus_request_name(bus_, "org.kde.StatusNotifierWatcher", 0);
  thread_ = std::thread([this] {
    while (!stop_) {
      std::vector<std::function<void()>> pending;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        pending.swap(pending_);
      }
      for (auto& fn : pending) fn();
      // Waits only when nothing was left to process, and at most 20 ms, which bounds the delay
      // before a queued closure or stop_ is noticed.
      if (sd_bus_process(bus_, nullptr) == 0) sd_bus_wait(bus_, 20'000);
    }
  });
}

FakeTrayHost::~FakeTrayHost() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // Calls still held go unanswered; only their references are dropped, now that the host thread
  // can no longer touch the list.
  for (sd_bus_message* m : held_) sd_bus_message_unref(m);
  sd_bus_flush_close_unref(bus_);
}

void FakeTrayHost::ReleaseHeld() {
  std::lock_guard<std::mutex> lock(mutex_);
  // held_ belongs to the host thread, so the answers go out from there, possibly after this method
  // has returned.
  pending_.push_back([this] {
    for (sd_bus_message* m : held_) {
      sd_bus_reply_method_return(m, "");
      sd_bus_message_unref(m);
    }
    held_.clear();
  });
}

std::vector<std::string> FakeTrayHost::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void FakeTrayHost::Record(std::string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

void FakeTrayHost::EmitNotificationClosed(uint32_t id, uint32_t reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back([this, id, reason] {
    sd_bus_emit_signal(bus_, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                       "NotificationClosed", "uu", id, reason);
  });
}

void FakeTrayHost::EmitActionInvoked(uint32_t id, const char* key) {
  // The closure runs later on the host thread, when the caller's pointer may no longer be valid,
  // so it carries a copy.
  std::string k = key;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back([this, id, k] {
    sd_bus_emit_signal(bus_, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                       "ActionInvoked", "us", id, k.c_str());
  });
}
