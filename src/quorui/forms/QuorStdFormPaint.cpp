// The native-frame form's painting: caption strip, caption buttons, border, client background.
#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Messages.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/forms/QuorCaptionGlyph.h"
#include "quorui/forms/QuorStdCaptionBar.h"
#include "quorui/forms/QuorStdForm.h"

namespace {
constexpr TColor kBorderColor = TColor(0xC0C0C0);
constexpr unsigned kEndEllipsis = 0x8000;

TRect Intersection(const TRect& a, const TRect& b) {
  TRect r;
  return IntersectRect(r, a, b) ? r : TRect{};
}

// The strips of the frame around the client area: the caption band on top,
// then the left and right columns and the bottom row (empty when 0 wide).
int FrameStrips(const StdFrame& f, bool maximised, TRect (&out)[4]) {
  // The side columns run down to the window's bottom and so own the lower corners; the bottom row
  // fits between them, and no pixel is in two strips.
  const TRect c = f.Client();
  int n = 0;
  out[n++] = {0, 0, f.width, c.Top};
  if (maximised) return n;
  if (c.Left > 0) out[n++] = {0, c.Top, c.Left, f.height};
  if (c.Right < f.width) out[n++] = {c.Right, c.Top, f.width, f.height};
  if (c.Bottom < f.height) out[n++] = {c.Left, c.Bottom, c.Right, f.height};
  return n;
}

// How many rows of the form picture (src, as the item holds it now) belong to a
// caption of the stored height: the picture is designed with its caption on top.
int CaptionRows(const TQuorSkinItem& form, const TRect& src, int storedHeight) {
  // Scales the stored height by the picture's current size: 30 rows of a picture designed 400 high
  // and now 600 high give 45. A design height of 0 would divide by zero, so the stored height is
  // used as it is.
  return form.DefHeight ? int(Round(storedHeight * double(src.Height()) / form.DefHeight)) : storedHeight;
}

TQuorSvgGlyph GlyphOfCode(int code) {
  switch (code) {
    case kStdCodeSkin:
      return TQuorSvgGlyph::BtnSkin;
    case kStdCodeMenu:
      return TQuorSvgGlyph::BtnMenu;
    case kStdCodeMin:
      return TQuorSvgGlyph::BtnMin;
    case kStdCodeMax:
      return TQuorSvgGlyph::BtnMax;
    case kStdCodeRestore:
      return TQuorSvgGlyph::BtnRestore;
    default:
      return TQuorSvgGlyph::BtnClose;
  }
}
}  // namespace

// Only marks both cached backgrounds stale and invalidates; PaintWindow rebuilds them. The marks
// are set even when the form is not ready, so its first paint still rebuilds.
void TQuorStdForm::RePaintForm() {
  NeedReDraw = true;
  FNcStale = true;
  if (Ready()) FParentForm->InvalidateRect(FParentForm->ClientRect());
}

void TQuorStdForm::UpdateFormCaption() {
  if (Ready()) InvalidateNonClient();
}

void TQuorStdForm::DoCaptionChange() {
  ApplyClientArea();
  RePaintForm();
}

// Sets no stale mark, so the area is composed again from the cached backgrounds and the controls,
// which is cheaper than RePaintForm.
void TQuorStdForm::AskFormUpdateRect(const TRect& ARect) {
  if (GetIsLock() || ARect.IsEmpty() || !Ready()) return;
  FParentForm->InvalidateRect(ARect);
}

// Marks the frame stale but not the client background, so a hover or caption change does not
// redraw the form picture.
void TQuorStdForm::InvalidateNonClient() {
  FNcStale = true;
  if (!Ready()) return;
  TRect strips[4];
  const int n = FrameStrips(Frame(), Maximised(), strips);
  for (int i = 0; i < n; ++i) FParentForm->InvalidateRect(strips[i]);
}

