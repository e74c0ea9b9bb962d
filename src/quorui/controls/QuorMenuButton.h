#pragma once

#include <optional>
#include <string>

#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorMenuButton;
class TQuorPopupMenu;
class TQuorUIImgList;

class TQuorMenuBtnSkinSet {
 public:
  explicit TQuorMenuBtnSkinSet(TQuorMenuButton* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder BtnLeft() const { return FBtnLeft; }
  void SetBtnLeft(TQuorSkinOrder Value);
  TQuorSkinOrder BtnRight() const { return FBtnRight; }
  void SetBtnRight(TQuorSkinOrder Value);
  // One picture of both parts; WholeBtnSplit tells where its right part starts.
  TQuorSkinOrder BtnWhole() const { return FBtnWhole; }
  void SetBtnWhole(TQuorSkinOrder Value);
  TQuorSkinOrder Graph() const { return FGraph; }
  void SetGraph(TQuorSkinOrder Value);
  TQuorSkinOrder Arrow() const { return FArrow; }
  void SetArrow(TQuorSkinOrder Value);

 private:
  TQuorMenuButton* FOwner;
  TQuorSkinOrder FBtnLeft = -1;
  TQuorSkinOrder FBtnRight = -1;
  TQuorSkinOrder FBtnWhole = -1;
  TQuorSkinOrder FGraph = -1;
  TQuorSkinOrder FArrow = -1;
};

// The windowless split button: a left part with an optional picture and the
// caption, and a right part with a down arrow that opens BtnMenu below the
// button. Each part hovers, presses, clicks and hints on its own.
class TQuorMenuButton : public TQuorUIGraphicControl {
 public:
  explicit TQuorMenuButton(TComponent* AOwner);
  ~TQuorMenuButton() override;

  TQuorPopupMenu* BtnMenu() const { return FBtnMenu; }
  void SetBtnMenu(TQuorPopupMenu* Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int Margin() const { return GetValueByDPI(FMargin); }
  // Whether the caption was cut at its last drawing (it is then the hint).
  bool CaptionCut() const { return FCaptionCut; }
  void SetMargin(int Value);
  TQuorUIImgList* ImageList() const { return FImageList; }
  void SetImageList(TQuorUIImgList* Value);
  int ImgIndex() const { return FImgIndex; }
  void SetImgIndex(int Value);
  bool ArrowFill() const { return FArrowFill; }
  void SetArrowFill(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value);
  bool AcceptColorManager() const { return FAcceptColorManager; }
  void SetAcceptColorManager(bool Value);
  const std::string& HintLeft() const { return FHintLeft; }
  void SetHintLeft(const std::string& Value) { FHintLeft = Value; }
  const std::string& HintRight() const { return FHintRight; }
  void SetHintRight(const std::string& Value) { FHintRight = Value; }
  int WholeBtnSplit() const { return FWholeBtnSplit; }
  void SetWholeBtnSplit(int Value);
  TQuorMenuBtnSkinSet* SkinSet() { return &FSkinSet; }

  // A disabled part neither hovers nor clicks and draws disabled.
  bool BtnLeftEnabled() const { return FLeft.Enabled; }
  void SetBtnLeftEnabled(bool Value);
  bool BtnRightEnabled() const { return FRight.Enabled; }
  void SetBtnRightEnabled(bool Value);
  bool LeftBtnOver() const { return FLeft.Over; }
  bool LeftBtnDown() const { return FLeft.Down; }
  bool RightBtnOver() const { return FRight.Over; }
  bool RightBtnDown() const { return FRight.Down; }
  // The parts as the last paint laid them out, relative to the control;
  // (-1, -1, -1, -1) before the first paint.
  TRect LeftBtnRect() const { return FLeft.Rect; }
  TRect RightBtnRect() const { return FRight.Rect; }

  // A click on a part raises that part's event; OnClick is raised for it
  // only when the part has none, so one handler on all three runs once.
  TNotifyEvent OnLeftBtnClick;
  TNotifyEvent OnRightBtnClick;
  TQuorFontEvent OnFontSelect;
  TQuorColorEvent OnLeftBtnColorSelect;
  TQuorColorEvent OnRightBtnColorSelect;
  TQuorColorEvent OnArrowColorSelect;
  TQuorColorEvent OnSplitLineColorSelect;

  // The parts are the body: nothing is drawn under them.
  void DrawBody() override {}
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  bool TakesFocus() const override { return true; }

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  struct TPart {
    bool Enabled = true;
    bool Over = false;
    bool Down = false;
    TRect Rect{-1, -1, -1, -1};
  };
  // The left and right parts for the current size and skins, relative to the control.
  void LayoutParts(TRect& Left, TRect& Right) const;
  bool MenuShowing() const;
  bool PartDisabled(const TPart& Part) const { return !Enabled() || !Part.Enabled; }
  // Hovers the parts under (X, Y); entering and leaving show and hide their hints.
  void HoverAt(int X, int Y);
  void ShowPartHint(const std::string& Text, int X, int Y);
  void RestorePartHint();
  void ClickPart(const TNotifyEvent& Event);
  void OpenMenu();
  TFont CaptionFont() const;
  TSize PictureSize() const;
  // Which background was drawn: the plain one moves the arrow with the pressed right part.
  bool DrawSkinBackground(TBitmap32& Dst, const TRect& R, const TRect& Left, const TRect& Right, uint8_t A);
  void DrawPlainBackground(TBitmap32& Dst, const TRect& R, const TRect& Left, const TRect& Right, uint8_t A);
  void DrawArrow(TBitmap32& Dst, const TRect& Box, uint8_t A);
  void DrawPicture(TBitmap32& Dst, const TRect& Pic, uint8_t A);

  TQuorMenuBtnSkinSet FSkinSet{this};
  TQuorPopupMenu* FBtnMenu = nullptr;
  TAlignment FAlignment = taLeftJustify;
  int FMargin = 2;
  TQuorUIImgList* FImageList = nullptr;
  int FImgIndex = -1;
  bool FArrowFill = false;
  bool FAutoHint = true;
  bool FAcceptColorManager = true;
  std::string FHintLeft;
  std::string FHintRight;
  int FWholeBtnSplit = 0;
  TPart FLeft;
  TPart FRight;
  // The right part was pressed while the menu showed: that press closes the
  // menu, whatever closed it first, and never opens it again.
  bool FMenuShownAtPress = false;
  // The last paint had to cut the caption.
  bool FCaptionCut = false;
  // The hint and ShowHint a part's hint took the place of.
  std::optional<std::pair<std::string, bool>> FPartHint;
  SavedHint FSavedHint;
};
