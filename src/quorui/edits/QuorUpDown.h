#pragma once

#include <memory>

#include "quorui/draw/QuorUITypes.h"
#include "quorui/edits/QuorCustomEdit.h"
#include "quorui/motion/QuorAutoRepeat.h"

class TQuorUpDown;

class TQuorUpDownSkinSet {
 public:
  explicit TQuorUpDownSkinSet(TQuorUpDown* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder Box() const { return FBox; }
  TQuorSkinOrder Btn() const { return FBtn; }
  TQuorSkinOrder Input() const { return FInput; }
  void SetBox(TQuorSkinOrder v) { Set(FBox, v); }
  void SetBtn(TQuorSkinOrder v) { Set(FBtn, v); }
  void SetInput(TQuorSkinOrder v) { Set(FInput, v); }

 private:
  void Set(TQuorSkinOrder& Field, TQuorSkinOrder Value);
  TQuorUpDown* FOwner;
  TQuorSkinOrder FBox = -1, FBtn = -1, FInput = -1;
};

// The numeric spin box: an integer Position between Min and Max shown as the
// text, two step buttons at the right edge that repeat while held, and, with
// CanEdit, typed numbers checked against the range.
class TQuorUpDown : public TQuorCustomEdit {
 public:
  explicit TQuorUpDown(TComponent* AOwner);
  ~TQuorUpDown() override;

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value);
  // The up-down's own length limit, applied when the text changes.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  TQuorComBoxBtnStyle BtnStyle() const { return FBtnStyle; }
  void SetBtnStyle(TQuorComBoxBtnStyle Value);
  TQuorUpDownSkinSet* SkinSet() { return &FSkinSet; }

  TRect BtnUpRect() const { return FBtnUpRect; }
  TRect BtnDownRect() const { return FBtnDownRect; }
  bool BtnTopMouseOver() const { return FUpOver; }
  bool BtnTopMouseDown() const { return FUpDown; }
  bool BtnBottomMouseOver() const { return FDownOver; }
  bool BtnBottomMouseDown() const { return FDownDown; }
  // The press-and-hold repeat (exists from the first press on).
  QuorAutoRepeat* Repeat() const { return FRepeat.get(); }
  // Works the button rectangles out for the present size.
  void PlaceButtons();

  TQuorColorEvent OnBtnTopColorSelect;
  TQuorColorEvent OnBtnBottomColorSelect;

  int GetLeftInset() override { return Margin(); }
  int GetRightInset() override;
  void DoTextChanged() override;
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Up and Down step the value as the buttons do (the key's own repeat
  // repeats them); the other keys edit the text.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

 private:
  bool Step();
  void StepBy(int Delta);
  void ShowPosition();
  void DrawButtons(TBitmap32& Bmp, const TRect& R, uint8_t Alpha);

  int FMin = 0, FMax = 100, FPosition = 0;
  TRect FBtnUpRect{-1, -1, -1, -1}, FBtnDownRect{-1, -1, -1, -1};
  bool FUpOver = false, FUpDown = false, FDownOver = false, FDownDown = false;
  bool FCanEdit = false;
  int FMaxLength = 0;
  TQuorComBoxBtnStyle FBtnStyle = TQuorComBoxBtnStyle::FcsTriangle;
  TQuorUpDownSkinSet FSkinSet{this};
  std::unique_ptr<QuorAutoRepeat> FRepeat;
  bool FChecking = false;
};

// How the up-down reads typed text: "." is the decimal point whatever the
// locale (it is the only one that can be typed). Answers false for anything
// that is not a number.
bool ParseUpDownNumber(std::string_view Text, double& Value);
