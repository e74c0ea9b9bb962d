#include "app/dialogs/SkinnedDialog.h"

#include "app/mainwindow/MainSkin.h"
#include "app/task/Config.h"
#include "app/task/LangFiles.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

constexpr int kShadowWidth = 8;

}  // namespace

SkinnedDialog::SkinnedDialog(TComponent* Owner, const TDialogContext& Context, int ClientWidth,
                             int ClientHeight, int CaptionHeight)
    : TForm(Owner), FContext(Context), FLang(Context.Lang ? Context.Lang : &AppLangFiles()) {
  SetBorderStyle(bsNone);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetUserSizable(false);
  SetBounds(0, 0, ClientWidth + 2 * kShadowWidth, ClientHeight + CaptionHeight + 2 * kShadowWidth);
  if (!Context.Colours) FOwnColours = std::make_unique<TQuorColorManager>(nullptr);
  FDDForm = new TQuorDDForm(this);
  FDDForm->SetSkinManager(Context.Skins);
  FDDForm->SetColorManaer(Colours());
  FDDForm->SetFormBtns(TQuorUIFormBtns{TQuorUIFormBtn::BbiClose});
  if (Context.Skins) FDDForm->SkinSet().SetBtnClose(MainSkin::Close);
  FDDForm->SetSizeAble(false);
  FDDForm->CanManualChangeSize = false;
  FDDForm->CaptionSet().SetHeight(CaptionHeight);
  FDDForm->CaptionSet().SetOffSetX(8);
  FDDForm->ShadowSet().SetShadowWidth(kShadowWidth);
  FDDForm->ShadowSet().SetColor(clSilver);
  FFrame = new TQuorDDClientFrame(this);
  FFrame->SetParent(this);
  FFrame->SetColor(clNone);
  FDDForm->SetWorkFrame(FFrame);
}

SkinnedDialog::~SkinnedDialog() = default;

void SkinnedDialog::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // A dialog of a window on the screen stays in front of it, also of one kept
  // above the others. A hidden owner (the main window in the tray) is no
  // anchor: the dialog is then a window of its own.
  if (auto* owner = dynamic_cast<TCustomForm*>(Owner());
      owner && owner->Visible() && owner->HandleAllocated())
    params.WndParent = owner->Handle();
}

TQuorColorManager* SkinnedDialog::Colours() const {
  return FContext.Colours ? FContext.Colours : FOwnColours.get();
}

bool SkinnedDialog::Dark() const {
  return FContext.Config && FContext.Config->dakmod;
}

std::string SkinnedDialog::LangText(const std::string& Section, const std::string& Key,
                                    const std::string& Default) const {
  return FLang->ReadLangText(Section, Key, Default);
}

TFont SkinnedDialog::LangFont() const {
  TFont f = Font();
  f.Name = FLang->GetLangFontName();
  f.Charset = uint8_t(FLang->GetLangCharset());
  // Points at the DPI the form's metrics are written for: the form scales them with the rest.
  f.PixelsPerInch = PixelsPerInch();
  f.SetSize(FLang->GetLangFontSize());
  return f;
}

void SkinnedDialog::ApplyLangFont(std::initializer_list<QuorUIControl*> Controls) {
  const TFont f = LangFont();
  SetFont(f);
  // The caption scales its font itself: it takes the points as at 96 DPI.
  TFont caption = f;
  caption.PixelsPerInch = 96;
  caption.SetSize(FLang->GetLangFontSize());
  FDDForm->CaptionSet().SetFont(caption);
  for (QuorUIControl* c : Controls) {
    // Each control keeps its own colour.
    TFont own = f;
    own.Color = c->AsControl()->Font().Color;
    c->AsControl()->SetFont(own);
  }
}

void SkinnedDialog::Place(QuorUIControl* Control, int Left, int Top, int Width, int Height) {
  TControl* c = Control->AsControl();
  c->SetParent(FFrame);
  c->SetBounds(Left, Top, Width, Height);
}

TQuorImage* SkinnedDialog::AddLogo(int Left, int Top, int Size) {
  auto* img = new TQuorImage(this);
  img->SkinSet()->SetGraph(MainSkin::Logo);
  // At the picture's own size, centred: a skin picture stretched up goes soft.
  img->SetCenter(true);
  img->SetTransparent(true);
  Place(img, Left, Top, Size, Size);
  return img;
}

void SkinnedDialog::Loaded() {
  FDDForm->Loaded();
}
