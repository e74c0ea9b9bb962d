#include "quorui/controls/QuorWindowlessBase.h"

#include <cmath>

#include "platform/base/Rounding.h"
#include "platform/ui/Messages.h"
#include "quorui/controls/QuorSkinLookup.h"

QuorWindowlessBase::QuorWindowlessBase(TComponent* AOwner) : TGraphicControl(AOwner) {
  Buffer.DrawMode = dmBlend;
  Buffer.CombineMode = cmMerge;
  SetColor(clBtnFace);
}

QuorWindowlessBase::~QuorWindowlessBase() = default;

void QuorWindowlessBase::SetAlpha(uint8_t Value) {
  if (Value == FAlpha) return;
  FAlpha = Value;
  UpdateControlCanvas();
}

void QuorWindowlessBase::SetAutoFit(bool Value) {
  if (Value == FAutoFit) return;
  FAutoFit = Value;
  UpdateControlCanvas();
}

void QuorWindowlessBase::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  UpdateControlCanvas();
}

void QuorWindowlessBase::SetRoundValue(int Value) {
  if (Value == FRoundValue) return;
  FRoundValue = Value;
  UpdateControlCanvas();
}

void QuorWindowlessBase::SetDFactor(double Value) {
  if (Value <= 0 || Value == FDFactor) return;
  FDFactor = Value;
  UpdateControlCanvas();
}

int QuorWindowlessBase::GetValueByDPI(int Value) const {
  return FDFactor > 1 ? int(Round(Value * FDFactor)) : Value;
}

void QuorWindowlessBase::SetIsMouseOver(bool Value) {
  if (Value == FMouseOver) return;
  FMouseOver = Value;
  if (OnMouseHover) OnMouseHover(this);
  if (FMouseMoveChange || FDirectDraw || OnMouseEnter) UpdateControlCanvas();
}

void QuorWindowlessBase::SetIsMouseDown(bool Value) {
  if (Value == FMouseDown) return;
  FMouseDown = Value;
  UpdateControlCanvas();
}

void QuorWindowlessBase::SetSkinManager(TQuorSkinManager* Value) {
  if (Value == FSkinManager) return;
  FSkinManager = Value;
  UpdateControlCanvas();
}

void QuorWindowlessBase::SetColorManager(TQuorColorManager* Value) {
  if (Value == FColorManager) return;
  FColorManager = Value;
  UpdateControlCanvas();
}

TQuorSkinItem* QuorWindowlessBase::UsableSkinItem(int Index) const {
  return UsableSkinItemOf(FSkinManager, Index);
}

void QuorWindowlessBase::Loaded() { FLoaded = true; }

void QuorWindowlessBase::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  UpdateControlCanvas();
}

void QuorWindowlessBase::UpdateControlCanvas() {
  if (FLockCount > 0 || !Visible()) return;
  ++FRepaintRequests;
  if (OnNeedPaint) {
    OnNeedPaint(this);
    return;
  }
  Invalidate();
}

uint8_t QuorWindowlessBase::GetAlpha() const {
  uint8_t a = FAlpha;
  if (OnGetAlpha) OnGetAlpha(const_cast<QuorWindowlessBase*>(this), a);
  return a;
}

void QuorWindowlessBase::DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) {
  if (DstBmp.Empty()) return;
  const TRect saved = DstBmp.ClipRect();
  TRect clip;
  if (!IntersectRect(clip, saved, cliprect)) return;
  DstBmp.SetClipRect(clip);
  FDrawingDirect = true;
  try {
    if (OnBeforeDraw) OnBeforeDraw(this, DstBmp, Arect);
    DrawControlRect(DstBmp, Arect, GetCurAlpha());
    if (OnAfterDraw) OnAfterDraw(this, DstBmp, Arect);
  } catch (...) {
    FDrawingDirect = false;
    DstBmp.SetClipRect(saved);
    throw;
  }
  FDrawingDirect = false;
  DstBmp.SetClipRect(saved);
}

void QuorWindowlessBase::DrawControlRect(TBitmap32&, const TRect&, uint8_t) {}

void QuorWindowlessBase::Paint() {
  if (FDirectDraw || Width() <= 0 || Height() <= 0) return;
  TCanvas* canvas = Canvas();
  TBitmap32* target = canvas->Handle();
  if (!target) return;
  Buffer.SetSize(Width(), Height());
  Buffer.Clear(0);
  // The form's picture under the control shows through.
  const TPoint o = canvas->Origin();
  Buffer.Draw(0, 0, TRect{o.X, o.Y, o.X + Width(), o.Y + Height()}, *target);
  const TRect r = ClientRect();
  if (OnBeforeDraw) OnBeforeDraw(this, Buffer, r);
  DrawControlRect(Buffer, r, GetAlpha());
  if (OnAfterDraw) OnAfterDraw(this, Buffer, r);
  TBitmap32 copy(Buffer);
  copy.DrawMode = dmOpaque;
  canvas->Draw(0, 0, copy);
}

void QuorWindowlessBase::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) SetIsMouseDown(true);
}

void QuorWindowlessBase::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) SetIsMouseDown(false);
}

void QuorWindowlessBase::FitTo(int W, int H) {
  if (W > 0 && H > 0) SetBounds(Left(), Top(), W, H);
}

void QuorWindowlessBase::WndProc(TMessage& m) {
  TGraphicControl::WndProc(m);
  switch (m.Msg) {
    case CM_MOUSEENTER:
      if (m.LParam == 0) MouseEntered();
      break;
    case CM_MOUSELEAVE:
      if (m.LParam == 0) SetIsMouseOver(false);
      break;
    case CM_TEXTCHANGED:
      TextChanged();
      break;
    case CM_FONTCHANGED:
      FontChanged();
      break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_VISIBLECHANGED:
      if (Visible()) UpdateControlCanvas();
      else if (OnNeedPaint) OnNeedPaint(this);
      break;
    default:
      break;
  }
}

void SavedHint::Update(TControl& Control, bool Cut) {
  if (Cut && !FHint) {
    FHint = Control.Hint();
    FShowHint = Control.ShowHint();
    Control.SetHint(Control.Caption());
    Control.SetShowHint(true);
  } else if (!Cut && FHint) {
    Restore(Control);
  }
}

void SavedHint::Restore(TControl& Control) {
  if (!FHint) return;
  Control.SetHint(*FHint);
  Control.SetShowHint(FShowHint);
  FHint.reset();
}
