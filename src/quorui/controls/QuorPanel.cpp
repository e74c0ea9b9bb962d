/*
 * Paints a container panel from a skin or from a fill and border, animates a frame while something
 * is being docked, and can play a transition when the panel is shown. PaintBody serves both the
 * panel's own buffer and direct drawing onto a form's bitmap, so the two look alike. The docking
 * timer and the transition are created on first use, and both act by calling back into the panel.
 * The transition runs once: its end resets the effect, after which painting is ordinary again.
 */
#include "quorui/controls/QuorPanel.h"

#include <algorithm>

#include "platform/base/Exception.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Messages.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/motion/QuorTransferEffect.h"

namespace {
constexpr TColor32 kDockFrameColor = 0xFFFF0000u;
// In milliseconds, so the docking frame moves about 30 times a second.
constexpr int kDockInterval = 33;
}  // namespace

TQuorPanelSkinSet::TQuorPanelSkinSet(TControl* AOwner) : TQuorBaseSkinSet(AOwner) {
  // SetBack casts the owner statically and relies on this check.
  if (!dynamic_cast<TQuorPanel*>(AOwner)) throw EInvalidOperation("A parent control must TQuorPanel");
}

void TQuorPanelSkinSet::SetBack(TQuorSkinOrder Value) {
  SetSkinEntry(*static_cast<TQuorPanel*>(Owner()), FBack, Value);
}

TQuorPanel::TQuorPanel(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetBounds(Left(), Top(), 300, 200);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetMouseMoveChange(false);
  // Made in the constructor's body, where the object already counts as a TQuorPanel and passes the
  // skin set's owner check.
  FSkinSet = std::make_unique<TQuorPanelSkinSet>(this);
}

TQuorPanel::~TQuorPanel() {
  // Both callbacks hold this panel, so they are silenced before its members are torn down; an
  // effect ending during destruction must not reach EffectEnded.
  if (FDockTimer) FDockTimer->SetEnabled(false);
  if (FEffecter) FEffecter->OnEnd = nullptr;
}

void TQuorPanel::SetBackIndex(int Value) {
  if (Value == FBackIndex) return;
  FBackIndex = Value;
  UpdateControlCanvas();
}

void TQuorPanel::SetBorders(TQuorUIBorders Value) {
  if (Value == FBorders) return;
  FBorders = Value;
  UpdateControlCanvas();
}

TColor TQuorPanel::GetBorderColor() {
  TQuorColorManager* cm = GetColorManager();
  // Without a colour manager this is colour 0, not clNone, so a border is still drawn.
  if (!cm) return TColor(0);
  if (!Enabled()) return cm->Border()->GetDisable();
  return Focused() ? cm->Border()->GetActive() : cm->Border()->GetNormal();
}

bool TQuorPanel::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet->Back());
  if (!item) return false;
  item->SetAlpha(AAlpha);
  // A negative index, or an item with a single state, draws the item as one picture. Otherwise the
  // source is divided into equal frames: 120 pixels with 4 states gives frames of 30.
  if (FBackIndex < 0 || item->StateCount < 2) {
    DrawRoundClipped32(Bmp, *item->GetBmp(), item->DPISplit(), R, item->GetDPIRect(), 0);
  } else {
    const TRect src = item->GetDPIRect();
    DrawStateFrameRect32(Bmp, *item->GetBmp(), src.Width() / item->StateCount, R, src, FBackIndex);
  }
  return true;
}

void TQuorPanel::PaintBody(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  // A skin replaces fill and border alike, and a transparent panel without one paints nothing; in
  // both cases the colour events are not raised.
  if (DrawSkin(Bmp, R, AAlpha) || Transparent()) return;
  // One order of the colour events and one rule for "no colour" wherever the
  // panel is drawn: the fill, then the border; a border is drawn even without a fill.
  TColor fill = Color();
  if (OnColorSelect) OnColorSelect(this, fill);
  TColor border = GetBorderColor();
  if (OnBorderSelect) OnBorderSelect(this, border);
  // The rounded shape gets fill and border in one call; the choice of single sides in FBorders
  // applies only to square corners.
  if (RoundValue() != 0) {
    DrawRoundRect32(Bmp, R, border, GetRoundValue(), fill, AAlpha, 2);
    return;
  }
  if (fill != clNone) Bmp.FillRectTS(R, ShapeColor32(fill, AAlpha));
  if (border == clNone) return;
  if (FBorders.Contains(TQuorUIBorder::FbLeft)) DrawVLine32(Bmp, R.Left, R.Top, R.Bottom, border, AAlpha);
  if (FBorders.Contains(TQuorUIBorder::FbTop)) DrawHLine32(Bmp, R.Left, R.Top, R.Right, border, AAlpha);
  // Right and bottom edges lie outside the rectangle, so a panel from 0 to 300 has its last column
  // at 299.
  if (FBorders.Contains(TQuorUIBorder::FbRight))
    DrawVLine32(Bmp, R.Right - 1, R.Top, R.Bottom, border, AAlpha);
  if (FBorders.Contains(TQuorUIBorder::FbBottom))
    DrawHLine32(Bmp, R.Left, R.Bottom - 1, R.Right, border, AAlpha);
}

