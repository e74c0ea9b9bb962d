#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Timer.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/draw/QuorUITypes.h"
#include "quorui/motion/QuorAutoRepeat.h"

class TQuorButton;
class TQuorUIImgList;
class TQuorUITextEffect;
class TQuorSkinItem;

enum TQuorUILayout { wlGlphyLeft, wlGlphyTop, wlGlphyRight, wlGlphyBottom };

class TQuorBtnSkinSet {
 public:
  explicit TQuorBtnSkinSet(TQuorButton* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder Graph() const { return FGraph; }
  void SetGraph(TQuorSkinOrder Value);
  TQuorSkinOrder Btn() const { return FBtn; }
  void SetBtn(TQuorSkinOrder Value);

 private:
  TQuorButton* FOwner;
  TQuorSkinOrder FGraph = -1;
  TQuorSkinOrder FBtn = -1;
};

// The frame of a background state strip for a status (StateCount frames),
// before OnGetSkinIndex. Never beyond the strip's last frame.
int ButtonSkinFrame(TQuorUIBtnStatus Status, int StateCount);
// Whether (X, Y) lies in the circle inscribed in a W x H rectangle, tested on
// the polygon the circle is drawn as.
bool PointInButtonCircle(int W, int H, double X, double Y);

// The windowless push button: background from a skin strip or from colours
// (rectangular, rounded or round), optional glyph with reflection, caption
// (plain or through a text effect). It can repeat while held, act as a check
// button or as one tab of a group, fit its content and show a cut caption as
// its hint.
class TQuorButton : public TQuorUIGraphicControl {
 public:
  using TStatusChangeEvent = std::function<void(TObject* Sender, TQuorUIBtnStatus NewStatus, bool& Handle)>;
  using TImgOffsetEvent = std::function<void(TObject* Sender, int& ALeft)>;
  using TCaptionOffsetEvent = std::function<void(TObject* Sender, int& OffsetX, int& OffsetY)>;
  using TIntEvent = std::function<void(TObject* Sender, int& Value)>;

