#include "quorui/dialogs/QuorMsgBox.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/text/TextLayout.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/dialogs/QuorMsgIcons.h"
#include "quorui/draw/QuorDropWindow.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIBlitPixels.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"

namespace {

constexpr TColor kBoardColor = 0xF0F0F0;
constexpr unsigned kWrap = DT_WORDBREAK | DT_EDITCONTROL;

int RoundF(double f, int v) {
  return int(Round(f * v));
}

}  // namespace

TQuorMsgBox::TQuorMsgBox(TComponent* AOwner) : TQuorNonVisComponent(AOwner) {
  ShowTime = 200;
  HideTime = 200;
}

TQuorMsgBox::~TQuorMsgBox() = default;

double TQuorMsgBox::GetDFactor() const {
  const double f = DDForm() ? DDForm()->Dfactor : FDfactor;
  SvgResManager().SetDfactor(f);
  return f;
}

TQuorColorManager* TQuorMsgBox::ColorManager() const {
  return DDForm() ? DDForm()->ColorManager() : nullptr;
}

TQuorBtnCaptionSet* TQuorMsgBox::GetBtnCaptionSet() const {
  if (DDForm() && DDForm()->CaptionHintManager() && DDForm()->CaptionHintManager()->BtnCaptionSet())
    return DDForm()->CaptionHintManager()->BtnCaptionSet();
  return BtnCaptionSet;
}

void TQuorMsgBox::DoDPIChange(double olddpi, double newdpi) {
  if (olddpi <= 0) return;
  TFont font = FSetting.Font(), caption = FSetting.CaptionFont();
  font.SetSize(int(Round(font.Size() * newdpi / olddpi)));
  caption.SetSize(int(Round(caption.Size() * newdpi / olddpi)));
  FSetting.SetFont(font);
  FSetting.SetCaptionFont(caption);
}

int TQuorMsgBox::Scaled(int v) const {
  const double f = GetDFactor();
  return f > 1 ? RoundF(f, v) : v;
}

void TQuorMsgBox::Prepare(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
                          const TMsgDlgButtons& Buttons, int DefBtnIndex, const std::string& CheckInfo) {
  FCheckText = CheckInfo;
  FChecked = false;
  FCheckOver = FCheckDown = FCloseOver = FCloseDown = false;
  if (!FCheckText.empty() && OnInitCheckInfo) OnInitCheckInfo(this, FChecked);
  const double f = GetDFactor();
  FSetting.Dfactor = f;
  FSetting.Padding().Dfactor = f;
  if (FSetting.ShadowWidth() > 0)
    BuildDropShadow(FShadowBmp, FSetting.ShadowWidth(), FSetting.ShadowColor, FSetting.FormRound());
  FTitle = Title;
  FMsg = Msg;
  FDlgType = DlgType;
  // An unknown set would keep the previous question's buttons: show at least Ok.
  if (!BuildMsgButtons(Buttons, GetBtnCaptionSet(), DefBtnIndex, FButtons))
    BuildMsgButtons({mbOK}, GetBtnCaptionSet(), DefBtnIndex, FButtons);
  Measure();
  Paint();
}

