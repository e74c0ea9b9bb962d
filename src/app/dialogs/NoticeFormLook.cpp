// The warning window's texts, fonts and colours.

#include <initializer_list>
#include <string_view>

#include "app/dialogs/NoticeForm.h"
#include "app/mainwindow/MainSkin.h"
#include "app/task/LangFiles.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/dialogs/QuorMsgIcons.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

constexpr TColor kDarkEditText = 0x00C3C3C3, kLightEditText = 0x00383838;
constexpr TColor kDarkPlaceholder = 0x00AAAAAA, kLightPlaceholder = 0x00E2E0DF;
constexpr TColor kDarkLine = 0x0063463D, kLightLine = 0x00D9D9D9;

// The language's face and size on a font that keeps its colour and style.
void TakeFace(TFont& f, const TFont& from) {
  f.Name = from.Name;
  f.Charset = from.Charset;
  f.Height = from.Height;
  f.PixelsPerInch = from.PixelsPerInch;
}

bool HasSkin(TQuorSkinManager* Skins, int Index) {
  return Skins && Skins->ValidSkinIndex(Index);
}

}  // namespace

void TFrmNotice::Localize() {
  TFont font = Font();
  if (deps_.LangFont) {
    TakeFace(font, deps_.LangFont());
  } else {
    font.Name = GetLangFontName();
    font.Charset = uint8_t(GetLangCharset());
    font.PixelsPerInch = 96;
    font.SetSize(GetLangFontSize());
  }
  // Sized for the window's factor. Each control gets it as its own font: the
  // form would scale a font the controls take from it a second time.
  const int points = font.Size();
  font.PixelsPerInch = 96;
  font.SetSize(points);
  // The caption and the message box scale a 96-DPI font themselves.
  const TFont design = font;
  font.Height = int(font.Height * dd_->Dfactor - 0.5);
  SetFont(font);
  for (TControl* c : std::initializer_list<TControl*>{lblhint, btnknow, btnlater, ckbAll, chthis, edtPsw}) {
    TFont own = c->Font();
    TakeFace(own, font);
    c->SetFont(own);
  }

  TFont caption = dd_->CaptionSet().Font();
  TakeFace(caption, design);
  dd_->CaptionSet().SetFont(caption);
  TFont boxText = msgBox->MsgSetting().Font();
  TFont boxCaption = msgBox->MsgSetting().CaptionFont();
  TakeFace(boxText, design);
  TakeFace(boxCaption, design);
  msgBox->MsgSetting().SetFont(boxText);
  msgBox->MsgSetting().SetCaptionFont(boxCaption);

  ILangTexts& lang = Lang();
  const std::string title = lang.ReadLangText("Slumbra", "Notice", "Notice");
  dd_->SetCaption(title);
  if (Window* w = PlatformWindow()) w->SetTitle(title);
  btnknow->SetCaption(lang.ReadLangText("Slumbra", "btnknow", "I know"));
  btnlater->SetCaption(lang.ReadLangText("Slumbra", "btnlater", "Delay alert"));
  ckbAll->SetCaption(lang.ReadLangText("Slumbra", "CancelDaily", "Cancel Daily"));
  chthis->SetCaption(lang.ReadLangText("Slumbra", "CancelThis", "Cancel this task this time"));
  edtPsw->SetTxtHint(lang.ReadLangText("Message", "EnterPassword", "Enter Password"));

  const std::string minutes = lang.ReadLangText("Message", "Minutes", "minutes");
  const std::string hour = lang.ReadLangText("Message", "hour", "hour");
  const std::string hours = lang.ReadLangText("Message", "hours", "hours");
  const std::string captions[] = {"10 " + minutes, "30 " + minutes, "1 " + hour, "4 " + hours};
  for (int i = 0; i < pmDelay->Count() && i < 4; ++i) pmDelay->Get(i)->SetCaption(captions[i]);
  pmDelay->MenuSetting()->SetMenuFont(font);
}

