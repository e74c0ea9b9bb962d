/*
 * Plays desktop idle and screen saver services on the bus at a given address. The constructor
 * connects, registers one object, claims its name and then starts a thread, which alone uses the
 * connection until Stop has joined it. Handlers run on that thread, record the call and answer
 * from fields the test sets.
 */
#include "FakeDesktopServices.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstring>

// The data pointer is the "this" given to sd_bus_add_object_vtable.
struct FakeDesktopAccess {
  static FakeDesktopService* Of(void* data) { return static_cast<FakeDesktopService*>(data); }

  // A hanging service keeps the call unanswered until the caller gives up.
  static bool Hangs(void* data) { return Of(data)->hang; }

  static int GetIdletime(sd_bus_message* m, void* data, sd_bus_error*) {
    Of(data)->Record("GetIdletime");
    // Returning 1 marks the message as handled, so sd-bus sends no error either. The call is
    // already recorded.
    if (Hangs(data)) return 1;
    return sd_bus_reply_method_return(m, "t", uint64_t(Of(data)->idleMs));
  }
  static int GetSessionIdleTime(sd_bus_message* m, void* data, sd_bus_error*) {
    Of(data)->Record("GetSessionIdleTime");
    if (Hangs(data)) return 1;
    // This reply has 32 bits, so idleMs passes unchanged only up to 4,294,967,295.
    return sd_bus_reply_method_return(m, "u", uint32_t(Of(data)->idleMs));
  }
  static int SetActive(sd_bus_message* m, void* data, sd_bus_error* error) {
    // sd-bus stores a "b" as an int; a bool would be too small.
    int on = 0;
    int r = sd_bus_message_read(m, "b", &on);
    if (r < 0) return r;
    FakeDesktopService* fake = Of(data);
    fake->Record(std::string(sd_bus_message_get_interface(m)) + ".SetActive(" + (on ? "true" : "false") +
                 ")");
    if (Hangs(data)) return 1;
    // GNOME's method returns nothing, so it refuses with an error; the freedesktop one answers
    // false.
    if (std::strcmp(sd_bus_message_get_interface(m), "org.gnome.ScreenSaver") == 0) {
      if (fake->refuse)
        return sd_bus_error_set(error, "org.freedesktop.DBus.Error.Failed", "refused by the test");
      return sd_bus_reply_method_return(m, "");
    }
    return sd_bus_reply_method_return(m, "b", fake->refuse ? 0 : 1);
  }
};

namespace {

const sd_bus_vtable kMutterVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetIdletime", "", "t", FakeDesktopAccess::GetIdletime, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kFreedesktopVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetSessionIdleTime", "", "u", FakeDesktopAccess::GetSessionIdleTime, 0),
    SD_BUS_METHOD("SetActive", "b", "b", FakeDesktopAccess::SetActive, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kGnomeVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("SetActive", "b", "", FakeDesktopAccess::SetActive, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

FakeDesktopService::FakeDesktopService(const std::string& address, Kind kind) {
  // After a failure the later steps are skipped, so r keeps the first error.
  int r = sd_bus_new(&bus_);
  if (r >= 0) r = sd_bus_set_address(bus_, address.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
  if (r >= 0) r = sd_bus_start(bus_);
  const char *name = nullptr, *path = nullptr;
  const sd_bus_vtable* vtable = nullptr;
  switch (kind) {
    case Mutter:
      name = "org.gnome.Mutter.IdleMonitor", path = "/org/gnome/Mutter/IdleMonitor/Core",
      vtable = kMutterVtable;
      break;
    case FreedesktopScreenSaver:
      name = "org.freedesktop.ScreenSaver", path = "/org/freedesktop/ScreenSaver",
      vtable = kFreedesktopVtable;
      break;
    case GnomeScreenSaver:
      name = "org.gnome.ScreenSaver", path = "/org/gnome/ScreenSaver", vtable = kGnomeVtable;
      break;
  }
  if (r >= 0) r = sd_bus_add_object_vtable(bus_, nullptr, path, name, vtable, this);
  if (r >= 0) r = sd_bus_request_name(bus_, name, 0);
  EXPECT_GE(r, 0) << "fake " << (name ? name : "?") << ": " << strerror(-r);
  thread_ = std::thread([this] { Run(); });
}

FakeDesktopService::~FakeDesktopService() {
  Stop();
}

void FakeDesktopService::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  thread_.join();
  // Only after the join, as the thread uses bus_ until then.
  bus_ = sd_bus_flush_close_unref(bus_);
}

void FakeDesktopService::Run() {
  while (!stop_) {
    int r = sd_bus_process(bus_, nullptr);
    if (r < 0) break;
    // Waits at most 20 ms, so that stop_ is noticed soon; after r > 0 more may be queued, so it
    // does not wait.
    if (r == 0) sd_bus_wait(bus_, 20'000);
  }
}

void FakeDesktopService::Record(std::string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> FakeDesktopService::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}
