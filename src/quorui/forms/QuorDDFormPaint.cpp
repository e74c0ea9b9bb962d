// The layered form's painting: background, caption, controls, repaint requests and presenting.
#include "quorui/forms/QuorDDForm.h"

#include <algorithm>
#include <unordered_set>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiTypes.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/forms/QuorCaptionGlyph.h"
#include "quorui/forms/QuorFormSkinAccess.h"
#include "quorui/forms/QuorUIFrameControl.h"

namespace {
TQuorSvgGlyph GlyphOf(TQuorUIFormBtn type, bool maximised) {
  switch (type) {
    case TQuorUIFormBtn::BbiClose:
      return TQuorSvgGlyph::BtnClose;
    case TQuorUIFormBtn::BbiMenu:
      return TQuorSvgGlyph::BtnMenu;
    case TQuorUIFormBtn::BbiMinimize:
      return TQuorSvgGlyph::BtnMin;
    case TQuorUIFormBtn::BbiMaximize:
      return maximised ? TQuorSvgGlyph::BtnRestore : TQuorSvgGlyph::BtnMax;
    case TQuorUIFormBtn::BbiSkin:
      return TQuorSvgGlyph::BtnSkin;
  }
  return TQuorSvgGlyph::BtnClose;
}
}  // namespace

// --- Painting ---------------------------------------------------------------------------

void TQuorDDForm::CalcCaptionRects() {
  FCaptionRect = FTitleRect = FLogoRect = {-1, -1, -1, -1};
  if (!FCaptionSet.Visible()) return;
  TRect s = Shadow();
  int h = FCaptionSet.Height();
  FCaptionRect = Inset({s.Left, s.Top, FParentForm->Width() - s.Right, s.Top + h}, Expand());
  int refHeight = h, titleLeft = FCaptionRect.Left;
  if (TQuorSkinItem* logo = SkinItem(FSkinSet.Logo())) {
    int l = FCaptionRect.Left + FLogoSet.OffSetX(), t = FCaptionRect.Top + FLogoSet.OffSetY();
    FLogoRect = {l, t, l + RoundScaled(int(logo->DefWidth), Dfactor),
                 t + RoundScaled(int(logo->DefHeight), Dfactor)};
    refHeight = FLogoRect.Height();
    titleLeft = FLogoRect.Right;
  }
  if (TQuorSkinItem* item = SkinItem(FSkinSet.Caption())) {
    int left = titleLeft + FCaptionSet.OffSetX();
    int ch = int(Round(item->DefHeight * Dfactor));
    int top = FCaptionRect.Top + FCaptionSet.OffSetY() + (refHeight - ch) / 2;
    FTitleRect = {left, top,
                  std::min(left + int(Round(item->DefWidth * Dfactor)), FParentForm->Width() - s.Right),
                  top + ch};
    return;
  }
  if (FCaption.empty()) return;
  TFont font = CaptionFont();
  TSize ts;
  TextExtent32(&font, FCaption, ts);
  int left = titleLeft + FCaptionSet.OffSetX();
  int top = FCaptionRect.Top + FCaptionSet.OffSetY() + (refHeight - ts.cy) / 2;
  FTitleRect = {left, top, std::min(left + ts.cx, FCaptionRect.Right), top + ts.cy};
}