void TFrmNotice::ApplyLook() {
  const bool dark = Dark();
  TQuorSkinManager* skins = deps_.Skins;
  edtPsw->SkinSet()->SetBox(dark && HasSkin(skins, MainSkin::Box) ? MainSkin::Box : -1);
  for (TQuorCheckBox* box : {chthis, ckbAll})
    box->SkinSet()->SetCheck(HasSkin(skins, MainSkin::CheckCell) ? MainSkin::CheckCell : -1);
  ShowEye();
  edtPsw->OnFontSelect = [this](TObject*, TFont& f) { f.Color = Dark() ? kDarkEditText : kLightEditText; };
  edtPsw->OnTxtHintColorSelect = [this](TObject*, TColor& c) {
    c = Dark() ? kDarkPlaceholder : kLightPlaceholder;
  };

  // The warning sign, drawn for the window's scale.
  TBitmap32 picture;
  const int side = dd_->GetValueByDPI(40);
  TQuorSVG svg(nullptr);
  if (svg.LoadDocument(std::string(MsgIconSvg(mtWarning))) && svg.RenderAt(side, side)) {
    picture = svg.SvgBmp();
    // Kept as the pixels rendered for this size: the image would draw its SVG
    // text again at a size of its own.
    picture.SvgSource.clear();
  }
  img->SetStretch(true);
  img->SetPicture(picture);

  dd_->OnBorderGetColor = [this](TObject*, TColor& c) {
    if (TQuorColorManager* cm = dd_->ColorManager()) c = cm->Caption()->GetNormal();
  };
  dd_->OnAfterFormPaint = [this](TObject*, TBitmap32& Bmp) { DrawLine(Bmp); };
  pmDelay->OnMenuItemFontSelect = [this](TObject*, int, TQuorMenuItem*, TFont& f) {
    if (TQuorColorManager* cm = dd_->ColorManager()) f.Color = cm->Font()->Item()->GetNormal();
  };
  btnlater->OnSplitLineColorSelect = [](TObject*, TColor& c) { c = clNone; };

  // The message box looks like the main window's boxes.
  msgBox->OnBtnBoardDraw = [this](TObject*, TBitmap32& Bmp, const TRect& R) {
    if (TQuorColorManager* cm = dd_->ColorManager()) Bmp.FillRectS(R, Color32(cm->Form()->GetMain()));
  };
  msgBox->OnBtnColorSelect = [this](TObject*, const TBtnInfo& Btn, TColor& c) {
    if (TQuorColorManager* cm = dd_->ColorManager())
      c = Btn.IsOver ? cm->Btn()->GetOver() : cm->Btn()->GetNormal();
  };
  msgBox->OnBtnFontSelect = [this](TObject*, const TBtnInfo&, TFont& f) {
    if (TQuorColorManager* cm = dd_->ColorManager()) f.Color = cm->Font()->Btn()->GetNormal();
  };
  msgBox->OnFontSelect = [this](TFont& f) {
    if (TQuorColorManager* cm = dd_->ColorManager()) f.Color = cm->Font()->Common()->GetNormal();
  };
  msgBox->OnFormColorSelect = [this](TColor& c) {
    if (TQuorColorManager* cm = dd_->ColorManager()) c = cm->Form()->GetMain();
  };
}

void TFrmNotice::ShowEye() {
  const int eye = edtPsw->PasswordChar() != 0 ? MainSkin::EyeMasked : MainSkin::EyeShown;
  edtPsw->SkinSet()->SetExtraBtn(HasSkin(deps_.Skins, eye) ? eye : -1);
}

void TFrmNotice::DrawLine(TBitmap32& Bmp) {
  // A rule above the buttons, across the body.
  const TRect body = dd_->GetWorkRect();
  const int inset = dd_->GetValueByDPI(10);
  // It keeps its distance to the buttons when the shadow band is left out
  // (no compositor) and the body reaches the window's edge.
  const TRect design = dd_->DesignShadow(), shown = dd_->Shadow();
  const int left = (design.Top - shown.Top) + (design.Bottom - shown.Bottom);
  const int y = body.Bottom - dd_->GetValueByDPI(50) - left;
  DrawHLine32(Bmp, body.Left + inset, y, body.Right - inset, Dark() ? kDarkLine : kLightLine, 255, 0.5);
}
