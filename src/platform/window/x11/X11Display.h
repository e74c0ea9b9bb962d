#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/WindowSystem.h"
#include "platform/window/x11/X11Headers.h"
#include "platform/window/x11/X11WindowSystem.h"

class X11Window;
class X11Clipboard;

struct X11Atoms {
  Atom WM_PROTOCOLS, WM_DELETE_WINDOW, WM_TAKE_FOCUS, WM_STATE, WM_CHANGE_STATE, NET_WM_PING, NET_WM_STATE,
      NET_WM_STATE_ABOVE, NET_WM_STATE_HIDDEN, NET_ACTIVE_WINDOW, NET_WM_MOVERESIZE, NET_WM_WINDOW_TYPE,
      NET_WM_WINDOW_TYPE_NORMAL, NET_WM_WINDOW_TYPE_POPUP_MENU, NET_WM_WINDOW_TYPE_TOOLTIP, MOTIF_WM_HINTS,
      NET_WM_PID, NET_WM_NAME, UTF8_STRING, CLIPBOARD, TARGETS, INCR, TEXT, NET_SUPPORTED,
      NET_SUPPORTING_WM_CHECK, NET_WORKAREA, NET_CURRENT_DESKTOP, NET_CLIENT_LIST_STACKING, NET_WM_USER_TIME,
      NET_CM, SELECTION_DATA, TIMESTAMP, XSETTINGS_S, XSETTINGS_SETTINGS, XEMBED, XEMBED_INFO,
      NET_FRAME_EXTENTS;
  void Load(Display* d, int screen);
};

// The X11 window system: one display connection, read when the loop sees
// its fd readable and after every call of ours that may have queued events.
class X11Display : public WindowSystem {
 public:
  explicit X11Display(const X11Options& options);
  ~X11Display() override;

  std::unique_ptr<::Window> CreateWindow(const WindowParams& params) override;
  void ProgramIconChanged() override;
  std::vector<MonitorInfo> Monitors() const override;
  // The desktop's scale as last read; changes are watched for and reported.
  int Dpi() const override { return dpi_; }
  KeyRepeat KeyRepeatSettings() const override;
  int DoubleClickTime() const override;
  bool HasAlphaVisual() const override { return argb_; }
  bool CompositorActive() const override { return compositor_; }
  bool AppActive() const override { return active_ != nullptr; }
  bool DisplayLost() const override { return lost_; }
  Modifiers ModifierState() const override;
  TPoint CursorPos() const override;
  void SetClipboardText(const std::string& utf8) override;
  std::string ClipboardText(int timeoutMs = 1000) override;
  bool HasClipboardText() override;
  void SetPrimaryText(const std::string& utf8) override;
  std::string PrimaryText(int timeoutMs = 1000) override;
  TBitmap32 CaptureScreen() override;
  std::vector<TopLevelInfo> TopLevelWindows() override;

  // For the windows.
  Display* display() const { return display_; }
  XWindowId root() const { return root_; }
  int screen() const { return screen_; }
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }
  Colormap colormap() const { return colormap_; }
  const X11Atoms& atoms() const { return atoms_; }
  bool useShm() const { return useShm_; }
  // The input method, opened at the first call: opening it reads the
  // locale's compose table, which would hold up the first window's showing.
  XIM im();
  Time lastTime() const { return lastTime_; }
  // The last user event's time, else a fresh server time (never CurrentTime,
  // which window managers and selection owners treat as suspect).
  Time UserTime();
  // The server's time now, by a round trip; also becomes the last known time.
  Time ServerTime();
  void SetLastTime(Time t) {
    if (t) lastTime_ = t;
  }
  bool WmSupports(Atom a) const;
  bool HasWindowManager() const { return wmCheck_ != 0; }
  // The window manager places a window only as it maps it and keeps it there
  // after (weston's, on Wayland desktops): a move needs a fresh map.
  bool WmPlacesOnlyOnMap() const { return wmPlacesOnlyOnMap_; }
  // A pointer button is down now (by a round trip).
  bool ButtonsHeld() const;
  ::Cursor CursorFor(CursorShape shape);
  X11Window* Find(XWindowId w) const;
  X11Window* FindId(uint32_t id) const;
  X11Window* ActiveWindow() const { return active_; }
  void Register(X11Window* w);
  void Unregister(X11Window* w);
  // Routes the structure events of the windows around w (a window manager's
  // frames, which belong to another client) to w; an empty list stops that.
  void WatchFrames(const X11Window& w, const std::vector<XWindowId>& frames);
  // Sends what is buffered and makes sure queued events get handled soon
  // (a round trip may have read them into Xlib's queue, leaving the fd quiet).
  void Flush() const;
  // Handles the events that are waiting, a batch at a time (the loop brings
  // the rest); notices a lost connection.
  void Pump();
  // Events of a window that is not one of ours (a foreign window, a child of
  // ours) go to the handler until Unwatch.
  void Watch(XWindowId w, std::function<void(XEvent&)> handler);
  void Unwatch(XWindowId w);
  void SendToRoot(XWindowId about, Atom type, long d0, long d1 = 0, long d2 = 0, long d3 = 0, long d4 = 0);
  // Reads a property of 32-bit items of exactly this type (untrusted numbers).
  std::vector<uint32_t> CardinalProperty(XWindowId w, Atom property, Atom type) const;
  std::string TextProperty(XWindowId w) const;

 private:
  void Dispatch(XEvent& e);
  void CheckFocus();
  // The window manager named the active window: a change to one not ours
  // ends pop-up grabs.
  void ActiveWindowNoticed();
  // The root's active window as last read (0 for none).
  XWindowId ReadActiveWindow() const;
  void SetActive(X11Window* w);
  void UpdateWmSupport();
  bool ReadCompositor() const;
  // The desktop settings manager's published settings ("" without one).
  std::string XSettingsBlock() const;
  // "Xft.dpi" of the root window's resources, else the settings manager's
  // "Xft/DPI", else 96; read afresh from the server.
  int ReadDpi() const;
  // Follows the settings manager's window (the owner of _XSETTINGS_Sn) for changes.
  void WatchXSettings();
  void DpiMaybeChanged();
  // Stops reading the broken connection and tells the listener, once.
  void Lose();

  Display* display_ = nullptr;
  int screen_ = 0;
  XWindowId root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  Colormap colormap_ = 0;
  bool argb_ = false;
  bool useShm_ = true;
  X11Atoms atoms_{};
  XIM im_ = nullptr;
  bool imTried_ = false;
  Time lastTime_ = 0;
  XWindowId wmCheck_ = 0;
  bool wmPlacesOnlyOnMap_ = false;
  XWindowId timeWindow_ = 0;
  std::vector<Atom> wmSupported_;
  bool compositor_ = false;
  int dpi_ = 96;
  XWindowId xsettingsOwner_ = 0;
  int fixesEvent_ = -1;
  int loopSource_ = -1;
  mutable bool drainPosted_ = false;
  bool focusCheckDue_ = false;
  XWindowId activeSeen_ = 0;
  bool lost_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::map<XWindowId, X11Window*> windows_;
  std::map<XWindowId, std::vector<uint32_t>> frames_;  // a watched frame: the ids of our windows inside
  std::map<CursorShape, ::Cursor> cursors_;
  std::map<XWindowId, std::function<void(XEvent&)>> watchers_;
  X11Window* active_ = nullptr;
  std::unique_ptr<X11Clipboard> clipboard_;
  std::unique_ptr<X11Clipboard> primary_;
};