void TQuorMsgBox::Measure() {
  TMsgLayout& L = FLayout;
  L = {};
  const double f = GetDFactor();
  const int sw = FSetting.ShadowWidth(), M = FSetting.Margin();
  const TQuorUIPadding& P = FSetting.Padding();
  const int n = int(FButtons.size()), bw = FSetting.BtnWidth(), bm = FSetting.BtnMargin();
  const int board = FSetting.BtnBoardHeight(), capH = FSetting.CaptionHeight();
  const int iconW = RoundF(f, 32);
  L.Shadow = {sw, sw, sw, sw};
  const TRect& S = L.Shadow;

  // The text is measured in the width it will be drawn in at the narrowest
  // box (padding, icon and the gaps beside it taken off), so no line measured
  // is lost when drawn.
  const int textW = MinWidth() - S.Left - S.Right - P.GetLeft() - P.GetRight() - 2 * (iconW + M);
  TRect r{0, 0, std::max(textW, 1), MinHeight()};
  TBitmap32 probe(10, 10);
  TFont font = FSetting.Font();
  DrawText32(probe, &font, r, FMsg, DT_CALCRECT | kWrap);
  L.TextWidth = r.Width();
  L.TextHeight = r.Height();

  const int checkMarkW = f > 1 ? RoundF(f, 12) : 12;
  int row = P.GetLeft() + n * bw + (S.Left + S.Right + 2 * M) + (n - 1) * bm + P.GetRight();
  const int checkTextW = FCheckText.empty() ? 0 : TextWidth32(&font, FCheckText);
  if (!FCheckText.empty()) row += checkTextW + 2 * M + RoundF(f, 16);
  L.Width = std::max({S.Left + S.Right + 2 * M + L.TextWidth, row, MinWidth()});
  L.Height =
      std::max(board + S.Top + S.Bottom + capH + L.TextHeight + P.GetTop() + P.GetBottom(), MinHeight());
  const int W = L.Width, H = L.Height;

  L.CaptionRect = {S.Left, S.Top, W - S.Right, S.Top + capH};
  const int closeR = W - FSetting.BtnOffsetX() - S.Right, closeT = S.Top + FSetting.BtnOffsetY();
  L.CloseRect = {closeR - RoundF(f, 46), closeT, closeR, closeT + RoundF(f, 30)};

  TRect info{S.Left + P.GetLeft(), S.Top + capH + P.GetTop(), W - S.Right - P.GetRight(),
             H - S.Bottom - board - P.GetBottom()};
  const int firstLeft = info.Left;
  const int iconTop = info.Top + (info.Height() - iconW) / 2;
  L.IconRect = {info.Left, iconTop, info.Left + iconW, iconTop + iconW};
  info.Left = L.IconRect.Right + M;
  info.Right -= M + iconW;
  TRect m = info;
  DrawText32(probe, &font, m, FMsg, DT_CALCRECT | kWrap | DT_END_ELLIPSIS);
  info.Top += (info.Height() - m.Height()) / 2;
  L.TextRect = info;

  const int c = FSetting.BtnCenter ? (W - n * (bm + bw) + bm) / 2 : S.Right + P.GetRight();
  const int top = H - S.Bottom - board + (board - FSetting.BtnHeight()) / 2;
  for (int i = 0; i < n; ++i) {
    const int right = W - c - i * (bm + bw);
    FButtons[i].BtnRect = {right - bw, top, right, top + FSetting.BtnHeight()};
  }

  if (!FCheckText.empty()) {
    const int markTop = H - S.Bottom - board + (board - checkMarkW) / 2;
    L.CheckMark = {firstLeft, markTop, firstLeft + checkMarkW, markTop + checkMarkW};
    // As tall as the text where that is taller than the mark, so no descender is cut.
    const int th = TextHeight32(&font, FCheckText),
              hotTop = std::min(markTop, markTop + (checkMarkW - th) / 2);
    L.CheckHot = {firstLeft, hotTop, L.CheckMark.Right + M + checkTextW,
                  std::max(L.CheckMark.Bottom, hotTop + th)};
  }
  FFormBmp.SetSize(W, H);
}

void TQuorMsgBox::Paint() {
  if (FLayout.Width <= 0) return;
  PaintBackground();
  PaintCaption();
  PaintIconAndText();
  PaintButtons();
  PaintCheck();
}

void TQuorMsgBox::PaintBackground() {
  TBitmap32& B = FFormBmp;
  const TMsgLayout& L = FLayout;
  const TRect& S = L.Shadow;
  B.Clear(0);
  if (OnInitMsgForm) OnInitMsgForm(this);
  const int sw = FSetting.ShadowWidth();
  const double round = FSetting.FormRound();
  int inset = 0;
  if (sw >= 1 && !FShadowBmp.Empty()) {
    inset = int(round / 2);
    const int m = sw + inset;
    DrawNineSplitScaled32(B, FShadowBmp, {m, m, m, m}, 1.0);
  }
  TQuorColorManager* cm = ColorManager();
  TColor body = cm ? cm->Form()->GetMsg() : clWhite;
  if (OnFormColorSelect) OnFormColorSelect(body);
  TColor caption = cm ? cm->Caption()->GetNormal() : clWhite;
  if (OnCaptionColorSelect) OnCaptionColorSelect(caption);
  const TRect bodyRect{S.Left, L.CaptionRect.Bottom, L.Width - S.Right, L.Height - S.Bottom};
  auto fill = [&](const TRect& r, TColor c, int corners) {
    if (c == clNone) return;
    if (round > 0)
      DrawRoundRectEx32(B, r, corners, round, c, true);
    else
      DrawRect32(B, r, c, true);
  };
  const TRect boardRect{S.Left, L.Height - S.Bottom - FSetting.BtnBoardHeight(), L.Width - S.Right,
                        L.Height - S.Bottom};
  if (OnDrawBack) {
    OnDrawBack(this, B, {S.Left, S.Top, L.Width - S.Right, L.Height - S.Bottom});
  } else {
    fill(bodyRect, body, ccBottom);
    fill(L.CaptionRect, caption, ccTop);
    if (OnBtnBoardDraw)
      OnBtnBoardDraw(this, B, boardRect);
    else
      fill(boardRect, kBoardColor, ccBottom);
  }
  PremultiplyBitmap32(B);
  if (Alpha != 255) {
    const TRect faded{S.Left + inset, S.Top + inset, L.Width - S.Right - inset, L.Height - S.Bottom - inset};
    FadeBitmapRect(B, faded, Alpha);
  }
}

