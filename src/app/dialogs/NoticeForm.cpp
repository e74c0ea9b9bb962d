#include "app/dialogs/NoticeForm.h"

#include <algorithm>

#include "app/mainwindow/SkinnedMsgBox.h"
#include "app/task/LangFiles.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/window/Window.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// Where the controls sit in the client frame, at 96 DPI; the form scales them.
constexpr int kBodyWidth = 400, kBodyHeight = 230;
constexpr int kCaptionHeight = 26, kShadow = 8;
constexpr int kTextLeft = 68, kBoxTop = 62, kBoxHeight = 20, kBoxGap = 2;
constexpr int kButtonHeight = 28, kButtonGap = 22, kButtonBottom = 10, kButtonTopMin = 84;
constexpr int kTextBottom = 58;  // the countdown's two lines

constexpr char kFallbackHint[] = "Your computer will %2:s after %0:d m %1:d s.";

}  // namespace

TFrmNotice::TFrmNotice(TComponent* AOwner, TNoticeDeps Deps) : TForm(AOwner), deps_(std::move(Deps)) {
  SetPosition(poScreenCenter);
  SetBorderStyle(bsNone);
  SetBounds(0, 0, kBodyWidth + 2 * kShadow, kBodyHeight + 2 * kShadow);
  dd_ = new TQuorDDForm(this);
  dd_->SetFormBtns({});
  dd_->SetSizeAble(false);
  dd_->CanManualChangeSize = false;
  dd_->ShadowSet().SetShadowWidth(kShadow);
  dd_->CaptionSet().SetHeight(kCaptionHeight);
  dd_->CaptionSet().SetOffSetX(8);
  dd_->Border = TQuorUIRect{1, 1, 1, 1};
  dd_->SetTopMost(true);
  if (deps_.Skins) dd_->SetSkinManager(deps_.Skins);
  if (deps_.Colours) dd_->SetColorManaer(deps_.Colours);
  frame_ = new TQuorDDClientFrame(this);
  frame_->SetParent(this);
  dd_->SetWorkFrame(frame_);
  BuildControls();
  BuildDelayMenu();
  ApplyLook();
  dd_->Loaded();

  tmr1.SetInterval(1000);
  tmr1.OnTimer = [this] { tmr1Timer(); };
  // A move to a screen of another scale: everything is placed and drawn afresh.
  dd_->OnDpiChange = [this](TObject*) {
    Localize();
    ApplyLook();
    Arrange();
  };
  OnShow = [this](TObject*) {
    if (Window* w = PlatformWindow()) {
      w->Raise();
      w->Activate();
    }
  };
}

void TFrmNotice::ChangeScale(int m, int d) {
  TForm::ChangeScale(m, d);
  if (m == d || d == 0) return;
  Localize();
  ApplyLook();
  Arrange();
}

TFrmNotice::~TFrmNotice() {
  tmr1.SetEnabled(false);
}

void TFrmNotice::BuildControls() {
  img = new TQuorImage(this);
  img->SetParent(frame_);

  lblhint = new TQuorLabel(this);
  lblhint->SetParent(frame_);
  lblhint->SetWordBreak(true);
  lblhint->SetVertAlignment(taVerticalCenter);

  chthis = new TQuorCheckBox(this);
  chthis->SetParent(frame_);
  chthis->OnChange = [this](TObject*) { CheckBoxChanged(chthis); };

  ckbAll = new TQuorCheckBox(this);
  ckbAll->SetParent(frame_);
  ckbAll->OnChange = [this](TObject*) { CheckBoxChanged(ckbAll); };

  edtPsw = new TQuorEdit(this);
  edtPsw->SetParent(frame_);
  edtPsw->SetPasswordChar(u'*');
  edtPsw->ExtraSet()->SetShowExtra(true);
  edtPsw->ExtraSet()->SetBtnWidth(24);
  edtPsw->OnBtnExtraClick = [this](TObject*) { edtPswShowHideClick(); };
  edtPsw->SetVisible(false);

  btnlater = new TQuorMenuButton(this);
  btnlater->SetParent(frame_);
  // Its caption keeps the same distance from the border as the button beside it.
  btnlater->SetMargin(6);
  btnlater->OnLeftBtnClick = [this](TObject*) { btnlaterClick(); };
  btnlater->OnClick = [this](TObject*) { btnlaterClick(); };

  btnknow = new TQuorButton(this);
  btnknow->SetParent(frame_);
  btnknow->OnClick = [this](TObject*) { btnknowClick(); };
  btnknow->SetDefault(true);

  msgBox = new TQuorMsgBox(this);
  SetMainMsgBoxCaption(msgBox);
  Arrange();
}

