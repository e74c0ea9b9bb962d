/*
 * Turns injected input into window events and holds what the windows share: stacking, focus,
 * capture, grabs, hover and drag. Pointer input goes to the capturing window first, then to the
 * one holding the button grab, then to the one under the pointer, and last to a pop-up with a
 * pointer grab. The window pointers kept here own nothing; a window's destructor calls Forget,
 * which clears them. Event handlers may free windows or move the focus, so the order of state
 * changes and events matters throughout.
 */
#include "platform/window/headless/HeadlessWindowSystem.h"

#include <unistd.h>
#include <algorithm>

#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindow.h"

namespace {

uint32_t ButtonBit(MouseButton b) {
  switch (b) {
    case MouseButton::Left:
      return LeftButtonDown;
    case MouseButton::Right:
      return RightButtonDown;
    case MouseButton::Middle:
      return MiddleButtonDown;
  }
  return 0;
}

bool OnTopLayer(const HeadlessWindow* w) {
  return w->StayOnTop() || w->Kind() != WindowKind::Normal;
}

// The character a key types, as the X input method gives it (0 = none).
char32_t CharOfKey(uint32_t sym, Modifiers mods) {
  if (sym >= 'a' && sym <= 'z') {
    // Ctrl wins over Shift and gives the control code: for 'c' it is 'c' - 'a' + 1 = 3.
    if (mods.Ctrl()) return sym - 'a' + 1;
    return mods.Shift() ? sym - 'a' + 'A' : sym;
  }
  if (sym >= 'A' && sym <= 'Z') return mods.Ctrl() ? sym - 'A' + 1 : sym;
  // In this range and the next, the X key symbol equals the character code.
  if (sym >= 0x20 && sym <= 0x7e) return sym;
  if (sym >= 0xa0 && sym <= 0xff) return sym;
  switch (sym) {
    case keysym::BackSpace:
      return 8;
    case keysym::Tab:
      return 9;
    case keysym::Return:
    case keysym::KPEnter:
      return 13;
    case keysym::Escape:
      return 27;
  }
  return 0;
}

}  // namespace

HeadlessWindowSystem::HeadlessWindowSystem() {
  monitors_ = {{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true}};
}

HeadlessWindowSystem::~HeadlessWindowSystem() = default;

std::unique_ptr<Window> HeadlessWindowSystem::CreateWindow(const WindowParams& params) {
  auto w = std::make_unique<HeadlessWindow>(*this, params);
  z_.push_back(w.get());
  if (params.kind == WindowKind::Normal && !ProgramIcon().empty()) w->SetIcon(ProgramIcon());
  return w;
}

void HeadlessWindowSystem::ProgramIconChanged() {
  for (HeadlessWindow* w : z_)
    if (w->Kind() == WindowKind::Normal) w->SetIcon(ProgramIcon());
}

void HeadlessWindowSystem::Forget(HeadlessWindow* w) {
  std::erase(z_, w);
  if (grab_ == w) grab_ = nullptr;
  if (capture_ == w) capture_ = nullptr;
  if (popupGrab_ == w) popupGrab_ = nullptr;
  if (hover_ == w) hover_ = nullptr;
  if (drag_.window == w) drag_ = {};
  // The focus is cleared directly, because SetFocus would send an event to a window already in its
  // destructor. The window left z_ above, so EmitToAll skips it as well.
  if (focused_ == w) {
    focused_ = nullptr;
    EmitToAll(AppActivateEvent{false});
  }
}

bool HeadlessWindowSystem::Alive(const HeadlessWindow* w) const {
  // Compares addresses without following w, so a pointer to a freed window may be passed.
  return w && std::find(z_.begin(), z_.end(), w) != z_.end();
}

