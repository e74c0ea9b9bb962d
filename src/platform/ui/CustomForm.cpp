/*
 * Ties a tree of controls to one top-level window: window events become messages, and WndProc
 * sends mouse input to the captured or pointed-at control, keys to the active control and the rest
 * to the form's own state. The window is made on demand; until then size, limits and title stay on
 * the form, and WindowNeeded applies them. Invalidated areas gather in dirty_ until a WM_PAINT
 * paints them into bitmap_ and presents them. Handlers may free controls or the form itself, so
 * the event, focus and modal code checks IsWindow on a handle saved beforehand, and ControlGone
 * clears the control pointers kept here.
 */
#include "platform/ui/CustomForm.h"

#include "platform/gfx/Blur.h"

#include <algorithm>
#include <optional>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace {

bool IsButtonDown(uint32_t msg) {
  return IsButtonPressMessage(msg);
}
bool IsButtonUp(uint32_t msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}

// Cursors without a case of their own, crDefault among them, show as the arrow.
CursorShape ShapeOf(TCursor cursor) {
  switch (cursor) {
    case crIBeam:
      return CursorShape::IBeam;
    case crCross:
      return CursorShape::Cross;
    case crHandPoint:
      return CursorShape::Hand;
    case crSizeWE:
      return CursorShape::SizeWE;
    case crSizeNS:
      return CursorShape::SizeNS;
    case crSizeNWSE:
      return CursorShape::SizeNWSE;
    case crSizeNESW:
      return CursorShape::SizeNESW;
    case crSizeAll:
      return CursorShape::SizeAll;
    case crHourGlass:
      return CursorShape::Wait;
    default:
      return CursorShape::Arrow;
  }
}

}  // namespace

// A form starts hidden and without a window, so the SetBounds here only stores the size. Screen
// and Application are both optional at this point; without Application the translator keeps its
// own double-click settings.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  visible_ = false;
  SetBounds(0, 0, 320, 240);
  SetParentFont(false);
  if (Screen) {
    SetPixelsPerInch(96);
    Screen->AddForm(this);
  }
  if (Application)
    translator_.SetSettings(
        {Application->Windows().DoubleClickTime(), Application->Windows().DoubleClickSize()});
  // The translator knows windows by id, while messages carry form handles. The lookup searches the
  // live list of forms at each call, so it follows windows that are recreated, and gives 0 for an
  // id that belongs to no form.
  translator_.SetHandleLookup([](uint32_t id) -> HWND {
    if (!Screen) return 0;
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f->window_ && f->window_->Id() == id) return f->Handle();
    }
    return 0;
  });
}

// OnDestroy runs while the form is still listed and its controls still exist. The control pointers
// are then cleared directly, not through SetCaptureControl or FocusControl, so no leave or focus
// message goes out during destruction. The base destructor runs after all this.
TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) OnDestroy(this);
  if (Application) Application->FormGone(this);
  if (Screen) Screen->RemoveForm(this);
  activeControl_ = nullptr;
  capture_ = hover_ = entered_ = nullptr;
  window_.reset();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

// Returns the existing window or makes one from CreateParams, which derived forms can override.
// Throws without Application, so a form can be built and laid out before the window system is
// there, but not shown.
Window& TCustomForm::WindowNeeded() {
  if (window_) return *window_;
  if (!Application) throw EInvalidOperation("A form needs the application's window system");
  TCreateParams params;
  CreateParams(params);
  WindowParams wp;
  // A form that never activates (by its style, or by answering a click's
  // WM_MOUSEACTIVATE with MA_NOACTIVATE) gets a window that never takes the focus.
  bool noActivate =
      (params.ExStyle & WS_EX_NOACTIVATE) ||
      Perform(WM_MOUSEACTIVATE, 0, MakeLParam(int(HTCLIENT), int(WM_LBUTTONDOWN))) == MA_NOACTIVATE;
  wp.kind = noActivate ? WindowKind::Popup : WindowKind::Normal;
  // A form may have a width or height of 0, but the window is asked for at least 1 by 1.
  wp.bounds = {params.X, params.Y, params.X + std::max(params.Width, 1),
               params.Y + std::max(params.Height, 1)};
  wp.title = params.Caption;
  wp.stayOnTop = params.ExStyle & WS_EX_TOPMOST;
  // The owner arrives as a form handle and has to be turned into a window id. A handle that
  // matches no form with a window leaves the new window without an owner.
  if (Screen && params.WndParent)
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (TCustomForm* f = Screen->Forms(i);
          f->HandleAllocated() && f->Handle() == params.WndParent && f->window_)
        wp.owner = f->window_->Id();
  window_ = Application->Windows().CreateWindow(wp);
  window_->SetEventHandler([this](const WindowEvent& e) { HandleWindowEvent(e); });
  // SetBounds and SetConstraints could not pass the limits on while there was no window, so they
  // are sent now.
  PushSizeLimits();
  Handle();
  return *window_;
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style = WS_CLIPCHILDREN;
  if (borderStyle_ == bsNone)
    params.Style |= WS_POPUP;
  else
    params.Style |=
        WS_CAPTION | ((borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) ? WS_THICKFRAME : 0);
  if (borderIcons_ & biSystemMenu) params.Style |= WS_SYSMENU;
  if (borderIcons_ & biMinimize) params.Style |= WS_MINIMIZEBOX;
  if (borderIcons_ & biMaximize) params.Style |= WS_MAXIMIZEBOX;
  if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
  params.WndParent = 0;
  params.WindowClassStyle = CS_DBLCLKS;
}

