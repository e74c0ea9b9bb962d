/*
 * Keeps a control's children in two lists: controls_ gives the stacking order, tabList_ the order
 * for keyboard moves. Insertion and removal update both lists and the child's parent_. A change of
 * size flows from SetBounds to the messages, then to the anchored children, and last to Realign,
 * which hands the aligned ones their share of the client area. Painting runs through controls_
 * from the front and hit testing from the back, so the child drawn last is found first.
 */
#include "platform/ui/WinControl.h"

#include <algorithm>

#include "platform/ui/CustomForm.h"

// The control's identity for posted and sent messages; it dies with the control.
class TWinControl::HandleTarget : public MessageTarget {
 public:
  explicit HandleTarget(TWinControl* control) : control_(control) {}
  void WndProc(TMessage& m) override {
    if (control_->WindowProc) control_->WindowProc(m);
  }

 private:
  TWinControl* control_;
};

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  Destroying();
  // Children go with their parent, the topmost first.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    // Taking the child out first shortens the list, which ends the loop, and lets the form drop it
    // while it still exists.
    RemoveControl(c);
    delete c;
  }
  handle_.reset();
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= int(controls_.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return controls_[size_t(index)];
}

void TWinControl::InsertControl(TControl* control) {
  if (!control || control->parent_ == this) return;
  // Walking up from this finds the control itself as well as any ancestor; either would close a
  // loop in the parent chain, and walks such as ContainsControl would not end.
  for (const TControl* p = this; p; p = p->parent_)
    if (p == control) throw EInvalidOperation("A control cannot be its own parent");
  // Leaving the old parent first keeps a control in one parent's lists at a time.
  if (control->parent_) control->parent_->RemoveControl(control);
  control->parent_ = this;
  controls_.push_back(control);
  tabList_.push_back(control);
  if (control->parentFont_) control->InheritFont();
  if (control->parentColor_) control->InheritColor();
  if (control->align_ != alNone) Realign();
  control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  // The form is told and the area invalidated before parent_ is cleared, while the control is
  // still linked to its form.
  if (TCustomForm* form = GetParentForm(this)) form->ControlGone(control);
  control->Invalidate();
  controls_.erase(it);
  auto t = std::find(tabList_.begin(), tabList_.end(), control);
  if (t != tabList_.end()) tabList_.erase(t);
  control->parent_ = nullptr;
  // A parent being destroyed does not lay out the children it is about to delete.
  if (!(ComponentState() & csDestroying) && control->align_ != alNone) Realign();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool recursive) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->visible_ || (!c->enabled_ && !allowDisabled) || !c->BoundsRect().Contains(p)) continue;
    auto* w = dynamic_cast<TWinControl*>(c);
    if (recursive && w) {
      // The point is moved into the child's coordinates: (50, 40) over a child at (30, 10) becomes
      // (20, 30).
      if (TControl* inner = w->ControlAtPos({p.X - c->left_, p.Y - c->top_}, allowDisabled, true))
        return inner;
      // Nothing of its own is under the point: a windowed control that answers
      // HTTRANSPARENT passes it on to what lies beneath (a sibling, or this control).
      const TPoint s = ClientToScreen(p);
      if (w->Perform(WM_NCHITTEST, 0, MakeLParam(s.X, s.Y)) == HTTRANSPARENT) continue;
    }
    return c;
  }
  return nullptr;
}

HWND TWinControl::Handle() {
  // The target is made on first use. CreateParams asks the parent for its handle, so that one
  // comes into being the same way.
  if (!handle_) handle_ = std::make_unique<HandleTarget>(this);
  return handle_->Handle();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Text();
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.WndParent = Parent() ? Parent()->Handle() : 0;
}

// Depth first: each container comes before its own children, and the caller's list is added to,
// not cleared.
void TWinControl::GetTabOrderList(std::vector<TControl*>& list) const {
  for (TControl* c : tabList_) {
    list.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->GetTabOrderList(list);
  }
}