void TQuorDDForm::PaintBackground() {
  const int W = FParentForm->Width(), H = FParentForm->Height();
  FFormBmp.SetSize(W, H);
  FFormBmp.Clear(0);
  FFormBmp.ResetClipRect();
  FFormBmp.CombineMode = cmMerge;
  TRect s = Shadow();
  FWorkRect = Inset(Inset(FFormBmp.BoundsRect(), s), Expand());
  if (OnBeforFormPaint) OnBeforFormPaint(this, FFormBmp);
  bool maximised = FFormState == TQuorUIFormState::BrsMax;
  double radius = maximised ? 0 : RoundValue();
  int alphaInset = 0;
  TQuorSkinItem* formSkin = SkinItem(FSkinSet.Form());
  if (!formSkin && s != TRect{} && !maximised) {
    alphaInset = int(Trunc(radius / 2));
    FShadowSet.DrawTo(FFormBmp, Inset(FFormBmp.BoundsRect(), Expand()), radius);
  }
  // Body and caption: white without a skin, the form's colour under one.
  TColor bodyColor = formSkin ? FParentForm->Color() : clWhite;
  TColor captionColor = formSkin ? clInactiveCaption : clWhite;
  TColor borderColor = clNone;
  if (FColorManager) {
    bodyColor = FColorManager->Form()->GetMain();
    bool active = FIsActive || FMenuHandle != 0;
    captionColor = active ? FColorManager->Caption()->GetActive() : FColorManager->Caption()->GetNormal();
    if (!formSkin)
      borderColor = !FParentForm->Enabled() ? FColorManager->Border()->GetDisable()
                    : FIsActive             ? FColorManager->Border()->GetActive()
                                            : FColorManager->Border()->GetNormal();
  }
  if (OnFormGetColor) OnFormGetColor(this, bodyColor);
  if (!formSkin && OnBorderGetColor) OnBorderGetColor(this, borderColor);
  TRect body = FWorkRect;
  bool caption = FCaptionSet.Visible() && !FCaptionRect.IsEmpty();
  if (caption) body.Top = FCaptionRect.Bottom;
  if (caption && OnCaptionGetColor) OnCaptionGetColor(this, captionColor);
  if (OnDrawBack) {
    OnDrawBack(this, FFormBmp, FWorkRect);
  } else if (TQuorSkinItem* back = SkinItem(FSkinSet.Back())) {
    back->SetAlpha(255);
    DrawRoundClipped32(FFormBmp, *back->GetBmp(), back->DPISplit(), FWorkRect, back->GetDPIRect(),
                       int(radius));
  } else if (radius > 0) {
    if (bodyColor != clNone)
      DrawRoundRectEx32(FFormBmp, caption ? body : FWorkRect, caption ? ccBottom : ccAll, radius, bodyColor,
                        true);
    if (caption && captionColor != clNone)
      DrawRoundRectEx32(FFormBmp, FCaptionRect, ccTop, radius, captionColor, true);
  } else {
    if (bodyColor != clNone) FFormBmp.FillRectS(FWorkRect, Color32(bodyColor));
    if (caption && captionColor != clNone) FFormBmp.FillRectS(FCaptionRect, Color32(captionColor));
  }
  if (!OnDrawBack && borderColor != clNone && UIRectHasValue(Border))
    DrawBorderSides32(FFormBmp, FWorkRect, Border, borderColor);
  if (formSkin) PaintFormSkin(formSkin);
  if (OnAfterFormPaint) OnAfterFormPaint(this, FFormBmp);
  if (FAlpha != 255) {
    // The body fades; the shadow keeps its own alpha.
    TRect f{s.Left + alphaInset, s.Top + alphaInset, W - s.Right - alphaInset, H - s.Bottom - alphaInset};
    for (int y = std::max(0, f.Top); y < std::min(H, f.Bottom); ++y) {
      TColor32* row = FFormBmp.ScanLine(y);
      for (int x = std::max(0, f.Left); x < std::min(W, f.Right); ++x)
        row[x] = ::SetAlpha(row[x], uint8_t(AlphaComponent(row[x]) * FAlpha / 255));
    }
  }
  PaintClientFrame();
  PaintLogo();
  PaintCaptionText();
  FBackBmp.Take(FFormBmp);
  FFormBmp.SetClipRect(FWorkRect);
  FNeedGetBackBuffer = true;
}

void TQuorDDForm::PaintFormSkin(TQuorSkinItem* item) {
  item->SetAlpha(255);
  TBitmap32& bmp = *item->GetBmp();
  TRect src = item->GetDPIRect();
  TQuorUIRect split = item->DPISplit(), band = item->DPIShadow();
  // An SVG picture is drawn at the window's scale; its split is in design units.
  bool svg = item->IsSvg() && !item->MultiDPI;
  auto scale = [&](const TQuorUIRect& r) {
    return TQuorUIRect(int(Round(r.Left * Dfactor)), int(Round(r.Top * Dfactor)),
                       int(Round(r.Right * Dfactor)), int(Round(r.Bottom * Dfactor)));
  };
  if (svg) {
    split = scale(split);
    band = scale(band);
  }
  double f = !item->MultiDPI && !svg && Dfactor > 1 ? Dfactor : 1.0;
  if (!AlphaShows()) {
    // The skin's shadow band stays off the screen: only the frame inside it is drawn.
    DrawNineSplitScaledEx32(FFormBmp, bmp, split, band, src, f);
    return;
  }
  if (split.Left < split.Right && split.Top < split.Bottom) {
    if (f != 1.0)
      DrawNineSplitScaledEx32(FFormBmp, bmp, split, TQuorUIRect{}, src, f);
    else
      DrawNineSplit32(FFormBmp, bmp, split, FFormBmp.BoundsRect(), src);
  } else {
    FFormBmp.Draw(FFormBmp.BoundsRect(), src, bmp);
  }
}

