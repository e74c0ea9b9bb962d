// The message box's picture: background (skins or colours), caption, close
// box, icon, text, buttons and check line, premultiplied in one bitmap.
#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/dialogs/QuorMsgEdit.h"
#include "quorui/dialogs/QuorMsgIcons.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIBlitPixels.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"

namespace {

// Fill of the strip behind the buttons when no OnBtnBoardDraw handler paints it.
constexpr TColor kBoardColor = 0xF0F0F0;
constexpr unsigned kWrap = DT_WORDBREAK | DT_EDITCONTROL;

// Frame Frame of an item's state strip (the last it has when shorter) onto R.
void DrawItemFrame(TBitmap32& B, TQuorSkinItem* Item, const TRect& R, int Frame) {
  // At least one state, so an item that declares none is treated as a single frame and the
  // division below is never by zero.
  const int states = std::max<int>(1, Item->StateCount);
  const TRect src = Item->GetDPIRect();
  DrawStateFrameRect32(B, *Item->GetBmp(), std::max(1, src.Width() / states), R, src,
                       std::min(Frame, states - 1));
}

}  // namespace

// Refreshes only the bitmap; putting it on the window is left to UpdateWindow.
void TQuorMsgBox::Paint() {
  PaintCall(Call());
}

// The background must come first because it clears the bitmap and premultiplies it; everything
// after it is drawn over the finished body. A width of 0 means no layout has been measured yet, so
// there is nothing to paint.
void TQuorMsgBox::PaintCall(TMsgCall& C) {
  if (C.Layout.Width <= 0) return;
  PaintBackground(C);
  PaintCaption(C);
  PaintIconAndText(C);
  PaintButtons(C);
  PaintCheck(C);
  PaintInputEdit(C);
}

void TQuorMsgBox::PaintInputEdit(TMsgCall& C) {
  TQuorMsgEdit* edit = C.Edit;
  if (!edit || !edit->Visible() || C.Layout.EditRect.IsEmpty()) return;
  // Drawing must not ask for another window update.
  auto hook = std::move(edit->OnNeedPaint);
  // A moved-from std::function has no guaranteed content, so it is emptied explicitly before the
  // edit draws.
  edit->OnNeedPaint = nullptr;
  edit->DrawDirectControl(C.FormBmp, C.Layout.EditRect, C.Layout.EditRect);
  edit->OnNeedPaint = std::move(hook);
}

