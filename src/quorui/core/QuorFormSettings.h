/*
 * Keeps the adjustable settings of a skinned window and its controls: size limits, caption
 * metrics, button badge and skin-item indexes. The metric sets store 96-DPI numbers and scale them
 * on each read, so a new factor needs no update here. Setters compare first and then notify: the
 * form sets call their form component, while the badge raises an event. Owners are held as plain
 * pointers that are neither freed nor cleared here, so an owner must outlive its set.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/base/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/Persistent.h"
#include "quorui/draw/QuorUITypes.h"

// Declarations are enough here because only pointers are stored; calling into the form component
// needs its full header, which the source file includes.
class TComponent;
class TControl;
class TQuorFormComponent;

// A window's size limits; 0 means no limit.
class TQuorSizeFixer {
 public:
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  // A minimum above its maximum is not rejected or reordered here; the four numbers are kept
  // exactly as given.
  int MaxHeight = 0;
  // Any limit set.
  bool Vaild() const { return MinWidth > 0 || MinHeight > 0 || MaxWidth > 0 || MaxHeight > 0; }
  // Compares all four limits, so two fixers are equal only when each limit matches.
  bool operator==(const TQuorSizeFixer&) const = default;
};

// Metrics stored at 96 DPI and read back scaled by the owner's factor when it
// is above 1. Without an owner the factor is 1 and changes tell nobody.
class TQuorFormScaledSet {
 public:
  explicit TQuorFormScaledSet(TQuorFormComponent* AOwner) : FOwner(AOwner) {}
  // A copy would carry the same FOwner, and two sets would then report their changes to one
  // window.
  TQuorFormScaledSet(const TQuorFormScaledSet&) = delete;
  TQuorFormScaledSet& operator=(const TQuorFormScaledSet&) = delete;
  TQuorFormComponent* Owner() const { return FOwner; }
  // Read from the owner at every call and not cached, so getters follow a change of Dfactor at
  // once.
  double DFactor() const;

 protected:
  int Scaled(int Value) const;
  // Stores a changed value and asks the owner to redraw its caption.
  void StoreCaption(int& Field, int Value);
  // For a value that changes how much room the caption takes, such as its height: the owner gets
  // DoCaptionChange instead of the plain redraw that StoreCaption asks for.
  void StoreLayout(int& Field, int Value);
  void UpdateFormCaption();
  void DoCaptionChange();

 private:
  TQuorFormComponent* FOwner;
};

// The window caption's font, offset and height.
class TQuorCaptionSet : public TQuorFormScaledSet {
 public:
  explicit TQuorCaptionSet(TQuorFormComponent* AOwner);

  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  int OffSetX() const { return Scaled(FOffSetX); }
  int OffSetY() const { return Scaled(FOffSetY); }
  // 0 while the caption is hidden.
  int Height() const { return FVisible ? Scaled(FHeight) : 0; }
  // The stored 96-DPI height, unscaled and given even while the caption is hidden. With 32 stored
  // and a factor of 1.5, Height gives 48 and this gives 32.
  int DefHeight() const { return FHeight; }
  bool Visible() const { return FVisible; }
  // The setters expect 96-DPI numbers while the getters return scaled ones, so a value that was
  // read must not be written back. At 1.5, a stored 32 reads as 48; storing that 48 would then
  // read as 72.
  void SetOffSetX(int Value) { StoreCaption(FOffSetX, Value); }
  void SetOffSetY(int Value) { StoreCaption(FOffSetY, Value); }
  void SetHeight(int Value) { StoreLayout(FHeight, Value); }
  void SetVisible(bool Value);

 private:
  TFont FFont;
  int FOffSetX = 4;
  int FOffSetY = 0;
  int FHeight = 32;
  // Hiding leaves FHeight alone, so showing the caption again brings back the earlier height.
  bool FVisible = true;
};

// The caption logo's offset and hint.
class TQuorLogoSet : public TQuorFormScaledSet {
 public:
  explicit TQuorLogoSet(TQuorFormComponent* AOwner) : TQuorFormScaledSet(AOwner) {}
  int OffSetX() const { return Scaled(FOffSetX); }
  int OffSetY() const { return Scaled(FOffSetY); }
  void SetOffSetX(int Value) { StoreCaption(FOffSetX, Value); }
  void SetOffSetY(int Value) { StoreCaption(FOffSetY, Value); }
  // Shown while the mouse is over the logo; empty: no hint.
  const std::string& Hint() const { return FHint; }
  // Unlike the offsets, a new hint sends no notice; the text takes effect the next time Hint is
  // read.
  void SetHint(const std::string& Value) { FHint = Value; }

 private:
  std::string FHint;
  int FOffSetX = 4;
  int FOffSetY = 0;
};

// Where the caption buttons sit: the gap between them and their distance from
// the top and right edges. The layered form sets 4, 0 and 2 after creating it.
class TFormBtnConfig : public TQuorFormScaledSet {
 public:
  explicit TFormBtnConfig(TQuorFormComponent* AOwner) : TQuorFormScaledSet(AOwner) {}
  int Margin() const { return Scaled(FMargin); }
  int TopFix() const { return Scaled(FTopFix); }
  int RightFix() const { return Scaled(FRightFix); }
  // The three setters ask for a caption redraw only, and only when the stored 96-DPI number
  // differs.
  void SetMargin(int Value) { StoreCaption(FMargin, Value); }
  void SetTopFix(int Value) { StoreCaption(FTopFix, Value); }
  void SetRightFix(int Value) { StoreCaption(FRightFix, Value); }

 private:
  int FMargin = 0;
  int FTopFix = 0;
  int FRightFix = 0;
};

// The count bubble of a button. Every change raises OnChange.
class TQuorBadge : public TPersistent {
 public:
  TQuorBadge();
  TQuorBadge(const TQuorBadge&) = delete;
  TQuorBadge& operator=(const TQuorBadge&) = delete;

  uint8_t Alpha() const { return FAlpha; }
  const TQuorUIRect& BoundRect() const { return FBoundRect; }
  const TFont& Font() const { return FFont; }
  TColor Color() const { return FColor; }
  const std::string& Text() const { return FText; }
  bool Visible() const { return FVisible; }
  int RoundValue() const { return FRoundValue; }
  int SkinIndex() const { return FSkinIndex; }

  void SetAlpha(uint8_t Value) { Store(FAlpha, Value); }
  void SetBoundRect(const TQuorUIRect& Value) { Store(FBoundRect, Value); }
  // Kept apart from Store because it tests for the same object instead of an equal value, so an
  // equal font from elsewhere still raises OnChange.
  void SetFont(const TFont& Value);
  void SetColor(TColor Value) { Store(FColor, Value); }
  void SetText(const std::string& Value) { Store(FText, Value); }
  void SetVisible(bool Value) { Store(FVisible, Value); }
  void SetRoundValue(int Value) { Store(FRoundValue, Value); }
  void SetSkinIndex(int Value) { Store(FSkinIndex, Value); }

  // Raised after the new value is in place, so a handler can read it from the badge. It may be
  // left unset.
  TNotifyEvent OnChange;

 private:
  template <class T>
  void Store(T& field, const T& value) {
    // Also ends recursion: a handler that sets the same value again from OnChange stops here.
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed() {
    if (OnChange) OnChange(this);
  }

  uint8_t FAlpha = 255;
  TQuorUIRect FBoundRect;
  TFont FFont;
  TColor FColor = clRed;
  std::string FText;
  bool FVisible = false;
  int FRoundValue = 0;
  int FSkinIndex = -1;
};

// --- Skin sets: the skin-item indexes of a control's parts ---------------------

class TQuorBaseSkinSet {
 public:
  explicit TQuorBaseSkinSet(TControl* AOwner) : FOwner(AOwner) {}
  // Virtual so that a derived set can be deleted through a pointer to this base.
  virtual ~TQuorBaseSkinSet() = default;
  TQuorBaseSkinSet(const TQuorBaseSkinSet&) = delete;
  TQuorBaseSkinSet& operator=(const TQuorBaseSkinSet&) = delete;
  TControl* Owner() const { return FOwner; }

 private:
  TControl* FOwner;
};

// The counterpart for owners that are not controls: the owner is typed as TComponent, so a
// non-visual component can hold a skin set too.
class TQuorBaseNoVisSkinSet {
 public:
  explicit TQuorBaseNoVisSkinSet(TComponent* AOwner) : FOwner(AOwner) {}
  virtual ~TQuorBaseNoVisSkinSet() = default;
  TQuorBaseNoVisSkinSet(const TQuorBaseNoVisSkinSet&) = delete;
  TQuorBaseNoVisSkinSet& operator=(const TQuorBaseNoVisSkinSet&) = delete;
  TComponent* Owner() const { return FOwner; }

 private:
  TComponent* FOwner;
};

// The skin items of a window: Back and Form repaint the window, the others its caption.
class TQuorFormSkinSet {
 public:
  explicit TQuorFormSkinSet(TQuorFormComponent* AOwner) : FOwner(AOwner) {}
  TQuorFormSkinSet(const TQuorFormSkinSet&) = delete;
  TQuorFormSkinSet& operator=(const TQuorFormSkinSet&) = delete;
  TQuorFormComponent* Owner() const { return FOwner; }

  TQuorSkinOrder Back() const { return FBack; }
  TQuorSkinOrder Form() const { return FForm; }
  TQuorSkinOrder BtnMin() const { return FBtnMin; }
  TQuorSkinOrder BtnClose() const { return FBtnClose; }
  TQuorSkinOrder BtnMax() const { return FBtnMax; }
  TQuorSkinOrder BtnMenu() const { return FBtnMenu; }
  TQuorSkinOrder BtnRestore() const { return FBtnRestore; }
  TQuorSkinOrder BtnTheme() const { return FBtnTheme; }
  TQuorSkinOrder Logo() const { return FLogo; }
  TQuorSkinOrder Caption() const { return FCaption; }
  void SetBack(TQuorSkinOrder Value) { StoreForm(FBack, Value); }
  void SetForm(TQuorSkinOrder Value) { StoreForm(FForm, Value); }
  void SetBtnMin(TQuorSkinOrder Value) { StoreCaption(FBtnMin, Value); }
  void SetBtnClose(TQuorSkinOrder Value) { StoreCaption(FBtnClose, Value); }
  void SetBtnMax(TQuorSkinOrder Value) { StoreCaption(FBtnMax, Value); }
  void SetBtnMenu(TQuorSkinOrder Value) { StoreCaption(FBtnMenu, Value); }
  void SetBtnRestore(TQuorSkinOrder Value) { StoreCaption(FBtnRestore, Value); }
  void SetBtnTheme(TQuorSkinOrder Value) { StoreCaption(FBtnTheme, Value); }
  void SetLogo(TQuorSkinOrder Value) { StoreCaption(FLogo, Value); }
  void SetCaption(TQuorSkinOrder Value) { StoreCaption(FCaption, Value); }

 private:
  // These take the member by reference and overwrite it before calling the owner, so a repaint
  // started by the call already sees the new index. They are separate from the functions of
  // TQuorFormScaledSet, which is not a base of this class.
  void StoreForm(TQuorSkinOrder& field, TQuorSkinOrder value);
  void StoreCaption(TQuorSkinOrder& field, TQuorSkinOrder value);

  TQuorFormComponent* FOwner;
  // Since each index starts at -1, setting -1 on a fresh set counts as no change and causes no
  // repaint.
  TQuorSkinOrder FBack = -1, FForm = -1, FBtnMin = -1, FBtnClose = -1, FBtnMax = -1, FBtnMenu = -1,
                 FBtnRestore = -1, FBtnTheme = -1, FLogo = -1, FCaption = -1;
};