void TCustomForm::HandleWindowEvent(const WindowEvent& event) {
  const std::optional<Modifiers> mods = keyModifiers_.ModifiersFor(event);
  // The scope keeps a pointer to mods, not a copy, so mods has to be declared first and outlive
  // it.
  const EventModifiersScope scope(mods ? &*mods : nullptr);
  // The form may be freed by a handler of an earlier message of the same event.
  HWND self = Handle();
  for (TMessage m : translator_.Translate(event)) {
    if (!IsWindow(self)) return;
    Perform(m.Msg, m.WParam, m.LParam);
  }
}

// Replaces the window with a new one built from the current styles. Visibility and activation are
// read before the old window goes, since they cannot be asked for afterwards. For a form that was
// not showing, the new window stays hidden and SetVisible paints it later.
void TCustomForm::RecreateWindow() {
  if (!window_) return;
  bool showing = Visible() && window_->IsVisible();
  bool wasActive = window_->IsActive();
  // Cleared directly because the capture ends with the old window; there is nothing to release.
  capture_ = nullptr;
  window_.reset();
  WindowNeeded();
  if (!showing) return;
  window_->SetBounds(BoundsRect());
  // The new window has no picture: all of it goes out again, through
  // whoever paints this form.
  presented_.Delete();
  InvalidateRect(ClientRect());
  PaintNow();
  window_->Show(wasActive && window_->Kind() == WindowKind::Normal);
}

void TCustomForm::SysCommand(WPARAM command) {
  // A move or size by the window manager, from the pointer's place now.
  if (auto edge = DragEdgeOfSysCommand(command)) {
    if (!window_ || !Visible()) return;
    // The window manager takes over the pointer for the drag, so no control may go on holding the
    // capture.
    SetCaptureControl(nullptr);
    window_->BeginDrag(*edge);
    return;
  }
  // The low four bits of a system command are used by the system itself, so they are masked off
  // before comparing.
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      SetWindowState(wsMinimized);
      break;
    case SC_MAXIMIZE:
      SetWindowState(wsMaximized);
      break;
    case SC_RESTORE:
      if (!Visible()) Show();
      // SetWindowState does nothing when the state is already wsNormal, so a window that is iconic
      // while the form thinks it normal has to be restored here.
      if (windowState_ == wsNormal && window_ && window_->IsIconic()) window_->Restore();
      SetWindowState(wsNormal);
      break;
    case SC_CLOSE:
      Close();
      break;
  }
}

void TCustomForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  if (window_) window_->SetStayOnTop(style == fsStayOnTop);
}

void TCustomForm::SetAlphaBlend(bool on) {
  alphaBlend_ = on;
  InvalidateRect(ClientRect());
}

void TCustomForm::SetAlphaBlendValue(uint8_t value) {
  alphaBlendValue_ = value;
  InvalidateRect(ClientRect());
}

// Stores the bounds first, then passes them to the window. While fromWindow_ is set the bounds
// came from the window itself, and sending them back could start a loop of moves between the two.
void TCustomForm::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  // A fixed size moves with the program's own changes, before the window manager sees them.
  if (!userSizable_) PushSizeLimits();
  if (window_ && !fromWindow_ && window_->Bounds() != BoundsRect()) window_->SetBounds(BoundsRect());
}

