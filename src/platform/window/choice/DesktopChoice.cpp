#include "platform/window/choice/DesktopChoice.h"

#include <cstdlib>

#include "platform/window/x11/X11DesktopSession.h"

namespace {

class NoDesktopSession final : public DesktopSession {
 public:
  bool IdleMilliseconds(uint64_t&) override { return false; }
  bool MonitorOff(std::string& error) override {
    error = "no display";
    return false;
  }
  int AskWindowsToClose(const std::vector<pid_t>&) override { return 0; }
};

}  // namespace

std::unique_ptr<DesktopSession> OpenDesktopSession() {
  const char* display = getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return CreateX11DesktopSession();
  return std::make_unique<NoDesktopSession>();
}
