/*
 * Keeps one notification area icon, with its hint, balloon, animation and mouse events, on top of
 * a TrayBackend. Setters update the fields and FData, the record handed to the back end, and
 * Notify sends it as an add, modify or delete request. FVisible records whether the icon was
 * accepted, and it decides whether Refresh sends anything and whether the animation timer may run.
 * Input comes back through handlers set in the constructor: presses pass through WithDoubleClicks,
 * then WndProc calls the owner's events. Host changes arrive the same way and end in OnHostChange.
 */
#include "public/BrennTrayIcon.h"

#include <cstdlib>

#include "platform/runtime/Clock.h"
#include "platform/ui/Application.h"

namespace {

// One image shared by all icons, created on first use.
TBitmap32& DefaultIconImage() {
  static TBitmap32 image;
  return image;
}

// The length follows from the lead byte's high bits: 0xE2 is 1110 0010, so three bytes.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray byte counts as one character
}

TMouseButton ToMouseButton(TrayButton button) {
  switch (button) {
    case TrayButton::Right:
      return mbRight;
    case TrayButton::Middle:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

TShiftState ButtonShift(TrayButton button) {
  switch (button) {
    case TrayButton::Right:
      return ssRight;
    case TrayButton::Middle:
      return ssMiddle;
    default:
      return ssLeft;
  }
}

}  // namespace

// Cuts only between characters, so a multi-byte sequence or surrogate pair is never split. A
// four-byte character counts as two units: with a limit of 3, one ASCII letter, one three-byte
// character and one four-byte character need 1 + 1 + 2, so the last is dropped.
std::string CutToUtf16Units(const std::string& text, size_t maxUnits) {
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[pos]));
    // A sequence broken off by the end of the text is taken as the bytes that remain, which keeps
    // pos within the string.
    if (pos + length > text.size()) length = text.size() - pos;
    size_t needed = length == 4 ? 2 : 1;  // beyond the BMP: a surrogate pair
    if (units + needed > maxUnits) break;
    units += needed;
    pos += length;
  }
  return text.substr(0, pos);
}

void TBrennTrayIcon::SetDefaultIconImage(const TBitmap32& icon) {
  // Replaces the shared image only; no existing icon is refreshed from here.
  DefaultIconImage() = icon;
}

TBrennTrayIcon::TBrennTrayIcon(TComponent* AOwner, TrayBackend* tray) : TComponent(AOwner), tray_(tray) {
  FTimer.SetEnabled(false);
  FTimer.SetInterval(1000);
  FTimer.OnTimer = [this] { AnimateTick(); };
  FData.flags = NIF_MESSAGE | NIF_ICON;
  FData.balloonTimeoutMs = 3000;
  if (Application != nullptr) FData.tip = CutToUtf16Units(Application->Title, kTrayTipLength);
  if (tray_ != nullptr) {
    // These handlers capture this, so the destructor has to take them out again. It also sends a
    // delete through tray_, so the back end must outlive the icon.
    tray_->OnInput = [this](const TrayInput& input) { WndProc(WithDoubleClicks(input)); };
    tray_->OnHostStarted = [this] { HostStarted(); };
    tray_->OnHostLost = [this] { HostLost(); };
    tray_->OnAddFailed = [this] { AddFailed(); };
  }
  Refresh();
}

TBrennTrayIcon::~TBrennTrayIcon() {
  Destroying();
  if (FVisible) Notify(TrayMessage::NIM_DELETE);
  if (tray_ != nullptr) {
    tray_->OnInput = nullptr;
    tray_->OnHostStarted = nullptr;
    tray_->OnHostLost = nullptr;
    tray_->OnAddFailed = nullptr;
  }
}

// Never waits for a host: the back end tells when one appears (HostStarted),
// so a missing notification area costs the main loop nothing.
bool TBrennTrayIcon::Notify(TrayMessage message) {
  // Without a back end every request fails, so SetVisible(true) cannot mark the icon as shown.
  if (tray_ == nullptr) return false;
  return tray_->Notify(message, FData);
}

void TBrennTrayIcon::Refresh() {
  // A cleared icon shows the default one, never an empty place in the panel.
  FData.icon = FCurrentIcon.Empty() ? DefaultIconImage() : FCurrentIcon;
  if (FVisible) Notify(TrayMessage::NIM_MODIFY);
}

