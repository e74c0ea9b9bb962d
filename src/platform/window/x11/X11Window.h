#pragma once

#include <memory>
#include <set>

#include "platform/runtime/Timer.h"
#include "platform/window/Window.h"
#include "platform/window/x11/X11Headers.h"
#include "platform/window/x11/X11Image.h"
#include "platform/window/x11/X11WindowIcon.h"

class X11Display;
class X11ForeignSite;

// A top-level X window showing presented pixels.
class X11Window : public ::Window {
 public:
  X11Window(X11Display& display, const WindowParams& params);
  ~X11Window() override;

  WindowKind Kind() const override { return params_.kind; }
  void Present(const TBitmap32& pixels, TPoint position, const TRect* dirty, uint8_t alpha) override;
  void PresentParts(const TBitmap32& pixels, TPoint position, const std::vector<TRect>& parts,
                    uint8_t alpha) override;
  void PresentStraight(const TBitmap32& straight, TPoint position, const std::vector<TRect>* parts,
                       uint8_t alpha) override;
  TRect Bounds() const override { return bounds_; }
  void SetBounds(const TRect& bounds) override;
  void Show(bool activate) override;
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  void Raise() override;
  void SetStayOnTop(bool on) override;
  bool StayOnTop() const override { return params_.stayOnTop; }
  void Iconify() override;
  void Restore() override;
  bool IsIconic() const override { return iconic_; }
  void Activate() override;
  void BringToFront() override;
  bool IsActive() const override;
  void BeginDrag(DragEdge edge) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override { return captured_ || buttons_ != 0; }
  void GrabPointer() override;
  void UngrabPointer() override;
  bool HasPointerGrab() const override { return popupGrabbed_; }
  void SetCursor(CursorShape shape) override;
  void SetImeSpot(const TRect& caret) override;
  void SetTitle(const std::string& title) override;
  // Written into _NET_WM_ICON, and one of the sizes into WM_HINTS.
  void SetIcon(const std::vector<TBitmap32>& sizes) override;
  // Written into WM_NORMAL_HINTS with the position.
  void SetSizeLimits(TSize min, TSize max) override;
  std::unique_ptr<ForeignSite> CreateForeignSite(const TRect& client) override;
  // The sites made in this window register while they live.
  void AddSite(X11ForeignSite* site) { sites_.insert(site); }
  void RemoveSite(X11ForeignSite* site) { sites_.erase(site); }

  XWindowId xid() const { return xid_; }
  // Events the display routes here.
  void Handle(XEvent& e);
  // Makes the window's input context on its first focus (or first key): the
  // input method behind it is opened only then.
  void OpenInputContext();
  void EmitEvent(const WindowEvent& e);
  // The server finished reading a shared-memory put into drawable; false
  // when that was not into this window's picture.
  bool ShmCompleted(Drawable drawable) { return image_.Completed(drawable); }
  // Takes the pop-up grab when it is wanted, not held, and can be had.
  void TakePopupGrab();
  bool WantsPopupGrab() const { return popupGrabWanted_ && visible_; }
  // Another window took the focus: the grab ends and the window hears of it.
  void LosePopupGrab();
  // A window manager's window around this one moved, was reparented or went.
  void FrameChanged(const XEvent& e);

 private:
  // Sends the parts (null: all) of pixels, premultiplied on the way when asked.
  void Put(const TBitmap32& pixels, TPoint position, const std::vector<TRect>* parts, uint8_t alpha,
           bool premultiply);
  void WriteSizeHints();
  bool HasSizeLimits() const;
  bool KeepsToLimits(TSize size) const;
  void SetNetState(Atom state, bool on);
  void Configured(TRect bounds);
  // Where the server has the window's top-left on the screen now (a round trip).
  bool RootPosition(TPoint& at) const;
  // Takes that place, with the size as last configured.
  void FollowPosition();
  // Watches the windows between this one and the root (a window manager's
  // frames): they move it without telling it otherwise.
  void WatchFrames();
  void SetIconic(bool iconic);
  // Takes the window off the screen to map it again where bounds_ says, for
  // a window manager that places windows only as it maps them.
  void MapAgainAt();
  void MapAgainNow();
  // Asked to be mapped: a window manager that is still starting may drop the
  // request, so it is made again until the window is on the screen or the
  // window manager has taken it.
  void WatchMap();
  void MapRetry();
  PointerState StateOf(int x, int y, int xRoot, int yRoot, unsigned state, Time t) const;
  void Key(XKeyEvent& e);
  void DragMotion(int xRoot, int yRoot);
  void EndPointerGrab(Time t);

  X11Display& display_;
  WindowParams params_;
  XWindowId xid_ = 0;
  WmHintsIcon hintsIcon_;  // the pixmaps WM_HINTS names while the window lives
  XIC ic_ = nullptr;
  bool icTried_ = false;
  bool icSpot_ = false;
  X11Image image_;
  TRect bounds_;
  XWindowId parent_ = 0;        // the root until a window manager reparents it
  bool limitsInHints_ = false;  // the size hints carry the limits
  bool visible_ = false;
  bool iconic_ = false;
  // The window manager has taken the window since it was last mapped (it set
  // WM_STATE): only then does it act on a request to iconify it.
  bool wmTook_ = false;
  bool iconifyWhenTaken_ = false;  // iconified before that: asked again once it has
  bool activateOnMap_ = false;
  // Withdrawn to be mapped again once the window manager lets go, and until
  // it is on the screen again: meanwhile notices tell the old frame's place.
  bool remapping_ = false;
  bool remapMapped_ = false;
  TTimer mapRetry_;
  bool captured_ = false;
  bool popupGrabWanted_ = false;
  bool popupGrabbed_ = false;
  unsigned buttons_ = 0;
  std::set<unsigned> keysDown_;
  std::set<X11ForeignSite*> sites_;
  std::shared_ptr<int> alive_ =
      std::make_shared<int>(0);  // expires with the window, for handlers that free it
  // A drag handed to the window manager that it has not taken the pointer
  // for yet: a release we still see came before it did.
  bool wmDragPending_ = false;
  struct Drag {
    bool active = false;
    DragEdge edge = DragEdge::Move;
    TPoint start;
    TRect startBounds;
  } drag_;
};
