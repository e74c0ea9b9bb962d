#pragma once

#include <string>
#include <vector>

#include "platform/window/WindowSystem.h"

class HeadlessWindow;

// The window system without a display: windows are in-memory bitmaps composed
// into a screen image in stacking order, and tests inject pointer and key
// input and set what the desktop would report. It plays the part of a simple
// window manager: clicks activate normal windows, pop-ups never take the focus,
// drags started with BeginDrag follow the pointer until the button is released.
// A pointer grab (GrabPointer) keeps presses off our windows from reaching the
// desktop or another program: they go to the grabbing pop-up instead.
class HeadlessWindowSystem : public WindowSystem {
 public:
  HeadlessWindowSystem();
  ~HeadlessWindowSystem() override;

  std::unique_ptr<Window> CreateWindow(const WindowParams& params) override;
  void ProgramIconChanged() override;
  std::vector<MonitorInfo> Monitors() const override { return monitors_; }
  int Dpi() const override { return dpi_; }
  KeyRepeat KeyRepeatSettings() const override { return keyRepeat_; }
  int DoubleClickTime() const override { return doubleClickTime_; }
  bool HasAlphaVisual() const override { return alphaVisual_; }
  bool CompositorActive() const override { return compositor_; }
  bool AppActive() const override { return focused_ != nullptr; }
  Modifiers ModifierState() const override { return mods_; }
  TPoint CursorPos() const override { return pointer_; }
  void SetClipboardText(const std::string& utf8) override;
  std::string ClipboardText(int timeoutMs = 1000) override;
  bool HasClipboardText() override;
  void SetPrimaryText(const std::string& utf8) override { primary_ = utf8; }
  std::string PrimaryText(int timeoutMs = 1000) override;
  TBitmap32 CaptureScreen() override { return Compose(); }
  std::vector<TopLevelInfo> TopLevelWindows() override;

  // What the desktop reports.
  void SetMonitors(std::vector<MonitorInfo> monitors) { monitors_ = std::move(monitors); }
  // Before anything reads it: no one is told.
  void SetDpi(int dpi) { dpi_ = dpi; }
  // The display goes away under the program (its server ended).
  void LoseDisplay(const std::string& reason) {
    if (lost_) return;
    lost_ = true;
    NotifyDisplayLost(reason);
  }
  bool DisplayLost() const override { return lost_; }
  // The desktop's scale changes while the program runs.
  void ChangeDpi(int dpi) {
    if (dpi == dpi_) return;
    dpi_ = dpi;
    NotifyDpi(dpi);
  }
  void SetKeyRepeat(KeyRepeat repeat) { keyRepeat_ = repeat; }
  void SetDoubleClickTime(int ms) { doubleClickTime_ = ms; }
  void SetAlphaVisual(bool on) { alphaVisual_ = on; }
  void SetCompositorActive(bool on);
  // Makes reading the clipboard fail, as when its owner does not answer.
  void SetClipboardFailing(bool failing) { clipboardFailing_ = failing; }
  void SetBackground(TColor32 color) { background_ = color; }

  // The clock that events carry, in ms.
  void AdvanceTime(uint32_t ms) { time_ += ms; }
  uint32_t Time() const { return time_; }

  // Pointer input at screen coordinates.
  void MoveMouse(TPoint screen);
  void PressButton(MouseButton button);
  void ReleaseButton(MouseButton button);
  void Click(MouseButton button = MouseButton::Left) {
    PressButton(button);
    ReleaseButton(button);
  }
  void ClickAt(TPoint screen, MouseButton button = MouseButton::Left) {
    MoveMouse(screen);
    Click(button);
  }
  void Wheel(int notches);
  // Keys go to the active window; printable keys and the control keys also type
  // their character, as the X input method would.
  void PressKey(uint32_t keysym, bool repeat = false);
  void ReleaseKey(uint32_t keysym);
  void TapKey(uint32_t keysym) {
    PressKey(keysym);
    ReleaseKey(keysym);
  }
  // Characters from an input method, without key events.
  void Type(std::u32string_view text);
  // Another program's window takes the focus.
  void FocusOtherProgram() { SetFocus(nullptr, false); }
  // The same by a click that never reaches us (a Wayland desktop's panel or
  // its own windows): a pop-up's pointer grab ends, and it is told so.
  void FocusElsewhereUnseen();

  // The screen: each visible window over the background, bottom first. Alpha
  // shows only with a compositor; without one a window's pixels are opaque.
  TBitmap32 Compose() const;
  // Our windows, bottom first (stay-on-top, pop-ups and tooltips above the rest).
  std::vector<HeadlessWindow*> StackingOrder() const;
  HeadlessWindow* ActiveWindow() const { return focused_; }
  HeadlessWindow* WindowAt(TPoint screen) const;

 private:
  friend class HeadlessWindow;
  void Forget(HeadlessWindow* w);
  bool Alive(const HeadlessWindow* w) const;
  void EmitToAll(const WindowEvent& e);
  void SetFocus(HeadlessWindow* w, bool byClick);
  void ToTop(HeadlessWindow* w);
  void WindowHidden(HeadlessWindow* w);
  PointerState StateFor(const HeadlessWindow* w) const;
  HeadlessWindow* PointerTarget() const;
  // The pop-up that gets pointer input landing off all our windows, if any.
  HeadlessWindow* OutsideTarget() const;
  void UpdateHover(HeadlessWindow* target);
  uint32_t ModifierBit(uint32_t keysym) const;

  std::vector<HeadlessWindow*> z_;  // bottom first, before layering
  std::vector<MonitorInfo> monitors_;
  int dpi_ = 96;
  KeyRepeat keyRepeat_;
  int doubleClickTime_ = 500;
  bool alphaVisual_ = true;
  bool compositor_ = true;
  bool clipboardFailing_ = false;
  bool lost_ = false;
  std::string clipboard_;
  bool clipboardSet_ = false;
  std::string primary_;
  TColor32 background_ = 0xFF204060;
  uint32_t time_ = 1000;

  TPoint pointer_;
  uint32_t buttons_ = 0;
  Modifiers mods_;
  HeadlessWindow* focused_ = nullptr;
  HeadlessWindow* grab_ = nullptr;       // implicit grab from press to release
  HeadlessWindow* capture_ = nullptr;    // asked for with SetCapture
  HeadlessWindow* popupGrab_ = nullptr;  // asked for with GrabPointer
  HeadlessWindow* hover_ = nullptr;
  struct Drag {
    HeadlessWindow* window = nullptr;
    DragEdge edge = DragEdge::Move;
    TPoint start;
    TRect startBounds;
  } drag_;
};