TControl* TWinControl::FindNextControl(TControl* current, bool goForward, bool checkTabStop,
                                       bool checkParent) const {
  std::vector<TControl*> list;
  GetTabOrderList(list);
  int n = int(list.size());
  if (n == 0) return nullptr;
  int start = int(std::find(list.begin(), list.end(), current) - list.begin());
  // With n = 4, going forward starts at 3 so that the first step lands on 0; going back starts at
  // 0 and lands on 3.
  if (start == n) start = goForward ? n - 1 : 0;  // from the ends when current is not in the list
  int i = start;
  for (int step = 0; step < n; ++step) {
    // Adding n - 1 steps back by one without a negative remainder.
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TControl* c = list[size_t(i)];
    // Back at current after a full round: no other control fits.
    if (c == current) break;
    if ((!checkTabStop || c->IsTabStop()) && (!checkParent || c->Parent() == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TControl* current, bool goForward, bool checkTabStop) {
  // A search by tab stop goes into nested controls; without it the search stays among direct
  // children.
  if (TControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TRect before = BoundsRect();
  TControl::SetBounds(left, top, width, height);
  if (BoundsRect() != before)
    BoundsChanged(BoundsRect().Width() != before.Width() || BoundsRect().Height() != before.Height());
  TSize now{Width(), Height()};
  // A pure move ends here, since children are placed relative to this control.
  if (now == lastSize_) return;
  int dw = now.cx - lastSize_.cx, dh = now.cy - lastSize_.cy;
  // The first real size has no earlier one to measure from, so anchored children stay where they
  // were put.
  bool hadSize = lastSize_.cx > 0 || lastSize_.cy > 0;
  lastSize_ = now;
  if (hadSize && !(ComponentState() & csLoading)) {
    // Anchored children keep their distances to the anchored sides.
    for (TControl* c : controls_) {
      if (c->align_ != alNone) continue;
      TAnchors a = c->anchors_;
      TRect r = c->BoundsRect();
      // When the width grows from 200 to 260, dw is 60: a child anchored left and right gets 60
      // wider, one anchored right only moves by 60, one with neither moves by 30, and one anchored
      // left only stays. Heights work the same way below.
      if ((a & akLeft) && (a & akRight))
        r.Right += dw;
      else if (a & akRight)
        r.Left += dw, r.Right += dw;
      else if (!(a & akLeft))
        r.Left += dw / 2, r.Right += dw / 2;
      if ((a & akTop) && (a & akBottom))
        r.Bottom += dh;
      else if (a & akBottom)
        r.Top += dh, r.Bottom += dh;
      else if (!(a & akTop))
        r.Top += dh / 2, r.Bottom += dh / 2;
      c->SetBoundsRect(r);
    }
  }
  Realign();
}

void TWinControl::Realign() {
  // Placing children can lead back here; the nested call returns and the outer pass finishes the
  // layout.
  if (aligning_) return;
  aligning_ = true;
  TRect r = ClientRect();
  const TPadding& p = Padding();
  r = {r.Left + p.Left, r.Top + p.Top, r.Right - p.Right, r.Bottom - p.Bottom};
  AlignControls(nullptr, r);
  aligning_ = false;
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  (void)control;
  // The order decides who gets the corners. In a 100 by 100 area, a top child 20 high takes the
  // full width, a left child 30 wide then gets the height from 20 to 100, and the client child is
  // left with (30, 20) to (100, 100).
  static constexpr TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign align : order) {
    std::vector<TControl*> group;
    for (TControl* c : controls_)
      if (c->align_ == align && c->visible_) group.push_back(c);
    // Within one side, the one nearest that side goes first.
    std::stable_sort(group.begin(), group.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop:
          return a->top_ < b->top_;
        case alBottom:
          return a->top_ + a->height_ > b->top_ + b->height_;
        case alLeft:
          return a->left_ < b->left_;
        case alRight:
          return a->left_ + a->width_ > b->left_ + b->width_;
        default:
          return false;
      }
    });
    for (TControl* c : group) {
      // Earlier children may have used more than there was; the width and height handed out then
      // stop at 0 instead of going negative.
      int w = std::max(rect.Width(), 0), h = std::max(rect.Height(), 0);
      switch (align) {
        case alTop:
          c->SetAlignedBounds({rect.Left, rect.Top, rect.Left + w, rect.Top + c->height_});
          rect.Top += c->height_;
          break;
        case alBottom:
          c->SetAlignedBounds({rect.Left, rect.Bottom - c->height_, rect.Left + w, rect.Bottom});
          rect.Bottom -= c->height_;
          break;
        case alLeft:
          c->SetAlignedBounds({rect.Left, rect.Top, rect.Left + c->width_, rect.Top + h});
          rect.Left += c->width_;
          break;
        case alRight:
          c->SetAlignedBounds({rect.Right - c->width_, rect.Top, rect.Right, rect.Top + h});
          rect.Right -= c->width_;
          break;
        default:
          // rect is not reduced here, so several client children get the same area and lie over
          // one another.
          c->SetAlignedBounds({rect.Left, rect.Top, rect.Left + w, rect.Top + h});
          break;
      }
    }
  }
}

void TWinControl::BoundsChanged(bool sized) {
  // The handle is kept in a local so that, after the first message, IsWindow can be asked before
  // anything of the control is read for WM_SIZE.
  HWND self = Handle();
  Perform(WM_WINDOWPOSCHANGED);
  if (sized && IsWindow(self)) Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(Width(), Height()));
}

void TWinControl::ShowingChanged() {
  Perform(CM_SHOWINGCHANGED);
  // A copy is walked because a handler may change the list during the loop.
  std::vector<TControl*> children = tabList_;
  for (TControl* c : children)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible()) w->ShowingChanged();
}

void TWinControl::NotifyChildren(uint32_t msg) {
  std::vector<TControl*> children = controls_;
  for (TControl* c : children) c->Perform(msg);
}

void TWinControl::PaintTo(TBitmap32& target, TPoint origin, const TRect& clip) {
  // The control paints itself first, then its children over it.
  PaintWindow(target, origin, clip);
  std::vector<TControl*> children = controls_;
  for (TControl* c : children) {
    if (!c->visible_) continue;
    TPoint o{origin.X + c->left_, origin.Y + c->top_};
    TRect r;
    // Each child gets only the part of clip that falls on it, and one wholly outside is not
    // painted.
    if (IntersectRect(r, clip, {o.X, o.Y, o.X + c->width_, o.Y + c->height_})) c->PaintTo(target, o, r);
  }
}

void TWinControl::WndProc(TMessage& m) {
  TControl::WndProc(m);
}

void TWinControl::ChangeScale(int m, int d) {
  // Equal values change nothing and a zero divisor gives no ratio, so neither touches the
  // children.
  if (m == d || d == 0) return;
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  for (TControl* c : children) c->ChangeScale(m, d);
  TControl::ChangeScale(m, d);
}