void TCustomForm::SetConstraints(const TSizeConstraints& c) {
  TWinControl::SetConstraints(c);
  PushSizeLimits();
}

void TCustomForm::SetUserSizable(bool on) {
  if (on == userSizable_) return;
  userSizable_ = on;
  PushSizeLimits();
}

// Passes the resize limits to the window. A form the user may not size gets its current size as
// both minimum and maximum, for example 320 by 240 twice, so the limits have to be pushed again
// each time that size changes.
void TCustomForm::PushSizeLimits() {
  if (!window_) return;
  if (!userSizable_) {
    window_->SetSizeLimits({Width(), Height()}, {Width(), Height()});
    return;
  }
  const TSizeConstraints& c = Constraints();
  window_->SetSizeLimits({c.MinWidth, c.MinHeight}, {c.MaxWidth, c.MaxHeight});
}

// Takes over bounds the window reports. The earlier flag value is put back, not false, so a nested
// call does not end the outer one's protection.
void TCustomForm::FromWindowBounds(const TRect& r) {
  bool was = fromWindow_;
  fromWindow_ = true;
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  fromWindow_ = was;
}

// The state is changed before any bounds move, so messages caused by the move see the new state.
// Maximizing is done by setting the bounds to the monitor's work area; the old bounds are kept in
// restoreBounds_ and return on leaving wsMaximized. A hidden form only records wsMinimized, and
// SetVisible iconifies it when it is shown.
void TCustomForm::SetWindowState(TWindowState state) {
  if (state == windowState_) return;
  TWindowState old = windowState_;
  windowState_ = state;
  if (state == wsMaximized) {
    restoreBounds_ = BoundsRect();
    TRect work = Screen ? Screen->MonitorFromWindow(*this).WorkareaRect() : BoundsRect();
    SetBoundsRect(work);
  } else if (old == wsMaximized && !restoreBounds_.IsEmpty()) {
    SetBoundsRect(restoreBounds_);
  }
  if (window_ && Visible()) {
    if (state == wsMinimized)
      window_->Iconify();
    else if (old == wsMinimized)
      window_->Restore();
  }
  NoteOnScreen();
}

// Scales the children first, then the form's client size and font, so borders outside the client
// area are not scaled. From 96 to 144 a client width of 320 becomes 480. A d of 0 is ignored, as
// it would divide by zero.
void TCustomForm::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  std::vector<TControl*> children;
  // The loop works on a copy because scaling a child can run code that changes the child list.
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  for (TControl* c : children) c->ChangeScale(m, d);
  TRect client = ClientRect();
  auto scale = [m, d](int v) { return MulDiv(v, m, d); };
  SetClientSize(scale(client.Width()), scale(client.Height()));
  TFont f = Font();
  f.Height = scale(f.Height);
  SetFont(f);
}

void TCustomForm::ScaleBy(int m, int d) {
  ChangeScale(m, d);
}

// Runs once, before the first show. Scaling comes first because centring needs the final size; in
// an area 1920 wide a form 320 wide then gets left (1920 - 320) / 2 = 800. When no area is found,
// such as poMainFormCenter without a main form, the position stays as it is.
void TCustomForm::PlaceForShow() {
  if (scaled_ && Screen && Screen->PixelsPerInch() != pixelsPerInch_) {
    ScaleBy(Screen->PixelsPerInch(), pixelsPerInch_);
    pixelsPerInch_ = Screen->PixelsPerInch();
  }
  TRect area;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      if (Screen) area = {0, 0, Screen->Width(), Screen->Height()};
      break;
    case poMainFormCenter:
      if (Application && Application->MainForm() && Application->MainForm() != this)
        area = Application->MainForm()->BoundsRect();
      break;
    case poOwnerFormCenter:
      if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) area = owner->BoundsRect();
      break;
    default:
      break;
  }
  if (!area.IsEmpty())
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
              Height());
  // A form placed for it (a designed place is the form's own affair) starts
  // within reach: inside the work area of its monitor, its caption in view.
  if (position_ != poDesigned && Screen && windowState_ == wsNormal) {
    const TRect work = Screen->MonitorFromRect(BoundsRect()).WorkareaRect();
    const TRect outside = OnGetOffScreenMargins ? OnGetOffScreenMargins() : TRect{};
    SetBoundsRect(KeepInWorkArea(BoundsRect(), work, outside));
  }
}

