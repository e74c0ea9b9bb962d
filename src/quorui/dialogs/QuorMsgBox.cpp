// The message box: its managers, one call from MsgDlg to the answer, and the layout.
#include "quorui/dialogs/QuorMsgBox.h"

#include <utility>

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/dialogs/QuorMsgEdit.h"
#include "quorui/dialogs/QuorMsgForm.h"
#include "quorui/draw/QuorDropWindow.h"
#include "quorui/draw/QuorUIText.h"

namespace {

constexpr unsigned kWrap = DT_WORDBREAK | DT_EDITCONTROL;

int RoundF(double f, int v) {
  return int(Round(f * v));
}

}  // namespace

TMsgCall::~TMsgCall() {
  for (auto* a : {Main.get(), AlphaAnim.get(), Flash.get()}) {
    if (!a) continue;
    a->OnTick = nullptr;
    a->OnEnd = nullptr;
    if (a->Running()) a->Stop(false);
  }
}

TQuorMsgBox::TQuorMsgBox(TComponent* AOwner) : TQuorNonVisComponent(AOwner) {
  ShowTime = 200;
  HideTime = 200;
}

TQuorMsgBox::~TQuorMsgBox() {
  *FAlive = false;
  // Calls still open belong to the MsgDlg frames below us on the stack: their
  // loops end, and nothing of theirs calls back into this box.
  for (TMsgCall* c : FOpen) {
    for (auto* a : {c->Main.get(), c->AlphaAnim.get(), c->Flash.get()}) {
      if (!a) continue;
      a->OnTick = nullptr;
      a->OnEnd = nullptr;
      if (a->Running()) a->Stop(false);
    }
    if (c->Host) {
      c->Host->Detach();
      c->Host->EndModal();
    }
  }
}

TMsgCall& TQuorMsgBox::Call() {
  if (!FOpen.empty()) return *FOpen.back();
  if (!FLast) FLast = std::make_unique<TMsgCall>();
  return *FLast;
}

const TMsgCall& TQuorMsgBox::View() const {
  if (!FOpen.empty()) return *FOpen.back();
  static const TMsgCall none;
  return FLast ? *FLast : none;
}

double TQuorMsgBox::GetDFactor() const {
  double f = 1.0;
  if (DDForm())
    f = DDForm()->Dfactor;
  else if (FDfactor > 0)
    f = FDfactor;
  else if (Application)
    f = Application->Windows().Dpi() / 96.0;
  SvgResManager().SetDfactor(f);
  return f;
}

TQuorSkinManager* TQuorMsgBox::GetSkinManager() const {
  return ResolveSkinManager(this, DDForm());
}

TQuorColorManager* TQuorMsgBox::ColorManager() const {
  return ResolveColorManager(this, DDForm());
}

TQuorBtnCaptionSet* TQuorMsgBox::GetBtnCaptionSet() const {
  if (DDForm() && DDForm()->CaptionHintManager() && DDForm()->CaptionHintManager()->BtnCaptionSet())
    return DDForm()->CaptionHintManager()->BtnCaptionSet();
  return BtnCaptionSet;
}

TQuorSkinItem* TQuorMsgBox::Skin(int Index) const {
  TQuorSkinManager* m = GetSkinManager();
  if (!m || !m->ValidSkinIndex(Index)) return nullptr;
  TQuorSkinItem* item = m->Skins()->GetItem(Index);
  if (!item) return nullptr;
  const TBitmap32* bmp = item->GetBmp();
  return bmp && !bmp->Empty() ? item : nullptr;
}

bool TQuorMsgBox::AlphaShows() const {
  return DropShadowShows();
}

TRect TQuorMsgBox::FormShadow() const {
  // Without a compositor the band would show as an opaque grey frame.
  if (!AlphaShows()) return {};
  const double f = GetDFactor();
  if (TQuorSkinItem* form = Skin(FSkinSet.Form)) {
    const TQuorUIRect s = form->DPIShadow();
    if (f > 1 && !form->MultiDPI)
      return {RoundF(f, s.Left), RoundF(f, s.Top), RoundF(f, s.Right), RoundF(f, s.Bottom)};
    return {s.Left, s.Top, s.Right, s.Bottom};
  }
  const int sw = FSetting.ShadowWidth();
  return {sw, sw, sw, sw};
}

void TQuorMsgBox::DoDPIChange(double olddpi, double newdpi) {
  if (olddpi <= 0) return;
  TFont font = FSetting.Font(), caption = FSetting.CaptionFont();
  font.SetSize(int(Round(font.Size() * newdpi / olddpi)));
  caption.SetSize(int(Round(caption.Size() * newdpi / olddpi)));
  FSetting.SetFont(font);
  FSetting.SetCaptionFont(caption);
}

