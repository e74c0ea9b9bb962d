/*
 * Draws windowed controls and their children, either to the screen through a buffer or into a
 * bitmap handed in. UpdateControlCanvas marks the buffer stale and asks for a repaint; Paint
 * copies from the buffer while it still holds the picture and otherwise draws background and body
 * anew. See-through controls take their background from a parent's picture or the form's buffer.
 * Snapshots walk the child tree, narrowing the clip on the way down, and put back FCurClip and
 * FDrawRect, which describe the placement in the window bitmap.
 */
#include "quorui/core/QuorUIParentControl.h"

#include "platform/ui/CustomForm.h"
#include "quorui/draw/QuorUIShapes.h"

namespace {

constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;

// Windows' SubtractRect: a cuts r only where it spans r fully in one direction.
TRect SubtractRect(const TRect& r, const TRect& a) {
  TRect cut;
  if (!IntersectRect(cut, r, a)) return r;
  if (cut == r) return {};
  TRect out = r;
  // With r {0,0,100,50}, an a of {0,0,100,20} spans the full width from the top and leaves
  // {0,20,100,50}. A middle band {0,20,100,30} would leave two pieces, which one rectangle cannot
  // hold, so r comes back whole.
  if (cut.Left == r.Left && cut.Right == r.Right) {
    if (cut.Top == r.Top)
      out.Top = cut.Bottom;
    else if (cut.Bottom == r.Bottom)
      out.Bottom = cut.Top;
  } else if (cut.Top == r.Top && cut.Bottom == r.Bottom) {
    if (cut.Left == r.Left)
      out.Left = cut.Right;
    else if (cut.Right == r.Right)
      out.Right = cut.Left;
  }
  return out;
}

}  // namespace

TQuorUIParentControl::TQuorUIParentControl(TComponent* AOwner) : QuorUIControlBase<TCustomControl>(AOwner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption |
                  csOpaque | csDoubleClicks | csReplicatable);
  DoubleBuffered = true;
}

TQuorUIParentControl::~TQuorUIParentControl() {
  Destroying();
}

void TQuorUIParentControl::SetEffect(TQuorEffect Value) {
  if (Value == FEffect) return;
  FEffect = Value;
  // Runs on each change, also when the effect goes back to FfeNone, so an override has to expect
  // that value.
  ShowEffect();
}

bool TQuorUIParentControl::GetInNoActiveForm() const {
  if (!QuorUIControlBase::GetInNoActiveForm()) return false;
  // Starts as false, so without a handler the answer of the base stands; a handler can only lift
  // the no-activate rule, not impose it.
  bool canFocus = false;
  if (OnCanSetFocus) OnCanSetFocus(const_cast<TQuorUIParentControl*>(this), canFocus);
  return !canFocus;
}

void TQuorUIParentControl::DrawBody() {
  const uint8_t a = GetAlpha();
  if (DrawSkin(FBuffer, FBuffer.BoundsRect(), a) || FTransparent) return;
  DrawBodyOn(FBuffer, ClientRect(), a, 1, 0.5);
}

void TQuorUIParentControl::DoFocusChanged() {
  if (Visible()) UpdateControlCanvas();
}

void TQuorUIParentControl::PaintBackground() {
  CopyBackground(true);
}

void TQuorUIParentControl::UpdateControlCanvas() {
  if (ComponentState() & csDesigning) {
    Invalidate();
    return;
  }
  // Whatever changed, the buffer no longer shows it, even when no repaint goes out now.
  FBufferStale = true;
  if (!Parent() || !HaveLoaded() || Locked() || !Visible()) return;
  if (OnNeedPaint) {
    OnNeedPaint(this);
    return;
  }
  if (FDDForm && !FDDForm->IsLock()) {
    // Makes the next Paint go past the partial copy in PaintUpdateRectFromBuffer, which resets the
    // flag.
    ForcePaint = true;
    Invalidate();
  }
}

void TQuorUIParentControl::DrawEffectDirectControl(TBitmap32& DstBmp, const TRect& Arect,
                                                   const TRect& cliprect, uint8_t AlphaValue) {
  (void)AlphaValue;
  DrawDirectControl(DstBmp, Arect, cliprect);
}