void TQuorDDForm::PaintLogo() {
  TQuorSkinItem* logo = SkinItem(FSkinSet.Logo());
  if (!logo || FLogoRect.IsEmpty()) return;
  logo->SetAlpha(FAlpha);
  FFormBmp.Draw(FLogoRect, logo->GetDPIRect(), *logo->GetBmp());
}

void TQuorDDForm::PaintClientFrame() {
  if (!FFrame || !FFrame->Visible()) return;
  const TRect r = FFrame->BoundsRect();
  const TBitmap32& mask = FFrame->ImgMask();
  if (mask.Empty()) {
    if (FFrame->Color() != clNone)
      FFormBmp.FillRectTS(r, ::SetAlpha(Color32(FFrame->Color()), FFrame->Alpha()));
  } else {
    // The padding is given at 96 DPI.
    const TQuorUIRect& pad = FFrame->MaskPadding();
    auto scaled = [&](int v) { return Dfactor > 1 ? int(Round(v * Dfactor)) : v; };
    const TRect at{r.Left + scaled(pad.Left), r.Top + scaled(pad.Top), r.Right - scaled(pad.Right),
                   r.Bottom - scaled(pad.Bottom)};
    if (!at.IsEmpty()) FFormBmp.Draw(at, mask.BoundsRect(), mask);
  }
  if (FFrame->OnAfterDraw) FFrame->OnAfterDraw(this, FFormBmp, r);
}

TFont TQuorDDForm::CaptionFont() const {
  TFont font = FCaptionSet.Font();
  if (Dfactor > 1) font.SetSize(int(Round(font.Size() * Dfactor)));
  if (FColorManager)
    font.Color = FIsActive ? FColorManager->Font()->Caption()->GetActive()
                           : FColorManager->Font()->Caption()->GetNormal();
  if (OnCaptionFontSelect) OnCaptionFontSelect(const_cast<TQuorDDForm*>(this), font);
  return font;
}

TRect TQuorDDForm::Expand() const {
  if (FSizeable || CanManualChangeSize) return {};
  return {FormExpand.GetLeft(), FormExpand.GetTop(), FormExpand.GetRight(), FormExpand.GetBottom()};
}

void TQuorDDForm::PaintCaptionText() {
  if (!FCaptionSet.Visible() || FTitleRect.IsEmpty()) return;
  if (TQuorSkinItem* item = SkinItem(FSkinSet.Caption())) {
    item->SetAlpha(FAlpha);
    FFormBmp.Draw(FTitleRect, item->GetDPIRect(), *item->GetBmp());
    return;
  }
  if (FCaption.empty()) return;
  TFont font = CaptionFont();
  TRect r = FTitleRect;
  DrawText32(FFormBmp, &font, r, FCaption, 0x8000 /* end ellipsis */);
}

void TQuorDDForm::PaintCaptionButton(TQuorCaptionBtn* btn) {
  if (!btn || !btn->Visible()) return;
  const TRect at = btn->BoundsRect();
  {
    ClipRectGuard guard(FFormBmp);
    FFormBmp.SetClipRect(Inset(FFormBmp.BoundsRect(), Shadow()));
    if (TQuorSkinItem* item = ButtonSkin(btn->BtnType())) {
      item->SetAlpha(FAlpha);
      TRect src = item->GetDPIRect();
      DrawStateFrameRect32(FFormBmp, *item->GetBmp(), src.Width() / std::max(1, btn->BtnStateCount()), at,
                           src, btn->StateIndex());
    } else {
      DrawCaptionGlyph(FFormBmp, GlyphOf(btn->BtnType(), FFormState == TQuorUIFormState::BrsMax),
                       btn->BtnStateCount(), btn->StateIndex(), at, FAlpha);
    }
  }
  if (btn->OnAfterDraw) btn->OnAfterDraw(btn, &FFormBmp, at);
}