// Showing paints before the window appears, so it never comes up empty: bounds, visible flag,
// OnShow, painting, then Show. OnShow can still change the content or hide the form. On hiding,
// OnHide runs while the form is still visible, and hover and capture are given up so that the
// control under the pointer gets its leave message.
void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    if (!shownOnce_) {
      shownOnce_ = true;
      PlaceForShow();
    }
    Window& w = WindowNeeded();
    w.SetBounds(BoundsRect());
    TWinControl::SetVisible(true);
    if (OnShow) OnShow(this);
    if (!Visible()) return;  // OnShow hid it again
    // This also posts a WM_PAINT. The Perform below empties dirty_ first, so the posted message
    // finds nothing left to paint.
    InvalidateRect(ClientRect());
    // Through the window procedure, so a form component that draws the window can take it.
    Perform(WM_PAINT, 0, 0);
    w.Show(w.Kind() == WindowKind::Normal);
    if (windowState_ == wsMinimized) w.Iconify();
  } else {
    if (OnHide) OnHide(this);
    SetHover(nullptr);
    if (capture_) SetCaptureControl(nullptr);
    TWinControl::SetVisible(false);
    if (window_) window_->Hide();
  }
  NoteOnScreen();
}

// Raises OnScreenChange only on a real change. onScreen_ is stored before the handler runs, so a
// handler that ends up here again does not get the same change twice.
void TCustomForm::NoteOnScreen() {
  if (OnScreen() == onScreen_) return;
  onScreen_ = OnScreen();
  if (OnScreenChange) OnScreenChange(this);
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FocusControl(nullptr);
  if (window_) window_->Activate();
}

void TCustomForm::SetActiveControl(TControl* control) {
  if (control && (!ContainsControl(control) || control == this))
    throw EInvalidOperation("Invalid active control");
  FocusControl(control);
}

// Moves the focus inside the form; nullptr or the form itself means that no control has it.
// activeControl_ changes before any message is sent, so handlers already see the new focus. The
// order is WM_KILLFOCUS, WM_SETFOCUS, CM_EXIT, CM_ENTER.
void TCustomForm::FocusControl(TControl* control) {
  if (control == this) control = nullptr;
  if (control == activeControl_) return;
  TControl* old = activeControl_;
  auto handleOf = [](TControl* c) -> HWND {
    auto* w = dynamic_cast<TWinControl*>(c);
    return w ? w->Handle() : 0;
  };
  HWND oldHandle = handleOf(old);
  HWND newHandle = control ? handleOf(control) : Handle();
  activeControl_ = control;
  // A handler may free either control (or move the focus on): each is told
  // only while it lives.
  HWND self = Handle();
  struct Watch {
    std::vector<TControl**>& list;
    HWND self;
    TControl** a;
    TControl** b;
    ~Watch() {
      if (!IsWindow(self)) return;  // the form went with the handler
      std::erase(list, a);
      std::erase(list, b);
    }
  } watch{focusWatch_, self, &old, &control};
  // The addresses of the local pointers are registered so that ControlGone can set them to nullptr
  // when a handler frees the control. Each message below therefore tests its pointer again.
  focusWatch_.push_back(&old);
  focusWatch_.push_back(&control);
  if (old) old->Perform(WM_KILLFOCUS, newHandle);
  if (!IsWindow(self)) return;
  if (control) control->Perform(WM_SETFOCUS, oldHandle);
  if (!IsWindow(self)) return;
  if (old) old->Perform(CM_EXIT);
  if (!IsWindow(self)) return;
  // A handler may have moved the focus on by now; a control that lost it again must not be told
  // that it was entered.
  if (control && activeControl_ == control) control->Perform(CM_ENTER);
}

void TCustomForm::SetCaptureControl(TControl* control) {
  capture_ = control;
  if (window_) {
    if (control && !window_->HasCapture())
      window_->SetCapture();
    else if (!control && window_->HasCapture())
      window_->ReleaseCapture();
  }
  SyncEntered();
}

void TCustomForm::SetHover(TControl* control) {
  if (control == hover_) return;
  hover_ = control;
  SyncEntered();
  UpdateCursor();
}

