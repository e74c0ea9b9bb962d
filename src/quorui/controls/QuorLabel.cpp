/*
 * Paints an optional icon and a caption, and can size the control to fit them. Place works out the
 * rectangles, font and text flags from the current properties, and DrawControlRect shifts them to
 * the target and paints. DoAutoFit adds up the same icon and text sizes without calling Place, so
 * the margins in the two must agree or a fitted caption would be cut. Painting also has a lasting
 * effect: it sets or clears the hint that shows a cut caption in full.
 */
#include "quorui/controls/QuorLabel.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Messages.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/draw/QuorUITextEffect.h"

void TQuorLabelSkinSet::SetIcon(TQuorSkinOrder Value) {
  SetSkinEntryAndFit(*FOwner, FIcon, Value);
}

TQuorLabel::TQuorLabel(TComponent* AOwner) : TQuorUIGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 100, 25);
  SetParentFont(false);
  SetTransparent(true);
  SetMouseMoveChange(false);
}

void TQuorLabel::SetAlignment(TAlignment Value) {
  StoreAndRepaint(FAlignment, Value);
}
void TQuorLabel::SetVertAlignment(TVerticalAlignment Value) {
  StoreAndRepaint(FVertAlignment, Value);
}
void TQuorLabel::SetMargin(int Value) {
  // The margin is part of the fitted size, so a new value fits the control again; the alignments
  // only move things inside it.
  StoreAndRepaint(FMargin, Value, [this] { DoAutoFit(); });
}
void TQuorLabel::SetImgIndex(int Value) {
  StoreAndRepaint(FImgIndex, Value, [this] { DoAutoFit(); });
}
void TQuorLabel::SetWordBreak(bool Value) {
  StoreAndRepaint(FWordBreak, Value);
}
void TQuorLabel::SetShowAccelChar(bool Value) {
  StoreAndRepaint(FShowAccelChar, Value);
}
void TQuorLabel::SetAcceptColorManager(bool Value) {
  StoreAndRepaint(FAcceptColorManager, Value);
}

void TQuorLabel::SetTxtEffect(TQuorUITextEffect* Value) {
  if (FEffect.SetEffect(Value)) UpdateControlCanvas();
}

void TQuorLabel::SetAutoFit(bool Value) {
  TQuorUIGraphicControl::SetAutoFit(Value);
  DoAutoFit();
}

void TQuorLabel::SetLabelAutoSize(bool Value) {
  SetAutoSize(Value);
  if (Value) {
    DoAutoFit();
    UpdateControlCanvas();
  }
}

void TQuorLabel::Loaded() {
  TQuorUIGraphicControl::Loaded();
  DoAutoFit();
}

void TQuorLabel::WndProc(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    // A cached effect was rendered for the old text or font, so it is dropped before the control
    // is fitted and the base class handles the message.
    FEffect.Drop();
    DoAutoFit();
  }
  TQuorUIGraphicControl::WndProc(Message);
}

// Gives the scaled icon size and, through Image, the image to paint. With one image, index -1
// means image 0; with 4 images it gives the size but image -1, and index 4 gives no size at all.
TSize TQuorLabel::IconSize(int* Image) const {
  if (Image) *Image = -1;
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Icon());
  if (!item) return {0, 0};
  const int images = std::max<int>(1, item->ImgCount);
  if (FImgIndex > images - 1) return {0, 0};
  int index = FImgIndex;
  if (index == -1 && images == 1) index = 0;
  // A negative number on a strip of several images keeps the icon's space
  // in front of the text, but no image of the strip belongs to it.
  if (Image) *Image = index >= 0 ? index : -1;
  return {int(Round(GetDfactor() * item->DefWidth)), int(Round(GetDfactor() * item->DefHeight))};
}

// Works on a copy of the font. The colour manager's colour goes in first, so OnFontSelect has the
// last word. The handler runs for measuring as well as for painting.
TFont TQuorLabel::StateFont() const {
  TFont f = Font();
  TQuorColorManager* cm = GetColorManager();
  if (FAcceptColorManager && cm)
    f.Color = StateColor(*cm->Font()->Common(), !Enabled(), IsMouseDown(), IsMouseOver());
  if (OnFontSelect) OnFontSelect(const_cast<TQuorLabel*>(this), f);
  return f;
}

