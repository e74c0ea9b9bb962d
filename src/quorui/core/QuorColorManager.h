#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/base/Color.h"
#include "platform/ui/Component.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorColorManager;

// The base of every colour set: knows its owning manager (may be none) and
// reports each real change of one of its colours to it.
class TQuorColorSet {
 public:
  explicit TQuorColorSet(TQuorColorManager* AOwner) : FOwner(AOwner) {}
  virtual ~TQuorColorSet() = default;
  TQuorColorSet(const TQuorColorSet&) = delete;

  TQuorColorManager* Owner() const { return FOwner; }

 protected:
  // A set keeps the manager it was made for: assigning copies the colours only.
  TQuorColorSet& operator=(const TQuorColorSet&) { return *this; }
  // Stores a different value and tells the manager; an equal value raises nothing.
  void SetColor(TColor& field, TColor value);

 private:
  TQuorColorManager* FOwner;
};

// A colour set of class TSelf: Assign copies every colour field of another set
// of the same class (hidden ones included) straight in, without change events.
template <class TSelf>
class TQuorColorSetOf : public TQuorColorSet {
 public:
  using TQuorColorSet::TQuorColorSet;
  void Assign(const TSelf& source) { static_cast<TSelf&>(*this) = source; }
};

// One published colour: GetX/SetX over the field FX.
#define QUOR_COLOR_PROPERTY(Name)   \
 public:                            \
  TColor Get##Name() const {        \
    return F##Name;                 \
  }                                 \
  void Set##Name(TColor value) {    \
    this->SetColor(F##Name, value); \
  }

class TQuorBaseColor : public TQuorColorSetOf<TQuorBaseColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
  QUOR_COLOR_PROPERTY(Disable)
 private:
  TColor FNormal = clBlack, FOver = clBlack, FDown = clBlack, FDisable = clGrayText;
};

class TQuorBaseMenuColor : public TQuorColorSetOf<TQuorBaseMenuColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
  QUOR_COLOR_PROPERTY(Disable)
  QUOR_COLOR_PROPERTY(Select)
 private:
  TColor FNormal = clBlack, FOver = clBlack, FDown = clBlack, FDisable = clBlack, FSelect = clHighlight;
};

// The six states of the button and item sets, all black; their descendants
// differ only in their values after construction.
template <class TSelf>
class TQuorSixStateColor : public TQuorColorSetOf<TSelf> {
 public:
  using TQuorColorSetOf<TSelf>::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
  QUOR_COLOR_PROPERTY(Disable)
  QUOR_COLOR_PROPERTY(Select)
  QUOR_COLOR_PROPERTY(Focus)
 protected:
  // Normal, Over, Down, Disable, Select, Focus: a descendant's starting colours.
  void SetDefaults(const std::array<TColor, 6>& c) {
    FNormal = c[0], FOver = c[1], FDown = c[2], FDisable = c[3], FSelect = c[4], FFocus = c[5];
  }
  TColor FNormal = clBlack, FOver = clBlack, FDown = clBlack, FDisable = clBlack, FSelect = clBlack,
         FFocus = clBlack;
};

class TQuorBaseBtnColor : public TQuorSixStateColor<TQuorBaseBtnColor> {
 public:
  using TQuorSixStateColor::TQuorSixStateColor;
};

class TQuorBtnFontColor : public TQuorBaseBtnColor {
 public:
  explicit TQuorBtnFontColor(TQuorColorManager* AOwner);
};

class TQuorBtnColor : public TQuorBaseBtnColor {
 public:
  explicit TQuorBtnColor(TQuorColorManager* AOwner);
};

class TQuorBaseItemColor : public TQuorSixStateColor<TQuorBaseItemColor> {
 public:
  using TQuorSixStateColor::TQuorSixStateColor;
};

class TQuorItemFontColor : public TQuorBaseItemColor {
 public:
  explicit TQuorItemFontColor(TQuorColorManager* AOwner);
};