void HeadlessWindowSystem::EmitToAll(const WindowEvent& e) {
  // A handler may free windows: go through a copy and skip the freed ones.
  const std::vector<HeadlessWindow*> all = z_;
  for (auto* w : all)
    if (Alive(w)) w->EmitEvent(e);
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::StackingOrder() const {
  std::vector<HeadlessWindow*> order = z_;
  // Stable, so each layer keeps its own order: normal A, pop-up P, normal B becomes A, B, P.
  std::stable_partition(order.begin(), order.end(), [](const HeadlessWindow* w) { return !OnTopLayer(w); });
  return order;
}

void HeadlessWindowSystem::ToTop(HeadlessWindow* w) {
  std::erase(z_, w);
  z_.push_back(w);
}

void HeadlessWindowSystem::SetFocus(HeadlessWindow* w, bool byClick) {
  if (w == focused_) return;
  HeadlessWindow* old = focused_;
  // Set before any event, so handlers that ask for the active window get the new one. The old id
  // is read up front because the old window's handler may free it. The program hears it became
  // active before the new window does, and that it became inactive only after the old window has
  // heard.
  focused_ = w;
  uint32_t oldId = old ? old->Id() : 0;
  if (old) old->EmitEvent(ActivateEvent{false, false, w ? w->Id() : 0});
  if (!old && w) EmitToAll(AppActivateEvent{true});
  if (Alive(w)) w->EmitEvent(ActivateEvent{true, byClick, oldId});
  if (old && !w) EmitToAll(AppActivateEvent{false});
}

void HeadlessWindowSystem::WindowHidden(HeadlessWindow* w) {
  if (grab_ == w) grab_ = nullptr;
  if (capture_ == w) capture_ = nullptr;
  if (popupGrab_ == w) popupGrab_ = nullptr;
  if (drag_.window == w) drag_ = {};
  // Hiding a window without the focus leaves the focus where it is.
  if (focused_ != w) return;
  // The focus goes back to the owner when it can take it, else out of the program.
  HeadlessWindow* next = nullptr;
  for (auto* other : z_)
    if (other->Id() == w->Params().owner && other->OnScreen() && other->Kind() == WindowKind::Normal)
      next = other;
  SetFocus(next, false);
}

HeadlessWindow* HeadlessWindowSystem::WindowAt(TPoint screen) const {
  auto order = StackingOrder();
  // The order is bottom first, so walking it backwards finds the topmost window.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->OnScreen() && (*it)->Bounds().Contains(screen)) return *it;
  return nullptr;
}

HeadlessWindow* HeadlessWindowSystem::PointerTarget() const {
  if (capture_) return capture_;
  if (grab_) return grab_;
  if (HeadlessWindow* w = WindowAt(pointer_)) return w;
  return OutsideTarget();
}

HeadlessWindow* HeadlessWindowSystem::OutsideTarget() const {
  return popupGrab_ && popupGrab_->OnScreen() ? popupGrab_ : nullptr;
}

PointerState HeadlessWindowSystem::StateFor(const HeadlessWindow* w) const {
  PointerState s;
  s.screen = pointer_;
  // With capture or a grab this can lie outside the window: pointer (5, 20) and a window at (10,
  // 10) give (-5, 10).
  s.client = {pointer_.X - w->Bounds().Left, pointer_.Y - w->Bounds().Top};
  s.time = time_;
  s.mods = mods_;
  s.buttons = buttons_;
  return s;
}

void HeadlessWindowSystem::UpdateHover(HeadlessWindow* target) {
  if (hover_ == target) return;
  if (hover_) hover_->EmitEvent(MouseLeaveEvent{});
  hover_ = target;
}

void HeadlessWindowSystem::MoveMouse(TPoint screen) {
  pointer_ = screen;
  if (drag_.window) {
    // Measured from the start of the drag, not the last move: from (100, 100) to (130, 90) the
    // offset is 30 and -10, however many moves came between.
    drag_.window->SetBounds(
        DraggedBounds(drag_.startBounds, drag_.edge, screen.X - drag_.start.X, screen.Y - drag_.start.Y));
    return;  // the window manager has the pointer
  }
  HeadlessWindow* target = PointerTarget();
  UpdateHover(target);
  if (Alive(target)) target->EmitEvent(MouseMoveEvent{StateFor(target)});
}

void HeadlessWindowSystem::FocusElsewhereUnseen() {
  HeadlessWindow* grabbing = popupGrab_ != nullptr && popupGrab_->OnScreen() ? popupGrab_ : nullptr;
  // The grab ends before the focus moves, so focus handlers already see it gone. The pop-up is
  // told last, and only if those handlers left it alive.
  popupGrab_ = nullptr;
  FocusOtherProgram();
  if (grabbing != nullptr && Alive(grabbing)) grabbing->EmitEvent(CaptureLostEvent{});
}

void HeadlessWindowSystem::PressButton(MouseButton button) {
  HeadlessWindow* target = PointerTarget();
  if (target && !capture_ && !grab_ && !WindowAt(pointer_)) {
    // Off our windows with the pointer grabbed: the grabbing pop-up hears of
    // it, nothing else does, and no implicit grab starts.
    buttons_ |= ButtonBit(button);
    PointerState at = StateFor(target);
    at.buttons &= ~ButtonBit(button);
    target->EmitEvent(MouseButtonEvent{at, button, true});
    return;
  }
  if (!target) {
    // A click on the desktop or another program moves the focus there.
    if (!capture_ && !grab_) FocusOtherProgram();
    buttons_ |= ButtonBit(button);
    return;
  }
  // The focus moves before the press is sent, so the window handles the press as the active one.
  if (target->Kind() == WindowKind::Normal && focused_ != target) SetFocus(target, true);
  buttons_ |= ButtonBit(button);
  if (!Alive(target)) return;
  // The first button down starts the grab; further buttons go to the same window until all are up.
  if (!capture_ && !grab_) grab_ = target;
  UpdateHover(target);
  if (!Alive(target)) return;
  PointerState at = StateFor(target);
  at.buttons &= ~ButtonBit(button);  // the state before the press
  target->EmitEvent(MouseButtonEvent{at, button, true});
}

void HeadlessWindowSystem::ReleaseButton(MouseButton button) {
  HeadlessWindow* target = PointerTarget();
  bool wasDragging = drag_.window != nullptr;
  // The button is still in buttons_, so the event carries the state before the release, as a press
  // carries the state before it. After a drag the window hears no release, as the window manager
  // had the pointer.
  if (target && !wasDragging) target->EmitEvent(MouseButtonEvent{StateFor(target), button, false});
  buttons_ &= ~ButtonBit(button);
  if (!buttons_) {
    grab_ = nullptr;
    drag_ = {};
    // With the drag and grab gone, replaying the position gives the window now under the pointer
    // its move event.
    if (wasDragging) MoveMouse(pointer_);
  }
}

void HeadlessWindowSystem::Wheel(int notches) {
  HeadlessWindow* target = PointerTarget();
  // Each notch counts 120: 2 notches give 240, -1 gives -120.
  if (target) target->EmitEvent(MouseWheelEvent{StateFor(target), notches * 120});
}

uint32_t HeadlessWindowSystem::ModifierBit(uint32_t sym) const {
  switch (sym) {
    case keysym::ShiftL:
      return Modifiers::LeftShift;
    case keysym::ShiftR:
      return Modifiers::RightShift;
    case keysym::ControlL:
      return Modifiers::LeftCtrl;
    case keysym::ControlR:
      return Modifiers::RightCtrl;
    case keysym::AltL:
      return Modifiers::LeftAlt;
    case keysym::AltR:
      return Modifiers::RightAlt;
  }
  return 0;
}

void HeadlessWindowSystem::PressKey(uint32_t sym, bool repeat) {
  // Set before the event, so pressing Shift reports Shift as held. ReleaseKey sends the flags from
  // before the change, so its event shows the key as held too.
  mods_.flags |= ModifierBit(sym);
  if (!focused_) return;
  HeadlessWindow* w = focused_;
  w->EmitEvent(KeyEvent{sym, true, repeat, mods_, time_});
  char32_t ch = CharOfKey(sym, mods_);
  // Nothing is typed if the key handler moved the focus or freed the window, since Forget clears
  // focused_. Alt alone also blocks the character, while Ctrl with Alt lets it through.
  if (ch && focused_ == w && !(mods_.Alt() && !mods_.Ctrl())) w->EmitEvent(CharEvent{ch});
}

void HeadlessWindowSystem::ReleaseKey(uint32_t sym) {
  Modifiers before = mods_;
  mods_.flags &= ~ModifierBit(sym);
  if (focused_) focused_->EmitEvent(KeyEvent{sym, false, false, before, time_});
}

void HeadlessWindowSystem::Type(std::u32string_view text) {
  // The focus is looked up for each character, so when a handler moves it, the rest goes to the
  // new window.
  for (char32_t ch : text)
    if (focused_) focused_->EmitEvent(CharEvent{ch});
}

void HeadlessWindowSystem::SetCompositorActive(bool on) {
  if (compositor_ == on) return;
  compositor_ = on;
  NotifyCompositor(on);
}

void HeadlessWindowSystem::SetClipboardText(const std::string& utf8) {
  clipboard_ = utf8;
  clipboardSet_ = true;
}

std::string HeadlessWindowSystem::ClipboardText(int) {
  // Fails at once; the timeout is not waited out.
  if (clipboardFailing_) throw EClipboardError("The clipboard's owner did not answer");
  return clipboard_;
}

std::string HeadlessWindowSystem::PrimaryText(int) {
  if (clipboardFailing_) throw EClipboardError("The selection's owner did not answer");
  return primary_;
}

bool HeadlessWindowSystem::HasClipboardText() {
  // Text set to an empty string still counts as present, unlike a clipboard never set.
  return clipboardSet_ && !clipboardFailing_;
}

std::vector<TopLevelInfo> HeadlessWindowSystem::TopLevelWindows() {
  std::vector<TopLevelInfo> list;
  for (auto* w : StackingOrder())
    if (w->OnScreen()) list.push_back({w->Id(), w->Bounds(), w->Bounds(), int(getpid()), w->Title()});
  return list;
}

TBitmap32 HeadlessWindowSystem::Compose() const {
  TRect screen{};
  // The picture runs from (0, 0) to the farthest right and bottom edges: monitors spanning 0 to
  // 1280 and 1280 to 3200 make it 3200 wide.
  for (const auto& m : monitors_) {
    screen.Right = std::max(screen.Right, m.bounds.Right);
    screen.Bottom = std::max(screen.Bottom, m.bounds.Bottom);
  }
  TBitmap32 out(screen.Width(), screen.Height());
  out.Clear(background_);
  for (const auto* w : StackingOrder()) {
    if (!w->OnScreen()) continue;
    const TBitmap32& px = w->Pixels();
    TRect b = w->Bounds();
    // Goes by the size of the presented bitmap, not the bounds, so a window resized since its last
    // present still shows its old picture.
    for (int y = 0; y < px.Height(); ++y) {
      int sy = b.Top + y;
      if (sy < 0 || sy >= out.Height()) continue;
      for (int x = 0; x < px.Width(); ++x) {
        int sx = b.Left + x;
        if (sx < 0 || sx >= out.Width()) continue;
        uint32_t s = px.Pixel(x, y);
        uint32_t& d = *out.PixelPtr(sx, sy);
        if (!compositor_) {
          d = s | 0xFF000000u;  // without a compositor the alpha channel is simply not shown
          continue;
        }
        uint32_t inv = 255 - (s >> 24);
        uint32_t r = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          // Window pixels are premultiplied, so only the pixel below is scaled; 127 rounds to
          // nearest. With alpha 128, channel 64 over 200 gives 64 + (200 * 127 + 127) / 255 = 164.
          uint32_t c = ((s >> shift) & 0xff) + (((d >> shift) & 0xff) * inv + 127) / 255;
          r |= std::min<uint32_t>(c, 255) << shift;
        }
        d = r | 0xFF000000u;
      }
    }
  }
  return out;
}