  explicit TQuorButton(TComponent* AOwner);
  ~TQuorButton() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TQuorUILayout Layout() const { return FLayout; }
  void SetLayout(TQuorUILayout Value);
  int Margin() const { return GetValueByDPI(FMargin); }
  void SetMargin(int Value);
  int Spacing() const { return GetValueByDPI(FSpacing); }
  void SetSpacing(int Value);
  TQuorUIImgList* ImageList() const { return FImageList; }
  void SetImageList(TQuorUIImgList* Value);
  int ImgIndex() const { return FImgIndex; }
  void SetImgIndex(int Value);
  TQuorBtnSkinSet* SkinSet() { return &FSkinSet; }
  // The visual state now: disabled, selected (a tab), pressed, hovered or normal.
  TQuorUIBtnStatus BtnStatus() const { return CurrentStatus(); }
  void SetBtnStatus(TQuorUIBtnStatus Value);
  bool ButtonTab() const { return FButtonTab; }
  void SetButtonTab(bool Value) { FButtonTab = Value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool ButtonCheck() const { return FButtonCheck; }
  void SetButtonCheck(bool Value) { FButtonCheck = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool RepeatClick() const { return FRepeatClick; }
  void SetRepeatClick(bool Value) { FRepeatClick = Value; }
  bool ClickEffect() const { return FClickEffect; }
  void SetClickEffect(bool Value) { FClickEffect = Value; }
  bool Reflect() const { return FReflect; }
  void SetReflect(bool Value);
  int ReflectValue() const { return FReflectValue; }
  void SetReflectValue(int Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool WordBreak() const { return FWordBreak; }
  void SetWordBreak(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value);
  bool AcceptColorManager() const { return FAcceptColorManager; }
  void SetAcceptColorManager(bool Value);
  TQuorUITextEffect* TxtEffect() const { return FEffect.Effect(); }
  void SetTxtEffect(TQuorUITextEffect* Value);

  // The count bubble; its changes repaint the button.
  TQuorBadge* Badge() { return &FBadge; }

  std::string UserStr;
  // The caption's and the glyph's rectangles for the button as it is now,
  // relative to the control; painting draws exactly there. imgrect is
  // (-1, -1, -1, -1) without a glyph.
  TRect StrRect() const { return Place().StrRect; }
  TRect imgrect() const { return Place().ImgRect; }
  bool CaptionCut() const { return Place().Cut; }
  int EffectRenders() const { return FEffect.Renders(); }
  // The repeat timer (nullptr before the first repeat).
  TTimer* RepeatTimer() const { return FRepeat ? &FRepeat->Timer() : nullptr; }

  // Where the repeat timing comes from: keyboard delay (0..3) and speed
  // (0..31). By default the desktop's settings.
  static QuorAutoRepeat::Settings KeyboardRepeatSettings;

  TNotifyEvent OnSelect;
  TNotifyEvent OnCheckedChange;
  TStatusChangeEvent OnStatusChange;
  TImgOffsetEvent OnImgDrawLeft;
  TCaptionOffsetEvent OnCaptionOffset;
  TQuorAutoFitEvent OnAutoFit;
  TIntEvent OnGetSkinIndex;
  TQuorFontEvent OnFontSelect;
  TQuorColorEvent OnColorSelect;
  TQuorColorEvent OnBorderSelect;

  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void EndUpdate() override;
  void DoAutoFit();

  // Keys: Space presses the focused button (it acts on release), Return the
  // focused one at once; anywhere in the window Return presses the Default
  // button and Escape the Cancel one.
  bool TakesFocus() const override { return true; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // What a click released over the button does: select a tab, toggle a check
  // button, then OnClick.
  void KeyClick();
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  // clNone without a colour manager, else its Border.Normal or Border.Disable.
  TColor GetBorderColor() override;
  void DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) override;
  bool IsRound() const;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;

 private:
  // Where glyph and caption go for the current state, size, caption and font,
  // relative to the control; worked out afresh for painting and for queries alike.
  struct TPlacement {
    TQuorUIBtnStatus Status = bsNormal;
    TFont Font;
    bool HasGlyph = false;
    TRect ImgRect{-1, -1, -1, -1};
    TRect StrRect{0, 0, 0, 0};
    unsigned Flags = 0;
    bool Cut = false;
  };
  TPlacement Place() const;
  void PlaceCaption(TPlacement& P, TSize Ext) const;
  TSize GlyphSize() const;

  bool HotPoint(int X, int Y) const;
  void SelectTab();
  void DeselectGroup();
  void StartRepeat();
  void StopRepeat();
  bool RepeatTick();
  TQuorUIBtnStatus CurrentStatus() const;
  TFont StateFont(TQuorUIBtnStatus Status) const;
  // The fill of the face for a state, after OnColorSelect (skins aside).
  TColor FaceColor(TQuorUIBtnStatus Status);
  void DrawBackground(TBitmap32& Dst, const TRect& R, uint8_t A, TQuorUIBtnStatus Status);
  void MakeGlyph(uint8_t A, TQuorUIBtnStatus Status);
  void DrawGlyph(TBitmap32& Dst, const TRect& R, uint8_t A, const TPlacement& P);
  void DrawCaption(TBitmap32& Dst, const TRect& R, uint8_t A, const TPlacement& P);
  void DrawBadge(TBitmap32& Dst, const TRect& R);

  TQuorBtnSkinSet FSkinSet{this};
  TAlignment FAlignment = taCenter;
  TQuorUILayout FLayout = wlGlphyLeft;
  int FMargin = 2;
  int FSpacing = 2;
  TQuorUIImgList* FImageList = nullptr;
  int FImgIndex = -1;
  // As set; only bsSelect (a selected tab) outlasts the mouse, and being
  // disabled drops it.
  TQuorUIBtnStatus FBtnStatus = bsNormal;
  bool FButtonTab = false;
  int FGroupIndex = -1;
  bool FButtonCheck = false;
  bool FChecked = false;
  bool FRepeatClick = false;
  bool FClickEffect = true;
  bool FReflect = false;
  int FReflectValue = 100;
  bool FShowAccelChar = true;
  bool FWordBreak = false;
  bool FAutoHint = true;
  bool FAcceptColorManager = true;

  TQuorBadge FBadge;
  TBitmap32 FGlyph;
  SavedHint FSavedHint;
  CaptionEffectCache FEffect{[this] { UpdateControlCanvas(); }};
  std::unique_ptr<QuorAutoRepeat> FRepeat;
  bool FPressedInside = false;
  bool FDoubleClick = false;
  bool FDefault = false;
  bool FCancel = false;
};
