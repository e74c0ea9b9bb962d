#pragma once

#include <functional>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/runtime/Message.h"
#include "platform/text/Font.h"
#include "platform/ui/Component.h"
#include "platform/ui/Messages.h"

class TWinControl;
struct Modifiers;
class TCustomForm;

// A control: a rectangle in its parent with the look and the mouse input the
// framework needs. Controls have no window of their own; the form they sit on
// routes input to them and paints them.
//
// Every message goes through WindowProc, which starts as WndProc; a caller may
// keep the old value and put its own in front (chaining). Perform sends a
// message through it at once.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Moves and sizes the control (sizes below 0 become 0, constraints applied);
  // raises OnResize when the size changed and realigns the parent.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientSize(int width, int height);
  const TSizeConstraints& Constraints() const { return constraints_; }
  virtual void SetConstraints(const TSizeConstraints& c);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a showing form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  const TPadding& Padding() const { return padding_; }
  void SetPadding(const TPadding& padding);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

  const std::string& Caption() const { return text_; }
  const std::string& Text() const { return text_; }
  void SetCaption(const std::string& text) { SetText(text); }
  void SetText(const std::string& text);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on) { showHint_ = on; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle style) { controlStyle_ = style; }

  // Marks the control's area for repainting; Repaint paints it at once.
  virtual void Invalidate();
  void Repaint();
  void Update();
  // Paints the control into target with its client origin at origin, only
  // inside clip (target coordinates). Plain controls draw nothing.
  virtual void PaintTo(TBitmap32& target, TPoint origin, const TRect& clip) {
    (void)target;
    (void)origin;
    (void)clip;
  }

  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  // The control's client origin in its form's client coordinates.
  TPoint OriginInForm() const;
  // Topmost or bottom-most among its siblings.
  void BringToFront();
  void SendToBack();
  // The control under the pointer right now has the mouse capture.
  bool MouseCapture() const;
  void SetMouseCapture(bool on);

  std::function<void(TMessage&)> WindowProc;
  LRESULT Perform(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);
  // What a message gets that nothing handled.
  virtual void DefaultHandler(TMessage& message) { (void)message; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  // Called by a parent that realigns; sets the bounds without asking it to realign again.
  void SetAlignedBounds(const TRect& r);

  // --- Keyboard focus ---------------------------------------------------------
  // Whether the control can hold the keyboard focus at all: windowed controls
  // can; a windowless one only when it acts on keys (a button, a check box).
  virtual bool TakesFocus() const { return false; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on) { tabStop_ = on; }
  // Whether Tab stops here now; a control of a group that is one stop (a
  // radio item) answers for itself.
  virtual bool IsTabStop() const { return tabStop_; }
  // Place among the parent's children in tab order (-1 without a parent).
  int TabOrder() const;
  void SetTabOrder(int order);
  // Takes focus, is shown and enabled up to its form.
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Keys as the control's own handlers see them (also called by a form for
  // KeyPreview); key 0 afterwards means consumed.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  // The wheel turned over the focused control; true when it was handled.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void Resize();
  // The size the content needs, for AutoSize; false keeps the size as it is.
  virtual bool CanAutoSize(int& newWidth, int& newHeight) {
    (void)newWidth;
    (void)newHeight;
    return false;
  }
  void AdjustSize();
  // Scales position, size and an own font by m / d (DPI changes); controls
  // with metrics of their own scale those too.
  virtual void ChangeScale(int m, int d);
  // Asks the parent to lay its aligned children out again.
  void RequestAlign();
  // Tell the children that the font or colour they take from their parent changed.
  virtual void NotifyChildren(uint32_t msg) { (void)msg; }
  // Key messages reaching this control: preview, dialog keys, then the handlers.
  void KeyMessage(TMessage& m);

 private:
  void MouseButtonMessage(TMessage& m, TMouseButton button, int which);
  void InheritFont();
  void InheritColor();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TAlign align_ = alNone;
  TAnchors anchors_ = akLeft | akTop;
  TPadding padding_;
  TSizeConstraints constraints_;
  bool autoSize_ = false;
  std::string text_;
  TFont font_;
  bool parentFont_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  std::string hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
  TControlStyle controlStyle_ = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  TControlState controlState_ = 0;
  bool inSetBounds_ = false;
  bool tabStop_ = false;
  friend class TWinControl;
  friend class TCustomForm;
};

// The form the control sits on (the topmost parent when it is a form), or nullptr.
TCustomForm* GetParentForm(const TControl* control);
// The key and button state now, as a shift state. While the messages of a key
// event (and of the characters it typed) run, the modifiers that event
// carried: the keys may have been released since, and a shortcut is what was
// held when it was pressed.
TShiftState KeyboardShiftState();
// Made by the form around the messages of one window event: until it ends,
// KeyboardShiftState answers with Mods (nullptr: the keyboard's state now),
// then as it did before (an event handled inside another one's handler).
class EventModifiersScope {
 public:
  explicit EventModifiersScope(const Modifiers* Mods);
  ~EventModifiersScope();
  EventModifiersScope(const EventModifiersScope&) = delete;
  EventModifiersScope& operator=(const EventModifiersScope&) = delete;

 private:
  const Modifiers* previous_;
};
// The shift state of a mouse message's key flags (Alt from the keyboard, which they lack).
TShiftState KeysToShiftState(WPARAM keys);
