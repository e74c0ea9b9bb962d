#include "quorui/controls/QuorCheckBox.h"

#include <algorithm>
#include <utility>

#include "platform/text/TextLayout.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinControl.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/draw/QuorUITextEffect.h"

int CheckBoxSkinCell(bool Enabled, bool Pressed, bool Hovered, bool Checked, int StateCount, int ImgCount) {
  const int states = std::max(1, StateCount), images = std::max(1, ImgCount);
  const int state = !Enabled ? 3 : Pressed ? 2 : Hovered ? 1 : 0;
  const int cell = state * images + (Checked ? 1 : 0);
  return cell >= states * images ? 0 : cell;
}

void TQuorCBoxSkinSet::SetCheck(TQuorSkinOrder Value) {
  SetSkinEntryAndFit(*FOwner, FCheck, Value);
}

void TQuorCBoxSkinSet::SetGraph(TQuorSkinOrder Value) {
  SetSkinEntryAndFit(*FOwner, FGraph, Value);
}

TQuorCheckBox::TQuorCheckBox(TComponent* AOwner) : TQuorUIGraphicControl(AOwner) {
  SetColor(clNone);
  SetTransparent(true);
  SetBounds(Left(), Top(), 100, 20);
  SetParentFont(false);
  SetRoundValue(0);
}

void TQuorCheckBox::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  if (FRadioItem) UncheckGroup();
  if (OnChange) OnChange(this);
  NotifyChanged(*this);
  if (HaveLoaded()) DoHasChanged();
  UpdateControlCanvas();
}

void TQuorCheckBox::UncheckGroup() {
  TWinControl* parent = Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TQuorCheckBox*>(parent->Controls(i));
    if (!other || other == this || !other->FRadioItem || other->FGroupIndex != FGroupIndex ||
        !other->FChecked)
      continue;
    other->FChecked = false;
    other->UpdateControlCanvas();
  }
}

void TQuorCheckBox::SetRadioItem(bool Value) {
  StoreAndRepaint(FRadioItem, Value);
}
void TQuorCheckBox::SetAcceptColorManager(bool Value) {
  StoreAndRepaint(FAcceptColorManager, Value);
}
void TQuorCheckBox::SetShowAccelChar(bool Value) {
  StoreAndRepaint(FShowAccelChar, Value);
}
void TQuorCheckBox::SetWordBreak(bool Value) {
  StoreAndRepaint(FWordBreak, Value, [this] { DoAutoFit(); });
}
void TQuorCheckBox::SetMargin(int Value) {
  StoreAndRepaint(FMargin, Value, [this] { DoAutoFit(); });
}
void TQuorCheckBox::SetMarginTxt(int Value) {
  StoreAndRepaint(FMarginTxt, Value, [this] { DoAutoFit(); });
}

void TQuorCheckBox::SetAutoHint(bool Value) {
  if (Value == FAutoHint) return;
  FAutoHint = Value;
  if (!Value) FSavedHint.Restore(*this);
}

void TQuorCheckBox::SetTxtEffect(TQuorUITextEffect* Value) {
  if (FEffect.SetEffect(Value)) UpdateControlCanvas();
}

void TQuorCheckBox::Loaded() {
  TQuorUIGraphicControl::Loaded();
  DoAutoFit();
}

void TQuorCheckBox::EndUpdate() {
  TQuorUIGraphicControl::EndUpdate();
  DoAutoFit();
}

void TQuorCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    FEffect.Drop();
    DoAutoFit();
  }
  TQuorUIGraphicControl::WndProc(Message);
}

void TQuorCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the left button changes the state; the others keep their own uses
  // (the right one opens the pop-up menu).
  if (Button == mbLeft) {
    bool dochange = true;
    if (OnRadioChange) OnRadioChange(this, dochange);
    if (!dochange) return;
    if (Enabled() && !(FRadioItem && FChecked)) SetChecked(!FChecked);
  }
  TQuorUIGraphicControl::MouseDown(Button, Shift, X, Y);
}

TFont TQuorCheckBox::StateFont() const {
  TFont f = Font();
  TQuorColorManager* cm = GetColorManager();
  if (FAcceptColorManager && cm) {
    f.Color = StateColor(*cm->Font()->Common(), !Enabled(), IsMouseDown(), IsMouseOver());
  } else if (!Enabled()) {
    f.Color = clGray;
  }
  if (OnFontSelect) OnFontSelect(const_cast<TQuorCheckBox*>(this), f);
  return f;
}

TSize TQuorCheckBox::MarkSize() const {
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check()))
    return {GetValueByDPI(int(item->DefWidth)), GetValueByDPI(int(item->DefHeight))};
  const int s = GetValueByDPI(12);
  return {s, s};
}