void TQuorPanel::DrawBody() {
  PaintBody(Buffer(), Buffer().BoundsRect(), GetAlpha());
}

void TQuorPanel::Paint() {
  if (Locked() || Width() < 1 || Height() <= 0) return;
  // In its own window, a panel with an effect set starts the transition instead of painting.
  // Paints that come while it runs end in ShowEffect's busy check.
  if (Effect() != TQuorEffect::FfeNone && !IsDirectDraw()) {
    ShowEffect();
    return;
  }
  TQuorUIParentControl::Paint();
}

void TQuorPanel::DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) {
  const uint8_t a = GetCurAlpha();
  if (a == 0 || DstBmp.Empty()) return;
  TRect clip;
  if (!IntersectRect(clip, cliprect, DstBmp.ClipRect())) return;
  ClipRectGuard keep(DstBmp);
  DstBmp.SetClipRect(clip);
  // The body goes under whatever OnBeforeDraw paints, and the caption and docking frame go over
  // it.
  PaintBody(DstBmp, Arect, a);
  if (OnBeforeDraw) OnBeforeDraw(this, &DstBmp, Arect);
  DrawControlRect(DstBmp, Arect, a);
  if (OnAfterDraw) OnAfterDraw(this, &DstBmp, Arect);
}

void TQuorPanel::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  (void)AlphaValue;
  if (!Caption().empty()) {
    TFont font = Font();
    // Greyed before the event, so a handler can still choose another colour.
    if (!Enabled()) font.Color = clGrayText;
    if (OnFontSelect) OnFontSelect(this, font);
    TRect r = Arect;
    const unsigned own = IsDirectDraw() ? 0 : 0x8000u;  // the end ellipsis in its own window
    DrawText32(DstBmp, &font, r, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE | own);
  }
  if (!DockSite || DockState() != TQuorUIDockState::FdkDockIng) return;
  // A handler takes over the docking picture completely, and the built-in frame is then not drawn.
  if (OnDockEffectDraw) {
    OnDockEffectDraw(this, &DstBmp, Arect);
    return;
  }
  if (!FDockTimer) return;
  const TRect f{Arect.Left + FDockInset, Arect.Top + FDockInset, Arect.Right - FDockInset,
                Arect.Bottom - FDockInset};
  // Once the inset passes half the smaller side, no frame is left to draw until DockTick starts
  // over.
  if (f.Width() > 0 && f.Height() > 0) DstBmp.FrameRectS(f, kDockFrameColor);
}

// --- Docking feedback --------------------------------------------------------------

void TQuorPanel::SetDockState(TQuorUIDockState Value) {
  TQuorUIParentControl::SetDockState(Value);
  if (Value != TQuorUIDockState::FdkDockIng) {
    if (FDockTimer) FDockTimer->SetEnabled(false);
  } else {
    if (!FDockTimer) {
      FDockTimer = std::make_unique<TTimer>();
      FDockTimer->SetEnabled(false);
      FDockTimer->SetInterval(kDockInterval);
      FDockTimer->OnTimer = [this] { DockTick(); };
    }
    // A 300 by 200 panel moves 200 / 30 = 6 pixels a tick; one under 30 pixels would get 0 and
    // stand still, hence the minimum of 1.
    FDockStep = std::max(1, std::min(Width(), Height()) / 30);
    FDockInset = 0;
    FDockTimer->SetEnabled(true);
  }
  UpdateControlCanvas();
}

void TQuorPanel::DockTick() {
  FDockInset += FDockStep;
  // At 200 high with a step of 6, the last visible frame is at 96, and the inset returns to 0 on
  // reaching 204.
  if (FDockInset > Width() || FDockInset > Height()) FDockInset = 0;
  UpdateControlCanvas();
}

