#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/runtime/Timer.h"
#include "platform/system/tray/TrayBackend.h"
#include "platform/ui/Component.h"
#include "platform/ui/UiTypes.h"

// The menu a right click on the icon opens: the owner's own pop-up, shown at
// the pointer.
class TrayPopupMenu {
 public:
  virtual ~TrayPopupMenu() = default;
  virtual void PopupAt(int x, int y) = 0;
};

// The program's icon in the notification area. It keeps the icon there while
// Visible (also across restarts of the host), forwards the mouse, can cycle
// through a list of icons and shows balloons. Main thread only.
class TBrennTrayIcon : public TComponent {
 public:
  // tray: the notification area to use, which outlives the component (nullptr: none, every add fails).
  TBrennTrayIcon(TComponent* AOwner, TrayBackend* tray);
  ~TBrennTrayIcon() override;

  bool Animate() const { return FAnimate; }
  void SetAnimate(bool value);
  uint32_t AnimateInterval() const { return FTimer.Interval(); }
  void SetAnimateInterval(uint32_t ms) { FTimer.SetInterval(ms); }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value);
  const std::string& BalloonHint() const { return FBalloonHint; }
  void SetBalloonHint(const std::string& value);
  const std::string& BalloonTitle() const { return FBalloonTitle; }
  void SetBalloonTitle(const std::string& value);
  uint32_t BalloonTimeout() const { return FData.balloonTimeoutMs; }
  void SetBalloonTimeout(uint32_t ms) { FData.balloonTimeoutMs = ms; }
  uint32_t BalloonFlags() const { return FBalloonFlags; }
  void SetBalloonFlags(uint32_t flags) { FBalloonFlags = flags; }
  const TBitmap32& Icon() const { return FIcon; }
  void SetIcon(const TBitmap32& value);
  const std::vector<TBitmap32>* Icons() const { return FIconList; }
  // The list stays the caller's; pass nullptr before it goes.
  void SetIcons(const std::vector<TBitmap32>* list);
  int IconIndex() const { return FIconIndex; }
  virtual void SetIconIndex(int value);
  TrayPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TrayPopupMenu* menu) { FPopupMenu = menu; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool value);
  // Whether a notification area is there now; without one the owner should
  // not hide its window behind the icon.
  bool HostPresent() const { return tray_ != nullptr && tray_->HostPresent(); }

  virtual void ShowBalloonHint();
  void Refresh();
  // The icon shown now (the animation's frame, the icon or the default).
  const TBitmap32& CurrentIcon() const { return FCurrentIcon; }
  // The icon used when none is set: the program's own, handed in by the program.
  static void SetDefaultIconImage(const TBitmap32& icon);

  TNotifyEvent OnBalloonClick;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseEvent OnMouseDown;
  TNotifyEvent OnAnimate;
  // A notification area appeared or went away, or none was there to take
  // the icon when it was to be shown, or the one there refused it later:
  // HostPresent and Visible tell where things stand. Without a host the
  // owner keeps its window reachable (minimised rather than hidden) and
  // shows the icon again when one appears.
  TNotifyEvent OnHostChange;

  // Two presses of one button closer than this (ms, pixels) make a double click.
  static constexpr uint64_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickDistance = 4;

 protected:
  // Handles one input from the notification area.
  virtual void WndProc(const TrayInput& input);
  virtual void AnimateTick();
  bool Notify(TrayMessage message);

 private:
  void SetDefaultIcon();
  void HostStarted();
  void HostLost();
  void AddFailed();
  TrayInput WithDoubleClicks(const TrayInput& input);

  bool FAnimate = false;
  std::string FBalloonHint;
  std::string FBalloonTitle;
  uint32_t FBalloonFlags = 0;
  bool FIsClicked = false;
  TBitmap32 FCurrentIcon;
  TrayIconRecord FData;
  TBitmap32 FIcon;
  const std::vector<TBitmap32>* FIconList = nullptr;
  TrayPopupMenu* FPopupMenu = nullptr;
  TTimer FTimer;
  std::string FHint;
  int FIconIndex = 0;
  bool FVisible = false;

  TrayBackend* tray_;
  bool lastDownValid_ = false;
  TrayButton lastDownButton_ = TrayButton::Left;
  uint64_t lastDownMs_ = 0;
  int lastDownX_ = 0;
  int lastDownY_ = 0;
};

// Cuts UTF-8 text to at most maxUnits UTF-16 units without splitting a character.
std::string CutToUtf16Units(const std::string& text, size_t maxUnits);
