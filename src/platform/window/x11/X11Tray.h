#pragma once

#include <memory>
#include <string>

#include "platform/system/tray/TrayBackend.h"

// The icon in an XEmbed system tray: a small window of ours that the tray
// manager (the owner of _NET_SYSTEM_TRAY_S<screen>) docks when asked with
// SYSTEM_TRAY_REQUEST_DOCK. A manager that starts, or replaces another,
// announces itself with a MANAGER message on the root window; one that quits
// destroys its window. The connection is its own and is read on the main loop.
// Tooltips have no place in the protocol: the tip becomes the window's name,
// which some trays show.
class X11Tray final : public TrayBackend {
 public:
  // display: the X display to use (empty: $DISPLAY). Without one, no host is ever present.
  explicit X11Tray(const std::string& display = {});
  ~X11Tray() override;

  bool HostPresent() const override;
  const char* Name() const override { return "XEmbed"; }
  // The icon window while added (0 otherwise), for tests.
  unsigned long IconWindow() const;

 protected:
  bool Apply(TrayMessage message, const TrayIconRecord& record) override;

 private:
  struct State;
  std::unique_ptr<State> s_;
};
