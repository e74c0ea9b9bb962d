#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;

// The desktop's idle and screen-saver services on a private bus, each on a
// connection of its own (so one can be stopped alone), answered on a thread:
// records each call, answers from the settings.
class FakeDesktopService {
 public:
  enum Kind { Mutter, FreedesktopScreenSaver, GnomeScreenSaver };
  FakeDesktopService(const std::string& address, Kind kind);
  ~FakeDesktopService();

  std::vector<std::string> Calls();
  // Leaves the bus, as a desktop that ends does.
  void Stop();

  std::atomic<uint64_t> idleMs{0};
  std::atomic<bool> refuse{false};  // SetActive answers false (or an error, for GNOME's)
  std::atomic<bool> hang{false};    // answers nothing at all

 private:
  friend struct FakeDesktopAccess;
  void Run();
  void Record(std::string call);

  sd_bus* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> calls_;
};