void TQuorMsgBox::Loaded() {
  const double ratio = FSetting.Font().PixelsPerInch / 96.0, f = GetDFactor();
  if (ratio > 1 && f > 1) {
    TFont font = FSetting.Font(), caption = FSetting.CaptionFont();
    font.SetSize(int(Round(font.Size() * ratio)));
    caption.SetSize(int(Round(caption.Size() * ratio)));
    FSetting.SetFont(font);
    FSetting.SetCaptionFont(caption);
  }
  SvgResManager().SetDfactor(f);
}

void TQuorMsgBox::SetAlpha(uint8_t Value) {
  if (Value == FAlpha) return;
  FAlpha = Value;
  if (!FOpen.empty() && FOpen.back()->Host && FOpen.back()->Host->Visible()) UpdateWindow(*FOpen.back());
}

int TQuorMsgBox::Scaled(int v) const {
  const double f = GetDFactor();
  return f > 1 ? RoundF(f, v) : v;
}

TFont TQuorMsgBox::ScaledFont(const TFont& Font) const {
  // A font given for a denser screen is at its size already.
  if (Font.PixelsPerInch > 96) return Font;
  TFont scaled = Font;
  scaled.Height = Scaled(Font.Height);
  return scaled;
}

// --- One call -------------------------------------------------------------------------

int TQuorMsgBox::MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
                        const TMsgDlgButtons& Buttons, int DefBtnIndex, const std::string& CheckInfo,
                        int Aleft, int ATop) {
  auto call = std::make_unique<TMsgCall>();
  TMsgCall& C = *call;
  // The last call's window is hidden and no loop runs on it any more; an
  // open call's window stays, whatever is asked from inside its loop.
  if (FOpen.empty()) FLast.reset();
  FOpen.push_back(&C);
  // Taken off again however the call ends, unless the box went meanwhile.
  struct Pop {
    TQuorMsgBox* box;
    std::shared_ptr<bool> alive;
    bool done = false;
    ~Pop() {
      if (!done && *alive) box->FOpen.pop_back();
    }
  } pop{this, FAlive};

  C.Input = std::exchange(FNextInput, false);
  Prepare(Title, Msg, DlgType, Buttons, DefBtnIndex, CheckInfo);
  TCustomForm* ownerForm = dynamic_cast<TCustomForm*>(Owner());
  C.Host = std::make_unique<TQuorMsgForm>(this, &C, ownerForm ? ownerForm->Handle() : 0);
  // The box draws its own caption; the window's title is for the window
  // manager's lists and the task bar, which named it nothing before.
  C.Host->SetCaption(Title);
  C.Host->SetHint(std::string());
  C.Host->SetShowHint(true);
  PlaceHost(C, Aleft, ATop);
  if (C.Input) MakeInputEdit(C);
  if (ShowStyle != TQuorFormShowStyle::FfsNone)
    StartStyle(C, true);
  else
    UpdateWindow(C);

  std::shared_ptr<bool> alive = FAlive;
  C.Host->ShowModal();
  if (!*alive) return C.Result;
  // Ended some other way (hidden by other code, the program quitting): as by the close box.
  if (!C.Answered) C.Result = kMsgCloseResult;
  FLastChecked = C.Checked;
  if (C.Edit) FInputText = C.Edit->Text();
  const int result = C.Result;
  pop.done = true;
  FOpen.pop_back();
  if (!FOpen.empty())
    call.reset();  // asked from inside another call's loop: this window goes now, the open one stays
  else
    FLast = std::move(call);
  return result;
}

int TQuorMsgBox::InputDlg(const std::string& Title, const std::string& Msg, std::string& Text,
                          TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int DefBtnIndex, int Aleft,
                          int ATop) {
  FNextInput = true;
  FInputText = Text;
  const int result = MsgDlg(Title, Msg, DlgType, Buttons, DefBtnIndex, "", Aleft, ATop);
  FNextInput = false;
  if (result == 1 || result == 6) Text = FInputText;
  return result;
}

void TQuorMsgBox::MakeInputEdit(TMsgCall& C) {
  // Owned by the window, so it goes with it.
  auto* edit = new TQuorMsgEdit(C.Host.get(), this);
  C.Edit = edit;
  edit->SetParent(C.Host.get());
  edit->SetBoundsRect(C.Layout.EditRect);
  edit->SetDfactor(GetDFactor());
  edit->SetFont(FSetting.Font());
  edit->SetText(FInputText);
  edit->SelectAll();
  // It is drawn into the box's picture, never in a window of its own, and
  // every change it asks for is a window update of the box.
  edit->SetVirtualDraw(true);
  TMsgCall* call = &C;
  edit->OnNeedPaint = [this, call](TObject*) { UpdateWindow(*call); };
  C.Host->SetActiveControl(edit);
}

