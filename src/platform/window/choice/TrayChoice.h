#pragma once

#include <memory>
#include <vector>

#include "platform/system/tray/TrayBackend.h"

// The notification area as the desktop offers it now: the first back end,
// in the order added, whose host is there. The icon stays where it was added
// until that host goes or one earlier in the order appears; then the owner is
// told the host started, so a shown icon moves. Each pick is logged.
class ChosenTray : public TrayBackend {
 public:
  ChosenTray();
  ~ChosenTray() override;

  void AddBackend(std::unique_ptr<TrayBackend> backend);
  bool HostPresent() const override { return Pick() != nullptr; }
  // The protocol in use now: the one holding the icon, else the one a new icon would go to.
  const char* Name() const override;

 protected:
  bool Apply(TrayMessage message, const TrayIconRecord& record) override;
  // Ends the back ends before what they use goes.
  void ClearBackends();
  // Logs the protocol in use when it changed since the last time.
  void LogPick();

 private:
  TrayBackend* Pick() const;
  void HostStartedIn(TrayBackend* backend);
  void HostLostIn(TrayBackend* backend);

  std::vector<std::unique_ptr<TrayBackend>> backends_;
  TrayBackend* holder_ = nullptr;  // the back end that holds the icon
  const char* logged_ = nullptr;
};

// The tray of the user's session: StatusNotifierItem where a watcher runs,
// else the XEmbed tray of $DISPLAY, balloons through the desktop's
// notification service.
std::unique_ptr<TrayBackend> OpenDesktopTray();