// Builds the body in layers: shadow, then handler, back skin or plain colours, then the form skin
// on top. Only when all of these are down is the bitmap premultiplied and faded, so each layer
// here, OnDrawBack included, draws before that conversion.
void TQuorMsgBox::PaintBackground(TMsgCall& C) {
  TBitmap32& B = C.FormBmp;
  const TMsgLayout& L = C.Layout;
  const TRect& S = L.Shadow;
  B.Clear(0);
  if (OnInitMsgForm) OnInitMsgForm(this);
  const double round = FSetting.FormRound();
  TQuorSkinItem* form = Skin(FSkinSet.Form);
  TQuorSkinItem* back = Skin(FSkinSet.Back);
  int inset = 0;
  // The drawn shadow is used only without a form skin and when the layout left room for it. Its
  // slices reach half the corner radius into the body, so shadow shows behind the rounded corners:
  // with a width of 8 and a radius of 9, inset is 4 and m is 12.
  if (!form && FSetting.ShadowWidth() >= 1 && !FShadowBmp.Empty() && S.Left > 0) {
    inset = int(round / 2);
    const int m = FSetting.ShadowWidth() + inset;
    DrawNineSplitScaled32(B, FShadowBmp, {m, m, m, m}, 1.0);
  }
  TQuorColorManager* cm = ColorManager();
  const TRect body{S.Left, S.Top, L.Width - S.Right, L.Height - S.Bottom};
  const TRect belowCaption{S.Left, L.CaptionRect.Bottom, body.Right, body.Bottom};
  const TRect board{S.Left, body.Bottom - FSetting.BtnBoardHeight(), body.Right, body.Bottom};
  // clNone means leave this part out, so a colour handler can suppress a fill by setting it.
  // Rounding applies just to the named corners, which keeps the seam between caption and body
  // straight.
  auto fill = [&](const TRect& r, TColor c, int corners, uint8_t alpha = 255) {
    if (c == clNone) return;
    if (round > 0)
      DrawRoundRectEx32(B, r, corners, round, c, true, alpha);
    else
      DrawRect32(B, r, c, true, alpha);
  };
  // The default counts only when there is no colour manager. The board is painted last because it
  // covers the bottom strip of the body fill.
  auto colours = [&](TColor captionDefault) {
    TColor bodyColor = cm ? cm->Form()->GetMsg() : clWhite;
    if (OnFormColorSelect) OnFormColorSelect(bodyColor);
    TColor caption = cm ? cm->Caption()->GetNormal() : captionDefault;
    if (OnCaptionColorSelect) OnCaptionColorSelect(caption);
    fill(belowCaption, bodyColor, ccBottom);
    fill(L.CaptionRect, caption, ccTop);
    if (OnBtnBoardDraw)
      OnBtnBoardDraw(this, B, board);
    else if (form)
      DrawRect32(B, board, kBoardColor, true);
    else
      fill(board, kBoardColor, ccBottom);
  };
  // A handler replaces the back skin and the colours, but a form skin is still drawn over its
  // result.
  if (OnDrawBack) {
    OnDrawBack(this, B, body);
  } else if (back) {
    PaintBackSkin(C, back);
    // With a form skin the picture stays uncovered. Without one, a fill at 220 of 255 lets about
    // 14% of it through below the caption, while the caption area shows it in full.
    if (!form) {
      // Over the picture, so it shows through the body only faintly.
      fill(belowCaption, cm ? cm->Form()->GetMsg() : clBtnFace, ccBottom, 220);
      if (OnBtnBoardDraw)
        OnBtnBoardDraw(this, B, board);
      else
        fill(board, kBoardColor, ccBottom, 220);
    }
  } else {
    colours(form ? clNone : clWhite);
  }
  if (form) PaintFormSkin(C, form);
  // Must run exactly once per paint: a second pass would darken the translucent pixels again.
  PremultiplyBitmap32(B);
  // The fade stays inside the body, less the inset, so the shadow keeps its own opacity. Title,
  // icon, text and buttons are drawn later and are not faded by it.
  if (FAlpha != 255)
    FadeBitmapRect(B, {body.Left + inset, body.Top + inset, body.Right - inset, body.Bottom - inset}, FAlpha);
}

// Draws the frame over the whole bitmap, shadow band included, where alpha can show. The skin is
// scaled by the box's factor only when that is above 1 and the item is not MultiDPI.
void TQuorMsgBox::PaintFormSkin(TMsgCall& C, TQuorSkinItem* Item) {
  TBitmap32& B = C.FormBmp;
  Item->SetAlpha(255);
  TBitmap32& bmp = *Item->GetBmp();
  const TRect src = Item->GetDPIRect();
  const double f = GetDFactor();
  TQuorUIRect split = Item->DPISplit(), band = Item->DPIShadow();
  // Without split margins there are no corners to preserve, so the picture is simply stretched.
  if (!Item->HasSplit()) {
    B.Draw(B.BoundsRect(), src, bmp);
    return;
  }
  if (!AlphaShows()) {
    // The skin's shadow band stays off the screen: only the frame inside it is drawn.
    DrawNineSplitScaledEx32(B, bmp, split, band, src, Item->MultiDPI || f <= 1 ? 1.0 : f);
    return;
  }
  if (f <= 1 || Item->MultiDPI) {
    DrawNineSplit32(B, bmp, {split.Left, split.Top, split.Right, split.Bottom}, B.BoundsRect(), src);
    return;
  }
  // The shadow band goes down first, then the frame inside it, each scaled by f.
  if (UIRectHasValue(band)) DrawNineSplitScaledSrc32(B, bmp, band, src, f);
  DrawNineSplitScaledEx32(B, bmp, split, band, src, f);
}

// Covers the body inside the shadow, clipped to the form's corner radius so that the picture does
// not spill past the rounded corners.
void TQuorMsgBox::PaintBackSkin(TMsgCall& C, TQuorSkinItem* Item) {
  const TRect& S = C.Layout.Shadow;
  Item->SetAlpha(255);
  const TQuorUIRect sp = Item->DPISplit();
  const TRect body{S.Left, S.Top, C.Layout.Width - S.Right, C.Layout.Height - S.Bottom};
  DrawRoundClipped32(C.FormBmp, *Item->GetBmp(), {sp.Left, sp.Top, sp.Right, sp.Bottom}, body,
                     Item->GetDPIRect(), int(FSetting.FormRound()));
}