// --- Show effect -------------------------------------------------------------------

void TQuorPanel::ShowEffect() {
  // A paint during a running transition comes here again; the busy check keeps it from restarting.
  if (Effect() == TQuorEffect::FfeNone || !GetDDForm() || (FEffecter && FEffecter->Busy())) return;
  if (!FEffecter) {
    FEffecter = std::make_unique<TQuorTransferEffect>();
    FEffecter->SetStep(4);
    FEffecter->SetDuration(500);
    FEffecter->OnEnd = [this](TQuorTransferEffect*) { EffectEnded(); };
    FEffecter->OnNeedPaint = [this](TQuorTransferEffect*) {
      if (OnEffectPaint) OnEffectPaint(this);
    };
  }
  FEffecter->SetStyle(Effect());
  TQuorTransferEffect* e = FEffecter.get();
  // Called after the defaults and the style are set, so a handler can change them before the
  // transition starts.
  if (OnInitShowEffect) OnInitShowEffect(this, e);
  GetContentBmp();
  if (IsDirectDraw()) {
    // The transition owns the panel's place until it ends: the children must
    // not draw over it, and the form paints each frame into the work rectangle
    // over what lay under the panel.
    DisconnectRepaints(this);
    EffectRect = GetWorkRect();
    // The transition wants a plain picture of what lay under the panel.
    TBitmap32* under = nullptr;
    if (const RowSharedBitmap* back = BackBmp()) {
      if (!FEffectBack) FEffectBack = std::make_unique<TBitmap32>();
      back->ExpandTo(*FEffectBack);
      // Kept in a member because the transition goes on using the picture after this method has
      // returned.
      under = FEffectBack.get();
    }
    FEffecter->ExecuteDirectUI(GetDDForm(), BmpContent(), under, EffectRect);
    return;
  }
  if (!FEffectBack) FEffectBack = std::make_unique<TBitmap32>();
  FEffectBack->SetSize(Width(), Height());
  // Filled with opaque black first, so no pixel is left undefined or see-through where the parent
  // draws nothing.
  FEffectBack->Clear(0xFF000000u);
  DrawParentBack(*FEffectBack, ClientRect());
  // Tells WndProc that this hiding is part of the effect and not a reason to stop it. EffectEnded
  // shows the panel again.
  FHidingForEffect = true;
  SetVisible(false);
  FHidingForEffect = false;
  FEffecter->Execute(this, BmpContent(), FEffectBack.get(), ClientRect(), false);
}

// Goes down the whole tree of children. The handlers are dropped, not saved, so a child's repaint
// request no longer leads to a drawing over the transition.
void TQuorPanel::DisconnectRepaints(TWinControl* Parent) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (auto* q = dynamic_cast<QuorUIControl*>(c)) q->NeedPaintEvent() = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c)) DisconnectRepaints(w);
  }
}

void TQuorPanel::EffectEnded() {
  if (ComponentState() & csDestroying) return;
  // Played once: showing the panel again does not replay it.
  SetEffect(TQuorEffect::FfeNone);
  if (!IsDirectDraw()) SetVisible(true);
  if (GetDDForm()) GetDDForm()->RePaintForm();
}

void TQuorPanel::StopEffect() {
  if (FEffecter && FEffecter->Busy()) FEffecter->Stop();
}

void TQuorPanel::DrawEffectDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect,
                                         uint8_t AlphaValue) {
  if (DstBmp.Empty() || !Visible()) return;
  // With no transition running this is ordinary drawing, and AlphaValue is not used; during one,
  // the current frame stands in for the panel.
  if (!FEffecter || !FEffecter->Busy()) {
    DrawDirectControl(DstBmp, Arect, cliprect);
    return;
  }
  ClipRectGuard keep(DstBmp);
  TRect clip;
  if (!IntersectRect(clip, cliprect, DstBmp.ClipRect())) return;
  DstBmp.SetClipRect(clip);
  FEffecter->DoDirectPaint(DstBmp, Arect, AlphaValue);
}

void TQuorPanel::WndProc(TMessage& Message) {
  // A panel hidden from outside stops its transition, which would otherwise end by making it
  // visible again.
  if (Message.Msg == CM_VISIBLECHANGED && !Visible() && !FHidingForEffect) StopEffect();
  TQuorUIParentControl::WndProc(Message);
}
