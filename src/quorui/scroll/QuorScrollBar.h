#pragma once

#include <memory>

#include "quorui/core/QuorUIParentControl.h"
#include "quorui/scroll/QuorVirtualScroll.h"

class QuorAutoRepeat;

// The stand-alone skinned scroll bar: a track with an optional arrow button at
// each end, a slider whose length follows the page, an optional grip, and
// mouse, key and wheel control with auto-repeat while a button or the track is
// held. The combo box's list draws it straight into its own picture
// (DirectDrawCanvas) and hands it the wheel.
//
// Every position it produces lies in Min..Max - PageSize + 1. OnScroll comes
// more than once for one change (a step reports the new value before storing
// it, and storing reports it again), so handlers must not count on one call.
class TQuorScrollBar : public TQuorUIParentControl, public ScrollBarHost {
 public:
  explicit TQuorScrollBar(TComponent* AOwner);
  ~TQuorScrollBar() override;

  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int PageSize() const { return FPageSize; }
  int SmallChange() const { return FSmallChange; }
  int LargeChange() const { return FLargeChange; }
  int Position() const { return FPosition; }
  void SetMin(int Value);
  void SetMax(int Value);
  void SetPageSize(int Value);
  // Stores the clamped value and reports it through OnScroll, whose handler
  // may change it; what the handler leaves is clamped again.
  void SetPosition(int Value);
  void SetSmallChange(int Value) { FSmallChange = Value; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  TQuorUIScrollkind Kind() const { return FKind; }
  // Width and height stay as they are: a tall bar turned horizontal stays tall.
  void SetKind(TQuorUIScrollkind Value);
  bool IsPositionMax() const { return FPosition >= FMax - FPageSize + 1; }
  // The last position the bar produces.
  int MaxPos() const;

  TQuorScrollSetting& Setting() { return FSetting; }
  TQuorScrollSkinSet& SkinSet() { return FSkinSet; }

  // A wheel turn: SmallChange against the sign of WheelDelta (the delta itself
  // when SmallChange is 0).
  void MouseWheel(int WheelDelta);
  // The steps of the keys and of the auto-repeat: VK_PRIOR, VK_NEXT, VK_END,
  // VK_HOME and the arrows; other keys do nothing.
  void Step(uint16_t Key);
  // Draws the bar at its bounds into Dstbmp (its parent's picture).
  void DirectDrawCanvas(TBitmap32& Dstbmp);
  // Whether the last drawing went through DirectDrawCanvas.
  bool DirectDrawn() const { return FDirectDrawn; }

  // The parts as last laid out, in the coordinates of the last drawing.
  TRect BtnLTRect() const { return FBtnLTRect; }
  TRect BtnRBRect() const { return FBtnRBRect; }
  TRect BackRect() const { return FBackRect; }
  TRect SliderRect() const { return FSliderRect; }
  TRect LTArea() const { return FLTArea; }
  TRect RBArea() const { return FRBArea; }
  // Where the slider was grabbed while it is dragged, -1 after a release.
  int SliderCatchCoord() const { return FSliderCatchCoord; }
  enum Part { pBtnLT, pBtnRB, pSlider, pLTArea, pRBArea, pCount };
  bool Hovered(Part p) const { return FHover[p]; }
  bool Pressed(Part p) const { return FPressed[p]; }
  bool RepeatRunning() const;

  TQuorScrollEvent OnScroll;
  TNotifyEvent OnLostFocus;
  TNotifyEvent OnPageMaxChange;
  TQuorColorEvent OnCenterColorSelect;

  // The track is the bar's background: the body beneath it is the plain one.
  bool DrawSkin(TBitmap32&, const TRect&, uint8_t) override { return false; }
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

  // ScrollBarHost: the skin set and the setting repaint and scale through it.
  void RepaintBars() override { UpdateControlCanvas(); }
  double BarsDfactor() const override { return GetDfactor(); }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // Places the parts in R (the drawing rectangle).
  void Layout(const TRect& R);
  // The part rectangles' coordinates of a control point.
  TPoint PartPoint(int X, int Y) const;
  TRect PartRect(Part p) const;
  bool UpdateHover(TPoint p);
  // Clamps, reports the value to OnScroll and stores what the handler leaves.
  void ScrollTo(int Value);
  void Clamp(int& v) const;
  void RepeatTick();
  void DrawButtons(TBitmap32& Dst, uint8_t A, bool Enabled);
  void DrawSlider(TBitmap32& Dst, uint8_t A, bool Enabled);

  int FMin = 0, FMax = 100, FPageSize = 1, FSmallChange = 1, FLargeChange = 1, FPosition = 0;
  TQuorUIScrollkind FKind = skVer;
  std::unique_ptr<QuorAutoRepeat> FRepeat;
  int FLastMouseX = 0, FLastMouseY = 0;
  int FSliderCatchCoord = -1;
  TRect FBtnLTRect{-1, -1, -1, -1}, FBtnRBRect{-1, -1, -1, -1}, FBackRect{-1, -1, -1, -1},
      FSliderRect{-1, -1, -1, -1}, FLTArea{-1, -1, -1, -1}, FRBArea{-1, -1, -1, -1};
  // The drawing rectangle the parts were last placed in.
  TRect FLayoutRect{-1, -1, -1, -1};
  bool FHover[pCount] = {};
  bool FPressed[pCount] = {};
  bool FDirectDrawn = false;
  TQuorScrollSetting FSetting{this};
  TQuorScrollSkinSet FSkinSet{this};
};
