/*
 * Builds a palette of colour sets, fills in their starting colours and reports later changes. A
 * setter goes through SetColor, which stores the value and calls the owning manager, and the
 * manager raises OnColorChange with the set concerned. Starting colours and Assign write the
 * fields directly and bypass that path. A file-level pointer holds the default manager, which the
 * constructor and destructor maintain.
 */
#include "quorui/core/QuorColorManager.h"

namespace {
// Main thread only, like every component.
TQuorColorManager* DefaultColorManager = nullptr;
}  // namespace

void TQuorColorSet::SetColor(TColor& field, TColor value) {
  if (field == value) return;
  // The value is stored before the manager is told, so a handler reads the new colour. A handler
  // that sets the same colour again stops at the equality test instead of recursing.
  field = value;
  if (FOwner) FOwner->ColorChange(this);
}

namespace {

// The starting colours of the sets that differ from their base class's.
// clang-format off
//                                               Normal    Over         Down         Disable     Select       Focus
constexpr std::array<TColor, 6> kBtnFontColors  {clBlack,  clBlack,     clBlack,     clGrayText, clBlack,     clBlack};
constexpr std::array<TColor, 6> kBtnColors      {0xF8F8F8, 0xFDF0E6,    0xFDF0E6,    0xF3F3F3,   clHighlight, 0xF8F8F8};
constexpr std::array<TColor, 6> kItemFontColors {clBlack,  clWhite,     clWhite,     clGrayText, clWhite,     clWhite};
// With StateColor, an item that is only hovered gets 0xF0CAA6, while one both selected and pressed
// gets clHighlight, because Select is tested before Down. Focus is not among the states StateColor
// returns.
constexpr std::array<TColor, 6> kItemColors     {clNone,   0xF0CAA6,    0xF0CAA6,    clSilver,   clHighlight, clHotLight};
constexpr std::array<TColor, 6> kBarColors      {0xF0CAA6, clHighlight, clHighlight, clGray,     clHotLight,  clBlue};
// The five-entry tables follow the same column order but end at Select, as their base class has no
// Focus colour.
constexpr std::array<TColor, 5> kCheckColors    {clBlack,  clBlack,     clBlack,     clGray,     clHighlight};
constexpr std::array<TColor, 5> kHeadColors     {clWhite,  0xF9EBD9,    0xF4DCBC,    0xF3F3F3,   0xFFE8CC};
// clang-format on

}  // namespace

TQuorBtnFontColor::TQuorBtnFontColor(TQuorColorManager* AOwner) : TQuorBaseBtnColor(AOwner) {
  SetDefaults(kBtnFontColors);
}
TQuorBtnColor::TQuorBtnColor(TQuorColorManager* AOwner) : TQuorBaseBtnColor(AOwner) {
  SetDefaults(kBtnColors);
}
TQuorItemFontColor::TQuorItemFontColor(TQuorColorManager* AOwner) : TQuorBaseItemColor(AOwner) {
  SetDefaults(kItemFontColors);
}
TQuorItemColor::TQuorItemColor(TQuorColorManager* AOwner) : TQuorBaseItemColor(AOwner) {
  SetDefaults(kItemColors);
}
TQuorBarColor::TQuorBarColor(TQuorColorManager* AOwner) : TQuorBaseItemColor(AOwner) {
  SetDefaults(kBarColors);
}
TQuorCheckColor::TQuorCheckColor(TQuorColorManager* AOwner) : TQuorBaseCheckColor(AOwner) {
  // Select has no setter in this family, so after construction only Assign can change it.
  SetDefaults(kCheckColors);
}
TQuorHeadColor::TQuorHeadColor(TQuorColorManager* AOwner) : TQuorBaseCheckColor(AOwner) {
  SetDefaults(kHeadColors);
}

// Each font set is given the manager itself, so a font colour change raises the same OnColorChange
// as the others, with the inner set as Sender.
TQuorFontColor::TQuorFontColor(TQuorColorManager* AOwner)
    : FCaption(std::make_unique<TQuorCaptionFontColor>(AOwner)),
      FCommon(std::make_unique<TQuorBaseColor>(AOwner)),
      FBtn(std::make_unique<TQuorBtnFontColor>(AOwner)),
      FEdit(std::make_unique<TQuorEditFontColor>(AOwner)),
      FItem(std::make_unique<TQuorItemFontColor>(AOwner)),
      FMenu(std::make_unique<TQuorBaseMenuColor>(AOwner)) {}

// Copies into the existing sets, so pointers already obtained from Caption(), Btn() and the rest
// stay valid, and each set keeps its own manager.
void TQuorFontColor::Assign(const TQuorFontColor& source) {
  FCaption->Assign(*source.FCaption);
  FCommon->Assign(*source.FCommon);
  FBtn->Assign(*source.FBtn);
  FEdit->Assign(*source.FEdit);
  FItem->Assign(*source.FItem);
  FMenu->Assign(*source.FMenu);
}

// The sets receive this while the manager is still under construction; that works because their
// constructors only store the pointer.
TQuorColorManager::TQuorColorManager(TComponent* AOwner)
    : TComponent(AOwner),
      FFont(std::make_unique<TQuorFontColor>(this)),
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
  // If A is created and then B, A stays the default. Once A is destroyed Default() returns
  // nullptr, even with B alive, until another manager is created.
  if (!DefaultColorManager) DefaultColorManager = this;
}

TQuorColorManager::~TQuorColorManager() {
  // Holders drop their reference while the manager is still whole.
  Destroying();
  if (DefaultColorManager == this) DefaultColorManager = nullptr;
}

TQuorColorManager* TQuorColorManager::Default() {
  return DefaultColorManager;
}

void TQuorColorManager::ColorChange(TQuorColorSet* Aitem) {
  // Calling an empty std::function throws, so a manager without a handler has to be tested for.
  if (OnColorChange) OnColorChange(Aitem);
}

// A set added to the manager needs its own line here, or it keeps its old colours after a copy.
void TQuorColorManager::Assign(const TQuorColorManager& source) {
  FFont->Assign(*source.FFont);
  FBorder->Assign(*source.FBorder);
  FBtn->Assign(*source.FBtn);
  FCaption->Assign(*source.FCaption);
  FItem->Assign(*source.FItem);
  FTriangle->Assign(*source.FTriangle);
  FCheck->Assign(*source.FCheck);
  FLine->Assign(*source.FLine);
  FSelect->Assign(*source.FSelect);
  FForm->Assign(*source.FForm);
  FProgress->Assign(*source.FProgress);
  FSwitch->Assign(*source.FSwitch);
  FSlider->Assign(*source.FSlider);
  FBar->Assign(*source.FBar);
  FHead->Assign(*source.FHead);
  FMenuBar->Assign(*source.FMenuBar);
  FStar->Assign(*source.FStar);
}