// Brings entered_, the control last told that the pointer is in it, in line with hover_ and
// capture_. If A holds the capture and the pointer moves to B, the wanted control is nullptr, so A
// gets a leave; when the capture ends, B gets its enter. entered_ is set before the messages so
// that a nested call compares against the new state.
void TCustomForm::SyncEntered() {
  if (routing_) return;
  // While a control holds the capture, only it enters and leaves; the control
  // under the pointer enters once the capture ends.
  TControl* want = capture_ ? (hover_ == capture_ ? capture_ : nullptr) : hover_;
  if (want == entered_) return;
  TControl* old = entered_;
  entered_ = want;
  if (old) old->Perform(CM_MOUSELEAVE);
  // A leave handler may have moved things on (or freed the control).
  if (want && entered_ == want) want->Perform(CM_MOUSEENTER);
}

void TCustomForm::UpdateCursor() {
  if (!window_) return;
  // During a drag the capturing control's cursor stays, even over other controls.
  TControl* c = capture_ ? capture_ : hover_;
  window_->SetCursor(ShapeOf(c ? c->Cursor() : Cursor()));
}

// Picks the target, sends it the message in its own coordinates, then settles capture and enter or
// leave. Input to a disabled form goes no further than the modal notice.
void TCustomForm::RouteMouse(TMessage& m) {
  TPoint p{GetXLParam(m.LParam), GetYLParam(m.LParam)};
  if (!Enabled()) {
    // A click on a form disabled by a modal one brings the modal one forward.
    if (IsButtonDown(m.Msg) && Application) Application->ModalFormClicked(this);
    return;
  }
  if (IsButtonDown(m.Msg) && Application) Application->CancelHint();
  TControl* under = ControlAtPos(p, false, true);
  if (!under) under = this;
  if (m.Msg == WM_MOUSEMOVE || IsButtonDown(m.Msg)) SetHover(under);
  TControl* target = capture_ ? capture_ : under;
  HWND self = Handle();
  {
    // Enter and leave wait until the control has had the message (also when
    // its handler throws; the form may be gone by then).
    struct Routing {
      TCustomForm* form;
      HWND self;
      ~Routing() {
        if (IsWindow(self)) form->routing_ = false;
      }
    } routing{this, self};
    routing_ = true;
    if (target == this) {
      // Perform would lead back through WndProc into this method without end, so the form's own
      // mouse messages go straight to the base class.
      TWinControl::WndProc(m);
    } else {
      // A point at (100, 50) in the form reaches a control whose origin is (80, 40) as (20, 10).
      // With the capture held, the results can be negative or beyond the control's size.
      TPoint o = target->OriginInForm();
      m.Result = target->Perform(m.Msg, m.WParam, MakeLParam(p.X - o.X, p.Y - o.Y));
    }
  }
  if (!IsWindow(self)) return;
  // The press is over: the capture ends even when the control kept it.
  if (IsButtonUp(m.Msg) && !(m.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) SetCaptureControl(nullptr);
  SyncEntered();
  if (m.Msg == WM_MOUSEMOVE && Application) Application->HintMouseMove(hover_, ClientToScreen(p));
}

// The wheel follows the focus, not the pointer: the message climbs from the focused control
// through its parents until one returns nonzero.
void TCustomForm::RouteWheel(TMessage& m) {
  if (!Enabled()) return;
  for (TControl* c = FocusedControl(); c; c = c->Parent()) {
    if (c->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam)) {
      m.Result = 1;
      return;
    }
  }
}