void TQuorUIParentControl::RedrawIntoBuffer() {
  // The buffer is sized and cleared first, so the background copied next and the body drawn over
  // it start from an empty picture. For a transparent control this can climb the tree:
  // DrawParentBackToBuffer may call RedrawIntoBuffer on the parent, which does the same if it is
  // transparent too.
  if (!SizeBuffer(FBuffer, Width(), Height())) return;
  if (FTransparent) DrawParentBackToBuffer(this);
  // Drawing into its own buffer is not a placement in the window bitmap.
  const TRect clip = FCurClip, drawn = FDrawRect;
  DrawDirectControl(FBuffer, ClientRect(), ClientRect());
  FCurClip = clip;
  FDrawRect = drawn;
}

void TQuorUIParentControl::DrawParentBack(TBitmap32& Bmp, const TRect& R) {
  // R is in this control's coordinates and from in the parent's; the size comes from Bmp, not from
  // R. A control at (10,20) with R starting at (5,5) and a 30 by 40 Bmp reads {15,25,45,65}.
  const TRect from{Left() + R.Left, Top() + R.Top, Left() + R.Left + Bmp.Width(),
                   Top() + R.Top + Bmp.Height()};
  const TBitmap32* source = nullptr;
  if (auto* p = dynamic_cast<TQuorUIParentControl*>(Parent())) {
    // The parent's background snapshot, when it has one, is preferred to its buffer. The form's
    // buffer serves only when the parent is not a TQuorUIParentControl.
    if (const RowSharedBitmap* back = p->BackBmp()) {
      back->CopyTo(Bmp, 0, 0, from);
      return;
    }
    source = &p->Buffer();
  } else if (FDDForm) {
    source = FDDForm->GetBuffer();
  }
  if (source) CopyClipped(Bmp, 0, 0, *source, from);
}

QuorFrameHost* TQuorUIParentControl::FindVirtualFrame() const {
  for (TWinControl* a = Parent(); a; a = a->Parent())
    if (auto* frame = dynamic_cast<QuorFrameHost*>(a); frame && frame->IsVirtualFrame()) return frame;
  return nullptr;
}

void TQuorUIParentControl::GetContentBmp() {
  if (!FBmpContent) {
    FBmpContent = std::make_unique<TBitmap32>();
    FBmpContent->CombineMode = cmMerge;
    FBmpContent->DrawMode = dmBlend;
  }
  FBmpContent->SetSize(Width(), Height());
  FBmpContent->Clear(0);
  // Outside direct drawing, a see-through control needs its background in the snapshot too. It is
  // built in FBuffer and copied over before the control is drawn on top.
  if (!IsDirectDraw() && (FTransparent || FAlpha < 255) && SizeBuffer(FBuffer, Width(), Height())) {
    PaintBackground();
    CopyClipped(*FBmpContent, 0, 0, FBuffer, FBuffer.BoundsRect());
  }
  {
    // A snapshot is not a placement in the window bitmap.
    const TRect clip = FCurClip, drawn = FDrawRect;
    VirtualDrawScope scope(this);
    DrawDirectControl(*FBmpContent, ClientRect(), ClientRect());
    FCurClip = clip;
    FDrawRect = drawn;
  }
  // The content snapshot tells only after each print, not before.
  DrawScrollControlsTo(FDDForm, this, *FBmpContent, ClientRect(), SnapShotEvents::AfterOnly);
}

bool TQuorUIParentControl::PaintUpdateRectFromBuffer() {
  // The comparison uses the same cap as the buffer: a control 10000 wide matches a buffer of 8192.
  // A larger control whose buffer fell back to kFallbackBufferSide does not match and goes through
  // the full paint.
  const bool sized = FBuffer.Width() == std::min(Width(), kMaxBufferSide) &&
                     FBuffer.Height() == std::min(Height(), kMaxBufferSide);
  // An update rectangle equal to the whole client area also takes the full paint, even if the
  // buffer is current.
  if (!ForcePaint && !FBufferStale && sized && !FBuffer.Empty() && !(FUpdateRect == ClientRect())) {
    // The canvas is clipped to the update rectangle: only that part is copied.
    Canvas()->Draw(0, 0, FBuffer);
    return true;
  }
  ForcePaint = false;
  return false;
}