void TQuorDDForm::PaintChildren(const TRect& clip) {
  ClipRectGuard guard(FFormBmp);
  for (auto* b : FBtns) {
    TRect r;
    if (b && IntersectRect(r, b->BoundsRect(), clip)) PaintCaptionButton(b);
  }
  FFormBmp.SetClipRect(clip);
  // Framework controls draw straight into the window bitmap at their place in
  // the form, each clipped by its parents (full), only inside the area being
  // painted (r). A plain windowed control paints its own subtree, in which
  // framework controls draw nothing: they are drawn over it afterwards (directOnly).
  std::function<void(TWinControl*, const TRect&, const TRect&, bool)> paint =
      [&](TWinControl* parent, const TRect& parentFull, const TRect& parentClip, bool directOnly) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
          TControl* c = parent->Controls(i);
          if (!c->Visible() || dynamic_cast<TQuorCaptionBtn*>(c)) continue;
          TPoint o = c->OriginInForm();
          TRect at{o.X, o.Y, o.X + c->Width(), o.Y + c->Height()}, full, r;
          if (!IntersectRect(full, at, parentFull) || !IntersectRect(r, full, parentClip)) continue;
          auto* q = dynamic_cast<QuorUIControl*>(c);
          auto* w = dynamic_cast<TWinControl*>(c);
          if (q && q->IsDirectDraw()) {
            // The snapshot is what lies under the control: taken after a full
            // background, or when it moved into an area painted afresh as a whole.
            if (FNeedGetBackBuffer || (q->GetCurRect() != at && r == full))
              q->GetBackBmp(&FFormBmp, full, true);
            q->NeedPaintEvent() = nullptr;  // drawing must not ask for another repaint
            // A scrolling parent lays its bars out for its size now, before it and its children draw.
            if (auto* sp = dynamic_cast<TQuorUIParentControl*>(c); sp && sp->IsScrollParent())
              sp->RecomputeBars();
            q->DrawDirectControl(FFormBmp, at, full);
            DrawDockedForm(c, r);
            HookControl(q);
          } else if (!directOnly) {
            c->PaintTo(FFormBmp, o, r);
          }
          TRect inside;
          if (w && IntersectRect(inside, full, InsideOf(w))) paint(w, inside, r, !(q && q->IsDirectDraw()));
        }
      };
  TRect inside;
  if (IntersectRect(inside, Inset(FFormBmp.BoundsRect(), Shadow()), InsideOf(FParentForm)))
    paint(FParentForm, inside, clip, false);
  FNeedGetBackBuffer = false;
}

void TQuorDDForm::HookControl(QuorUIControl* q) {
  q->NeedPaintEvent() = [this](TObject* s) { NeedPaint(s); };
  if (auto* p = dynamic_cast<TQuorUIParentControl*>(q->AsControl()))
    p->OnEffectPaint = [this](TObject* s) { EffectPaint(s); };
}

TRect TQuorDDForm::InsideOf(TWinControl* p) const {
  // A parent lends its children only its inside: within its padding, and off
  // a scrolling parent's bars, so they never paint over them.
  const TPoint o = p == FParentForm ? TPoint{0, 0} : p->OriginInForm();
  TRect scroll;
  if (auto* sp = dynamic_cast<TQuorUIParentControl*>(p); sp && sp->GetScrollClip(scroll))
    return {o.X + scroll.Left, o.Y + scroll.Top, o.X + scroll.Right, o.Y + scroll.Bottom};
  const TPadding& pad = p->Padding();
  return {o.X + pad.Left, o.Y + pad.Top, o.X + p->Width() - pad.Right, o.Y + p->Height() - pad.Bottom};
}

TRect TQuorDDForm::ClipByParent(TControl* c, const TRect& r) const {
  TRect out;
  if (!IntersectRect(out, r, Inset(FFormBmp.BoundsRect(), Shadow()))) return {};
  for (TWinControl* p = c->Parent(); p; p = p->Parent()) {
    if (!IntersectRect(out, out, InsideOf(p))) return {};
    if (p == FParentForm) break;
  }
  return out;
}