void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      RouteMouse(m);
      return;
    case WM_MOUSEWHEEL:
      RouteWheel(m);
      return;
    case WM_MOUSELEAVE:
      SetHover(nullptr);
      if (Application) Application->CancelHint();
      return;
    case WM_CAPTURECHANGED:
      // The window has already lost the capture, so there is nothing to release and only the
      // pointer is cleared.
      capture_ = nullptr;
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
      if (!Enabled()) return;
      if (m.Msg == WM_KEYDOWN && Application) Application->CancelHint();
      // After a dialog key, DialogKeyHandled leaves the character that key would type. The first
      // WM_CHAR clears it whether it matches or not, so a later, real keystroke is not swallowed.
      if (m.Msg == WM_CHAR && suppressChar_) {
        bool same = m.WParam == suppressChar_;
        suppressChar_ = 0;
        if (same) return;
      }
      if (activeControl_) {
        m.Result = activeControl_->Perform(m.Msg, m.WParam, m.LParam);
        return;
      }
      KeyMessage(m);
      return;
    case CM_DIALOGKEY: {
      TShiftState shift = KeyboardShiftState();
      // Tab moves through the form's tab stops, backwards with Shift. The arrow keys stay among
      // the children of the active control's parent and need an active control. Tab counts as
      // handled even when the focus could not move.
      if (m.WParam == VK_TAB) {
        SelectNext(activeControl_, !(shift & ssShift), true);
        m.Result = 1;
      } else if (activeControl_ && activeControl_->Parent() &&
                 (m.WParam == VK_LEFT || m.WParam == VK_RIGHT || m.WParam == VK_UP || m.WParam == VK_DOWN)) {
        activeControl_->Parent()->SelectNext(activeControl_, m.WParam == VK_RIGHT || m.WParam == VK_DOWN,
                                             false);
        m.Result = 1;
      } else if (m.WParam == VK_RETURN || m.WParam == VK_ESCAPE) {
        // The default (or cancel) button of the window answers, wherever it is.
        m.Result = OfferDialogKey(this, m);
      }
      return;
    }
    case WM_ACTIVATE: {
      bool active = LoWord(m.WParam) != WA_INACTIVE;
      // A repeated report is dropped, so the handlers and the focused control hear about each
      // change once.
      if (active == active_) return;
      active_ = active;
      if (Application) Application->FormActivated(this, active);
      // The focused control loses the keyboard with its window and gets it back.
      if (activeControl_) {
        HWND self = Handle();
        activeControl_->Perform(active ? WM_SETFOCUS : WM_KILLFOCUS, 0);
        if (!IsWindow(self)) return;
      }
      if (active && OnActivate) OnActivate(this);
      if (!active && OnDeactivate) OnDeactivate(this);
      return;
    }
    case WM_ACTIVATEAPP:
      if (Application) Application->AppActivated(m.WParam != 0);
      return;
    case WM_CLOSE:
      Close();
      return;
    case WM_SYSCOMMAND:
      SysCommand(m.WParam);
      return;
    case WM_MOVE:
      // The bounds are read from the window itself, not from the message, so a message that waited
      // in the queue does not bring back an old position.
      if (window_) FromWindowBounds(window_->Bounds());
      return;
    case WM_SIZE:
      // The form's bounds are left alone while minimized, so the normal size is still there on
      // restoring.
      if (m.WParam == SIZE_MINIMIZED) {
        windowState_ = wsMinimized;
        NoteOnScreen();
        return;
      }
      // We maximise by bounds ourselves; the window manager reports its own states.
      if (m.WParam == SIZE_MAXIMIZED)
        windowState_ = wsMaximized;
      else if (windowState_ == wsMinimized)
        windowState_ = wsNormal;
      NoteOnScreen();
      if (window_) FromWindowBounds(window_->Bounds());
      InvalidateRect(ClientRect());
      return;
    case WM_PAINT:
      // Cleared before painting, so that an area invalidated by paint code can post a new message.
      paintPosted_ = false;
      PaintTree();
      return;
    case WM_DPICHANGED:
      // Moving from 96 to 120 turns a client width of 320 into 400. An equal or zero value is
      // skipped, and forms with scaled_ off keep their size.
      if (scaled_ && LoWord(m.WParam) > 0 && LoWord(m.WParam) != pixelsPerInch_) {
        ScaleBy(LoWord(m.WParam), pixelsPerInch_);
        pixelsPerInch_ = LoWord(m.WParam);
      }
      return;
    case CM_RECREATEWND:
      RecreateWindow();
      return;
    case CM_TEXTCHANGED:
      if (window_) window_->SetTitle(Text());
      break;
  }
  TWinControl::WndProc(m);
}

// Only the part inside the client area is noted; a rectangle wholly outside requests no paint.
void TCustomForm::InvalidateRect(const TRect& r) {
  TRect clipped;
  if (!IntersectRect(clipped, r, ClientRect())) return;
  dirty_.Add(clipped);
  RequestPaint();
}

// Posts at most one WM_PAINT at a time, so many small changes end in one paint. While the form is
// hidden or has no window, the areas just gather.
void TCustomForm::RequestPaint() {
  if (!paintPosted_ && window_ && Visible()) {
    paintPosted_ = true;
    PostMessage(Handle(), WM_PAINT, 0, 0);
  }
}

// Hands the pending area over as one bounding rectangle and forgets it, so the caller has to paint
// it. A WM_PAINT still in the queue then finds nothing to do.
TRect TCustomForm::TakeDirtyRect() {
  TRect r = dirty_.Bounds();
  dirty_.Clear();
  paintPosted_ = false;
  return r;
}