// Composes the dirty part of the window bitmap from two caches, FBackNC for the frame and
// FBackClient for the client background, then paints the controls on top and presents it. While
// FLayered is set it paints nothing, because ShowHideTick presents the animation's pictures
// itself.
void TQuorStdForm::PaintWindow() {
  TRect dirty = FParentForm->TakeDirtyRect();
  if (FLayered || !FParentForm->PlatformWindow() || !FParentForm->Visible()) return;
  if (FWinLock > 0) {
    FPaintPending = true;
    return;
  }
  const StdFrame f = Frame();
  TBitmap32& bmp = FParentForm->Bitmap();
  if (bmp.Width() != f.width || bmp.Height() != f.height) {
    bmp.SetSize(f.width, f.height);
    // A resized bitmap needs all its pixels again, whatever part was reported dirty.
    dirty = bmp.BoundsRect();
  }
  dirty = Intersection(dirty, bmp.BoundsRect());
  if (dirty.IsEmpty()) return;
  const TRect client = f.Client();
  // The frame is rebuilt when marked stale or when the window size changed; the client background
  // has no stale mark of its own and follows NeedReDraw or its size. NeedReDraw may be cleared
  // only after both tests have read it.
  if (NeedReDraw || FNcStale || FBackNC.Width() != f.width || FBackNC.Height() != f.height) PaintNonClient();
  if (NeedReDraw || FBackClient.Width() != client.Width() || FBackClient.Height() != client.Height())
    PaintClientBack();
  NeedReDraw = false;
  ClipRectGuard guard(bmp);
  bmp.ResetClipRect();
  TRect strips[4];
  const int n = FrameStrips(f, Maximised(), strips);
  for (int i = 0; i < n; ++i) {
    const TRect r = Intersection(strips[i], dirty);
    if (!r.IsEmpty()) bmp.CopyRect(r.Left, r.Top, FBackNC, r);
  }
  const TRect inside = Intersection(client, dirty);
  if (inside.IsEmpty()) {
    FParentForm->PresentRect(dirty);
    return;
  }
  // FBackClient starts at the client's corner, so window coordinates are shifted: with the client
  // at (1, 31), window point (11, 41) is read from (10, 10).
  bmp.CopyRect(inside.Left, inside.Top, FBackClient,
               {inside.Left - client.Left, inside.Top - client.Top, inside.Right - client.Left,
                inside.Bottom - client.Top});
  // The controls, never over the frame.
  for (int i = 0; i < FParentForm->ControlCount(); ++i) {
    TControl* c = FParentForm->Controls(i);
    if (!c->Visible()) continue;
    const TRect r = Intersection(inside, c->BoundsRect());
    // Painted in index order, so a later control covers an earlier one where they overlap.
    if (!r.IsEmpty()) c->PaintTo(bmp, {c->Left(), c->Top()}, r);
  }
  FParentForm->PresentRect(dirty);
}

void TQuorStdForm::PaintNonClient() {
  const StdFrame f = Frame();
  FBackNC.SetSize(f.width, f.height);
  FBackNC.Clear(Color32(clWhite));
  FBackNC.ResetClipRect();
  FBackNC.CombineMode = cmMerge;
  // The logo, button and title painters read this rectangle, so it must be set before the strip is
  // painted.
  FCaptionRect = f.CaptionRect();
  // Cleared before painting, so that an event handler invalidating the frame meanwhile leaves it
  // stale for the next paint.
  FNcStale = false;
  ++FNcPaints;
  if (FCaptionSet.Visible() && f.caption > 0) PaintCaptionStrip();
  // The border goes last, over the outer pixels of whatever the caption painting left.
  PaintBorder();
}

TFont TQuorStdForm::CaptionFont() const {
  TFont font = FCaptionSet.Font();
  if (Dfactor > 1) font.SetSize(int(Round(font.Size() * Dfactor)));
  if (FColorManager)
    font.Color = FCaptionActive || FLayered ? FColorManager->Font()->Caption()->GetActive()
                                            : FColorManager->Font()->Caption()->GetNormal();
  // Called after scaling and colouring, so the handler has the last word on this copy; the stored
  // caption font is unchanged.
  if (OnCaptionFontSelect) OnCaptionFontSelect(const_cast<TQuorStdForm*>(this), font);
  return font;
}