void TBrennTrayIcon::SetDefaultIcon() {
  FCurrentIcon = FIcon.Empty() ? DefaultIconImage() : FIcon;
  Refresh();
}

void TBrennTrayIcon::SetVisible(bool value) {
  if (value == FVisible) return;
  // Runs before the add, so that FData already holds a picture when the icon appears. While
  // animating with a picture set, the current frame is kept instead.
  if (!FAnimate || FCurrentIcon.Empty()) SetDefaultIcon();
  if (value) {
    if (Notify(TrayMessage::NIM_ADD))
      FVisible = true;
    else if (!HostPresent() && OnHostChange)
      OnHostChange(this);  // nowhere to show it: the owner must not rely on the icon
  } else if ((ComponentState() & csLoading) == 0) {
    // FVisible drops only if the back end accepts the delete. While the component is loading, a
    // request to hide is ignored.
    if (Notify(TrayMessage::NIM_DELETE)) FVisible = false;
  }
  if (FAnimate) FTimer.SetEnabled(FVisible && FIconList != nullptr && !FIconList->empty());
}

void TBrennTrayIcon::SetIcon(const TBitmap32& value) {
  FIcon = value;
  FCurrentIcon = value;
  Refresh();
}

void TBrennTrayIcon::SetIcons(const std::vector<TBitmap32>* list) {
  if (list == FIconList) return;
  // Only the pointer is kept: the list stays the caller's and must live as long as it is set here.
  // Passing the same pointer again does nothing, even if its contents changed.
  FIconList = list;
  if (FIconList == nullptr) {
    SetDefaultIcon();
    return;
  }
  if (FIconIndex >= 0 && FIconIndex < int(FIconList->size())) FCurrentIcon = (*FIconList)[FIconIndex];
  Refresh();
}

void TBrennTrayIcon::SetIconIndex(int value) {
  if (value == FIconIndex) return;
  // The index is stored even when there is no list or it is out of range; the picture then stays,
  // and SetIcons tries the index again with the next list.
  FIconIndex = value;
  if (FIconList != nullptr && value >= 0 && value < int(FIconList->size()))
    FCurrentIcon = (*FIconList)[value];
  Refresh();
}

void TBrennTrayIcon::SetAnimate(bool value) {
  if (value == FAnimate) return;
  FAnimate = value;
  FTimer.SetEnabled(FIconList != nullptr && !FIconList->empty() && FVisible && value);
  // The frame on which the animation stopped becomes the plain icon, so a later SetDefaultIcon
  // does not jump back to the earlier one.
  if (!value && !FCurrentIcon.Empty()) FIcon = FCurrentIcon;
}

void TBrennTrayIcon::SetHint(const std::string& value) {
  if (value == FHint) return;
  FHint = value;
  // FHint keeps the full text; only the copy for the back end is cut.
  FData.tip = CutToUtf16Units(value, kTrayTipLength);
  if (value.empty())
    FData.flags &= ~NIF_TIP;
  else
    FData.flags |= NIF_TIP | NIF_SHOWTIP;
  Refresh();
}

void TBrennTrayIcon::SetBalloonHint(const std::string& value) {
  if (value == FBalloonHint) return;
  FBalloonHint = value;
  // Nothing is sent here: the text goes out with the next request, such as the one from
  // ShowBalloonHint.
  FData.balloonText = CutToUtf16Units(value, kTrayBalloonTextLength);
}

void TBrennTrayIcon::SetBalloonTitle(const std::string& value) {
  if (value == FBalloonTitle) return;
  FBalloonTitle = value;
  FData.balloonTitle = CutToUtf16Units(value, kTrayBalloonTitleLength);
  Notify(TrayMessage::NIM_MODIFY);
}

void TBrennTrayIcon::ShowBalloonHint() {
  FData.flags |= NIF_INFO | NIF_SHOWTIP;
  FData.balloonFlags = FBalloonFlags | 0x80;
  // The serial changes on each call, so showing the same text twice still gives differing data.
  ++FData.balloonSerial;
  Notify(TrayMessage::NIM_MODIFY);
}

