#pragma once

#include <memory>
#include <string>

struct sd_bus;

// A connection to the session bus (or to the bus at address) whose incoming
// messages are handled on the main loop. The tray and the balloons share one.
// Main thread only.
class SessionBus {
 public:
  explicit SessionBus(const std::string& address = {});
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  sd_bus* Bus() const { return bus_; }
  bool Connected() const { return bus_ != nullptr; }
  // Whether a name has an owner on the bus now.
  bool NameHasOwner(const char* name);
  // Handles what a blocking call may have queued, soon, from the loop: the
  // socket stays quiet for messages already read.
  void ScheduleProcess();

 private:
  void Process();
  sd_bus* bus_ = nullptr;
  int loopId_ = 0;
  std::shared_ptr<bool> alive_;
};