// All rectangles are relative to the control. An empty caption returns early, with only the icon
// and font filled in.
TQuorLabel::TPlacement TQuorLabel::Place() const {
  TPlacement P;
  const TRect R = ClientRect();
  const std::string& caption = Caption();
  const int W = Width(), H = Height(), M = Margin();
  const TSize icon = IconSize(&P.Image);
  const int iw = icon.cx, ih = icon.cy;
  P.Font = StateFont();
  const TSize ext = caption.empty() ? TSize{0, 0} : CaptionExtent(P.Font, caption);
  const int cx = ext.cx, cy = ext.cy;

  int textLeft = 0, iconLeft = 0;
  switch (FAlignment) {
    case taLeftJustify:
      iconLeft = R.Left + M;
      // With margin 2 and an icon 16 wide, the icon starts at 2 and the text at 20; without an
      // icon the text starts at 2.
      textLeft = iw > 0 ? R.Left + 2 * M + iw : R.Left + M;
      break;
    case taRightJustify:
      textLeft = R.Right - M - cx;
      iconLeft = textLeft - M - iw;
      break;
    case taCenter:
      if (iw > 0) {
        // Three margins count here: one at each side and one between icon and text. For width 100,
        // text 40, icon 16 and margin 2, the icon starts at 21 and the text at 39, which leaves 21
        // free on both sides.
        iconLeft = R.Left + M + (W - cx - 3 * M - iw) / 2;
        textLeft = iconLeft + iw + M;
      } else {
        textLeft = R.Left + M + (W - cx - 2 * M) / 2;
      }
      break;
  }
  if (iw > 0 && ih > 0) {
    const int iconTop = R.Top + M + (H - ih - 2 * M) / 2;
    P.IconRect = {iconLeft, iconTop, iconLeft + iw, iconTop + ih};
  }
  if (caption.empty()) return P;

  TRect tr{textLeft, R.Top, textLeft + cx, R.Bottom};
  if (tr.Left < R.Left + M) {
    tr.Left = R.Left + M;
    P.Cut = true;
  }
  if (tr.Right > R.Right - M) {
    tr.Right = R.Right - M;
    P.Cut = true;
  }
  unsigned flags = DT_END_ELLIPSIS;
  if (FWordBreak) flags |= DT_WORDBREAK | DT_EDITCONTROL;
  // ShowAccelChar means "show '&' as typed", the reverse of the flag's sense: no prefixes then.
  if (FShowAccelChar) flags |= DT_NOPREFIX;
  int height = cy;
  if (P.Cut && FWordBreak) {
    // Wrapping is measured only when a single line does not fit. The text then gets the full width
    // without margins, so the alignment has to come from the DT flags and no longer from the left
    // edge.
    const TSize wrapped = WrappedExtent(P.Font, caption, R.Width(), flags & DT_NOPREFIX);
    // The wrapped text must be lower than the control: at height 25, a text of 24 counts as whole
    // and one of 25 as cut.
    if (wrapped.cy < H) P.Cut = false;
    height = wrapped.cy;
    tr.Left = R.Left;
    tr.Right = R.Right;
    if (FAlignment == taCenter)
      flags |= DT_CENTER;
    else if (FAlignment == taRightJustify)
      flags |= DT_RIGHT;
  }
  switch (FVertAlignment) {
    case taAlignTop:
      tr.Top = R.Top;
      break;
    case taAlignBottom:
      tr.Top = R.Bottom - height;
      break;
    case taVerticalCenter:
      tr.Top = R.Top + (H - height) / 2;
      break;
  }
  tr.Bottom = tr.Top + height;
  // Keeps a text taller than the control inside it: 30 centred in 20 runs from -5 to 25 and is
  // trimmed to 0 to 20.
  tr.Top = std::max(tr.Top, R.Top);
  tr.Bottom = std::min(tr.Bottom, R.Bottom);
  P.CaptionRect = tr;
  P.Flags = flags;
  return P;
}

void TQuorLabel::DrawControlRect(TBitmap32& DstBmp, const TRect& R, uint8_t AlphaValue) {
  if (DstBmp.Empty()) return;
  const TPlacement P = Place();
  // Image -1 skips the drawing, although the text has already made room for the icon.
  if (TQuorSkinItem* item = P.Image >= 0 && !P.IconRect.IsEmpty()
                                ? UsableSkinItemOf(GetSkinManager(), FSkinSet.Icon())
                                : nullptr) {
    item->SetAlpha(AlphaValue);
    const TRect src = item->GetCountDPIRect(P.Image);
    const int states = std::max<int>(1, item->StateCount);
    // The image's rectangle holds its states side by side, so a width of 64 with 4 states gives
    // frames of 16.
    DrawStateFrameRect32(DstBmp, *item->GetBmp(), std::max(1, src.Width() / states),
                         Shifted(P.IconRect, R.Left, R.Top), src, 0);
  }
  const std::string& caption = Caption();
  if (caption.empty()) return;
  const bool cut = P.Cut;
  const TRect tr = Shifted(P.CaptionRect, R.Left, R.Top);
  // The plain text below is drawn only when the effect reports that it drew nothing.
  if (!FEffect.Draw(DstBmp, P.Font, caption, AlphaValue, [&](const TBitmap32&) {
        return TPoint{tr.Left, tr.Top};
      })) {
    TRect r = tr;
    DrawText32(DstBmp, &P.Font, r, caption, P.Flags);
  }

  // The label's own hint follows its caption; a hint set by anyone else stays.
  const bool own = FHasOwnHint && Hint() == FOwnHint;
  if (Hint().empty() || own) {
    if (cut) {
      SetHint(caption);
      SetShowHint(true);
      // Remembering the text lets a later paint recognise the hint as the label's own, even after
      // the caption has changed, and replace or clear it.
      FOwnHint = caption;
      FHasOwnHint = true;
    } else {
      SetHint("");
      SetShowHint(false);
      FHasOwnHint = false;
      FOwnHint.clear();
    }
  } else {
    FHasOwnHint = false;
  }
}

// Word break is left out because the height of wrapped text depends on the width this would set.
void TQuorLabel::DoAutoFit() {
  if (!AutoFit() || FWordBreak || !HaveLoaded()) return;
  const TSize icon = IconSize();
  const int M = Margin();
  int w = M + icon.cx, h = icon.cy;
  if (!Caption().empty()) {
    const TSize ext = CaptionExtent(StateFont(), Caption());
    // Adds the gap before the text; the right margin follows below. Margin 2, icon 16 and text 40
    // give 62, just enough for Place not to cut the caption.
    w += M + ext.cx;
    h = std::max(h, ext.cy);
  }
  if (w > 0) w += M;
  if (OnAutoFit) OnAutoFit(this, w, h);
  FitControl(*this, w, h);
}