void TBrennTrayIcon::AnimateTick() {
  if (OnAnimate) OnAnimate(this);
  // Checked after OnAnimate, because that handler may have changed the list. With three pictures
  // the index runs 0, 1, 2, 0.
  if (FIconList == nullptr || FIconList->empty()) return;
  SetIconIndex(FIconIndex < int(FIconList->size()) - 1 ? FIconIndex + 1 : 0);
}

// A host that gives no double clicks sends two presses: the second one close
// in time and place becomes the double click, as the shell would send it.
TrayInput TBrennTrayIcon::WithDoubleClicks(const TrayInput& input) {
  // Moves and releases pass through without disturbing the remembered press.
  if (input.kind != TrayInput::ButtonDown) return input;
  uint64_t now = GetTickCount64();
  bool second = lastDownValid_ && input.button == lastDownButton_ && now - lastDownMs_ <= kDoubleClickMs &&
                std::abs(input.x - lastDownX_) <= kDoubleClickDistance &&
                std::abs(input.y - lastDownY_) <= kDoubleClickDistance;
  if (second) {
    // Forgetting the press keeps a third quick one from making another double click: three presses
    // give press, double click, press.
    lastDownValid_ = false;
    TrayInput doubleClick = input;
    doubleClick.kind = TrayInput::DoubleClick;
    return doubleClick;
  }
  // A press that does not match, being too late, too far or of another button, becomes the first
  // of a possible new pair.
  lastDownValid_ = true;
  lastDownButton_ = input.button;
  lastDownMs_ = now;
  lastDownX_ = input.x;
  lastDownY_ = input.y;
  return input;
}

void TBrennTrayIcon::WndProc(const TrayInput& input) {
  // Only the keyboard modifiers are kept from the input; press and release add the flag of their
  // own button.
  TShiftState shift = input.shift & (ssShift | ssAlt | ssCtrl);
  TMouseButton button = ToMouseButton(input.button);
  switch (input.kind) {
    case TrayInput::MouseMove:
      if (OnMouseMove) OnMouseMove(this, shift, input.x, input.y);
      break;
    case TrayInput::ButtonDown:
      if (OnMouseDown) OnMouseDown(this, button, shift | ButtonShift(input.button), input.x, input.y);
      if (input.button == TrayButton::Left) FIsClicked = true;
      break;
    case TrayInput::ButtonUp:
      // A click needs an earlier left press. The double click below does not set FIsClicked, so
      // once OnClick has run for the first release, the release after the double click does not
      // run it again.
      if (input.button == TrayButton::Left && FIsClicked && OnClick) {
        OnClick(this);
        FIsClicked = false;
      }
      if (OnMouseUp) OnMouseUp(this, button, shift | ButtonShift(input.button), input.x, input.y);
      if (input.button == TrayButton::Right && FPopupMenu != nullptr) {
        if (Application != nullptr) Application->BringToFront();
        FPopupMenu->PopupAt(input.x, input.y);
      }
      break;
    case TrayInput::DoubleClick:
      if (OnDblClick) OnDblClick(this);
      break;
    case TrayInput::BalloonHidden:
    case TrayInput::BalloonTimedOut:
      // Later modify requests then no longer carry the balloon.
      FData.flags &= ~NIF_INFO;
      break;
    case TrayInput::BalloonClicked:
      if (OnBalloonClick) OnBalloonClick(this);
      break;
  }
}

// The host (re)started: an icon that was shown is gone from it.
void TBrennTrayIcon::HostStarted() {
  if (FVisible) {
    Notify(TrayMessage::NIM_DELETE);
    // The result of the add alone decides whether the icon still counts as shown; the owner is
    // told afterwards and can read the new state.
    FVisible = Notify(TrayMessage::NIM_ADD);
  }
  if (OnHostChange) OnHostChange(this);
}

void TBrennTrayIcon::HostLost() {
  // FVisible stays as it was, which is how HostStarted knows to add the icon again when a host
  // returns.
  if (OnHostChange) OnHostChange(this);
}

void TBrennTrayIcon::AddFailed() {
  // Handles an add that was accepted at first and failed later. An icon not counted as shown has
  // nothing to undo, so the owner is not told.
  if (!FVisible) return;
  FVisible = false;
  FTimer.SetEnabled(false);
  if (OnHostChange) OnHostChange(this);
}