void TQuorDDForm::RestoreBack(QuorUIControl* q, TRect& D, TRect& U) {
  TControl* c = q->AsControl();
  const TRect old = q->GetCurRect(), now = q->GetWorkRect();
  const RowSharedBitmap* back = q->GetBackBmpPtr();
  auto drawBack = [&](const TRect& at) {
    if (!back || at.IsEmpty()) return;
    back->CopyTo(FFormBmp, at.Left, at.Top,
                 {0, 0, std::min(at.Width(), back->Width()), std::min(at.Height(), back->Height())});
  };
  if (old != now) {
    D = ClipByParent(c, old);
    if (D == q->GetCurClip()) {
      // The old place is erased with what was under it, then the new place is taken.
      if (back && !D.IsEmpty()) {
        U = D;
        drawBack(D);
      }
      D = ClipByParent(c, now);
      q->GetBackBmp(&FFormBmp, D, true);
    } else {
      D = ClipByParent(c, now);
      q->GetBackBmp(&FFormBmp, D, false);
    }
    return;
  }
  D = ClipByParent(c, now);
  if (!dynamic_cast<TWinControl*>(c) || c->Parent()->Visible()) drawBack(D);
}

void TQuorDDForm::RepaintChildrenOf(TWinControl* parent) {
  if (!parent->Visible()) return;
  TPoint o = parent->OriginInForm();
  DrawDockedForm(parent, ClipByParent(parent, {o.X, o.Y, o.X + parent->Width(), o.Y + parent->Height()}));
  // The parent has just drawn itself anew: what lies under each child is
  // taken fresh instead of putting back the parent's old picture.
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (parent->Controls(i)->Visible()) PaintOne(parent->Controls(i), true);
}

void TQuorDDForm::PaintOne(TControl* c, bool snapshot) {
  auto* q = dynamic_cast<QuorUIControl*>(c);
  if (q && q->IsDirectDraw()) {
    TRect D = ClipByParent(c, q->GetWorkRect());
    if (snapshot) q->GetBackBmp(&FFormBmp, D, true);
    if (!D.IsEmpty()) q->DrawDirectControl(FFormBmp, q->GetWorkRect(), D);
  } else if (!dynamic_cast<TQuorCaptionBtn*>(c)) {
    TPoint o = c->OriginInForm();
    TRect r = ClipByParent(c, {o.X, o.Y, o.X + c->Width(), o.Y + c->Height()});
    if (!r.IsEmpty()) c->PaintTo(FFormBmp, o, r);
  }
  if (auto* w = dynamic_cast<TWinControl*>(c)) RepaintChildrenOf(w);
}

void TQuorDDForm::PaintTopLayer(TControl* c, const TRect& r) {
  if (OnDrawTopLayer) {
    for (TControl* t : OnDrawTopLayer(this, c, r))
      if (t && t->Visible()) PaintOne(t, false);
    return;
  }
  TControl* top = TopLayerControl();
  if (!top || top == c || !top->Visible()) return;
  TPoint o = top->OriginInForm();
  TRect over;
  if (IntersectRect(over, {o.X, o.Y, o.X + top->Width(), o.Y + top->Height()}, r)) PaintOne(top, false);
}