void TQuorMsgBox::PaintCaption() {
  const TMsgLayout& L = FLayout;
  TFont font = FSetting.CaptionFont();
  const std::string& title = FTitle.empty() ? Caption : FTitle;
  const int start = L.Shadow.Left + FSetting.CaptionOffsetX();
  TRect r{start, L.CaptionRect.Top + FSetting.CaptionOffSetY(),
          std::min(start + TextWidth32(&font, title), L.CloseRect.Left), L.CaptionRect.Bottom};
  DrawText32(FFormBmp, &font, r, title, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  if (UseSvgRes()) {
    const TBitmap32& strip = SvgResManager().BtnClose();
    const int frame = FCloseDown ? 2 : FCloseOver ? 1 : 0;
    if (!strip.Empty()) DrawStateFrame32(FFormBmp, strip, strip.Width() / 4, L.CloseRect, frame);
  }
}

void TQuorMsgBox::PaintIconAndText() {
  const TMsgLayout& L = FLayout;
  const std::string_view svg = MsgIconSvg(FDlgType);
  if (!svg.empty()) {
    TQuorSVG icon(nullptr);
    if (icon.LoadDocument(std::string(svg)) && icon.RenderAt(L.IconRect.Width(), L.IconRect.Height())) {
      // Blended, so the body shows round the icon's shape.
      icon.SvgBmp().DrawMode = dmBlend;
      icon.SvgBmp().CombineMode = cmMerge;
      FFormBmp.Draw(L.IconRect.Left, L.IconRect.Top, icon.SvgBmp());
    }
  }
  TFont font = FSetting.Font();
  if (OnFontSelect) OnFontSelect(font);
  TRect r = L.TextRect;
  bool defaultDraw = true;
  if (OnMsgInfoOwnerDraw) {
    const TFont kept = font;
    OnMsgInfoOwnerDraw(this, FFormBmp, FMsg, r, defaultDraw);
    font = kept;
  }
  if (defaultDraw) DrawText32(FFormBmp, &font, r, FMsg, kWrap | DT_END_ELLIPSIS);
}

void TQuorMsgBox::PaintButtons() {
  TQuorColorManager* cm = ColorManager();
  for (const TBtnInfo& b : FButtons) {
    if (OnBtnOwnerDraw) {
      OnBtnOwnerDraw(this, FFormBmp, FFormBmp.BoundsRect(), b);
      continue;
    }
    TColor fill = clBtnFace, border = clNone;
    if (cm) {
      const TQuorBtnColor& c = *cm->Btn();
      fill = !b.IsEnabled ? c.GetDisable()
             : b.IsDown   ? c.GetDown()
             : b.IsOver   ? c.GetOver()
             : b.IsFocus  ? c.GetFocus()
                          : c.GetNormal();
      border = b.IsFocus ? cm->Border()->GetActive() : cm->Border()->GetNormal();
    }
    if (OnBtnColorSelect) OnBtnColorSelect(this, b, fill);
    if (OnBtnBorderSelect) OnBtnBorderSelect(this, b, border);
    if (FSetting.BtnRound() != 0) {
      DrawRoundRect32(FFormBmp, b.BtnRect, border, FSetting.BtnRound(), fill, 255, 1);
    } else {
      if (fill != clNone) DrawRect32(FFormBmp, b.BtnRect, fill, true);
      if (border != clNone) DrawRect32(FFormBmp, b.BtnRect, border, false);
    }
    TFont font = FSetting.Font();
    if (OnBtnFontSelect) OnBtnFontSelect(this, b, font);
    TRect r = b.BtnRect;
    DrawText32(FFormBmp, &font, r, b.BtnCaption, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

void TQuorMsgBox::PaintCheck() {
  if (FCheckText.empty()) return;
  const TMsgLayout& L = FLayout;
  if (UseSvgRes()) {
    const TBitmap32& strip = SvgResManager().CheckBox();
    const int frame = (FCheckDown ? 4 : FCheckOver ? 2 : 0) + (FChecked ? 1 : 0);
    if (!strip.Empty()) DrawStateFrame32(FFormBmp, strip, strip.Height(), L.CheckMark, frame);
  } else {
    TQuorColorManager* cm = ColorManager();
    TColor c = clBlack;
    if (cm)
      c = FCheckDown   ? cm->Check()->GetDown()
          : FCheckOver ? cm->Check()->GetOver()
                       : cm->Check()->GetNormal();
    DrawRect32(FFormBmp, L.CheckMark, c, false);
    if (FChecked) DrawCheckMark32(FFormBmp, L.CheckMark, c, GetDFactor());
  }
  TFont font = FSetting.Font();
  TRect r{L.CheckMark.Right + FSetting.Margin(), L.CheckHot.Top, L.CheckHot.Right, L.CheckHot.Bottom};
  DrawText32(FFormBmp, &font, r, FCheckText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}