void TQuorUIParentControl::Paint() {
  if (IsDirectDraw() || Width() < 1 || Height() < 1) return;
  // Has to be read before PaintUpdateRectFromBuffer, which compares it with the client area.
  FUpdateRect = Canvas()->ClipRect();
  if (Locked()) {
    ShowStaleBuffer();
    return;
  }
  if (PaintUpdateRectFromBuffer()) return;
  PaintBuffered([this] {
    if (FTransparent || GetAlpha() < 255 || FRoundValue != 0) PaintBackground();
    DrawBody();
  });
}

LRESULT TQuorUIParentControl::HitTest(TPoint ScreenPt) {
  if (QuorFrameHost* frame = FindVirtualFrame()) {
    TRect clip;
    IntersectRect(clip, frame->FrameClipRect(), BoundsRect());
    const TPoint p = dynamic_cast<TControl*>(frame)->ScreenToClient(ScreenPt);
    return clip.Contains(p) ? HTCLIENT : HTTRANSPARENT;
  }
  if (FDDForm && FDDForm->Sizeable() && !FDDForm->IsDirectUI) {
    // A control on the window's left, right or bottom edge leaves a band to the sizing border.
    const TRect w = FDDForm->GetWorkRect();
    const TPoint p = ScreenToClient(ScreenPt);
    // BoundsRect is relative to the parent, so it can be compared with the form's work rectangle
    // only for a direct child of the form; deeper controls use GetWorkRect.
    const TRect b = Parent() == FDDForm->ParentForm() ? BoundsRect() : GetWorkRect();
    // With a Width() of 200 the left band is X 0 to 4 and the right band X 196 to 199.
    if ((b.Left <= w.Left && p.X < 5) || (b.Right >= w.Right && p.X > Width() - 5) ||
        (b.Bottom >= w.Bottom && p.Y > Height() - 5))
      return HTTRANSPARENT;
  }
  return HTCLIENT;
}

void TQuorUIParentControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (RelayedDown(Button, Shift, X, Y)) return;
  const bool noActivate = GetInNoActiveForm();
  // The focus moves before the pressed state is set and before the inherited call, so handlers run
  // from there already see both.
  if (!noActivate && !Focused() && CanFocus()) SetFocus();
  if (Button == mbLeft) {
    SetIsMouseDown(true);
    if (!noActivate) NotifyCtrlMouseDown();
  }
  QuorUIControlBase::MouseDown(Button, Shift, X, Y);
}

void TQuorUIParentControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (RelayedUp(Button, Shift, X, Y)) return;
  if (Button == mbLeft) SetIsMouseDown(false);
  if (Button == mbRight) RightButtonPopup(X, Y);
  QuorUIControlBase::MouseUp(Button, Shift, X, Y);
}

void TQuorUIParentControl::CreateParams(TCreateParams& Params) {
  QuorUIControlBase::CreateParams(Params);
  // Keeps this window's painting out of its child windows, which would otherwise be painted over
  // and flicker.
  Params.Style |= WS_CLIPCHILDREN;
  if (!FTransparent && FAlpha == 255) {
    // These class styles make Windows invalidate the whole client area on each change of size.
    // CS_DBLCLKS is added because a window class without it gets no double-click messages.
    Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
    Params.WindowClassStyle |= CS_DBLCLKS;
  }
}

void TQuorUIParentControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      Message.Result = HitTest({GetXLParam(Message.LParam), GetYLParam(Message.LParam)});
      return;
    case WM_NCPAINT:
      if (IsDirectDraw()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
      // The inherited handling goes first, so the repaint from DoFocusChanged comes after the
      // control has processed the focus change.
      QuorUIControlBase::WndProc(Message);
      DoFocusChanged();
      if (GetPopupMenuShowing() && FDDForm) FDDForm->CtrlMouseDown(this);
      return;
    case WM_KILLFOCUS:
      QuorUIControlBase::WndProc(Message);
      DoFocusChanged();
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case CN_KEYDOWN:
      // The window's non-visual components (menus, the message box) may take the key first.
      if (FDDForm && FDDForm->DoWithShortCut(Message)) return;
      break;
  }
  QuorUIControlBase::WndProc(Message);
}

