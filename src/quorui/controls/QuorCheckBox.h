#pragma once

#include <vector>

#include <functional>
#include <string>

#include "platform/base/Rounding.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorCheckBox;
class TQuorUITextEffect;

class TQuorCBoxSkinSet {
 public:
  explicit TQuorCBoxSkinSet(TQuorCheckBox* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder Check() const { return FCheck; }
  void SetCheck(TQuorSkinOrder Value);
  TQuorSkinOrder Graph() const { return FGraph; }
  void SetGraph(TQuorSkinOrder Value);

 private:
  TQuorCheckBox* FOwner;
  TQuorSkinOrder FCheck = -1;
  TQuorSkinOrder FGraph = -1;
};

// The cell of a check skin strip (StateCount states of ImgCount images each)
// for a state; a cell beyond the strip is cell 0.
int CheckBoxSkinCell(bool Enabled, bool Pressed, bool Hovered, bool Checked, int StateCount, int ImgCount);

// The windowless check box; with RadioItem on, the radio button of a group
// (the radio items of one parent with one GroupIndex).
class TQuorCheckBox : public TQuorUIGraphicControl {
 public:
  using TRadioChangeEvent = std::function<void(TObject* Sender, bool& Dochange)>;

  explicit TQuorCheckBox(TComponent* AOwner);

  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  int Margin() const { return int(Round(GetDfactor() * FMargin)); }
  void SetMargin(int Value);
  int MarginTxt() const { return int(Round(GetDfactor() * FMarginTxt)); }
  void SetMarginTxt(int Value);
  bool WordBreak() const { return FWordBreak; }
  void SetWordBreak(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value);
  bool AcceptColorManager() const { return FAcceptColorManager; }
  void SetAcceptColorManager(bool Value);
  TQuorUITextEffect* TxtEffect() const { return FEffect.Effect(); }
  void SetTxtEffect(TQuorUITextEffect* Value);
  TQuorCBoxSkinSet* SkinSet() { return &FSkinSet; }

  // Whether the caption is cut, and its rectangle relative to the control, for
  // the check box as it is now; painting draws exactly there.
  bool CaptionCut() const { return Place().Cut; }
  TRect TextRect() const { return Place().TextRect; }
  int EffectRenders() const { return FEffect.Renders(); }

  TNotifyEvent OnChange;
  TRadioChangeEvent OnRadioChange;
  TQuorFontEvent OnFontSelect;
  TQuorAutoFitEvent OnAutoFit;
  TQuorColorEvent OnBorderSelect;

  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void EndUpdate() override;
  void DoAutoFit();
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;

  // Keys: Space toggles the focused box as a click does (on release); in a
  // radio group the arrows move to the next or previous item and choose it,
  // and Tab stops only at the group's chosen item. A group, for the keys, is
  // the radio items of one GroupIndex on one window, in tab order, so that a
  // group laid out over several panels is still one.
  bool TakesFocus() const override { return true; }
  bool IsTabStop() const override;
  std::vector<TQuorCheckBox*> KeyGroup() const;
  // What a left click does: OnRadioChange may refuse (false), a checked
  // radio item stays, anything else toggles.
  bool ClickToggle();

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;

 private:
  // Where mark, picture and caption go, relative to the control; worked out
  // afresh for painting and for queries alike.
  struct TPlacement {
    TRect MarkRect;
    TRect PictureRect;  // empty without a picture
    TFont Font;
    TRect TextRect{0, 0, 0, 0};
    unsigned Flags = 0;
    bool Cut = false;
  };
  TPlacement Place() const;

  void UncheckGroup();
  void MoveInGroup(bool Forward);

  TFont StateFont() const;
  TSize MarkSize() const;

  TQuorCBoxSkinSet FSkinSet{this};
  bool FChecked = false;
  bool FRadioItem = false;
  int FGroupIndex = -1;
  int FMargin = 2;
  int FMarginTxt = 2;
  bool FWordBreak = false;
  bool FShowAccelChar = true;
  bool FAutoHint = true;
  bool FAcceptColorManager = true;
  SavedHint FSavedHint;
  CaptionEffectCache FEffect{[this] { UpdateControlCanvas(); }};
};
