#include "platform/system/idle/DesktopBus.h"

#include <systemd/sd-bus.h>

#include "platform/system/bus/BusConnection.h"

#include <cstring>

namespace {

// A desktop service that hangs must not hold the caller for long: the idle
// time is asked every second.
constexpr uint64_t kCallTimeoutUs = 1'000'000;

}  // namespace

DesktopBus::DesktopBus(const std::string& address) {
  const int r = OpenSessionBus(address, &bus_);
  if (r < 0) openError_ = std::string("no session bus: ") + strerror(-r);
}

DesktopBus::~DesktopBus() {
  sd_bus_flush_close_unref(bus_);
}

bool DesktopBus::Call(const BusMethod& method, const std::function<int(sd_bus_message*)>& append,
                      const std::function<int(sd_bus_message*)>& read, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  if (bus_ == nullptr) {
    error = openError_;
    return false;
  }
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  int r = sd_bus_message_new_method_call(bus_, &call, method.service, method.path, method.interface,
                                         method.member);
  if (r >= 0 && append) r = append(call);
  if (r >= 0) {
    r = sd_bus_call(bus_, call, kCallTimeoutUs, &busError, &reply);
    if (r < 0)
      error = std::string(method.service) + " " + method.member + ": " +
              (busError.message != nullptr ? busError.message
               : busError.name != nullptr  ? busError.name
                                           : strerror(-r));
    else if (read && (r = read(reply)) < 0)
      error = std::string(method.service) + " " + method.member + ": unexpected reply";
  } else {
    error = std::string(method.service) + " " + method.member + ": " + strerror(-r);
  }
  sd_bus_error_free(&busError);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  // Messages that came in meanwhile (signals nobody asked for) are dropped.
  while (r >= 0 && sd_bus_process(bus_, nullptr) > 0) {
  }
  return r >= 0;
}