// --- Routines -----------------------------------------------------------------

bool ChildrenCoverClient(TQuorUIParentControl* Control) {
  // Starts with the whole client area and cuts off each visible child. False can also mean that
  // the cover was not recognised: two halves of a 100 by 100 client give true, but four 50 by 50
  // quarters give false, since none spans a full side. The order of the children counts as well,
  // because a middle band met first cuts nothing.
  TRect rest = Control->ClientRect();
  for (int i = 0; i < Control->ControlCount(); ++i) {
    TControl* child = Control->Controls(i);
    if (!child->Visible()) continue;
    if (child->Align() == alClient) return true;
    rest = SubtractRect(rest, child->BoundsRect());
    if (rest.IsEmpty()) return true;
  }
  return false;
}

void DrawParentBackToBuffer(TQuorUIParentControl* Control) {
  TWinControl* parent = Control->Parent();
  if (!parent) return;
  const TRect bounds = Control->BoundsRect();
  if (auto* frame = dynamic_cast<QuorFrameHost*>(parent); frame && !frame->IsClientFrame()) {
    // Passing false takes the frame's buffer as it stands, without painting it first.
    if (TBitmap32* fb = frame->FrameBuffer(false)) CopyClipped(Control->Buffer(), 0, 0, *fb, bounds);
    return;
  }
  if (dynamic_cast<TCustomForm*>(parent)) {
    if (Control->DDForm()) CopyClipped(Control->Buffer(), 0, 0, *Control->DDForm()->GetBuffer(), bounds);
    return;
  }
  if (auto* p = dynamic_cast<TQuorUIParentControl*>(parent)) {
    // When the children do not cover the parent, nothing is copied; called from RedrawIntoBuffer,
    // this leaves the buffer cleared.
    if (!ChildrenCoverClient(p)) return;
    p->RedrawIntoBuffer();
    CopyClipped(Control->Buffer(), 0, 0, p->Buffer(), bounds);
  }
}

void PaintBufferBack(TQuorUIParentControl* Control) {
  TBitmap32& buffer = Control->Buffer();
  if (!QuorUIControlBase<TCustomControl>::SizeBuffer(buffer, Control->Width(), Control->Height())) return;
  TWinControl* parent = Control->Parent();
  const TRect bounds = Control->BoundsRect();
  TQuorFormComponent* form = Control->DDForm();
  if ((Control->Transparent() || Control->Alpha() < 255) && parent) {
    auto* frame = dynamic_cast<QuorFrameHost*>(parent);
    if (dynamic_cast<TCustomForm*>(parent) && form) {
      CopyClipped(buffer, 0, 0, *form->GetBuffer(), bounds);
    } else if (frame && frame->IsClientFrame() && form) {
      // A client frame lends no buffer, so the form's is read and the frame's position added: a
      // child at (10,10) in a frame at (200,50) reads from (210,60).
      CopyClipped(buffer, 0, 0, *form->GetBuffer(), Shifted(bounds, parent->Left(), parent->Top()));
    } else if (auto* p = dynamic_cast<TQuorUIParentControl*>(parent)) {
      // A parent with an empty buffer or alpha 0 has no picture to offer. The form's buffer is
      // used instead, and that needs the work rectangle rather than the bounds.
      if ((p->Buffer().Empty() || p->Alpha() == 0) && p->DDForm())
        CopyClipped(buffer, 0, 0, *p->DDForm()->GetBuffer(), Control->GetWorkRect());
      else
        CopyClipped(buffer, 0, 0, p->Buffer(), bounds);
    }
  }
  const TColor color = Control->Color();
  // The copied background, or the cleared buffer, is then the whole result.
  if (color == clNone || Control->Transparent() || Control->Alpha() == 0) return;
  if (Control->Alpha() == 255)
    DrawRect32(buffer, Control->ClientRect(), color, true, 255, 0.5);
  else
    DrawRect32(buffer, Control->ClientRect(), color, true, Control->Alpha(), 1);
}