void TQuorMsgBox::PaintCaption(TMsgCall& C) {
  const TMsgLayout& L = C.Layout;
  TBitmap32& B = C.FormBmp;
  int start = L.Shadow.Left;
  if (TQuorSkinItem* logo = Skin(FSkinSet.Logo); logo && !L.LogoRect.IsEmpty()) {
    B.Draw(L.LogoRect, logo->GetDPIRect(), *logo->GetBmp());
    start = L.LogoRect.Right;
  }
  TFont font = ScaledFont(FSetting.CaptionFont());
  // The call's own title wins, then the box's Caption, then the application's title.
  std::string title = C.Title.empty() ? Caption : C.Title;
  if (title.empty() && Application) title = Application->Title;
  start += FSetting.CaptionOffsetX();
  // The title never runs under the close box: starting at 20 with a text width of 300 and the
  // close box at 280, the rectangle ends at 280 and the text gets an ellipsis.
  TRect r{start, L.CaptionRect.Top + FSetting.CaptionOffSetY(),
          std::min(start + TextWidth32(&font, title), L.CloseRect.Left), L.CaptionRect.Bottom};
  DrawText32(B, &font, r, title, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  // Pressed wins over hovered, since both flags are set during a press.
  const int frame = C.CloseDown ? 2 : C.CloseOver ? 1 : 0;
  if (TQuorSkinItem* close = Skin(FSkinSet.BtnClose)) {
    DrawItemFrame(B, close, L.CloseRect, frame);
  } else if (UseSvgRes()) {
    const TBitmap32& strip = SvgResManager().BtnClose();
    if (!strip.Empty()) DrawStateFrame32(B, strip, strip.Width() / 4, L.CloseRect, frame);
  }
}

void TQuorMsgBox::PaintIconAndText(TMsgCall& C) {
  const TMsgLayout& L = C.Layout;
  TBitmap32& B = C.FormBmp;
  if (TQuorSkinItem* ico = Skin(FSkinSet.MsgIco)) {
    // A message type beyond the skin's last picture uses that last one: with 4 pictures, type 4
    // takes index 3. Only the first state of the chosen picture is drawn.
    const TRect src = ico->GetCountDPIRect(std::min<int>(int(C.DlgType), std::max(0, ico->ImgCount - 1)));
    const int fw = src.Width() / std::max<int>(1, ico->StateCount);
    B.Draw(L.IconRect, {src.Left, src.Top, src.Left + fw, src.Bottom}, *ico->GetBmp());
  } else if (const std::string_view svg = MsgIconSvg(C.DlgType); !svg.empty()) {
    TQuorSVG icon(nullptr);
    if (icon.LoadDocument(std::string(svg)) && icon.RenderAt(L.IconRect.Width(), L.IconRect.Height())) {
      // Blended, so the body shows round the icon's shape.
      icon.SvgBmp().DrawMode = dmBlend;
      icon.SvgBmp().CombineMode = cmMerge;
      B.Draw(L.IconRect.Left, L.IconRect.Top, icon.SvgBmp());
    }
  }
  TFont font = ScaledFont(FSetting.Font());
  // The font is a local copy, so a handler's change lasts for this paint only.
  if (OnFontSelect) OnFontSelect(font);
  TRect r = L.TextRect;
  bool defaultDraw = true;
  // The handler can clear defaultDraw to replace the text; left alone, the standard text is drawn
  // over whatever it painted.
  if (OnMsgInfoOwnerDraw) {
    const TFont kept = font;
    OnMsgInfoOwnerDraw(this, B, C.Msg, r, defaultDraw);
    font = kept;
  }
  if (defaultDraw) DrawText32(B, &font, r, C.Msg, kWrap | DT_END_ELLIPSIS);
}

void TQuorMsgBox::PaintButtons(TMsgCall& C) {
  TBitmap32& B = C.FormBmp;
  TQuorColorManager* cm = ColorManager();
  TQuorSkinItem* skin = Skin(FSkinSet.BtnStd);
  for (const TBtnInfo& b : C.Buttons) {
    if (OnBtnOwnerDraw) {
      // The handler gets the whole bitmap's bounds and finds the button's place in b.BtnRect. It
      // must draw the caption too, as the rest of the loop is skipped.
      OnBtnOwnerDraw(this, B, B.BoundsRect(), b);
      continue;
    }
    // The first match wins, so a focused button under the pointer shows state 1, not 4.
    const int state = !b.IsEnabled ? 3 : b.IsDown ? 2 : b.IsOver ? 1 : b.IsFocus ? 4 : 0;
    if (skin) {
      const int states = std::max<int>(1, skin->StateCount);
      // Falls back to the normal frame instead of the last one: in a strip of 4, focus (4) becomes
      // 0, where clamping would pick 3, the disabled frame.
      const int frame = state < states ? state : 0;
      const TRect src = skin->GetDPIRect();
      const TQuorUIRect sp = skin->DPISplit();
      if (sp.Top < sp.Bottom)
        DrawStateNineSplit32(B, *skin->GetBmp(), sp, b.BtnRect, src, states, frame);
      else
        DrawStateHSplit32(B, *skin->GetBmp(), src.Width() / states, sp, b.BtnRect, src, frame);
    } else {
      TColor fill = clBtnFace, border = clNone;
      if (cm) {
        const TQuorBtnColor& c = *cm->Btn();
        fill = state == 3   ? c.GetDisable()
               : state == 2 ? c.GetDown()
               : state == 1 ? c.GetOver()
               : state == 4 ? c.GetFocus()
                            : c.GetNormal();
        // Follows the focus flag rather than the state, so a focused button keeps its active
        // border while hovered or pressed.
        border = b.IsFocus ? cm->Border()->GetActive() : cm->Border()->GetNormal();
      }
      // Asked after the colour manager, so the handlers have the last word; with a button skin
      // they are not called.
      if (OnBtnColorSelect) OnBtnColorSelect(this, b, fill);
      if (OnBtnBorderSelect) OnBtnBorderSelect(this, b, border);
      if (FSetting.BtnRound() != 0) {
        DrawRoundRect32(B, b.BtnRect, border, FSetting.BtnRound(), fill, 255, 1);
      } else {
        if (fill != clNone) DrawRect32(B, b.BtnRect, fill, true);
        if (border != clNone) DrawRect32(B, b.BtnRect, border, false);
      }
    }
    TFont font = ScaledFont(FSetting.Font());
    if (OnBtnFontSelect) OnBtnFontSelect(this, b, font);
    TRect r = b.BtnRect;
    DrawText32(B, &font, r, b.BtnCaption, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

void TQuorMsgBox::PaintCheck(TMsgCall& C) {
  if (C.CheckText.empty()) return;
  const TMsgLayout& L = C.Layout;
  TBitmap32& B = C.FormBmp;
  if (TQuorSkinItem* skin = Skin(FSkinSet.Check)) {
    const int states = skin->StateCount;
    // Frames come in pairs, unticked then ticked, for normal, hovered and pressed. A pair is used
    // only if the strip has it: with 4 states, a pressed and ticked line fails the test for 5,
    // takes the hovered pair and shows frame 3.
    DrawItemFrame(B, skin, L.CheckMark,
                  (C.CheckDown && states > 5   ? 4
                   : C.CheckOver && states > 3 ? 2
                                               : 0) +
                      (C.Checked ? 1 : 0));
  } else if (UseSvgRes()) {
    const TBitmap32& strip = SvgResManager().CheckBox();
    const int frame = (C.CheckDown ? 4 : C.CheckOver ? 2 : 0) + (C.Checked ? 1 : 0);
    // The frames are square, so the strip's height serves as the frame width.
    if (!strip.Empty()) DrawStateFrame32(B, strip, strip.Height(), L.CheckMark, frame);
  } else {
    TQuorColorManager* cm = ColorManager();
    TColor c = clBlack;
    if (cm)
      c = C.CheckDown   ? cm->Check()->GetDown()
          : C.CheckOver ? cm->Check()->GetOver()
                        : cm->Check()->GetNormal();
    DrawRect32(B, L.CheckMark, c, false);
    if (C.Checked) DrawCheckMark32(B, L.CheckMark, c, GetDFactor());
  }
  TFont font = ScaledFont(FSetting.Font());
  // The text stays within CheckHot, the same area that FormMouseUp tests, so clicking the words
  // toggles the tick as well.
  TRect r{L.CheckMark.Right + FSetting.Margin(), L.CheckHot.Top, L.CheckHot.Right, L.CheckHot.Bottom};
  DrawText32(B, &font, r, C.CheckText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}