// As TakeDirtyRect, but keeps the areas apart, so two small changes in opposite corners do not
// cost a repaint of everything between them.
std::vector<TRect> TCustomForm::TakeDirtyParts() {
  paintPosted_ = false;
  return dirty_.Take();
}

// Paints what is already marked and marks nothing itself; with nothing dirty, PaintTree returns at
// once.
void TCustomForm::PaintNow() {
  if (!window_ || !Visible()) return;
  // Through the window procedure, so a form component that paints the window paints it.
  paintPosted_ = false;
  Perform(WM_PAINT, 0, 0);
}

void TCustomForm::PaintTree() {
  if (!window_ || !Visible() || dirty_.Empty()) return;
  // A new size makes the old picture useless, so the single areas are replaced by the whole client
  // area.
  if (bitmap_.Width() != Width() || bitmap_.Height() != Height()) {
    bitmap_.SetSize(Width(), Height());
    dirty_.Clear();
    dirty_.Add(ClientRect());
  }
  std::vector<TRect> parts;
  for (const TRect& part : dirty_.Take()) {
    TRect dirty;
    if (!IntersectRect(dirty, part, bitmap_.BoundsRect())) continue;  // also a size the bitmap refused
    PaintTo(bitmap_, {0, 0}, dirty);
    parts.push_back(dirty);
  }
  if (parts.empty()) return;
  PresentStraight(&parts, alphaBlend_ ? alphaBlendValue_ : 255);
}

// Presents pixels already in bitmap_ without painting them again.
void TCustomForm::PresentRect(const TRect& r) {
  TRect dirty;
  if (!window_ || !Visible() || !IntersectRect(dirty, r, bitmap_.BoundsRect())) return;
  const std::vector<TRect> parts{dirty};
  PresentStraight(&parts, alphaBlend_ ? alphaBlendValue_ : 255);
}

// Keeps a premultiplied copy of bitmap_ in presented_. Only the given area is converted, unless
// the copy is stale or has another size; then the whole bitmap is, because the rest of the copy
// would not match.
const TBitmap32& TCustomForm::Premultiplied(const TRect& area, int blur) {
  TRect a = area;
  if (presentedStale_ || presented_.Width() != bitmap_.Width() || presented_.Height() != bitmap_.Height()) {
    presented_.SetSize(bitmap_.Width(), bitmap_.Height());
    presentedStale_ = false;
    a = bitmap_.BoundsRect();
  }
  if (IntersectRect(a, a, bitmap_.BoundsRect())) {
    for (int y = a.Top; y < a.Bottom; ++y)
      PremultiplyRow(bitmap_.ScanLine(y) + a.Left, presented_.ScanLine(y) + a.Left, size_t(a.Width()));
  }
  // The blur goes on the copy the window gets, never on the bitmap itself.
  if (blur != 0) FastBlur(presented_, blur);
  return presented_;
}

void TCustomForm::PresentPremultiplied(const TRect* dirty, uint8_t alpha) {
  if (!window_ || presented_.Empty()) return;
  window_->Present(presented_, {Left(), Top()}, dirty, alpha);
  ++presents_;
}

void TCustomForm::PresentStraight(const std::vector<TRect>* parts, uint8_t alpha) {
  if (!window_ || bitmap_.Empty()) return;
  window_->PresentStraight(bitmap_, {Left(), Top()}, parts, alpha);
  // The copy, where one was made, no longer shows what the window has.
  presentedStale_ = true;
  ++presents_;
}

// The fill covers the whole form, but the clip rectangle set first limits it to the area being
// repainted.
void TCustomForm::PaintWindow(TBitmap32& target, TPoint origin, const TRect& clip) {
  ClipRectGuard guard(target);
  target.SetClipRect(clip);
  target.FillRectS({origin.X, origin.Y, origin.X + Width(), origin.Y + Height()}, Color32(Color()));
}

// Drops every pointer to the control or to anything inside it, found by walking up the parent
// links, which must still stand at this point. Focus is cleared without messages, as the control
// is on its way out.
void TCustomForm::ControlGone(TControl* control) {
  auto inside = [&](TControl* c) {
    for (; c; c = c->Parent())
      if (c == control) return true;
    return false;
  };
  if (inside(activeControl_)) activeControl_ = nullptr;
  for (TControl** watched : focusWatch_)
    if (inside(*watched)) *watched = nullptr;
  if (inside(hover_)) hover_ = nullptr;
  if (inside(entered_)) entered_ = nullptr;
  // This comes last because SetCaptureControl calls SyncEntered, which would send a leave message
  // to the departing control if entered_ still pointed to it.
  if (inside(capture_)) SetCaptureControl(nullptr);
}

