#pragma once

#include <functional>
#include <mutex>
#include <string>

struct sd_bus;
struct sd_bus_message;

// One method of a desktop service on the session bus.
struct BusMethod {
  const char* service;
  const char* path;
  const char* interface;
  const char* member;
};

// A connection of its own to the session bus for short blocking calls to the
// desktop's services. Any thread may call, one at a time; nothing is
// dispatched, so it needs no event loop.
class DesktopBus {
 public:
  // address empty: the user's session bus.
  explicit DesktopBus(const std::string& address = {});
  ~DesktopBus();
  DesktopBus(const DesktopBus&) = delete;
  DesktopBus& operator=(const DesktopBus&) = delete;

  bool Connected() const { return bus_ != nullptr; }
  // Calls the method with what append adds to the call and hands the reply to
  // read; false with the reason in error when there is no bus, the call fails
  // or a step returns a negative errno.
  bool Call(const BusMethod& method, const std::function<int(sd_bus_message*)>& append,
            const std::function<int(sd_bus_message*)>& read, std::string& error);

 private:
  std::mutex lock_;
  sd_bus* bus_ = nullptr;
  std::string openError_;
};
