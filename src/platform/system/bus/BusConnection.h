#pragma once

#include <string>

struct sd_bus;

// Connect to the system bus or the user's session bus. If an address is given,
// they connect to the bus at that address instead, which is how tests use a
// private bus. They return 0 or a negative errno, as sd-bus does; *bus is left
// null on a failure.
int OpenSystemBus(const std::string& address, sd_bus** bus);
int OpenSessionBus(const std::string& address, sd_bus** bus);