// Takes focus, capture and hover away from a control that was hidden or disabled, and from those
// inside it. Unlike in ControlGone the controls live on, so they get the usual kill-focus and
// leave messages.
void TCustomForm::ControlChanged(TControl* control) {
  auto inside = [&](TControl* c) {
    for (; c; c = c->Parent())
      if (c == control) return true;
    return false;
  };
  bool usable = control->Showing() && control->Enabled();
  if (usable) return;
  if (inside(activeControl_) && !activeControl_->CanFocus()) FocusControl(nullptr);
  if (inside(capture_)) SetCaptureControl(nullptr);
  if (inside(hover_)) SetHover(nullptr);
}

void TCustomForm::DialogKeyHandled(uint16_t key) {
  // The key's character would follow; it is not typed.
  suppressChar_ = key == VK_TAB ? 9 : key == VK_RETURN ? 13 : key == VK_ESCAPE ? 27 : 0;
}

// Searches depth first: a child is asked before its own children, and those before its next
// sibling. The first nonzero answer ends the search. A hidden or disabled child is skipped with
// everything in it. Children are copied first because a handler may change the list.
LRESULT TCustomForm::OfferDialogKey(TWinControl* parent, const TMessage& m) {
  std::vector<TControl*> children;
  for (int i = 0; i < parent->ControlCount(); ++i) children.push_back(parent->Controls(i));
  for (TControl* c : children) {
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0) return 1;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && OfferDialogKey(w, m) != 0) return 1;
  }
  return 0;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

// For a modal form this only sets the result; the loop in ShowModal sees it and calls CloseModal,
// which asks CloseQuery. Otherwise the action starts as caHide and OnClose may change it. For the
// main form any action but caNone ends the program.
void TCustomForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

// Runs when a modal result has been set. If CloseQuery or OnClose refuses, the result goes back to
// mrNone and the modal loop continues; otherwise the result stands and ShowModal returns it.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) {
    modalResult_ = mrNone;
  } else if (action == caFree) {
    Release();
  }
}

// Shows the form and runs a nested event loop until a result is accepted, the form is hidden or it
// is freed. A form freed during the loop gives mrCancel, and its members are not touched again.
int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  if (!Application || !Screen) throw EInvalidOperation("A modal form needs the application");
  Application->CancelHint();
  if (capture_) SetCaptureControl(nullptr);
  // Every other enabled, visible form is disabled while this one runs.
  std::vector<std::pair<TCustomForm*, HWND>> disabled;
  TCustomForm* before = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->Active()) before = f;
    if (f != this && f->Visible() && f->Enabled()) {
      // The handle is kept with the pointer because a form can be freed during the loop; IsWindow
      // then tells whether the pointer may still be used. Forms that were already disabled are not
      // recorded, so they stay disabled afterwards.
      disabled.push_back({f, f->Handle()});
      f->SetEnabled(false);
    }
  }
  HWND beforeHandle = before ? before->Handle() : 0;
  HWND self = Handle();
  modal_ = true;
  modalResult_ = mrNone;
  Application->ModalStarted(this);
  Show();
  EventLoop::Main().RunModal([&] {
    if (!IsWindow(self)) return true;
    // A modal form hidden by its own code ends its loop rather than wait unseen.
    if (!Visible()) {
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      return true;
    }
    if (modalResult_ != mrNone) CloseModal();
    return !IsWindow(self) || modalResult_ != mrNone;
  });
  // The other forms are enabled before this one is hidden, so that there is an enabled window for
  // the activation to return to.
  for (auto& [f, h] : disabled)
    if (IsWindow(h)) f->SetEnabled(true);
  bool alive = IsWindow(self);
  if (!alive) return mrCancel;
  Application->ModalEnded(this);
  modal_ = false;
  if (modalResult_ == mrNone) modalResult_ = mrCancel;  // the program is quitting
  TModalResult result = modalResult_;
  if (Visible()) Hide();
  if (before && before != this && IsWindow(beforeHandle) && before->window_ && before->Visible())
    before->window_->Activate();
  return result;
}
