#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/window/WindowEvents.h"

class TBitmap32;

// Normal: a top-level on the task bar, undecorated. Popup: menus and
// drop-downs, never focused, placed by us. Tooltip: like a pop-up, typed as a tooltip.
enum class WindowKind { Normal, Popup, Tooltip };

struct WindowParams {
  WindowKind kind = WindowKind::Normal;
  TRect bounds{0, 0, 100, 100};
  std::string title;
  uint32_t owner = 0;  // id of the owning window (0 = none)
  bool stayOnTop = false;
};

// What an interactive move or resize drags: the caption, or one edge or corner.
enum class DragEdge { Move, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

enum class CursorShape { Arrow, IBeam, Cross, Hand, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll, Wait };

// A rectangle of a window's client area that another program's window fills
// (on X11 an XEmbed socket: the other program is handed Handle() and puts its
// window in). While that window is in, it gets the keys of the host window.
class ForeignSite {
 public:
  virtual ~ForeignSite() = default;
  // The id the other program embeds its window into, and the display it is
  // valid on ("" for the desktop's own).
  virtual uint64_t Handle() const = 0;
  virtual std::string DisplayName() const { return {}; }
  // Moves the site to another rectangle of the host's client area.
  virtual void SetArea(const TRect& client) = 0;
  virtual TRect Area() const = 0;
  // The other program's window, 0 while none is in.
  virtual uint64_t Embedded() const = 0;
  // A window came in (true) or went (false).
  std::function<void(bool embedded)> OnEmbeddedChanged;
};

// One top-level window whose pixels the caller draws. Main thread only.
class Window {
 public:
  using EventHandler = std::function<void(const WindowEvent&)>;

  explicit Window(uint32_t id);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A non-zero id, unique in the program and never reused.
  uint32_t Id() const { return id_; }
  void SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }

  virtual WindowKind Kind() const = 0;

  // Puts premultiplied ARGB pixels on the screen with the window's top-left at
  // position; the window takes the bitmap's size. With dirty set (and the size
  // unchanged) only that part of the bitmap is sent. Every channel is scaled
  // by alpha / 255 on the way.
  virtual void Present(const TBitmap32& pixels, TPoint position, const TRect* dirty, uint8_t alpha) = 0;
  // As Present with dirty set, for several parts at once: one update of the
  // window, each part sent on its own instead of the rectangle around them all.
  virtual void PresentParts(const TBitmap32& pixels, TPoint position, const std::vector<TRect>& parts,
                            uint8_t alpha) {
    for (const TRect& part : parts) Present(pixels, position, &part, alpha);
  }
  // As PresentParts (parts null: the whole bitmap) for straight, not yet
  // premultiplied pixels: the window premultiplies them on the way, without
  // a premultiplied copy of its own where it can.
  virtual void PresentStraight(const TBitmap32& straight, TPoint position, const std::vector<TRect>* parts,
                               uint8_t alpha);

  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& bounds) = 0;
  void Move(TPoint position) {
    TRect b = Bounds();
    SetBounds({position.X, position.Y, position.X + b.Width(), position.Y + b.Height()});
  }

  // Shows the window; with activate false the focus stays where it is.
  virtual void Show(bool activate) = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  // To the top of its layer (stay-on-top windows stay above the others).
  virtual void Raise() = 0;
  virtual void SetStayOnTop(bool on) = 0;
  virtual bool StayOnTop() const = 0;
  virtual void Iconify() = 0;
  virtual void Restore() = 0;
  virtual bool IsIconic() const = 0;
  // Asks to become the active window (pop-ups never do).
  virtual void Activate() = 0;
  // Restores a shown window and makes it the active one at the top, for when
  // the user asked for it from outside (starting the program a second time,
  // the tray icon): the request is made as the desktop's own pager makes it,
  // which window managers grant without their focus-stealing checks.
  virtual void BringToFront() {
    Restore();
    Raise();
    Activate();
  }
  virtual bool IsActive() const = 0;

  // Starts an interactive move or resize with the pointer where it is now.
  virtual void BeginDrag(DragEdge edge) = 0;
  // Mouse input goes to this window until ReleaseCapture, wherever the pointer is.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  // For a pop-up that closes on a press elsewhere. While the grab holds, the
  // program's own windows get their pointer input as usual, and presses,
  // releases and moves anywhere else come to this window, their client point
  // outside it. Hiding the window ends the grab; a window that cannot take it
  // yet (not on the screen, another program grabbing) takes it when it can.
  virtual void GrabPointer() = 0;
  virtual void UngrabPointer() = 0;
  virtual bool HasPointerGrab() const = 0;

  virtual void SetCursor(CursorShape shape) = 0;
  // Where the caret is, in client coordinates, so an input method can place its window.
  virtual void SetImeSpot(const TRect& caret) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The pictures the desktop shows for the window (task bar, window switcher),
  // straight ARGB, one per size; none takes the icon away.
  virtual void SetIcon(const std::vector<TBitmap32>& sizes) = 0;
  // A site for another program's window in the client area; nothing where the
  // window system cannot hold one. The site must go before the window does.
  virtual std::unique_ptr<ForeignSite> CreateForeignSite(const TRect& client) {
    (void)client;
    return nullptr;
  }

  // The smallest and largest size the user may give the window (a 0 part: no
  // limit that way); equal ones make a window that cannot be resized.
  virtual void SetSizeLimits(TSize min, TSize max) {
    minSize_ = min;
    maxSize_ = max;
  }
  TSize MinSize() const { return minSize_; }
  TSize MaxSize() const { return maxSize_; }

 protected:
  void Emit(const WindowEvent& event) {
    if (handler_) handler_(event);
  }

 private:
  uint32_t id_;
  EventHandler handler_;
  std::unique_ptr<TBitmap32> premultiplied_;  // for PresentStraight where the window has no way of its own
  TSize minSize_{0, 0}, maxSize_{0, 0};
};
