#pragma once

#include <string>

#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorLabel;
class TQuorUITextEffect;

class TQuorLabelSkinSet {
 public:
  explicit TQuorLabelSkinSet(TQuorLabel* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder Icon() const { return FIcon; }
  void SetIcon(TQuorSkinOrder Value);

 private:
  TQuorLabel* FOwner;
  TQuorSkinOrder FIcon = -1;
};

// A windowless text label: one caption aligned both ways, an optional icon
// from a skin item in front of it, word wrap, an automatic hint when the
// caption is cut, and an optional text effect.
class TQuorLabel : public TQuorUIGraphicControl {
 public:
  explicit TQuorLabel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TVerticalAlignment VertAlignment() const { return FVertAlignment; }
  void SetVertAlignment(TVerticalAlignment Value);
  // Read back times the DPI factor, rounded, when that is above 1.
  int Margin() const { return GetValueByDPI(FMargin); }
  void SetMargin(int Value);
  int ImgIndex() const { return FImgIndex; }
  void SetImgIndex(int Value);
  TQuorLabelSkinSet* SkinSet() { return &FSkinSet; }
  bool WordBreak() const { return FWordBreak; }
  void SetWordBreak(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool AcceptColorManager() const { return FAcceptColorManager; }
  void SetAcceptColorManager(bool Value);
  TQuorUITextEffect* TxtEffect() const { return FEffect.Effect(); }
  void SetTxtEffect(TQuorUITextEffect* Value);
  void SetAutoFit(bool Value) override;
  void SetLabelAutoSize(bool Value);

  // The caption's rectangle for the label as it is now, relative to the
  // control; painting draws exactly there.
  TRect CaptionRect() const { return Place().CaptionRect; }
  // The icon's size and image for the current settings (0 x 0: no icon).
  TSize IconSize(int* Image = nullptr) const;
  // The icon's rectangle, relative to the control ((0, 0, 0, 0): no icon).
  TRect IconRect() const { return Place().IconRect; }
  // Whether the caption does not fit (and so is shown as the hint).
  bool CaptionCut() const { return Place().Cut; }
  int EffectRenders() const { return FEffect.Renders(); }

  TQuorFontEvent OnFontSelect;
  TQuorAutoFitEvent OnAutoFit;

  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void DoAutoFit();
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;

 protected:
 private:
  // Where icon and caption go, relative to the control; worked out afresh for
  // painting and for queries alike.
  struct TPlacement {
    TRect IconRect{0, 0, 0, 0};
    int Image = -1;  // the icon item's image shown in IconRect, -1 for none
    TFont Font;
    TRect CaptionRect{0, 0, 0, 0};
    unsigned Flags = 0;
    bool Cut = false;
  };
  TPlacement Place() const;
  TFont StateFont() const;

  TQuorLabelSkinSet FSkinSet{this};
  TAlignment FAlignment = taLeftJustify;
  TVerticalAlignment FVertAlignment = taVerticalCenter;
  int FMargin = 2;
  int FImgIndex = -1;
  bool FWordBreak = false;
  bool FShowAccelChar = true;
  bool FAcceptColorManager = true;
  CaptionEffectCache FEffect{[this] { UpdateControlCanvas(); }};
  // The hint the label set itself from a cut caption.
  std::string FOwnHint;
  bool FHasOwnHint = false;
};
