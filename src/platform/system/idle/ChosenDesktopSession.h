#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/idle/DesktopIdleSources.h"
#include "platform/system/session/DesktopSession.h"

// The desktop as the display and the desktop's own services tell it: the
// idle time from the first source in order that answers, the monitor off
// through the display's power management, else the first blanker that can.
// Which idle source answers is chosen at run time and logged whenever it
// changes. Safe to call from any thread.
class ChosenDesktopSession final : public DesktopSession {
 public:
  using Log = std::function<void(const std::string& line)>;

  // display may be null (no X display); it closes other programs' windows.
  // Its idle time and monitor control take part as listed sources and blankers.
  ChosenDesktopSession(std::shared_ptr<DesktopSession> display,
                       std::vector<std::unique_ptr<DesktopIdleSource>> idleSources,
                       std::vector<std::unique_ptr<DesktopBlanker>> blankers, Log log = {});

  bool IdleMilliseconds(uint64_t& ms) override;
  bool MonitorOff(std::string& error) override;
  int AskWindowsToClose(const std::vector<pid_t>& pids) override;

 private:
  void Say(const std::string& line);

  std::shared_ptr<DesktopSession> display_;
  std::vector<std::unique_ptr<DesktopIdleSource>> idleSources_;
  std::vector<std::unique_ptr<DesktopBlanker>> blankers_;
  Log log_;
  std::mutex lock_;
  std::string idleInUse_;  // the name last logged ("" before the first query)
};

// The display's own idle time (MIT-SCREEN-SAVER on X) as one source among others.
std::unique_ptr<DesktopIdleSource> DisplayIdleSource(std::shared_ptr<DesktopSession> display);
// The display's power management (DPMS on X) as one blanker among others.
std::unique_ptr<DesktopBlanker> DisplayBlanker(std::shared_ptr<DesktopSession> display);

struct DesktopPlaces {
  std::string sessionBus;      // "" for the user's session bus
  std::string waylandDisplay;  // "" for $WAYLAND_DISPLAY
  bool wayland = false;        // a Wayland session: its sources before the X display's
};

// Where the program runs: the session's Wayland and bus sources around the X
// display's, in the order that suits the session. wayland is taken from
// $WAYLAND_DISPLAY and $XDG_SESSION_TYPE when places is not given.
std::unique_ptr<DesktopSession> ChooseDesktopSession(std::unique_ptr<DesktopSession> display);
std::unique_ptr<DesktopSession> ChooseDesktopSession(std::unique_ptr<DesktopSession> display,
                                                     const DesktopPlaces& places,
                                                     ChosenDesktopSession::Log log = {});