namespace {

// R is where Control's client area lies in Dst, and Clip bounds what may be drawn there. Children
// are drawn in index order, each followed by its own children, so later siblings cover earlier
// ones.
void DrawChildrenTo(TQuorFormComponent* FormComponent, TWinControl* Control, TBitmap32& Dst, const TRect& R,
                    const TRect& Clip, bool Forms, SnapShotEvents Events) {
  // A native-frame form is told around each plain windowed control it has to
  // print, so it can hide or prepare what does not print well.
  const bool tell = FormComponent && !FormComponent->IsDirectUI;
  for (int i = 0; i < Control->ControlCount(); ++i) {
    TControl* child = Control->Controls(i);
    if (!child->Visible()) continue;
    // Moves the child from its parent's coordinates into Dst's: with R starting at (100,50),
    // bounds of {10,10,60,40} become {110,60,160,90}.
    const TRect b = Shifted(child->BoundsRect(), R.Left, R.Top);
    TRect clip;
    const bool shows = IntersectRect(clip, Clip, b);
    if (auto* ui = dynamic_cast<QuorUIControl*>(child)) {
      auto* windowed = dynamic_cast<TQuorUIParentControl*>(child);
      // The control and its whole subtree are left out while an effect is set.
      if (windowed && windowed->Effect() != TQuorEffect::FfeNone) continue;
      // Done even for a child that is clipped away, and before GetScrollClip is asked below.
      if (windowed && windowed->IsScrollParent()) windowed->RecomputeBars();
      if (shows) {
        VirtualDrawScope scope(ui);
        ui->DrawDirectControl(Dst, b, clip);
      }
      if (windowed && shows) {
        TRect inner = clip;
        TRect scroll;
        // The scroll clip is in the control's own coordinates, so it is shifted to its place in
        // Dst. It narrows only the children; the control itself was drawn with the wider clip.
        if (windowed->GetScrollClip(scroll)) IntersectRect(inner, inner, Shifted(scroll, b.Left, b.Top));
        DrawChildrenTo(FormComponent, windowed, Dst, b, inner, true, SnapShotEvents::BeforeAndAfter);
      }
    } else if (auto* form = dynamic_cast<TCustomForm*>(child)) {
      // Forms is false for the children of a form, so a form placed directly on another is
      // skipped, while one inside a framework control is drawn.
      if (Forms && shows) DrawChildrenTo(FormComponent, form, Dst, b, clip, false, SnapShotEvents::None);
    } else if (shows) {
      // A plain control of the class library paints itself into the bitmap.
      const bool printed = tell && dynamic_cast<TWinControl*>(child);
      if (printed && Events == SnapShotEvents::BeforeAndAfter)
        FormComponent->DoBeforeCtrlSnapShot(child, &Dst);
      {
        // Undoes any change PaintTo makes to the clip rectangle, which would otherwise cut the
        // siblings drawn next.
        ClipRectGuard keep(Dst);
        child->PaintTo(Dst, {b.Left, b.Top}, clip);
      }
      if (printed && Events != SnapShotEvents::None) FormComponent->DoAfterCtrlSnapShot(child, &Dst);
    }
  }
}

}  // namespace

void DrawFormControlsTo(TQuorFormComponent* FormComponent, TWinControl* Form, TBitmap32& Dst,
                        const TRect& R) {
  if (Form) DrawChildrenTo(FormComponent, Form, Dst, R, R, false, SnapShotEvents::None);
}

void DrawScrollControlsTo(TQuorFormComponent* FormComponent, TWinControl* Control, TBitmap32& Dst,
                          const TRect& R, SnapShotEvents Events) {
  if (!Control) return;
  TRect clip = R;
  TRect scroll;
  // For a scrolling control the scroll clip replaces R as the limit, moved to where the control
  // lies in Dst.
  if (auto* sp = dynamic_cast<TQuorUIParentControl*>(Control); sp && sp->GetScrollClip(scroll))
    clip = Shifted(scroll, R.Left, R.Top);
  DrawChildrenTo(FormComponent, Control, Dst, R, clip, true, Events);
}

bool IsDockedParentControl(const TControl* Control) {
  // A null Control gives a null p and so the answer false.
  auto* p = dynamic_cast<const TQuorUIParentControl*>(Control);
  return p && p->DockSite && p->DockState() == TQuorUIDockState::FdkDocked;
}
