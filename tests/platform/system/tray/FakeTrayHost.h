#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_message;

// org.kde.StatusNotifierWatcher and org.freedesktop.Notifications as far as
// the tray uses them, on a bus connection and thread of their own. Stopping it
// drops its names, as a host that quits or crashes does.
class FakeTrayHost {
 public:
  explicit FakeTrayHost(const std::string& address);
  ~FakeTrayHost();

  // How the watcher answers RegisterStatusNotifierItem: at once, with an
  // error, or not until ReleaseHeld (a watcher that is slow to answer).
  enum class Answer { Return, Refuse, Hold };
  void SetRegisterAnswer(Answer answer) { answer_ = answer; }
  void ReleaseHeld();

  std::vector<std::string> Calls();
  void EmitNotificationClosed(uint32_t id, uint32_t reason);
  void EmitActionInvoked(uint32_t id, const char* key);

 private:
  friend struct FakeTrayHostAccess;
  void Record(std::string call);
  sd_bus* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::function<void()>> pending_;
  uint32_t nextId_ = 40;
  std::atomic<Answer> answer_{Answer::Return};
  std::vector<sd_bus_message*> held_;  // host thread only
};
