#pragma once

#include <memory>

#include "platform/window/Window.h"
#include "platform/window/x11/X11Headers.h"

class X11Display;
class X11Window;

// The socket side of XEmbed: a child window of one of ours that another
// program's window (the plug) is put into. The plug is sized to the socket,
// mapped when it says so in _XEMBED_INFO, told when the host window becomes
// active, and gets the host's keys (sent on, as a socket does) once it is in.
class X11ForeignSite : public ForeignSite {
 public:
  X11ForeignSite(X11Display& display, X11Window& host, const TRect& client);
  ~X11ForeignSite() override;

  uint64_t Handle() const override { return socket_; }
  std::string DisplayName() const override;
  void SetArea(const TRect& client) override;
  TRect Area() const override { return area_; }
  uint64_t Embedded() const override { return plug_; }

  // From the host window.
  void HostActivated(bool active);
  // Sends a key event of the host on to the plug; false while none is in.
  bool ForwardKey(const XKeyEvent& e);

 private:
  void SocketEvent(XEvent& e);
  void PlugEvent(XEvent& e);
  void Adopt(XWindowId plug);
  void Release(bool destroyed);
  void FollowInfo();
  // Gives the plug the socket's whole size.
  void FillSocket();
  void Send(long message, long detail = 0, long data1 = 0, long data2 = 0);

  X11Display& display_;
  X11Window& host_;
  TRect area_;
  XWindowId socket_ = 0;
  XWindowId plug_ = 0;
  bool plugMapped_ = false;
};
