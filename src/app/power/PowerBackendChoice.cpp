/*
 * Turns a name into a power backend owned by the caller, each with a desktop session opened for
 * it; the environment variant only supplies the name.
 */
#include "app/power/PowerBackendChoice.h"

#include <cstdlib>

#include "platform/system/power/LogPowerBackend.h"
#include "platform/system/power/LogindPowerBackend.h"
#include "platform/window/choice/DesktopChoice.h"

std::unique_ptr<PowerBackend> CreatePowerBackend(const std::string& choice, std::string* error) {
  if (choice.empty() || choice == "logind") {
    auto backend = std::make_unique<LogindPowerBackend>(std::string(), OpenDesktopSession());
    backend->WatchSignals();  // without the signals the actions still work
    return backend;
  }
  // A bare "log:" has 4 characters and falls through to the error; "log:/tmp/a" passes "/tmp/a"
  // on.
  if (choice.rfind("log:", 0) == 0 && choice.size() > 4)
    return std::make_unique<LogPowerBackend>(choice.substr(4), OpenDesktopSession());
  if (error != nullptr) *error = "unknown power backend \"" + choice + "\" (use logind or log:<file>)";
  return nullptr;
}

std::unique_ptr<PowerBackend> CreatePowerBackendFromEnvironment(std::string* error) {
  const char* choice = getenv("SLUMBRA_POWER_BACKEND");
  // An unset variable becomes the empty name, which selects logind.
  return CreatePowerBackend(choice != nullptr ? choice : "", error);
}
