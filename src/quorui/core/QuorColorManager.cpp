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

void TQuorBaseColor::Assign(const TQuorBaseColor& s) {
  FNormal = s.FNormal;
  FOver = s.FOver;
  FDown = s.FDown;
  FDisable = s.FDisable;
}

void TQuorBaseMenuColor::Assign(const TQuorBaseMenuColor& s) {
  FNormal = s.FNormal;
  FOver = s.FOver;
  FDown = s.FDown;
  FDisable = s.FDisable;
  FSelect = s.FSelect;
}

void TQuorBaseBtnColor::Assign(const TQuorBaseBtnColor& s) {
  FNormal = s.FNormal;
  FOver = s.FOver;
  FDown = s.FDown;
  FDisable = s.FDisable;
  FSelect = s.FSelect;
  FFocus = s.FFocus;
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

void TQuorBaseItemColor::Assign(const TQuorBaseItemColor& s) {
  FNormal = s.FNormal;
  FOver = s.FOver;
  FDown = s.FDown;
  FDisable = s.FDisable;
  FSelect = s.FSelect;
  FFocus = s.FFocus;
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

void TQuorBaseBorderColor::Assign(const TQuorBaseBorderColor& s) {
  FNormal = s.FNormal;
  FActive = s.FActive;
  FDisable = s.FDisable;
}

void TQuorCaptionColor::Assign(const TQuorCaptionColor& s) {
  FNormal = s.FNormal;
  FActive = s.FActive;
}

void TQuorCaptionFontColor::Assign(const TQuorCaptionFontColor& s) {
  FNormal = s.FNormal;
  FActive = s.FActive;
}

void TQuorStarColor::Assign(const TQuorStarColor& s) {
  FBack = s.FBack;
  FFront = s.FFront;
}

void TQuorTriangleColor::Assign(const TQuorTriangleColor& s) {
  FNormal = s.FNormal;
  FOver = s.FOver;
  FDown = s.FDown;
  FDisable = s.FDisable;
}

void TQuorBaseCheckColor::Assign(const TQuorBaseCheckColor& s) {
  FNormal = s.FNormal;
  FOver = s.FOver;
  FDown = s.FDown;
  FDisable = s.FDisable;
  FSelect = s.FSelect;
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

void TQuorLineColor::Assign(const TQuorLineColor& s) {
  FSplit = s.FSplit;
  FInput = s.FInput;
  FInputSelect = s.FInputSelect;
  FMenuSplit = s.FMenuSplit;
  FHeadSplit = s.FHeadSplit;
  FExpand = s.FExpand;
  FScrollCenter = s.FScrollCenter;
}

void TQuorEditFontColor::Assign(const TQuorEditFontColor& s) {
  FPass = s.FPass;
  FSelect = s.FSelect;
  FOver = s.FOver;
  FDown = s.FDown;
  FDisable = s.FDisable;
  FLink = s.FLink;
}

void TQuorMenuBarColor::Assign(const TQuorMenuBarColor& s) {
  FSelect = s.FSelect;
  FOver = s.FOver;
  FDown = s.FDown;
}

void TQuorSelectColor::Assign(const TQuorSelectColor& s) {
  FEdit = s.FEdit;
  FListBox = s.FListBox;
}

void TQuorFormColor::Assign(const TQuorFormColor& s) {
  FMsg = s.FMsg;
  FMain = s.FMain;
  FDrop = s.FDrop;
  FMenu = s.FMenu;
  FHint = s.FHint;
}

void TQuorProgressColor::Assign(const TQuorProgressColor& s) {
  FBack = s.FBack;
  FLoad = s.FLoad;
  FFront = s.FFront;
}

void TQuorSwitchColor::Assign(const TQuorSwitchColor& s) {
  FSwitchOff = s.FSwitchOff;
  FSwitchOn = s.FSwitchOn;
  FBtn = s.FBtn;
  FBtnOver = s.FBtnOver;
  FBtnDown = s.FBtnDown;
  FBoard = s.FBoard;
}

void TQuorSliderColor::Assign(const TQuorSliderColor& s) {
  FNormal = s.FNormal;
  FOver = s.FOver;
  FDown = s.FDown;
  FSelect = s.FSelect;
  FDisable = s.FDisable;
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
