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
  if (Value == FAlignment) return;
  FAlignment = Value;
  UpdateControlCanvas();
}

void TQuorLabel::SetVertAlignment(TVerticalAlignment Value) {
  if (Value == FVertAlignment) return;
  FVertAlignment = Value;
  UpdateControlCanvas();
}

void TQuorLabel::SetMargin(int Value) {
  if (Value == FMargin) return;
  FMargin = Value;
  DoAutoFit();
  UpdateControlCanvas();
}

void TQuorLabel::SetImgIndex(int Value) {
  if (Value == FImgIndex) return;
  FImgIndex = Value;
  DoAutoFit();
  UpdateControlCanvas();
}

void TQuorLabel::SetWordBreak(bool Value) {
  if (Value == FWordBreak) return;
  FWordBreak = Value;
  UpdateControlCanvas();
}

void TQuorLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  UpdateControlCanvas();
}

void TQuorLabel::SetAcceptColorManager(bool Value) {
  if (Value == FAcceptColorManager) return;
  FAcceptColorManager = Value;
  UpdateControlCanvas();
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
    FEffect.Drop();
    DoAutoFit();
  }
  TQuorUIGraphicControl::WndProc(Message);
}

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

TFont TQuorLabel::StateFont() const {
  TFont f = Font();
  TQuorColorManager* cm = GetColorManager();
  if (FAcceptColorManager && cm) {
    TQuorBaseColor* c = cm->Font()->Common();
    if (!Enabled())
      f.Color = c->GetDisable();
    else if (IsMouseDown())
      f.Color = c->GetDown();
    else if (IsMouseOver())
      f.Color = c->GetOver();
    else
      f.Color = c->GetNormal();
  }
  if (OnFontSelect) OnFontSelect(const_cast<TQuorLabel*>(this), f);
  return f;
}

void TQuorLabel::DrawControlRect(TBitmap32& DstBmp, const TRect& R, uint8_t AlphaValue) {
  FIconRect = {0, 0, 0, 0};
  if (DstBmp.Empty()) return;
  const std::string& caption = Caption();
  const int W = Width(), H = Height(), M = Margin();
  int image = -1;
  const TSize icon = IconSize(&image);
  const int iw = icon.cx, ih = icon.cy;
  const TFont font = StateFont();
  const TSize ext = caption.empty() ? TSize{0, 0} : CaptionExtent(font, caption);
  const int cx = ext.cx, cy = ext.cy;

  int textLeft = 0, iconLeft = 0;
  switch (FAlignment) {
    case taLeftJustify:
      iconLeft = R.Left + M;
      textLeft = iw > 0 ? R.Left + 2 * M + iw : R.Left + M;
      break;
    case taRightJustify:
      textLeft = R.Right - M - cx;
      iconLeft = textLeft - M - iw;
      break;
    case taCenter:
      if (iw > 0) {
        iconLeft = R.Left + M + (W - cx - 3 * M - iw) / 2;
        textLeft = iconLeft + iw + M;
      } else {
        textLeft = R.Left + M + (W - cx - 2 * M) / 2;
      }
      break;
  }
  if (iw > 0 && ih > 0) {
    const int iconTop = R.Top + M + (H - ih - 2 * M) / 2;
    FIconRect = {iconLeft - R.Left, iconTop - R.Top, iconLeft - R.Left + iw, iconTop - R.Top + ih};
    TQuorSkinItem* item = image >= 0 ? UsableSkinItemOf(GetSkinManager(), FSkinSet.Icon()) : nullptr;
    if (item) {
      item->SetAlpha(AlphaValue);
      const TRect src = item->GetCountDPIRect(image);
      const int states = std::max<int>(1, item->StateCount);
      DrawStateFrameRect32(DstBmp, *item->GetBmp(), std::max(1, src.Width() / states),
                           TRect{iconLeft, iconTop, iconLeft + iw, iconTop + ih}, src, 0);
    }
  }
  if (caption.empty()) {
    FCaptionRect = {0, 0, 0, 0};
    return;
  }

  TRect tr{textLeft, R.Top, textLeft + cx, R.Bottom};
  bool cut = false;
  if (tr.Left < R.Left + M) {
    tr.Left = R.Left + M;
    cut = true;
  }
  if (tr.Right > R.Right - M) {
    tr.Right = R.Right - M;
    cut = true;
  }
  unsigned flags = DT_END_ELLIPSIS;
  if (FWordBreak) flags |= DT_WORDBREAK | DT_EDITCONTROL;
  if (FShowAccelChar) flags |= DT_NOPREFIX;
  int height = cy;
  if (cut && FWordBreak) {
    const TSize wrapped = WrappedExtent(font, caption, R.Width(), flags & DT_NOPREFIX);
    if (wrapped.cy < H) cut = false;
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
  tr.Top = std::max(tr.Top, R.Top);
  tr.Bottom = std::min(tr.Bottom, R.Bottom);
  FCaptionRect = {tr.Left - R.Left, tr.Top - R.Top, tr.Right - R.Left, tr.Bottom - R.Top};

  if (!FEffect.Draw(DstBmp, font, caption, AlphaValue, [&](const TBitmap32&) {
        return TPoint{tr.Left, tr.Top};
      })) {
    TRect r = tr;
    DrawText32(DstBmp, &font, r, caption, flags);
  }

  // The label's own hint follows its caption; a hint set by anyone else stays.
  const bool own = FHasOwnHint && Hint() == FOwnHint;
  if (Hint().empty() || own) {
    if (cut) {
      SetHint(caption);
      SetShowHint(true);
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

void TQuorLabel::DoAutoFit() {
  if (!AutoFit() || FWordBreak || !HaveLoaded()) return;
  const TSize icon = IconSize();
  const int M = Margin();
  int w = M + icon.cx, h = icon.cy;
  if (!Caption().empty()) {
    const TSize ext = CaptionExtent(StateFont(), Caption());
    w += M + ext.cx;
    h = std::max(h, ext.cy);
  }
  if (w > 0) w += M;
  if (OnAutoFit) OnAutoFit(this, w, h);
  FitControl(*this, w, h);
}