void TFrmNotice::BuildDelayMenu() {
  pmDelay = new TQuorPopupMenu(this);
  pmDelay->MenuSetting()->SetItemHeight(22);
  pmDelay->MenuSetting()->SetMenuMinWidth(140);
  for (int tag = 0; tag < 4; ++tag) {
    TQuorMenuItem* item = pmDelay->AddItem();
    item->Tag = tag;
    item->OnClick = [this, tag](TObject*) { DelayChosen(tag); };
  }
  // The right part opens it by itself; the left part and a plain click go
  // through btnlaterClick to the same place.
  btnlater->SetBtnMenu(pmDelay);
}

ILangTexts& TFrmNotice::Lang() {
  if (deps_.Lang) return *deps_.Lang;
  return AppLangFiles();
}

int TFrmNotice::DelayMinutes(int Tag) {
  static constexpr int kMinutes[] = {10, 30, 60, 240};
  return Tag >= 0 && Tag < 4 ? kMinutes[Tag] : 0;
}

std::string TFrmNotice::ActionWord(ILangTexts& Lang, TShutAction Action) {
  switch (Action) {
    case csShutdown:
      return Lang.ReadLangText("Slumbra", "shutdown", "shut down");
    case csReboot:
      return Lang.ReadLangText("Slumbra", "reboot", "restart");
    case csLoginoff:
      return Lang.ReadLangText("Slumbra", "loginoff", "log off");
    case csHibernation:
      return Lang.ReadLangText("Slumbra", "hibernate", "hibernate");
    case cssleep:
      return Lang.ReadLangText("Slumbra", "sleep", "sleep");
    case csLock:
      return Lang.ReadLangText("Slumbra", "LockScreen", "lock the screen");
    case csKill:
      return Lang.ReadLangText("Slumbra", "KillApp", "close applications");
  }
  return {};
}

std::string TFrmNotice::CountdownText(ILangTexts& Lang, int Seconds, TShutAction Action) {
  const int left = std::max(0, Seconds);
  const std::string word = ActionWord(Lang, Action);
  const std::string text = Lang.ReadLangText("Slumbra", "ShutdownHint_new",
                                             "Your computer will %2:s in %0:d minute(s) %1:d second(s).");
  try {
    return Format(text, {left / 60, left % 60, word});
  } catch (const EConvertError&) {
    return Format(kFallbackHint, {left / 60, left % 60, word});
  }
}

TNoticeAnswer AskNotice(TFrmNotice& Form, const TNoticeSetup& Setup) {
  return Form.Ask(Setup);
}

void DismissNotice(TFrmNotice& Form) {
  Form.Dismiss();
}

void TFrmNotice::Dismiss() {
  if (!Modal() || !Visible()) return;
  EndWith(mrOk);
  // Off the screen now, not when the modal loop next looks: the action that
  // ended the run may be under way already.
  Hide();
}

TNoticeAnswer TFrmNotice::Ask(const TNoticeSetup& Setup) {
  protected_ = Setup.ShowPasswordControls;
  Mins = std::max(0, Setup.Seconds);
  Act = Setup.Action;
  laterTime = 0;
  ckbAll->SetVisible(Setup.ShowCancelDaily);
  chthis->SetVisible(protected_);
  ckbAll->SetChecked(false);
  chthis->SetChecked(false);
  edtPsw->SetText("");
  edtPsw->SetPasswordChar(u'*');
  edtPsw->SetVisible(false);
  Localize();
  ApplyLook();
  Arrange();
  // Filled now, so the window never shows an empty label for its first second.
  ShowCountdown();
  SetModalResult(mrNone);
  chosen_ = mrNone;
  tmr1.SetEnabled(true);
  TCustomForm::ShowModal();
  tmr1.SetEnabled(false);
  // Only the window's own buttons, menu and countdown answer. Any other end
  // (the window manager's close, Alt+F4, the program quitting) reads as
  // "I know": it must never cancel a protected task without its password,
  // and it changes nothing about the run.
  const int result = chosen_ != mrNone ? chosen_ : int(mrOk);
  if (pmDelay->MenuHandle()) pmDelay->CloseMenu(false);

  TNoticeAnswer answer;
  answer.ModalResult = result;
  answer.CancelDaily = result == mrCancel && ckbAll->Visible() && ckbAll->Checked();
  answer.laterTime = result == mrYes ? laterTime : 0;
  return answer;
}