class TQuorItemColor : public TQuorBaseItemColor {
 public:
  explicit TQuorItemColor(TQuorColorManager* AOwner);
};

class TQuorBarColor : public TQuorBaseItemColor {
 public:
  explicit TQuorBarColor(TQuorColorManager* AOwner);
};

class TQuorBaseBorderColor : public TQuorColorSetOf<TQuorBaseBorderColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Active)
  QUOR_COLOR_PROPERTY(Disable)
 private:
  TColor FNormal = 0xADADAD, FActive = 0xE8B383, FDisable = 0xBFBFBF;
};

class TQuorCaptionColor : public TQuorColorSetOf<TQuorCaptionColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Active)
 private:
  TColor FNormal = clWhite, FActive = clWhite;
};

class TQuorCaptionFontColor : public TQuorColorSetOf<TQuorCaptionFontColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Active)
 private:
  TColor FNormal = clBlack, FActive = clBlack;
};

class TQuorStarColor : public TQuorColorSetOf<TQuorStarColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Back)
  QUOR_COLOR_PROPERTY(Front)
 private:
  TColor FBack = clSilver, FFront = 0x00BAFE;
};

class TQuorTriangleColor : public TQuorColorSetOf<TQuorTriangleColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
  QUOR_COLOR_PROPERTY(Disable)
 private:
  TColor FNormal = 0x7E7E7E, FOver = 0xAEAEAE, FDown = 0x737373, FDisable = 0xC6C6C6;
};

// Four published states and a fifth, Select, that only the descendants' constructors set.
class TQuorBaseCheckColor : public TQuorColorSetOf<TQuorBaseCheckColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
  QUOR_COLOR_PROPERTY(Disable)
 public:
  TColor GetSelect() const { return FSelect; }

 protected:
  // Normal, Over, Down, Disable, Select: a descendant's starting colours.
  void SetDefaults(const std::array<TColor, 5>& c) {
    FNormal = c[0], FOver = c[1], FDown = c[2], FDisable = c[3], FSelect = c[4];
  }
  TColor FNormal = clBlack, FOver = clBlack, FDown = clBlack, FDisable = clBlack, FSelect = clBlack;
};

class TQuorCheckColor : public TQuorBaseCheckColor {
 public:
  explicit TQuorCheckColor(TQuorColorManager* AOwner);
};

class TQuorHeadColor : public TQuorBaseCheckColor {
 public:
  explicit TQuorHeadColor(TQuorColorManager* AOwner);
};

class TQuorLineColor : public TQuorColorSetOf<TQuorLineColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Split)
  QUOR_COLOR_PROPERTY(Input)
  QUOR_COLOR_PROPERTY(InputSelect)
  QUOR_COLOR_PROPERTY(MenuSplit)
  QUOR_COLOR_PROPERTY(HeadSplit)
  QUOR_COLOR_PROPERTY(Expand)
  QUOR_COLOR_PROPERTY(ScrollCenter)
 private:
  TColor FSplit = clSilver, FInput = clBlack, FInputSelect = clFuchsia, FMenuSplit = clSilver,
         FHeadSplit = clSilver, FExpand = clBlack, FScrollCenter = clWhite;
};

class TQuorEditFontColor : public TQuorColorSetOf<TQuorEditFontColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Pass)
  QUOR_COLOR_PROPERTY(Select)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
  QUOR_COLOR_PROPERTY(Disable)
  QUOR_COLOR_PROPERTY(Link)
 private:
  TColor FPass = clBlack, FSelect = clWhite, FOver = 0xF0CAA6, FDown = 0xF0CAA6, FDisable = clGrayText,
         FLink = 0xF0CAA6;
};

class TQuorMenuBarColor : public TQuorColorSetOf<TQuorMenuBarColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Select)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
 private:
  TColor FSelect = clHotLight, FOver = 0xF0CAA6, FDown = clHighlight;
};

