#pragma once

// A system tray written for the tests, on a private Xvfb.
#include <string>
#include <vector>

#include "XServer.h"
#include "platform/window/x11/X11Errors.h"

// A system tray as a desktop panel runs one: owns the selection, announces
// itself with MANAGER and docks the icons that ask. Each icon goes into an
// embedding window of its own visual at its place on the panel, as real trays
// do. An icon with the visual offered in _NET_SYSTEM_TRAY_VISUAL keeps its
// alpha: its embedding window is redirected off the screen, and the panel
// draws its pixels over the panel's colour itself, as a tray that offers
// that visual must (its icons' clear parts would otherwise show black).
class TrayManager {
 public:
  // background: the panel's colour; argbVisual: offer the icons a visual
  // with alpha (_NET_SYSTEM_TRAY_VISUAL), as compositing panels do.
  explicit TrayManager(const std::string& name, int x, unsigned long background = 0x202020,
                       bool argbVisual = false);
  ~TrayManager();
  TrayManager(const TrayManager&) = delete;
  TrayManager& operator=(const TrayManager&) = delete;

  // Reads what arrived: docks each icon that asked, lets go of the ones
  // that left, and draws the icons with alpha over the panel again.
  void Poll();
  bool WaitForRequests(size_t n) {
    return WaitUntil([&] {
      Poll();
      return requests.size() >= n;
    });
  }
  // The icon's XEmbed flags (-1 when it has none).
  long EmbedFlags(XWindowId icon);

  XWindowId Window() const { return window_; }
  unsigned long Background() const { return background_; }

  // Every icon that asked to dock, in order.
  std::vector<XWindowId> requests;
  bool offersArgb = false;

 private:
  struct Docked {
    XWindowId icon = 0, socket = 0;
    Colormap colormap = 0;  // the embedding window's, for a visual not the screen's
    int x = 0, y = 0, size = 0;
    bool alpha = false;  // drawn over the panel by the panel
  };
  void Dock(XWindowId icon);
  // Lets go of the icon's place (the one in socket, else any).
  void Undock(XWindowId icon, XWindowId socket = 0);
  void DrawWithAlpha(const Docked& d);

  Display* display_ = nullptr;
  XWindowId window_ = 0;
  Atom opcode_ = 0, xembed_ = 0;
  unsigned long background_ = 0;
  unsigned long argbVisual_ = 0;
  std::vector<Docked> docked_;
  int slots_ = 0;
};
