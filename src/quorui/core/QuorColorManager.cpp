#include "quorui/core/QuorColorManager.h"

namespace {
// Main thread only, like every component.
TQuorColorManager* DefaultColorManager = nullptr;
}  // namespace

void TQuorColorSet::SetColor(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  if (FOwner) FOwner->ColorChange(this);
}

TQuorBtnFontColor::TQuorBtnFontColor(TQuorColorManager* AOwner) : TQuorBaseBtnColor(AOwner) {
  FDisable = clGrayText;
}

TQuorBtnColor::TQuorBtnColor(TQuorColorManager* AOwner) : TQuorBaseBtnColor(AOwner) {
  FNormal = 0xF8F8F8;
  FOver = 0xFDF0E6;
  FDown = 0xFDF0E6;
  FDisable = 0xF3F3F3;
  FSelect = clHighlight;
  FFocus = 0xF8F8F8;
}

TQuorItemFontColor::TQuorItemFontColor(TQuorColorManager* AOwner) : TQuorBaseItemColor(AOwner) {
  FNormal = clBlack;
  FOver = clWhite;
  FDown = clWhite;
  FDisable = clGrayText;
  FSelect = clWhite;
  FFocus = clWhite;
}

TQuorItemColor::TQuorItemColor(TQuorColorManager* AOwner) : TQuorBaseItemColor(AOwner) {
  FNormal = clNone;
  FOver = 0xF0CAA6;
  FDown = 0xF0CAA6;
  FDisable = clSilver;
  FSelect = clHighlight;
  FFocus = clHotLight;
}

TQuorBarColor::TQuorBarColor(TQuorColorManager* AOwner) : TQuorBaseItemColor(AOwner) {
  FNormal = 0xF0CAA6;
  FOver = clHighlight;
  FDown = clHighlight;
  FDisable = clGray;
  FSelect = clHotLight;
  FFocus = clBlue;
}

TQuorCheckColor::TQuorCheckColor(TQuorColorManager* AOwner) : TQuorBaseCheckColor(AOwner) {
  FDisable = clGray;
  FSelect = clHighlight;
}

TQuorHeadColor::TQuorHeadColor(TQuorColorManager* AOwner) : TQuorBaseCheckColor(AOwner) {
  FNormal = clWhite;
  FOver = 0xF9EBD9;
  FDown = 0xF4DCBC;
  FDisable = 0xF3F3F3;
  FSelect = 0xFFE8CC;
}

TQuorFontColor::TQuorFontColor(TQuorColorManager* AOwner)
    : FCaption(std::make_unique<TQuorCaptionFontColor>(AOwner)),
      FCommon(std::make_unique<TQuorBaseColor>(AOwner)),
      FBtn(std::make_unique<TQuorBtnFontColor>(AOwner)),
      FEdit(std::make_unique<TQuorEditFontColor>(AOwner)),
      FItem(std::make_unique<TQuorItemFontColor>(AOwner)),
      FMenu(std::make_unique<TQuorBaseMenuColor>(AOwner)) {}

void TQuorFontColor::Assign(const TQuorFontColor& s) {
  FCaption->Assign(*s.FCaption);
  FCommon->Assign(*s.FCommon);
  FBtn->Assign(*s.FBtn);
  FEdit->Assign(*s.FEdit);
  FItem->Assign(*s.FItem);
  FMenu->Assign(*s.FMenu);
}

TQuorColorManager::TQuorColorManager()
    : FFont(std::make_unique<TQuorFontColor>(this)),
      FBorder(std::make_unique<TQuorBaseBorderColor>(this)),
      FBtn(std::make_unique<TQuorBtnColor>(this)),
      FCaption(std::make_unique<TQuorCaptionColor>(this)),
      FItem(std::make_unique<TQuorItemColor>(this)),
      FTriangle(std::make_unique<TQuorTriangleColor>(this)),
      FCheck(std::make_unique<TQuorCheckColor>(this)),
      FLine(std::make_unique<TQuorLineColor>(this)),
      FSelect(std::make_unique<TQuorSelectColor>(this)),
      FForm(std::make_unique<TQuorFormColor>(this)),
      FProgress(std::make_unique<TQuorProgressColor>(this)),
      FSwitch(std::make_unique<TQuorSwitchColor>(this)),
      FSlider(std::make_unique<TQuorSliderColor>(this)),
      FBar(std::make_unique<TQuorBarColor>(this)),
      FHead(std::make_unique<TQuorHeadColor>(this)),
      FMenuBar(std::make_unique<TQuorMenuBarColor>(this)),
      FStar(std::make_unique<TQuorStarColor>(this)) {
  if (!DefaultColorManager) DefaultColorManager = this;
}

TQuorColorManager::~TQuorColorManager() {
  if (DefaultColorManager == this) DefaultColorManager = nullptr;
}

TQuorColorManager* TQuorColorManager::Default() {
  return DefaultColorManager;
}

void TQuorColorManager::ColorChange(TQuorColorSet* Aitem) {
  if (OnColorChange) OnColorChange(Aitem);
}

void TQuorColorManager::Assign(const TQuorColorManager& s) {
  FFont->Assign(*s.FFont);
  FBorder->Assign(*s.FBorder);
  FBtn->Assign(*s.FBtn);
  FCaption->Assign(*s.FCaption);
  FItem->Assign(*s.FItem);
  FTriangle->Assign(*s.FTriangle);
  FCheck->Assign(*s.FCheck);
  FLine->Assign(*s.FLine);
  FSelect->Assign(*s.FSelect);
  FForm->Assign(*s.FForm);
  FProgress->Assign(*s.FProgress);
  FSwitch->Assign(*s.FSwitch);
  FSlider->Assign(*s.FSlider);
  FBar->Assign(*s.FBar);
  FHead->Assign(*s.FHead);
  FMenuBar->Assign(*s.FMenuBar);
  FStar->Assign(*s.FStar);
}