TQuorCheckBox::TPlacement TQuorCheckBox::Place() const {
  TPlacement P;
  const int M = Margin(), H = Height();
  const TSize mark = MarkSize();
  const int markTop = (H - mark.cy) / 2;
  P.MarkRect = {M, markTop, M + mark.cx, markTop + mark.cy};
  int start = mark.cx;
  if (TQuorSkinItem* pic = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    const int gw = GetValueByDPI(int(pic->DefWidth)), gh = GetValueByDPI(int(pic->DefHeight));
    const int gl = 2 * M + mark.cx, gt = (H - gh) / 2;
    P.PictureRect = {gl, gt, gl + gw, gt + gh};
    start += gw + 2 * M;
  }
  const std::string& caption = Caption();
  if (caption.empty()) return P;
  P.Font = StateFont();
  const TSize ext = CaptionExtent(P.Font, caption);
  TRect tr{M + start + MarginTxt(), M, Width() - M, H - M};
  P.Cut = tr.Width() < ext.cx;
  unsigned flags = DT_END_ELLIPSIS;
  // ShowAccelChar means "show '&' as typed", the reverse of the flag's sense: no prefixes then.
  if (FShowAccelChar) flags |= DT_NOPREFIX;
  if (!FWordBreak) flags |= DT_SINGLELINE | DT_VCENTER;
  if (FWordBreak && P.Cut) {
    // Wrapped, the caption is cut again only where the margins clamp it.
    P.Cut = false;
    const TSize wrapped = WrappedExtent(P.Font, caption, tr.Width(), flags & DT_NOPREFIX);
    int top = (H - wrapped.cy) / 2;
    if (top < M) top = M, P.Cut = true;
    int bottom = top + wrapped.cy;
    if (bottom > H - M) bottom = H - M, P.Cut = true;
    tr.Top = top;
    tr.Bottom = bottom;
    flags |= DT_WORDBREAK | DT_EDITCONTROL;
  }
  P.TextRect = tr;
  P.Flags = flags;
  return P;
}

void TQuorCheckBox::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  const TPlacement P = Place();
  const bool enabled = Enabled(), pressed = IsMouseDown(), hovered = IsMouseOver();
  const TRect mr = Shifted(P.MarkRect, R.Left, R.Top);
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check())) {
    item->SetAlpha(A);
    const int states = std::max<int>(1, item->StateCount), images = std::max<int>(1, item->ImgCount);
    const int cell = CheckBoxSkinCell(enabled, pressed, hovered, FChecked, states, images);
    const TRect src = item->GetDPIRect();
    DrawStateFrameRect32(Dst, *item->GetBmp(), std::max(1, src.Width() / (states * images)), mr, src, cell);
  } else if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    const int cell = (!enabled ? 6 : pressed ? 4 : hovered ? 2 : 0) + (FChecked ? 1 : 0);
    DrawGlyphStripCell(Dst, FRadioItem ? cache.RadioBox() : cache.CheckBox(), mr, cell, A);
  } else {
    TColor c = clBlack;
    if (TQuorColorManager* cm = GetColorManager()) c = StateColor(*cm->Check(), !enabled, pressed, hovered);
    if (c != clNone) {
      if (FRadioItem) {
        DrawCircle32(Dst, mr, c, false, A, 2);
        if (FChecked) DrawCircle32(Dst, Inset(mr, mr.Width() / 4, mr.Height() / 4), c, true, A);
      } else {
        DrawRect32(Dst, mr, c, false, A, 1);
        if (FChecked) DrawCheckMark32(Dst, mr, c, GetDfactor(), A);
      }
    }
  }

  if (TQuorSkinItem* pic = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    pic->SetAlpha(A);
    Dst.Draw(Shifted(P.PictureRect, R.Left, R.Top), pic->GetDPIRect(), *pic->GetBmp());
  }

  const std::string& caption = Caption();
  if (caption.empty()) return;
  const TRect tr = Shifted(P.TextRect, R.Left, R.Top);
  const bool drawn = FEffect.Draw(Dst, P.Font, caption, A, [&](const TBitmap32& rendering) {
    return TPoint{tr.Left, R.Top + (R.Height() - rendering.Height()) / 2 + rendering.Height() % 2};
  });
  if (!drawn) {
    TRect r = tr;
    DrawText32(Dst, &P.Font, r, caption, P.Flags);
  }
  if (FAutoHint) FSavedHint.Update(*this, P.Cut);
}

void TQuorCheckBox::DoAutoFit() {
  if (!AutoFit() || FWordBreak || !HaveLoaded()) return;
  const int M = Margin();
  int w, h;
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check())) {
    const TSize mark = MarkSize();
    w = mark.cx + M;
    h = mark.cy + M;
    (void)item;
  } else {
    w = GetValueByDPI(12) + M;
    h = GetValueByDPI(12);
  }
  if (TQuorSkinItem* pic = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    const int gw = GetValueByDPI(int(pic->DefWidth)), gh = GetValueByDPI(int(pic->DefHeight));
    w += gw + M;
    h = std::max(h, gh + M);
  }
  if (!Caption().empty()) {
    const TSize ext = CaptionExtent(StateFont(), Caption());
    h = std::max(h, 2 * M + ext.cy);
    w += MarginTxt() + ext.cx + M;
  }
  if (OnAutoFit) OnAutoFit(this, w, h);
  FitControl(*this, w, h);
}