void TQuorMsgBox::PlaceHost(TMsgCall& C, int Aleft, int ATop) {
  const int W = C.Layout.Width, H = C.Layout.Height;
  TRect area = Screen ? Screen->WorkAreaRect() : TRect{0, 0, W, H};
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  TCustomForm* ownerForm = dynamic_cast<TCustomForm*>(Owner());
  if (main) {
    if (Application->ShowMainForm) area = main->BoundsRect();
  } else if (ownerForm) {
    area = ownerForm->BoundsRect();
  }
  const int left = Aleft != -1 ? Aleft : area.Left + (area.Width() - W) / 2;
  const int top = ATop != -1 ? ATop : area.Top + (area.Height() - H) / 2;
  TRect box{left, top, left + W, top + H};
  // Centred on a window larger than the screen it could land out of reach.
  if (Screen) box = KeepInWorkArea(box, Screen->MonitorFromRect(box).WorkareaRect());
  C.Host->SetBounds(box.Left, box.Top, W, H);
}

void TQuorMsgBox::Prepare(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
                          const TMsgDlgButtons& Buttons, int DefBtnIndex, const std::string& CheckInfo) {
  TMsgCall& C = Call();
  C.CheckText = CheckInfo;
  C.Checked = false;
  C.CheckOver = C.CheckDown = C.CloseOver = C.CloseDown = false;
  C.Result = 0;
  if (!C.CheckText.empty() && OnInitCheckInfo) OnInitCheckInfo(this, C.Checked);
  FLastChecked = C.Checked;
  const double f = GetDFactor();
  FSetting.Dfactor = f;
  FSetting.Padding().Dfactor = f;
  if (!Skin(FSkinSet.Form) && FSetting.ShadowWidth() > 0)
    BuildDropShadow(FShadowBmp, FSetting.ShadowWidth(), FSetting.ShadowColor, FSetting.FormRound());
  C.Title = Title;
  C.Msg = Msg;
  C.DlgType = DlgType;
  // An unknown set would keep the previous question's buttons (none at the
  // first): show Ok, so the box can always be answered.
  if (!BuildMsgButtons(Buttons, GetBtnCaptionSet(), DefBtnIndex, C.Buttons))
    BuildMsgButtons({mbOK}, GetBtnCaptionSet(), DefBtnIndex, C.Buttons);
  Measure(C);
  PaintCall(C);
}