class TQuorSelectColor : public TQuorColorSetOf<TQuorSelectColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Edit)
  QUOR_COLOR_PROPERTY(ListBox)
 private:
  TColor FEdit = clHighlight, FListBox = 0xF0CAA6;
};

class TQuorFormColor : public TQuorColorSetOf<TQuorFormColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Msg)
  QUOR_COLOR_PROPERTY(Main)
  QUOR_COLOR_PROPERTY(Drop)
  QUOR_COLOR_PROPERTY(Menu)
  QUOR_COLOR_PROPERTY(Hint)
 private:
  TColor FMsg = clWhite, FMain = clBtnFace, FDrop = clWhite, FMenu = clWhite, FHint = clWhite;
};

class TQuorProgressColor : public TQuorColorSetOf<TQuorProgressColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Back)
  QUOR_COLOR_PROPERTY(Load)
  QUOR_COLOR_PROPERTY(Front)
 private:
  TColor FBack = clSilver, FLoad = 0xF0CAA6, FFront = clHighlight;
};

class TQuorSwitchColor : public TQuorColorSetOf<TQuorSwitchColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(SwitchOff)
  QUOR_COLOR_PROPERTY(SwitchOn)
  QUOR_COLOR_PROPERTY(Btn)
  QUOR_COLOR_PROPERTY(BtnOver)
  QUOR_COLOR_PROPERTY(BtnDown)
  QUOR_COLOR_PROPERTY(Board)
 private:
  TColor FSwitchOff = clGray, FSwitchOn = clHotLight, FBtn = 0xF8F8F8, FBtnOver = 0xFDF0E6,
         FBtnDown = 0xFDF0E6, FBoard = clSilver;
};

class TQuorSliderColor : public TQuorColorSetOf<TQuorSliderColor> {
 public:
  using TQuorColorSetOf::TQuorColorSetOf;
  QUOR_COLOR_PROPERTY(Normal)
  QUOR_COLOR_PROPERTY(Over)
  QUOR_COLOR_PROPERTY(Down)
  QUOR_COLOR_PROPERTY(Select)
  QUOR_COLOR_PROPERTY(Disable)
 private:
  TColor FNormal = clScrollBar, FOver = clBtnShadow, FDown = clBtnShadow, FSelect = clHighlight,
         FDisable = clNone;
};

#undef QUOR_COLOR_PROPERTY

// The colour of a per-state set (Normal, Over, Down, Disable and, on some sets,
// Select) for a control's state: disabled first, then selected, pressed, hovered,
// else Normal. Selected counts only on sets that have a Select colour.
template <class TSet>
TColor StateColor(const TSet& Set, bool Disabled, bool Pressed, bool Hovered, bool Selected = false) {
  if (Disabled) return Set.GetDisable();
  if constexpr (requires { Set.GetSelect(); }) {
    if (Selected) return Set.GetSelect();
  }
  return Pressed ? Set.GetDown() : Hovered ? Set.GetOver() : Set.GetNormal();
}
template <class TSet>
TColor StateColor(const TSet& Set, TQuorUIBtnStatus Status) {
  return StateColor(Set, Status == bsDisable, Status == bsDown, Status == bsOver, Status == bsSelect);
}

// The six font colour sets, owned here; their changes are reported to the manager.
class TQuorFontColor {
 public:
  explicit TQuorFontColor(TQuorColorManager* AOwner);
  TQuorFontColor(const TQuorFontColor&) = delete;
  TQuorFontColor& operator=(const TQuorFontColor&) = delete;

  TQuorCaptionFontColor* Caption() const { return FCaption.get(); }
  TQuorBaseColor* Common() const { return FCommon.get(); }
  TQuorBtnFontColor* Btn() const { return FBtn.get(); }
  TQuorEditFontColor* Edit() const { return FEdit.get(); }
  TQuorItemFontColor* Item() const { return FItem.get(); }
  TQuorBaseMenuColor* Menu() const { return FMenu.get(); }

