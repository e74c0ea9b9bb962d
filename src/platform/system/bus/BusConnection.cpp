#include "platform/system/bus/BusConnection.h"

#include <systemd/sd-bus.h>

namespace {

int OpenBus(const std::string& address, sd_bus** bus, int (*openDefault)(sd_bus**)) {
  *bus = nullptr;
  int r = 0;
  if (address.empty()) {
    r = openDefault(bus);
  } else {
    r = sd_bus_new(bus);
    if (r >= 0) r = sd_bus_set_address(*bus, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(*bus, 1);
    if (r >= 0) r = sd_bus_start(*bus);
  }
  if (r < 0) *bus = sd_bus_unref(*bus);
  return r;
}

}  // namespace

int OpenSystemBus(const std::string& address, sd_bus** bus) {
  return OpenBus(address, bus, sd_bus_open_system);
}

int OpenSessionBus(const std::string& address, sd_bus** bus) {
  return OpenBus(address, bus, sd_bus_open_user);
}
