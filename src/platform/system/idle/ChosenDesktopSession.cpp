#include "platform/system/idle/ChosenDesktopSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/ProgramIdentity.h"
#include "platform/system/idle/DesktopBus.h"
#include "platform/system/idle/WaylandIdle.h"

namespace {

class DisplayIdle final : public DesktopIdleSource {
 public:
  explicit DisplayIdle(std::shared_ptr<DesktopSession> display) : display_(std::move(display)) {}
  const char* Name() const override { return "the X display's screen saver (MIT-SCREEN-SAVER)"; }
  bool IdleMilliseconds(uint64_t& ms, std::string& error) override {
    if (display_ != nullptr && display_->IdleMilliseconds(ms)) return true;
    error = "the X display has no screen saver extension";
    return false;
  }

 private:
  std::shared_ptr<DesktopSession> display_;
};

class DisplayPower final : public DesktopBlanker {
 public:
  explicit DisplayPower(std::shared_ptr<DesktopSession> display) : display_(std::move(display)) {}
  const char* Name() const override { return "the X display's power management (DPMS)"; }
  bool Blank(std::string& error) override {
    if (display_ != nullptr) return display_->MonitorOff(error);
    error = "no display";
    return false;
  }

 private:
  std::shared_ptr<DesktopSession> display_;
};

bool WaylandSession() {
  const char* type = getenv("XDG_SESSION_TYPE");
  const char* socket = getenv("WAYLAND_DISPLAY");
  return (type != nullptr && strcmp(type, "wayland") == 0) || (socket != nullptr && *socket != '\0');
}

}  // namespace

ChosenDesktopSession::ChosenDesktopSession(std::shared_ptr<DesktopSession> display,
                                           std::vector<std::unique_ptr<DesktopIdleSource>> idleSources,
                                           std::vector<std::unique_ptr<DesktopBlanker>> blankers, Log log)
    : display_(std::move(display)),
      idleSources_(std::move(idleSources)),
      blankers_(std::move(blankers)),
      log_(std::move(log)) {}

void ChosenDesktopSession::Say(const std::string& line) {
  if (log_)
    log_(line);
  else
    std::fprintf(stderr, "%s%s\n", LogPrefix().c_str(), line.c_str());
}

bool ChosenDesktopSession::IdleMilliseconds(uint64_t& ms) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string reasons;
  for (auto& source : idleSources_) {
    std::string error;
    if (!source->IdleMilliseconds(ms, error)) {
      reasons += (reasons.empty() ? "" : "; ") + error;
      continue;
    }
    if (idleInUse_ != source->Name()) {
      idleInUse_ = source->Name();
      Say(std::string("idle time: ") + idleInUse_);
    }
    return true;
  }
  // The caller falls back to logind's idle hint.
  if (idleInUse_ != "none") {
    idleInUse_ = "none";
    Say("idle time: no desktop source answers (" + (reasons.empty() ? std::string("none here") : reasons) +
        "); logind's idle hint is used where it is kept");
  }
  return false;
}

bool ChosenDesktopSession::MonitorOff(std::string& error) {
  std::string reasons;
  for (auto& blanker : blankers_) {
    std::string why;
    if (blanker->Blank(why)) return true;
    reasons += (reasons.empty() ? "" : "; ") + std::string(blanker->Name()) + ": " + why;
  }
  error = "the monitor could not be switched off (" +
          (reasons.empty() ? std::string("no way here") : reasons) + ")";
  return false;
}

int ChosenDesktopSession::AskWindowsToClose(const std::vector<pid_t>& pids) {
  return display_ != nullptr ? display_->AskWindowsToClose(pids) : 0;
}

std::unique_ptr<DesktopIdleSource> DisplayIdleSource(std::shared_ptr<DesktopSession> display) {
  return std::make_unique<DisplayIdle>(std::move(display));
}

std::unique_ptr<DesktopBlanker> DisplayBlanker(std::shared_ptr<DesktopSession> display) {
  return std::make_unique<DisplayPower>(std::move(display));
}

std::unique_ptr<DesktopSession> ChooseDesktopSession(std::unique_ptr<DesktopSession> display) {
  DesktopPlaces places;
  places.wayland = WaylandSession();
  return ChooseDesktopSession(std::move(display), places);
}

std::unique_ptr<DesktopSession> ChooseDesktopSession(std::unique_ptr<DesktopSession> display,
                                                     const DesktopPlaces& places,
                                                     ChosenDesktopSession::Log log) {
  std::shared_ptr<DesktopSession> shared = std::move(display);
  auto bus = std::make_shared<DesktopBus>(places.sessionBus);
  std::vector<std::unique_ptr<DesktopIdleSource>> idle;
  // On Wayland the X server sees only its own clients' input: the
  // compositor's count comes first there.
  if (places.wayland) {
    if (auto wayland = ConnectWaylandIdle(places.waylandDisplay)) idle.push_back(std::move(wayland));
  } else if (shared != nullptr) {
    idle.push_back(DisplayIdleSource(shared));
  }
  idle.push_back(MutterIdleMonitor(bus));
  idle.push_back(ScreenSaverIdleTime(bus));
  if (places.wayland && shared != nullptr) idle.push_back(DisplayIdleSource(shared));
  std::vector<std::unique_ptr<DesktopBlanker>> blankers;
  blankers.push_back(DisplayBlanker(shared));  // says "no display" without one
  blankers.push_back(ScreenSaverBlanker(bus));
  return std::make_unique<ChosenDesktopSession>(shared, std::move(idle), std::move(blankers), std::move(log));
}
