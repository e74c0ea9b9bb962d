#pragma once

#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorRater;

class TQuorRateSkinSet {
 public:
  explicit TQuorRateSkinSet(TQuorRater* AOwner) : FOwner(AOwner) {}
  // A strip of an empty, a half and a full star (3 states or 3 images).
  TQuorSkinOrder Star() const { return FStar; }
  void SetStar(TQuorSkinOrder Value);

 private:
  TQuorRater* FOwner;
  TQuorSkinOrder FStar = -1;
};

// The windowless star rating: five stars in half-star steps, drawn from a
// three-frame star skin or as shapes. While editable, hovering previews the
// rating under the pointer and a press sets it.
class TQuorRater : public TQuorUIGraphicControl {
 public:
  explicit TQuorRater(TComponent* AOwner);
  ~TQuorRater() override;

  TQuorStarRate Rate() const { return FRate; }
  // A value outside fsrNone..fsrEmpty is refused.
  void SetRate(TQuorStarRate Value);
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value);
  bool HalfStar() const { return FHalfStar; }
  void SetHalfStar(bool Value);
  TQuorRateSkinSet* SkinSet() { return &FSkinSet; }

  // The rating a press at (X, Y) gives; fsrNone off every star cell.
  TQuorStarRate RateAtPos(int X, int Y);
  // Where star Index (0 to 4) is drawn, relative to the control; empty when
  // the control is too small for stars.
  TRect StarRect(int Index);

  TNotifyEvent OnRateChange;
  TQuorColorEvent OnStarFontColorSelect;
  TQuorColorEvent OnStarBackColorSelect;

  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void WndProc(TMessage& Message) override;

 protected:
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The row of star cells: border width, star size, gap after each star and
  // the top of the stars, all relative to the control.
  struct TCells {
    int Border = 0;
    int Size = 0;
    int Gap = 0;
    int Top = 0;
  };
  TCells Cells();
  TQuorStarRate ShownRate() const;
  void SetMouseRate(TQuorStarRate Value);
  void DrawSkinStars(TBitmap32& Dst, const TRect& R, uint8_t A, const TCells& C, TQuorStarRate Shown);

  TQuorRateSkinSet FSkinSet{this};
  TQuorStarRate FRate = fsrNone;
  TQuorStarRate FMouseRate = fsrNone;
  bool FCanEdit = true;
  bool FHalfStar = true;
};
