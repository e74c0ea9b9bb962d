#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/Bitmap32.h"

// The desktop's notification area, one interface over the protocols that
// desktops speak (StatusNotifierItem on D-Bus, the XEmbed system tray on X11).
// The component above keeps one record and hands it over with each change,
// as the shell's own call takes it. Main thread only.

// What a call does to the icon in the notification area.
enum class TrayMessage { NIM_ADD, NIM_MODIFY, NIM_DELETE };

// Which parts of the record are valid.
constexpr uint32_t NIF_MESSAGE = 0x01;
constexpr uint32_t NIF_ICON = 0x02;
constexpr uint32_t NIF_TIP = 0x04;
constexpr uint32_t NIF_INFO = 0x10;
constexpr uint32_t NIF_SHOWTIP = 0x80;

// The longest texts the record holds, in UTF-16 units.
constexpr size_t kTrayTipLength = 127;
constexpr size_t kTrayBalloonTextLength = 255;
constexpr size_t kTrayBalloonTitleLength = 63;

struct TrayIconRecord {
  uint32_t flags = NIF_MESSAGE | NIF_ICON;
  TBitmap32 icon;  // straight ARGB
  std::string tip;
  std::string balloonText;
  std::string balloonTitle;
  uint32_t balloonTimeoutMs = 3000;
  uint32_t balloonFlags = 0;
  // Counts the balloons asked for: a change with NIF_INFO shows one only when
  // this moved, so later icon or tip changes do not repeat it.
  uint32_t balloonSerial = 0;
};

enum class TrayButton { Left, Right, Middle };

// Input on the icon and on its balloon. Positions are on the screen; shift
// holds Shift (1), Alt (2) and Ctrl (4) as far as the host tells them.
struct TrayInput {
  enum Kind { MouseMove, ButtonDown, ButtonUp, DoubleClick, BalloonHidden, BalloonTimedOut, BalloonClicked };
  Kind kind = MouseMove;
  TrayButton button = TrayButton::Left;
  int x = 0;
  int y = 0;
  uint32_t shift = 0;
};

// Shows balloons, which no tray protocol carries itself.
class BalloonService {
 public:
  virtual ~BalloonService() = default;
  // Shows the record's balloon; false when nothing can show it.
  virtual bool Show(const TrayIconRecord& record) = 0;
  // How the shown balloon ended or was clicked (BalloonHidden, BalloonTimedOut, BalloonClicked).
  std::function<void(TrayInput::Kind)> OnBalloonEnded;
};

class TrayBackend {
 public:
  virtual ~TrayBackend() = default;

  // Adds, changes or removes the icon; false when the host refused or there
  // is none. Balloons go to the balloon service (see TrayIconRecord).
  bool Notify(TrayMessage message, const TrayIconRecord& record);
  // Whether a host is there to show the icon now.
  virtual bool HostPresent() const = 0;
  // The protocol, for the log.
  virtual const char* Name() const = 0;

  void SetBalloons(BalloonService* balloons);

  std::function<void(const TrayInput&)> OnInput;
  // A host appeared, or the one there restarted: an icon shown before is gone
  // and must be added again.
  std::function<void()> OnHostStarted;
  // The host went away; the icon is gone until one appears.
  std::function<void()> OnHostLost;
  // The host refused an icon that an add had already reported added (hosts
  // that answer later than the add returns): the icon is not shown.
  std::function<void()> OnAddFailed;

 protected:
  virtual bool Apply(TrayMessage message, const TrayIconRecord& record) = 0;
  void Raise(const TrayInput& input) {
    if (OnInput) OnInput(input);
  }
  void RaiseHostStarted() {
    if (OnHostStarted) OnHostStarted();
  }
  void RaiseHostLost() {
    if (OnHostLost) OnHostLost();
  }
  void RaiseAddFailed() {
    if (OnAddFailed) OnAddFailed();
  }

 private:
  BalloonService* balloons_ = nullptr;
  uint32_t shownBalloon_ = 0;
};
