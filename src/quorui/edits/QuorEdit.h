/*
 * Declares a single-line edit with a check box, an icon and an extra button laid out around its
 * text. Three settings objects live inside the edit and point back to it, so they have no life of
 * their own. PlaceParts turns size and settings into one TParts record, and the rectangle getters
 * and the left and right insets read that record. What they return is therefore as old as the last
 * PlaceParts, not as new as the last setter call.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "quorui/core/QuorUIImgList.h"
#include "quorui/draw/QuorUITypes.h"
#include "quorui/edits/QuorCustomEdit.h"

// The settings classes come before the edit they belong to, so they can hold a pointer to it but
// cannot call into it in an inline body.
class TQuorEdit;

using TQuorEditDrawExtraBtnEvent =
    std::function<void(TObject* Sender, TBitmap32*& ImgExtra, int& BtnStateCount)>;
using TQuorEditUserCustomRectEvent = std::function<void(TObject* Sender, int& OffsetLeft, int& OffsetRight)>;

// The extra button at the edit's right edge (the password field's show button).
class TQuorEditExtraSet {
 public:
  // Only stores the pointer. The edit is still under construction when it passes itself in, so
  // nothing may be called on it here.
  explicit TQuorEditExtraSet(TQuorEdit* AOwner) : FOwner(AOwner) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool ShowExtra() const { return FShowBtn; }
  void SetShowExtra(bool Value);
  // 96-DPI pixels, used when no skin item gives the size.
  int BtnWidth() const { return FBtnWidth; }
  void SetBtnWidth(int Value);
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value);
  std::string ExtraHint;
  // This and ExtraHint are plain fields: an assignment runs no code, so it cannot cause a repaint
  // by itself.
  bool Enabled = true;

 private:
  TQuorEdit* FOwner;
  std::string FCaption;
  bool FShowBtn = false;
  int FBtnWidth = 20;
  bool FAutoHide = false;
};

// Margins in 96-DPI pixels, read back scaled by the edit's DPI factor.
class TQuorEditMarginSet {
 public:
  explicit TQuorEditMarginSet(TQuorEdit* AOwner) : FOwner(AOwner) {}
  double Dfactor() const;
  int Txt() const { return Scaled(FTxt); }
  int ImgList() const { return Scaled(FImgList); }
  int Check() const { return Scaled(FCheck); }
  int Btn() const { return Scaled(FBtn); }
  int LeftOffset() const { return Scaled(FLeftOffset); }
  int RightOffset() const { return Scaled(FRightOffset); }
  int TopOffset() const { return Scaled(FTopOffset); }
  int BottomOffset() const { return Scaled(FBottomOffset); }
  // The setters take unscaled values while the getters return scaled ones, so never feed one into
  // the other. With a DPI factor of 1.5 a stored 4 reads back as 6, and storing that 6 would read
  // back as 9. The setters also just store: the owner is not told, and its layout stays as it was.
  void SetTxt(int v) { FTxt = v; }
  void SetImgList(int v) { FImgList = v; }
  void SetCheck(int v) { FCheck = v; }
  void SetBtn(int v) { FBtn = v; }
  void SetLeftOffset(int v) { FLeftOffset = v; }
  void SetRightOffset(int v) { FRightOffset = v; }
  void SetTopOffset(int v) { FTopOffset = v; }
  void SetBottomOffset(int v) { FBottomOffset = v; }

 private:
  // The body needs the complete TQuorEdit to ask for its factor, so it has to follow that class.
  int Scaled(int v) const;
  TQuorEdit* FOwner;
  int FTxt = 2, FImgList = 2, FCheck = 2, FBtn = 2;
  int FLeftOffset = 0, FRightOffset = 0, FTopOffset = 0, FBottomOffset = 0;
};

// Holds one skin order for each drawn part, -1 until set, plus a separate set for the menu. The
// order setters share Set, so any reaction to a changed order belongs there and not in the single
// setters.
class TQuorEditSkinSet {
 public:
  explicit TQuorEditSkinSet(TQuorEdit* AOwner);
  TQuorSkinOrder Box() const { return FBox; }
  TQuorSkinOrder ExtraBtn() const { return FExtraBtn; }
  TQuorSkinOrder Input() const { return FInput; }
  TQuorSkinOrder Pass() const { return FPass; }
  TQuorSkinOrder NumberChar() const { return FNumberChar; }
  TQuorSkinOrder EnglishChar() const { return FEnglishChar; }
  TQuorSkinOrder Graph() const { return FGraph; }
  TQuorSkinOrder Check() const { return FCheck; }
  void SetBox(TQuorSkinOrder v) { Set(FBox, v); }
  void SetExtraBtn(TQuorSkinOrder v) { Set(FExtraBtn, v); }
  void SetInput(TQuorSkinOrder v) { Set(FInput, v); }
  void SetPass(TQuorSkinOrder v) { Set(FPass, v); }
  void SetNumberChar(TQuorSkinOrder v) { Set(FNumberChar, v); }
  void SetEnglishChar(TQuorSkinOrder v) { Set(FEnglishChar, v); }
  void SetGraph(TQuorSkinOrder v) { Set(FGraph, v); }
  void SetCheck(TQuorSkinOrder v) { Set(FCheck, v); }
  // Hands out a pointer to a member, so changes made through it do not pass through this class's
  // Set. The pointer is good only as long as the edit lives.
  TQuorMenuSkinSet* Popup() { return &FPopup; }
  // Copies all but Graph and Check.
  void Assign(const TQuorEditSkinSet& Source);

 private:
  void Set(TQuorSkinOrder& Field, TQuorSkinOrder Value);
  // The implicit copy operator would copy this pointer as well and tie the set to the other edit.
  // Use Assign to take over orders.
  TQuorEdit* FOwner;
  TQuorSkinOrder FBox = -1, FExtraBtn = -1, FInput = -1, FPass = -1, FNumberChar = -1, FEnglishChar = -1,
                 FGraph = -1, FCheck = -1;
  TQuorMenuSkinSet FPopup;
};

// The skinned edit the windows place: the custom edit in a skinned box, with
// an optional check box, icon or picture on the left and an extra button on
// the right, skinned caret and mask cells.
class TQuorEdit : public TQuorCustomEdit {
 public:
  explicit TQuorEdit(TComponent* AOwner);

  TQuorEditExtraSet* ExtraSet() { return &FExtraSet; }
  TQuorEditMarginSet* MarginSet() { return &FMarginSet; }
  TQuorEditSkinSet* SkinSet() { return &FSkinSet; }
  TQuorUIImgList* ImageList() const { return FImageList; }
  void SetImageList(TQuorUIImgList* Value);
  int ImgIndex() const { return FImgIndex; }
  void SetImgIndex(int Value);
  std::string ImgListHint;
  bool ShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);

  // The parts as the last layout placed them (control coordinates).
  TRect BtnExtraRect() const { return FParts.Btn; }
  TRect CheckRect() const { return FParts.Check; }
  TRect ImgRect() const { return FParts.Img; }
  // Returns BtnSourceWidth, not the width of the placed rectangle; 0 means there is no button.
  int BtnExtraWidth() const { return FParts.BtnSourceWidth; }
  int EditLeft() const { return FParts.EditLeft; }
  // An inset counted from the right edge, not an x coordinate: GetRightInset returns it unchanged.
  // With a width of 200 and a value of 24 the inset begins at x = 176.
  int EditRight() const { return FParts.EditRight; }
  bool BtnExtraOver() const { return FBtnExtraOver; }
  bool BtnExtraDown() const { return FBtnExtraDown; }
  bool ImgOver() const { return FImgOver; }
  bool CheckDown() const { return FCheckDown; }
  // Whether the extra button shows (an AutoHide button of an empty edit does not).
  bool BtnExtraShown() const;
  // Works the parts out afresh for the edit's size and settings.
  void PlaceParts();

  void ActiveEditHint(const std::string& Str, int X, int Y);
  void CloseEditHint();

  TNotifyEvent OnCheckChange;
  TQuorColorEvent OnBtnExtraColorSelect;
  TNotifyEvent OnImglistClick;
  TNotifyEvent OnBtnExtraClick;
  TQuorEditDrawExtraBtnEvent OnOwnerDrawBtnExtra;
  // Both offsets are references, so a handler changes them in place.
  TQuorEditUserCustomRectEvent OnUserCustomRect;
  TQuorColorEvent OnTxtHintColorSelect;

  int GetLeftInset() override { return FParts.EditLeft; }
  int GetRightInset() override { return FParts.EditRight; }
  // Top and bottom are read from the margins on each call, whereas left and right wait for the
  // next PlaceParts.
  int GetTopInset() override { return FMarginSet.TopOffset(); }
  int GetBottomInset() override { return FMarginSet.BottomOffset(); }
  TQuorMenuSkinSet* GetMenuSkinSet() override { return FSkinSet.Popup(); }
  TColor GetTxtHintColor() override;
  bool DrawCharHook(TBitmap32& Bmp, const TRect& CellRect, uint8_t Alpha, bool Selected) override;
  bool DrawCaretHook(TBitmap32& Bmp, int X, const TRect& R, uint8_t Alpha) override;
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void Restore() override { Clear(); }
  void WndProc(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The result of one layout, kept together so that it can be replaced as a whole. A part that was
  // not placed keeps -1 on all sides: the rectangle has no width, and a test such as x >= -1 && x
  // < -1 holds for no point.
  struct TParts {
    TRect Check{-1, -1, -1, -1};
    TRect Img{-1, -1, -1, -1};
    TRect Btn{-1, -1, -1, -1};
    int BtnSourceWidth = 0;  // 0: no extra button
    int BtnStates = 0;
    // Borrowed: TParts frees nothing, so the bitmap must stay alive as long as this record may be
    // drawn from.
    TBitmap32* BtnBmp = nullptr;  // the owner-drawn button's strip
    int EditLeft = 2, EditRight = 2;
  };
  int ButtonFrame(int States, bool DisabledNeedsExactly4) const;
  void DrawParts(TBitmap32& Bmp, const TRect& R, uint8_t Alpha);

  // These sets are built before the members below them. A set's constructor that read the edit's
  // image list, flags or parts would find them uninitialised.
  TQuorEditExtraSet FExtraSet{this};
  TQuorEditMarginSet FMarginSet{this};
  TQuorEditSkinSet FSkinSet{this};
  // Not owned: nothing in this class deletes it, so the list must outlive its use here.
  TQuorUIImgList* FImageList = nullptr;
  int FImgIndex = -1;
  bool FShowCheckBox = false;
  bool FChecked = false;
  TParts FParts;
  bool FBtnExtraOver = false, FBtnExtraDown = false;
  bool FImgOver = false, FImgDown = false;
  bool FCheckOver = false, FCheckDown = false;
  // The hint the edit had before an icon or button hint took its place.
  std::optional<std::string> FOwnHint;
  bool FOwnShowHint = false;
};
