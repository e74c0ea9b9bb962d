#pragma once

#include <memory>
#include <string>

#include "platform/system/power/PowerBackend.h"

// The backend chosen by name, as SLUMBRA_POWER_BACKEND gives it: empty or
// "logind" for the real one, "log:<path>" for one that only appends a line per
// action to the file. Nothing (with error) for any other value. Either reads
// the desktop of $DISPLAY, when one is set, through a connection of its own.
std::unique_ptr<PowerBackend> CreatePowerBackend(const std::string& choice, std::string* error = nullptr);
// The same, from the environment.
std::unique_ptr<PowerBackend> CreatePowerBackendFromEnvironment(std::string* error = nullptr);
