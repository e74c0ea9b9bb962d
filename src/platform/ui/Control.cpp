/*
 * Gives visual controls their shared behaviour: bounds, inherited look, repainting, mouse,
 * keyboard and focus. Messages enter through Perform and WindowProc, and WndProc turns them into
 * handler calls that fire the events. Many setters store the value and then send a CM_ message,
 * which for fonts and colours also travels down to the children. Repainting, capture and focus are
 * handed to the form found at the top of the parent chain, so without one they mostly do nothing.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/WinControl.h"

namespace {

// A limit of 0 or less means no limit. The minimum is applied after the maximum and wins a
// conflict: 50 with minimum 80 and maximum 60 gives 80.
int ClampSize(int v, int lo, int hi) {
  if (hi > 0) v = std::min(v, hi);
  if (lo > 0) v = std::max(v, lo);
  return std::max(v, 0);
}

}  // namespace

TShiftState KeysToShiftState(WPARAM keys) {
  // Mouse messages carry no flag for Alt in their key word, so it is taken from the keyboard
  // state.
  TShiftState s = KeyboardShiftState() & ssAlt;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  return s;
}

namespace {
const Modifiers* g_eventModifiers = nullptr;
}  // namespace

// Scopes nest, each restoring the one before, so they must end in reverse order. Only the pointer
// is kept: the modifiers must outlive the scope. Passing nullptr goes back to asking the window
// system.
EventModifiersScope::EventModifiersScope(const Modifiers* Mods) : previous_(g_eventModifiers) {
  g_eventModifiers = Mods;
}

EventModifiersScope::~EventModifiersScope() {
  g_eventModifiers = previous_;
}

TShiftState KeyboardShiftState() {
  if (!Application && !g_eventModifiers) return 0;
  Modifiers m = g_eventModifiers ? *g_eventModifiers : Application->Windows().ModifierState();
  TShiftState s = 0;
  if (m.Shift()) s |= ssShift;
  if (m.Ctrl()) s |= ssCtrl;
  if (m.Alt()) s |= ssAlt;
  return s;
}

// Climbs to the control without a parent and returns it if it is a form, so a top-level form
// yields itself. A control not yet placed on a form yields nullptr.
TCustomForm* GetParentForm(const TControl* control) {
  const TControl* c = control;
  while (c && c->Parent()) c = c->Parent();
  return c ? dynamic_cast<TCustomForm*>(const_cast<TControl*>(c)) : nullptr;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Perform goes through this function object, so a replacement assigned to it sees performed
  // messages before WndProc does.
  WindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() {
  // Runs while the parent link and the other fields are still intact, so those being told can
  // still use them.
  Destroying();
  // The form is found through parent_, so it has to be told before the control leaves its parent
  // below.
  if (TCustomForm* form = GetParentForm(this)) form->ControlGone(this);
  if (Application) Application->ControlGone(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

LRESULT TControl::Perform(uint32_t msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  if (WindowProc) WindowProc(m);
  return m.Result;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = ClampSize(width, constraints_.MinWidth, constraints_.MaxWidth);
  height = ClampSize(height, constraints_.MinHeight, constraints_.MaxHeight);
  // Compared after clamping, so a request that the constraints cancel out causes no repaint, event
  // or realignment.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Called before and after the move: first for the area being uncovered, then for the new one.
  Invalidate();
  bool sized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  if (sized) Resize();
  // An aligned control that is moved asks its parent to lay out again, except when the move came
  // from SetAlignedBounds; otherwise layout would trigger itself.
  if (!inSetBounds_ && align_ != alNone) RequestAlign();
}

void TControl::SetAlignedBounds(const TRect& r) {
  inSetBounds_ = true;
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  inSetBounds_ = false;
}

void TControl::SetClientSize(int width, int height) {
  TRect c = ClientRect();
  // Adds the difference between outer and client size: with an outer width of 200 and a client
  // width of 190, asking for 300 sets 310.
  SetBounds(left_, top_, width_ + width - c.Width(), height_ + height - c.Height());
}

void TControl::SetConstraints(const TSizeConstraints& c) {
  constraints_ = c;
  // Passing the current bounds through SetBounds makes the new limits take effect at once.
  SetBounds(left_, top_, width_, height_);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Invalidate ignores a control that is not showing, so hiding must call it before the flag
  // changes and showing after.
  if (!visible) Invalidate();
  visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->ShowingChanged();
  if (visible) Invalidate();
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->ControlChanged(this);
  if (align_ != alNone || parent_) RequestAlign();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED);
  Invalidate();
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->ControlChanged(this);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // Later tests override this one, so only alNone ends with plain left and top; alTop, for
  // example, ends with left, top and right.
  if (align == alTop || align == alBottom || align == alClient || align == alNone) anchors_ = akLeft | akTop;
  if (align == alLeft || align == alRight) anchors_ = akLeft | akTop | akBottom;
  if (align == alTop) anchors_ = akLeft | akTop | akRight;
  if (align == alBottom) anchors_ = akLeft | akRight | akBottom;
  if (align == alClient) anchors_ = akLeft | akTop | akRight | akBottom;
  RequestAlign();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
}

void TControl::SetPadding(const TPadding& padding) {
  if (padding == padding_) return;
  padding_ = padding;
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->Realign();
}

void TControl::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustSize();
}

void TControl::AdjustSize() {
  if (!autoSize_) return;
  int w = width_, h = height_;
  // CanAutoSize works on copies of the size; when it returns false the bounds stay as they are.
  if (CanAutoSize(w, h)) SetBounds(left_, top_, w, h);
}

void TControl::RequestAlign() {
  if (parent_) parent_->Realign();
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Perform(CM_TEXTCHANGED);
  AdjustSize();
}

void TControl::SetFont(const TFont& font) {
  // Cleared before the comparison, so setting even an identical font stops the control from
  // following its parent.
  parentFont_ = false;
  if (font == font_) return;
  font_ = font;
  Perform(CM_FONTCHANGED);
  NotifyChildren(CM_PARENTFONTCHANGED);
  AdjustSize();
}

void TControl::SetParentFont(bool on) {
  parentFont_ = on;
  if (on) InheritFont();
}

void TControl::InheritFont() {
  // Equal fonts end the spread here. Otherwise the change goes down level by level, since children
  // with parentFont_ set answer CM_PARENTFONTCHANGED by calling this again.
  if (!parent_ || parent_->font_ == font_) return;
  font_ = parent_->font_;
  Perform(CM_FONTCHANGED);
  NotifyChildren(CM_PARENTFONTCHANGED);
  AdjustSize();
}

void TControl::SetColor(TColor color) {
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  Perform(CM_COLORCHANGED);
  NotifyChildren(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentColor(bool on) {
  // Turning this off keeps the current colour; turning it on takes the parent's at once.
  parentColor_ = on;
  if (on) InheritColor();
}

void TControl::InheritColor() {
  if (!parent_ || parent_->color_ == color_) return;
  color_ = parent_->color_;
  Perform(CM_COLORCHANGED);
  NotifyChildren(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Perform(CM_CURSORCHANGED);
  if (TCustomForm* form = GetParentForm(this)) form->UpdateCursor();
}

TPoint TControl::OriginInForm() const {
  TPoint p;
  // Stops before the topmost control, whose position is not inside a form. A button at (10, 20) in
  // a panel at (100, 50) gives (110, 70).
  for (const TControl* c = this; c && c->parent_; c = c->parent_) {
    p.X += c->left_;
    p.Y += c->top_;
  }
  return p;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = OriginInForm();
  const TControl* top = this;
  while (top->parent_) top = top->parent_;
  // The topmost control's position counts as screen coordinates: with the form at (300, 200), that
  // button's corner is at (410, 270).
  return {p.X + o.X + top->left_, p.Y + o.Y + top->top_};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientToScreen({0, 0});
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::Invalidate() {
  TCustomForm* form = GetParentForm(this);
  if (!form || !Showing()) return;
  if (form == this) {
    form->InvalidateRect(ClientRect());
    return;
  }
  // The visible part of the control, clipped by each parent.
  TPoint o = OriginInForm();
  TRect r{o.X, o.Y, o.X + width_, o.Y + height_};
  for (const TControl* p = parent_; p && p != form; p = p->parent_) {
    TPoint po = p->OriginInForm();
    // No overlap with a parent means nothing can be seen, so nothing is repainted. A control
    // spanning 90 to 150 in a parent spanning 0 to 100 is cut to 90 to 100.
    if (!IntersectRect(r, r, {po.X, po.Y, po.X + p->width_, po.Y + p->height_})) return;
  }
  form->InvalidateRect(r);
}

void TControl::Update() {
  if (TCustomForm* form = GetParentForm(this)) form->PaintNow();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  auto it = std::find(list.begin(), list.end(), this);
  // The end of the list is the front; a control already there needs no repaint.
  if (it == list.end() || it + 1 == list.end()) return;
  list.erase(it);
  list.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || it == list.begin()) return;
  list.erase(it);
  list.insert(list.begin(), this);
  Invalidate();
}

bool TControl::MouseCapture() const {
  TCustomForm* form = GetParentForm(this);
  return form && form->CaptureControl() == this;
}

void TControl::SetMouseCapture(bool on) {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  // Switching off gives up the capture only if this control holds it, so one control cannot end
  // another's.
  if (on)
    form->SetCaptureControl(this);
  else if (form->CaptureControl() == this)
    form->SetCaptureControl(nullptr);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

// which: 0 press, 1 release, 2 double click.
void TControl::MouseButtonMessage(TMessage& m, TMouseButton button, int which) {
  int x = GetXLParam(m.LParam), y = GetYLParam(m.LParam);
  TShiftState shift = KeysToShiftState(m.WParam);
  if (which == 1) {
    // Capture is given up before any handler runs, so a click handler may start a new one.
    if (controlStyle_ & csCaptureMouse) SetMouseCapture(false);
    if (button == mbLeft) controlState_ &= ~csLButtonDown;
    // A click needs a press that began on this control and a release inside it. The flag is
    // cleared before Click, so a handler that pumps messages does not find it still set. Click
    // comes before MouseUp.
    if (button == mbLeft && (controlState_ & csClicked)) {
      controlState_ &= ~csClicked;
      if (ClientRect().Contains({x, y})) Click();
    }
    MouseUp(button, shift, x, y);
    return;
  }
  // Without csDoubleClicks the second press counts as an ordinary one, so quick presses each give
  // a click.
  bool dbl = which == 2 && (controlStyle_ & csDoubleClicks);
  if (dbl) shift |= ssDouble;
  if (controlStyle_ & csCaptureMouse) SetMouseCapture(true);
  if (button == mbLeft) {
    controlState_ |= csLButtonDown;
    if (controlStyle_ & csClickEvents) controlState_ |= csClicked;
  }
  MouseDown(button, shift, x, y);
  if (dbl) DblClick();
}

int TControl::TabOrder() const {
  if (!parent_) return -1;
  auto& list = parent_->tabList_;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TControl::SetTabOrder(int order) {
  if (!parent_) return;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the removal, when the list's size is the last valid place: in a list of three, 9
  // becomes 2.
  order = std::clamp(order, 0, int(list.size()));
  list.insert(list.begin() + order, this);
}

bool TControl::CanFocus() const {
  if (!TakesFocus() || !GetParentForm(this)) return false;
  // One hidden or disabled ancestor is enough to refuse the focus.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

bool TControl::Focused() const {
  TCustomForm* form = GetParentForm(this);
  // A control can be its form's focused control and still return false here while the form is
  // inactive.
  return form && form->Active() && form->FocusedControl() == this;
}

void TControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  form->FocusControl(this);
}

void TControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

namespace {
// The dialog's keys, and what a control answers to WM_GETDLGCODE to keep one.
LRESULT DialogKeyMask(uint16_t key, TShiftState shift) {
  // Zero means the key is not offered to the form as a dialog key. Otherwise any one of the
  // returned bits in the control's answer lets it keep the key.
  switch (key) {
    case VK_TAB:
      return shift & (ssCtrl | ssAlt) ? 0 : DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return DLGC_WANTARROWS;
    case VK_RETURN:
      // A focused push button presses itself.
      return shift & (ssCtrl | ssAlt) ? 0 : DLGC_WANTALLKEYS | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
    case VK_ESCAPE:
      return shift & (ssCtrl | ssAlt | ssShift) ? 0 : DLGC_WANTALLKEYS;
  }
  return 0;
}
}  // namespace

void TControl::KeyMessage(TMessage& m) {
  TCustomForm* form = GetParentForm(this);
  // With KeyPreview the form sees keys before the control. The form is excluded as its own
  // preview, or it would handle each key twice.
  TCustomForm* preview = form && form != this && form->KeyPreview() ? form : nullptr;
  if (m.Msg == WM_CHAR) {
    char16_t ch = char16_t(m.WParam);
    if (preview) preview->KeyPress(ch);
    // A preview handler swallows the character by setting it to 0.
    if (ch) KeyPress(ch);
    // Written back so the sender sees a character that a handler changed or cleared.
    m.WParam = ch;
    return;
  }
  TShiftState shift = KeyboardShiftState();
  uint16_t key = uint16_t(m.WParam);
  bool down = m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN;
  if (preview) {
    down ? preview->KeyDown(key, shift) : preview->KeyUp(key, shift);
    if (!key) return;
  }
  if (down && form) {
    if (LRESULT mask = DialogKeyMask(key, shift)) {
      // The control is asked first. If it does not claim the key, the form gets CM_DIALOGKEY, and
      // a nonzero answer ends the matter without KeyDown. For an arrow key, the default answer of
      // 0 sends it to the form; if the form declines, KeyDown still runs.
      LRESULT code = Perform(WM_GETDLGCODE);
      if (!(code & mask) && form->Perform(CM_DIALOGKEY, key, 0) != 0) {
        form->DialogKeyHandled(key);
        m.Result = 1;
        return;
      }
    }
  }
  down ? KeyDown(key, shift) : KeyUp(key, shift);
  m.WParam = key;
}

void TControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
      KeyMessage(m);
      return;
    case WM_GETDLGCODE:
      m.Result = 0;
      return;
    case CM_ENTER:
      if (OnEnter) OnEnter(this);
      return;
    case CM_EXIT:
      if (OnExit) OnExit(this);
      return;
    case WM_MOUSEMOVE:
      MouseMove(KeysToShiftState(m.WParam), GetXLParam(m.LParam), GetYLParam(m.LParam));
      return;
    case WM_LBUTTONDOWN:
      MouseButtonMessage(m, mbLeft, 0);
      return;
    case WM_LBUTTONUP:
      MouseButtonMessage(m, mbLeft, 1);
      return;
    case WM_LBUTTONDBLCLK:
      MouseButtonMessage(m, mbLeft, 2);
      return;
    case WM_RBUTTONDOWN:
      MouseButtonMessage(m, mbRight, 0);
      return;
    case WM_RBUTTONUP:
      MouseButtonMessage(m, mbRight, 1);
      return;
    case WM_RBUTTONDBLCLK:
      MouseButtonMessage(m, mbRight, 2);
      return;
    case WM_MBUTTONDOWN:
      MouseButtonMessage(m, mbMiddle, 0);
      return;
    case WM_MBUTTONUP:
      MouseButtonMessage(m, mbMiddle, 1);
      return;
    case WM_MBUTTONDBLCLK:
      MouseButtonMessage(m, mbMiddle, 2);
      return;
    case CM_MOUSEWHEEL:
      // The low word of WParam holds the key flags and the high word the wheel movement. A result
      // of 1 reports the movement as handled.
      m.Result = DoMouseWheel(KeysToShiftState(WPARAM(LoWord(m.WParam))), GetWheelDelta(m.WParam),
                              {GetXLParam(m.LParam), GetYLParam(m.LParam)})
                     ? 1
                     : 0;
      return;
    // Parents hear of their children's enter and leave, with the child in LParam;
    // the events are the control's own (LParam 0).
    case CM_MOUSEENTER:
      // Each level passes itself on as the child, so an ancestor sees its direct child in LParam,
      // not the control where the pointer is. Parents are told before the control's own event
      // fires.
      if (parent_) parent_->Perform(CM_MOUSEENTER, 0, LPARAM(this));
      if (m.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (parent_) parent_->Perform(CM_MOUSELEAVE, 0, LPARAM(this));
      if (m.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_PARENTFONTCHANGED:
      if (parentFont_) InheritFont();
      return;
    case CM_PARENTCOLORCHANGED:
      if (parentColor_) InheritColor();
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      Invalidate();
      return;
    case CM_HINTSHOW:
      m.Result = 0;
      return;
  }
  // Notices without a case above, such as CM_TEXTCHANGED and CM_ENABLEDCHANGED, also end up here.
  DefaultHandler(m);
}

void TControl::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  // Multiplies by m / d with rounding: with m 3 and d 2, a width of 100 becomes 150. SetBounds
  // then still applies the constraints.
  auto scale = [m, d](int v) { return MulDiv(v, m, d); };
  SetBounds(scale(left_), scale(top_), scale(width_), scale(height_));
  // Only a font of the control's own is scaled here; an inherited one changes when the parent's
  // does, and scaling it too would apply the factor twice.
  if (!parentFont_) {
    font_.Height = scale(font_.Height);
    Perform(CM_FONTCHANGED);
    NotifyChildren(CM_PARENTFONTCHANGED);
  }
}
