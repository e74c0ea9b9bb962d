#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DesktopBus;

// One way of telling how long the user has left the input alone.
class DesktopIdleSource {
 public:
  virtual ~DesktopIdleSource() = default;
  // For the log line that says which source is in use.
  virtual const char* Name() const = 0;
  // Milliseconds since the user's last input; false (the reason in error)
  // when this source cannot tell now.
  virtual bool IdleMilliseconds(uint64_t& ms, std::string& error) = 0;
};

// One way of blanking the monitor.
class DesktopBlanker {
 public:
  virtual ~DesktopBlanker() = default;
  virtual const char* Name() const = 0;
  virtual bool Blank(std::string& error) = 0;
};

// GNOME's compositor: org.gnome.Mutter.IdleMonitor's GetIdletime on the core monitor.
std::unique_ptr<DesktopIdleSource> MutterIdleMonitor(std::shared_ptr<DesktopBus> bus);
// The freedesktop screen saver's GetSessionIdleTime (KDE answers it).
std::unique_ptr<DesktopIdleSource> ScreenSaverIdleTime(std::shared_ptr<DesktopBus> bus);
// The screen saver's SetActive(true): GNOME's own interface, else the
// freedesktop one; the desktop blanks the screen (and locks it if set to).
std::unique_ptr<DesktopBlanker> ScreenSaverBlanker(std::shared_ptr<DesktopBus> bus);