void TQuorStdForm::PaintCaptionStrip() {
  const TRect C = FCaptionRect;
  if (TQuorSkinItem* form = SkinItem(FSkinSet.Form())) {
    // The top rows of the form picture, as many as the caption's stored height.
    form->SetAlpha(255);
    TRect src = form->GetDPIRect();
    const int rows = CaptionRows(*form, src, FCaptionSet.DefHeight());
    src.Bottom = std::min(src.Bottom, src.Top + rows);
    const TRect split = form->DPISplit();
    // An empty middle part cannot be stretched, so the picture is then scaled as a whole.
    if (split.Left < split.Right)
      DrawHSplit32(FBackNC, *form->GetBmp(), split, C, src);
    else
      FBackNC.Draw(C, src, *form->GetBmp());
  } else {
    TColor color = clWhite;
    FCaptionColorByState = false;
    if (FColorManager) {
      const TColor active = FColorManager->Caption()->GetActive();
      const TColor normal = FColorManager->Caption()->GetNormal();
      color = FCaptionActive || FLayered ? active : normal;
      // Records whether the fill depends on activation. It is reset for a form picture and for
      // clNone, where no state colour is filled and the white from PaintNonClient stays.
      FCaptionColorByState = active != normal;
    }
    if (OnCaptionGetColor) OnCaptionGetColor(this, color);
    if (color == clNone)
      FCaptionColorByState = false;
    else
      FBackNC.FillRectS(C, Color32(color));
  }
  if (OnQuorCaptionPaint) OnQuorCaptionPaint(this, FBackNC, C);
  if (FCaptionBar) {
    // The buttons come first because they set FCaptionBtnLeft, where the bar must end; std::max
    // keeps the bar's width from going negative when they take up the whole strip.
    PaintCaptionButtons();
    const TRect bar{C.Left, C.Top, std::max(C.Left, FCaptionBtnLeft), C.Bottom};
    FCaptionBar->SetVisible(false);
    FCaptionBar->SetBounds(bar.Left, bar.Top, bar.Width(), bar.Height());
    PaintLogo();
    PaintTitle();
    FCaptionBar->DrawContent(FBackNC, bar);
  } else {
    // The title must come last: it starts after FLogoRect and is cut at FCaptionBtnLeft, which the
    // two calls before it set.
    PaintLogo();
    PaintCaptionButtons();
    PaintTitle();
  }
  if (OnQuorAfterCaptionPaint) OnQuorAfterCaptionPaint(this, FBackNC, C);
}

void TQuorStdForm::PaintLogo() {
  const TRect C = FCaptionRect;
  TQuorSkinItem* logo = SkinItem(FSkinSet.Logo());
  if (!logo) {
    // PaintTitle takes a right edge below 1 as no logo and starts at the caption's left.
    FLogoRect = {0, 0, 0, 0};
    return;
  }
  const int w = int(Round(logo->DefWidth * Dfactor)), h = int(Round(logo->DefHeight * Dfactor));
  // Centred before the offset: a logo 16 high in a caption of 32 starts 8 rows down.
  const int left = C.Left + FLogoSet.OffSetX(), top = C.Top + (C.Height() - h) / 2 + FLogoSet.OffSetY();
  FLogoRect = {left, top, left + w, top + h};
  logo->SetAlpha(255);
  FBackNC.Draw(FLogoRect, logo->GetDPIRect(), *logo->GetBmp());
}

void TQuorStdForm::PaintCaptionButtons() {
  const TRect C = FCaptionRect;
  int x = C.Right - FBtnConfig.RightFix();
  const bool max = Maximised();
  // Placed from the right edge leftwards, last button first. With the edge at 400, no fix, a
  // margin of 2 and widths of 40, the first takes 360 to 400 and the next 318 to 358. Hidden
  // buttons take no room, and maximise and restore exclude each other.
  for (int i = 5; i >= 0; --i) {
    TQuorCaptionBtn& b = *FBtns[i];
    b.Visible = FFormBtns.Contains(b.BtnType) && !(b.BtnResult == kStdCodeMax && max) &&
                !(b.BtnResult == kStdCodeRestore && !max);
    if (!b.Visible) continue;
    const int w = b.BtnWidth(), h = b.BtnHeight();
    const int top = C.Top + FBtnConfig.TopFix();
    b.BtnRect = {x - w, top, x, top + h};
    x = b.BtnRect.Left - FBtnConfig.Margin();
    // Disabled wins over pressed, and pressed over hover, but the disabled frame is chosen only
    // when the button has at least four.
    const int state = !b.Enabled && b.BtnStateCount >= 4 ? 3
                      : b.BtnResult == FDownCode         ? 2
                      : b.BtnResult == FHoverCode        ? 1
                                                         : 0;
    if (TQuorSkinItem* item = b.Skin()) {
      item->SetAlpha(255);
      const TRect src = item->GetDPIRect();
      // The picture holds its states side by side: 160 pixels with 4 states give frames of 40. A
      // count of 0 is treated as 1 to avoid dividing by zero.
      DrawStateFrameRect32(FBackNC, *item->GetBmp(), src.Width() / std::max(1, b.BtnStateCount), b.BtnRect,
                           src, state);
    } else {
      DrawCaptionGlyph(FBackNC, GlyphOfCode(b.BtnResult), b.BtnStateCount, state, b.BtnRect, 255);
    }
    if (OnCaptionBtnAfterDraw) OnCaptionBtnAfterDraw(this, FBackNC, &b);
  }
  FCaptionBtnLeft = x;
}