void TFrmNotice::Arrange() {
  // Design places at 96 DPI, scaled to the window's factor: the form scales
  // only its own size and the frame, not what lies inside the frame.
  const double f = dd_->Dfactor;
  auto place = [f](TControl* c, int x, int y, int w, int h) {
    auto s = [f](int v) { return int(v * f + 0.5); };
    c->SetBounds(s(x), s(y), s(w), s(h));
  };
  const int textWidth = kBodyWidth - kTextLeft - 16;
  place(img, 16, 14, 40, 40);
  place(lblhint, kTextLeft, 10, textWidth, 48);
  // The visible boxes stack under the label, the password edit under them.
  int top = kBoxTop;
  for (TQuorCheckBox* box : {chthis, ckbAll}) {
    if (!box->Visible()) continue;
    place(box, kTextLeft, top, textWidth, kBoxHeight);
    top += kBoxHeight + kBoxGap;
  }
  place(edtPsw, kTextLeft, top + 2, 200, 24);
  // The buttons follow what is there, with room for the line above them: a
  // protected task keeps the row its password edit appears in once a box is
  // ticked. The window is as high as that, so no empty band lies between.
  const int contentBottom = std::max(kTextBottom, protected_ ? top + 2 + 24 : top - kBoxGap);
  const int buttonTop = std::max(contentBottom + kButtonGap, kButtonTopMin);
  place(btnlater, kBodyWidth - 16 - 96 - 8 - 120, buttonTop, 120, kButtonHeight);
  place(btnknow, kBodyWidth - 16 - 96, buttonTop, 96, kButtonHeight);
  const int bodyHeight = kCaptionHeight + buttonTop + kButtonHeight + kButtonBottom;
  SetBounds(Left(), Top(), Width(), int((bodyHeight + 2 * kShadow) * f + 0.5));
}

void TFrmNotice::ShowCountdown() {
  lblhint->SetCaption(CountdownText(Lang(), Mins, Act));
}

void TFrmNotice::tmr1Timer() {
  // The label shows the seconds still left after this tick, so it reaches
  // "0 m 0 s" on the tick the time runs out, not a second later.
  if (Mins > 0) --Mins;
  ShowCountdown();
  if (Mins <= 0) EndWith(mrOk);
}

void TFrmNotice::EndWith(int Result) {
  tmr1.SetEnabled(false);
  chosen_ = Result;
  SetModalResult(Result);
}

void TFrmNotice::btnknowClick() {
  if (ckbAll->Checked() || chthis->Checked()) {
    // Cancelling a protected task needs its password, exactly as set.
    if (edtPsw->Visible() && (!deps_.Config || edtPsw->Text() != deps_.Config->Psw)) {
      msgBox->MsgDlg(Lang().ReadLangText("Translation", "Error", "Error"),
                     Lang().ReadLangText("Message", "invailPsw", "Password error."), mtError, {mbOK});
      return;
    }
    EndWith(mrCancel);
    return;
  }
  EndWith(mrOk);
}

void TFrmNotice::btnlaterClick() {
  if (pmDelay->MenuHandle()) {
    pmDelay->CloseMenu(true);
    return;
  }
  const TPoint at = btnlater->ClientToScreen({0, btnlater->Height()});
  pmDelay->BindCtrl = btnlater;
  pmDelay->Popup(at.X, at.Y, false);
}

void TFrmNotice::DelayChosen(int Tag) {
  laterTime = DelayMinutes(Tag);
  if (protected_) {
    const std::string hint = Lang().ReadLangText(
        "Message", "CancelTaskPsw", "Your task is password protected and requires a password to cancel.");
    // No prompt to ask with: a protected task is not delayed.
    if (!deps_.PasswordPrompt || !deps_.PasswordPrompt(hint)) return;
  }
  EndWith(mrYes);
}

void TFrmNotice::CheckBoxChanged(TQuorCheckBox* Box) {
  // Cancelling every run cancels this one too.
  if (Box == ckbAll && ckbAll->Checked()) chthis->SetChecked(true);
  if (protected_) edtPsw->SetVisible(ckbAll->Checked() || chthis->Checked());
  dd_->RePaintForm();
}

void TFrmNotice::edtPswShowHideClick() {
  const bool masked = edtPsw->PasswordChar() != 0;
  edtPsw->SetPasswordChar(masked ? 0 : u'*');
  ShowEye();
  dd_->RePaintForm();
}