namespace {
// Holds the form's lock for a scope, also when drawing throws.
struct LockScope {
  TQuorDDForm* f;
  explicit LockScope(TQuorDDForm* form) : f(form) { f->Lock(); }
  ~LockScope() { f->UnLock(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
};

bool ParentsVisible(TControl* c, TCustomForm* form) {
  for (TWinControl* p = c->Parent(); p && p != form; p = p->Parent())
    if (!p->Visible()) return false;
  return true;
}
}  // namespace

void TQuorDDForm::NeedPaint(TObject* Sender) {
  auto* q = dynamic_cast<QuorUIControl*>(Sender);
  // Asked while locked, minimised or animating: the owner repaints the form afterwards.
  if (!q || !Drawable() || Animating()) return;
  // A control asks as often as its state changes; it is drawn once, at the
  // form's WM_PAINT of this loop turn, with every other request.
  if (std::find(FPendingControls.begin(), FPendingControls.end(), q) == FPendingControls.end())
    FPendingControls.push_back(q);
  if (!FFlushing) FParentForm->RequestPaint();
}

std::unordered_set<const QuorUIControl*> TQuorDDForm::LiveControls() const {
  // A control freed since it asked is no longer in the form's tree.
  std::unordered_set<const QuorUIControl*> live;
  std::vector<TWinControl*> stack{FParentForm};
  while (!stack.empty()) {
    TWinControl* p = stack.back();
    stack.pop_back();
    for (int i = 0; i < p->ControlCount(); ++i) {
      TControl* c = p->Controls(i);
      if (auto* q = dynamic_cast<QuorUIControl*>(c)) live.insert(q);
      if (auto* w = dynamic_cast<TWinControl*>(c)) stack.push_back(w);
    }
  }
  return live;
}

void TQuorDDForm::PaintControlNow(QuorUIControl* q, TRect& D) {
  D = {};
  if (!Drawable() || Animating()) return;
  if (PlatformWindow() && PlatformWindow()->IsIconic()) return;
  TControl* c = q->AsControl();
  if (!ParentsVisible(c, FParentForm)) return;
  TRect U;
  LockScope lock(this);
  ClipRectGuard guard(FFormBmp);
  const TRect inner = Inset(FFormBmp.BoundsRect(), Shadow());
  FFormBmp.SetClipRect(inner);
  RestoreBack(q, D, U);
  const TRect now = q->GetWorkRect();
  if (c->Visible()) {
    if (!D.IsEmpty()) q->DrawDirectControl(FFormBmp, now, D);
    if (auto* w = dynamic_cast<TWinControl*>(c)) RepaintChildrenOf(w);
  }
  PaintTopLayer(c, now);
  if (!U.IsEmpty()) IntersectRect(D, UnionRect(U, now), inner);
}

void TQuorDDForm::FlushPaint() {
  std::vector<TRect> dirty = FParentForm->TakeDirtyParts();
  FFlushing = true;
  if (!firstShow) {
    FPendingControls.clear();
    FirstShow();
  } else if (Ready()) {
    // The window has no picture yet at this size (a new window, a new size): all of it anew.
    const bool whole =
        !dirty.empty() &&
        (FFormBmp.Width() != FParentForm->Width() || FFormBmp.Height() != FParentForm->Height() ||
         std::find(dirty.begin(), dirty.end(), FParentForm->ClientRect()) != dirty.end());
    if (whole) {
      FPendingControls.clear();
      RePaintForm();
      dirty.clear();
    }
    // Drawing one control may ask for another (a parent's state follows a
    // child's); those go in the same present, a few rounds at most.
    for (int round = 0; round < 4 && !FPendingControls.empty(); ++round) {
      std::vector<QuorUIControl*> pending;
      pending.swap(FPendingControls);
      const auto live = LiveControls();
      for (QuorUIControl* q : pending) {
        if (!live.contains(q)) continue;
        TRect D;
        PaintControlNow(q, D);
        if (Docked() || !D.IsEmpty()) AskFormUpdateRect(D);
        // What the control also marked through the window's dirty area is drawn by now.
        std::erase_if(dirty, [&](const TRect& part) {
          TRect over;
          return IntersectRect(over, part, D) && over == part;
        });
      }
    }
    for (const TRect& part : dirty) PaintDirty(part);
  }
  FFlushing = false;
  if (!FPendingControls.empty()) FParentForm->RequestPaint();
  if (FPendingFull) {
    FPendingFull = false;
    FPendingUpdate.Clear();
    RefreshDirectFormNow();
  } else if (!FPendingUpdate.Empty()) {
    UpdatePartsNow(FPendingUpdate.Take());
  }
}

void TQuorDDForm::EffectPaint(TObject* Sender) {
  auto* c = dynamic_cast<TQuorUIParentControl*>(Sender);
  if (!c || !Drawable() || Animating()) return;
  if (!ParentsVisible(c, FParentForm)) return;
  const TRect e = c->EffectRect;
  {
    LockScope lock(this);
    if (c->DDForm() == this && c->Visible())
      c->DrawEffectDirectControl(FFormBmp, e, e, c->Alpha() ? c->Alpha() : 255);
  }
  AskFormUpdateRect(e);
}

void TQuorDDForm::DoFramePaint(TQuorUIBaseFrameControl* AFrame) {
  auto* f = dynamic_cast<TQuorUIFrameControl*>(AFrame);
  if (!f || !Drawable() || !f->Visible()) return;
  const TRect e = f->EffectRect();
  {
    LockScope lock(this);
    ClipRectGuard guard(FFormBmp);
    FFormBmp.SetClipRect(e);
    f->DrawEffect(FFormBmp, e, e);
  }
  AskFormUpdateRect(e);
}

void TQuorDDForm::BindControl(TControl* AControl) {
  auto* q = dynamic_cast<QuorUIControl*>(AControl);
  if (!q) return;
  q->SetDDForm(this);
  q->SetDfactor(Dfactor);
  if (!FFormBmp.Empty()) q->GetBackBmp(&FFormBmp, ClipByParent(AControl, q->GetWorkRect()), true);
  HookControl(q);
}

void TQuorDDForm::RePaintForm() {
  if (!Drawable()) return;
  CalcCaptionRects();
  PlaceCaptionButtons();
  if (ShowStyle == TQuorFormShowStyle::FfsNone) LayoutWorkFrame();
  PaintBackground();
  Lock();
  PaintChildren(Inset(FFormBmp.BoundsRect(), Shadow()));
  UnLock();
  // The whole window is fresh: whatever controls asked for is in it.
  FParentForm->TakeDirtyRect();
  FPendingControls.clear();
  RefreshDirectForm();
}

void TQuorDDForm::PaintDirty(const TRect& dirty) {
  if (!Drawable() || Animating()) return;
  if (PlatformWindow() && PlatformWindow()->IsIconic()) return;
  TRect d;
  if (!IntersectRect(d, dirty, Inset(FFormBmp.BoundsRect(), Shadow()))) return;
  Lock();
  // The background as it was before any control: a control that moved leaves it behind.
  FBackBmp.CopyTo(FFormBmp, d.Left, d.Top, d);
  PaintChildren(d);
  UnLock();
  AskFormUpdateRect(d);
}

// --- Presenting --------------------------------------------------------------------------

const TBitmap32& TQuorDDForm::PreparePresent(const TRect& area) {
  return FParentForm->Premultiplied(area, FBlur);
}

// Without a blur the window premultiplies the form's bitmap as it takes it;
// a blur needs the premultiplied copy PreparePresent made.
void TQuorDDForm::PresentWhole() {
  const uint8_t alpha = CanDock ? uint8_t(FDockAlpha) : uint8_t(255);
  if (FBlur == 0)
    FParentForm->PresentStraight(nullptr, alpha);
  else
    FParentForm->PresentPremultiplied(nullptr, alpha);
  ++FFullPresents;
}

// Parts go out only without a blur: a blurred form is presented whole.
void TQuorDDForm::PresentParts(const std::vector<TRect>& parts) {
  FParentForm->PresentStraight(&parts, CanDock ? uint8_t(FDockAlpha) : uint8_t(255));
  ++FDirtyPresents;
}

// Both presents are asked for and done once, at the form's next WM_PAINT.
void TQuorDDForm::RefreshDirectForm() {
  if (!Presentable()) return;
  if (Docked()) {
    // The dock site draws the window as part of the main form.
    FDocking.Target()->UpdateControlCanvas();
    return;
  }
  FPendingFull = true;
  if (!FFlushing) FParentForm->RequestPaint();
}

void TQuorDDForm::AskFormUpdateRect(const TRect& r) {
  // A blurred window goes out only as a whole.
  if (!Presentable() || Animating() || FIsMinsize || FBlur != 0) return;
  if (Docked()) {
    FDocking.Target()->UpdateControlCanvas();
    return;
  }
  TRect d;
  if (!IntersectRect(d, r, FFormBmp.BoundsRect())) return;
  FPendingUpdate.Add(d);
  if (!FFlushing) FParentForm->RequestPaint();
}

void TQuorDDForm::RefreshDirectFormNow() {
  if (!Presentable() || Docked()) return;
  if (OnQuorFormUpdateRect) OnQuorFormUpdateRect(this, FFormBmp.BoundsRect());
  if (OnQuorDDFormPaint) OnQuorDDFormPaint(this, FFormBmp);
  if (FBlur != 0) PreparePresent(FFormBmp.BoundsRect());
  PresentWhole();
}

void TQuorDDForm::UpdatePartsNow(const std::vector<TRect>& parts) {
  if (!Presentable() || Animating() || FIsMinsize || Docked()) return;
  if (FBlur != 0) {
    RefreshDirectFormNow();
    return;
  }
  for (const TRect& r : parts)
    if (OnQuorFormUpdateRect) OnQuorFormUpdateRect(this, r);
  if (OnQuorDDFormPaint) OnQuorDDFormPaint(this, FFormBmp);
  PresentParts(parts);
}