void TQuorStdForm::PaintTitle() {
  const TRect C = FCaptionRect;
  // Emptied first, so that a return without a title leaves no old rectangle behind.
  FTitleRect = {0, 0, 0, 0};
  const int left = (FLogoRect.Right < 1 ? C.Left : FLogoRect.Right) + FCaptionSet.OffSetX();
  if (TQuorSkinItem* item = SkinItem(FSkinSet.Caption())) {
    const int w = RoundScaled(int(item->DefWidth), Dfactor), h = RoundScaled(int(item->DefHeight), Dfactor);
    const int top = C.Top + (C.Height() - h) / 2 + FCaptionSet.OffSetY();
    FTitleRect = {left, top, left + w, top + h};
    item->SetAlpha(255);
    FBackNC.Draw(FTitleRect, item->GetDPIRect(), *item->GetBmp());
    return;
  }
  if (FCaption.empty() && FParentForm) FCaption = FParentForm->Caption();
  if (FCaption.empty()) return;
  TFont font = CaptionFont();
  TSize ts;
  TextExtent32(&font, FCaption, ts);
  int right = left + ts.cx;
  // True when the text does not fit: from 40 with a width of 300 it would end at 340, so with
  // buttons from 280 it is cut there and drawn with an ellipsis.
  FTitleHint = right > FCaptionBtnLeft;
  if (FTitleHint) right = FCaptionBtnLeft;
  const int top = C.Top + (C.Height() - ts.cy) / 2 + FCaptionSet.OffSetY();
  FTitleRect = {left, top, right, top + ts.cy};
  TRect r = FTitleRect;
  DrawText32(FBackNC, &font, r, FCaption, kEndEllipsis);
}

void TQuorStdForm::PaintBorder() {
  const StdFrame f = Frame();
  if (Maximised() || f.border == TRect{}) return;
  TColor color = kBorderColor;
  // Here a handler replaces the colour manager altogether and starts from kBorderColor. Without
  // one, a disabled form takes the disabled colour even when its caption is active.
  if (OnBorderGetColor)
    OnBorderGetColor(this, color);
  else if (FColorManager)
    color = !FParentForm->Enabled() ? FColorManager->Border()->GetDisable()
            : FCaptionActive        ? FColorManager->Border()->GetActive()
                                    : FColorManager->Border()->GetNormal();
  if (color == clNone) return;
  const TQuorUIRect widths(f.border.Left, f.border.Top, f.border.Right, f.border.Bottom);
  DrawBorderSides32(FBackNC, FBackNC.BoundsRect(), widths, color);
}

void TQuorStdForm::PaintClientBack() {
  const TRect client = Frame().Client();
  // A window smaller than its frame gives a negative client size, which becomes an empty bitmap.
  FBackClient.SetSize(std::max(0, client.Width()), std::max(0, client.Height()));
  FBackClient.ResetClipRect();
  ++FClientPaints;
  const TRect all = FBackClient.BoundsRect();
  if (TQuorSkinItem* form = SkinItem(FSkinSet.Form())) {
    // The form picture below its caption rows, nine-sliced over the client area.
    form->SetAlpha(255);
    TRect src = form->GetDPIRect();
    const int rows = CaptionRows(*form, src, FCaptionSet.DefHeight());
    src.Top = std::min(src.Bottom, src.Top + rows);
    TRect split = form->DPISplit();
    // The split moves up with the rows cut from the top: a split at 60 with 45 caption rows
    // becomes 15, and one inside the caption becomes 0.
    split.Top = std::max(0, split.Top - rows);
    split.Bottom = std::max(0, split.Bottom - rows);
    if (!DrawNineSplit32(FBackClient, *form->GetBmp(), split, all, src))
      FBackClient.Draw(all, src, *form->GetBmp());
  } else if (TQuorSkinItem* back = SkinItem(FSkinSet.Back())) {
    back->SetAlpha(255);
    DrawRoundClipped32(FBackClient, *back->GetBmp(), back->DPISplit(), all, back->GetDPIRect(), 0);
  } else {
    TColor color = FColorManager ? FColorManager->Form()->GetMain() : clWhite;
    if (OnFormGetColor) OnFormGetColor(this, color);
    if (color != clNone) FBackClient.FillRectS(all, Color32(color));
  }
  // Runs after every kind of background; its rectangle starts at 0, 0 in the client bitmap, not in
  // the window.
  if (OnQuorFormPaint) OnQuorFormPaint(this, FBackClient, all);
}