void TQuorMsgBox::Measure(TMsgCall& C) {
  TMsgLayout& L = C.Layout;
  L = {};
  const double f = GetDFactor();
  const int M = FSetting.Margin();
  const TQuorUIPadding& P = FSetting.Padding();
  const int n = int(C.Buttons.size()), bw = FSetting.BtnWidth(), bm = FSetting.BtnMargin();
  const int board = FSetting.BtnBoardHeight(), capH = FSetting.CaptionHeight();
  auto itemSize = [&](TQuorSkinItem* item, int w, int h) {
    if (!item) return TSize{RoundF(f, w), RoundF(f, h)};
    return TSize{RoundF(f, int(item->DefWidth)), RoundF(f, int(item->DefHeight))};
  };
  const TSize icon = itemSize(Skin(FSkinSet.MsgIco), 32, 32);
  L.Shadow = FormShadow();
  const TRect& S = L.Shadow;

  // The text is measured in the width it will be drawn in at the narrowest
  // box (padding, icon and the gaps beside it taken off), so no line measured
  // is lost when drawn.
  const int textW = MinWidth() - S.Left - S.Right - P.GetLeft() - P.GetRight() - 2 * (icon.cx + M);
  TRect r{0, 0, std::max(textW, 1), MinHeight()};
  TBitmap32 probe(10, 10);
  TFont font = ScaledFont(FSetting.Font());
  DrawText32(probe, &font, r, C.Msg, DT_CALCRECT | kWrap);
  L.TextWidth = r.Width();
  L.TextHeight = r.Height();

  TQuorSkinItem* check = Skin(FSkinSet.Check);
  const TSize mark = check ? TSize{f > 1 ? RoundF(f, int(check->DefWidth)) : int(check->DefWidth),
                                   f > 1 ? RoundF(f, int(check->DefHeight)) : int(check->DefHeight)}
                           : TSize{f > 1 ? RoundF(f, 12) : 12, f > 1 ? RoundF(f, 12) : 12};
  int row = P.GetLeft() + n * bw + (S.Left + S.Right + 2 * M) + (n - 1) * bm + P.GetRight();
  const int checkTextW = C.CheckText.empty() ? 0 : TextWidth32(&font, C.CheckText);
  if (!C.CheckText.empty()) row += checkTextW + 2 * M + (check ? check->DPIWidth() : RoundF(f, 16));
  // An input line beside the message needs room for both; one under it, a row.
  const int editH = C.Input ? FSetting.BtnHeight() : 0, editMinW = C.Input ? RoundF(f, 150) : 0;
  const int besideW = C.Input && !InputEditLeft ? S.Left + S.Right + P.GetLeft() + P.GetRight() +
                                                      2 * (icon.cx + M) + L.TextWidth + M + editMinW
                                                : 0;
  const int underH = C.Input && InputEditLeft ? editH + M : 0;
  L.Width = std::max({S.Left + S.Right + 2 * M + L.TextWidth, row, MinWidth(), besideW});
  L.Height = std::max(board + S.Top + S.Bottom + capH + L.TextHeight + P.GetTop() + P.GetBottom() + underH,
                      MinHeight());
  const int W = L.Width, H = L.Height;

  L.CaptionRect = {S.Left, S.Top, W - S.Right, S.Top + capH};
  if (TQuorSkinItem* logo = Skin(FSkinSet.Logo)) {
    const TSize ls = itemSize(logo, 0, 0);
    const int x = S.Left + FSetting.LogoOffSetX(),
              y = L.CaptionRect.Top + (capH - ls.cy) / 2 + FSetting.LogoOffSetY();
    L.LogoRect = {x, y, x + ls.cx, y + ls.cy};
  }
  const TSize close = itemSize(Skin(FSkinSet.BtnClose), 46, 30);
  const int closeR = W - FSetting.BtnOffsetX() - S.Right, closeT = S.Top + FSetting.BtnOffsetY();
  L.CloseRect = {closeR - close.cx, closeT, closeR, closeT + close.cy};

  TRect info{S.Left + P.GetLeft(), S.Top + capH + P.GetTop(), W - S.Right - P.GetRight(),
             H - S.Bottom - board - P.GetBottom()};
  const int firstLeft = info.Left;
  const int iconTop = info.Top + (info.Height() - icon.cy) / 2;
  L.IconRect = {info.Left, iconTop, info.Left + icon.cx, iconTop + icon.cy};
  info.Left = L.IconRect.Right + M;
  info.Right -= M + icon.cx;
  TRect m = info;
  if (C.Input && InputEditLeft) {
    L.EditRect = {info.Left, info.Bottom - editH, info.Right, info.Bottom};
    info.Bottom = L.EditRect.Top - M;
    m = info;
  } else if (C.Input) {
    m.Right = std::max(m.Left + 1, info.Right - M - editMinW);
  }
  DrawText32(probe, &font, m, C.Msg, DT_CALCRECT | kWrap | DT_END_ELLIPSIS);
  if (C.Input && !InputEditLeft) {
    const int top = info.Top + (info.Height() - editH) / 2;
    L.EditRect = {info.Left + m.Width() + M, top, info.Right, top + editH};
    info.Right = L.EditRect.Left - M;
    info.Top = top + (editH - m.Height()) / 2;
  } else {
    info.Top += (info.Height() - m.Height()) / 2;
  }
  L.TextRect = info;

  const int c = FSetting.BtnCenter ? (W - n * (bm + bw) + bm) / 2 : S.Right + P.GetRight();
  const int top = H - S.Bottom - board + (board - FSetting.BtnHeight()) / 2;
  for (int i = 0; i < n; ++i) {
    const int right = W - c - i * (bm + bw);
    C.Buttons[i].BtnRect = {right - bw, top, right, top + FSetting.BtnHeight()};
  }

  if (!C.CheckText.empty()) {
    const int markTop = H - S.Bottom - board + (board - mark.cy) / 2;
    L.CheckMark = {firstLeft, markTop, firstLeft + mark.cx, markTop + mark.cy};
    // As tall as the text where that is taller than the mark, so no descender is cut.
    const int th = TextHeight32(&font, C.CheckText), hotTop = std::min(markTop, markTop + (mark.cy - th) / 2);
    L.CheckHot = {firstLeft, hotTop, L.CheckMark.Right + M + checkTextW,
                  std::max(L.CheckMark.Bottom, hotTop + th)};
  }
  C.FormBmp.SetSize(W, H);
}
