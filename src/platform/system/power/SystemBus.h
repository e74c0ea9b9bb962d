#pragma once

#include <string>

struct sd_bus;

// Connects to the system bus, or to the bus at address when one is given
// (tests run a private one). Returns 0 or a negative errno, as sd-bus does;
// *bus is left null on a failure.
int OpenSystemBus(const std::string& address, sd_bus** bus);
