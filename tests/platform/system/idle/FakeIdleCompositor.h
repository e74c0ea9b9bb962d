#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct wl_display;
struct wl_event_loop;
struct wl_event_source;
struct wl_resource;

// A Wayland compositor with nothing but a seat and the idle notifier
// (ext-idle-notify-v1), run on a thread. The test says when the input rests
// and resumes; clients connect through socket pairs.
class FakeIdleCompositor {
 public:
  explicit FakeIdleCompositor(bool offerNotifier = true);
  ~FakeIdleCompositor();

  // The client's end of a new connection (the caller owns it).
  int Connect();
  // Tells every notification that the input rested, or came back.
  void Idled();
  void Resumed();
  // Ends every client's connection, as a compositor that quits does.
  void DropClients();

  // What the clients asked for so far.
  int NotificationsAsked() const { return asked_; }
  uint32_t TimeoutAsked() const { return timeout_; }
  int NotificationsLive();

 private:
  friend struct FakeIdleAccess;
  void Run();
  void OnServer(std::function<void()> fn);

  wl_display* display_ = nullptr;
  wl_event_loop* loop_ = nullptr;
  int wakeFd_ = -1;
  wl_event_source* wake_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<wl_resource*> notifications_;  // server thread only
  std::atomic<int> asked_{0};
  std::atomic<uint32_t> timeout_{0};
  std::atomic<int> live_{0};
};