  void Assign(const TQuorFontColor& source);

 private:
  std::unique_ptr<TQuorCaptionFontColor> FCaption;
  std::unique_ptr<TQuorBaseColor> FCommon;
  std::unique_ptr<TQuorBtnFontColor> FBtn;
  std::unique_ptr<TQuorEditFontColor> FEdit;
  std::unique_ptr<TQuorItemFontColor> FItem;
  std::unique_ptr<TQuorBaseMenuColor> FMenu;
};

// A form's palette: seventeen colour sets by element and state. A manager
// created while there is no default becomes the process-wide default for
// controls that find no form of their own; destroying it clears the default
// (other managers alive do not take its place).
class TQuorColorManager : public TComponent {
 public:
  using TColorChangeEvent = std::function<void(TQuorColorSet* Sender)>;

  explicit TQuorColorManager(TComponent* AOwner = nullptr);
  ~TQuorColorManager() override;
  TQuorColorManager(const TQuorColorManager&) = delete;
  TQuorColorManager& operator=(const TQuorColorManager&) = delete;

  TQuorFontColor* Font() const { return FFont.get(); }
  TQuorBaseBorderColor* Border() const { return FBorder.get(); }
  TQuorBtnColor* Btn() const { return FBtn.get(); }
  TQuorCaptionColor* Caption() const { return FCaption.get(); }
  TQuorItemColor* Item() const { return FItem.get(); }
  TQuorTriangleColor* Triangle() const { return FTriangle.get(); }
  TQuorCheckColor* Check() const { return FCheck.get(); }
  TQuorLineColor* Line() const { return FLine.get(); }
  TQuorSelectColor* Select() const { return FSelect.get(); }
  TQuorFormColor* Form() const { return FForm.get(); }
  TQuorProgressColor* Progress() const { return FProgress.get(); }
  TQuorSwitchColor* Switch() const { return FSwitch.get(); }
  TQuorSliderColor* Slider() const { return FSlider.get(); }
  TQuorBarColor* Bar() const { return FBar.get(); }
  TQuorHeadColor* Head() const { return FHead.get(); }
  TQuorMenuBarColor* MenuBar() const { return FMenuBar.get(); }
  TQuorStarColor* Star() const { return FStar.get(); }

  TColorChangeEvent OnColorChange;

  // Raises OnColorChange with the set that changed.
  void ColorChange(TQuorColorSet* Aitem);
  // Copies every set of the source, without change events.
  void Assign(const TQuorColorManager& source);
  using TComponent::Assign;

  // The default manager, or nullptr when there is none.
  static TQuorColorManager* Default();

 private:
  std::unique_ptr<TQuorFontColor> FFont;
  std::unique_ptr<TQuorBaseBorderColor> FBorder;
  std::unique_ptr<TQuorBtnColor> FBtn;
  std::unique_ptr<TQuorCaptionColor> FCaption;
  std::unique_ptr<TQuorItemColor> FItem;
  std::unique_ptr<TQuorTriangleColor> FTriangle;
  std::unique_ptr<TQuorCheckColor> FCheck;
  std::unique_ptr<TQuorLineColor> FLine;
  std::unique_ptr<TQuorSelectColor> FSelect;
  std::unique_ptr<TQuorFormColor> FForm;
  std::unique_ptr<TQuorProgressColor> FProgress;
  std::unique_ptr<TQuorSwitchColor> FSwitch;
  std::unique_ptr<TQuorSliderColor> FSlider;
  std::unique_ptr<TQuorBarColor> FBar;
  std::unique_ptr<TQuorHeadColor> FHead;
  std::unique_ptr<TQuorMenuBarColor> FMenuBar;
  std::unique_ptr<TQuorStarColor> FStar;
};
