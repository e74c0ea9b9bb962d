#pragma once

#include <functional>
#include <memory>

#include "quorui/core/QuorUIParentControl.h"
#include "quorui/scroll/QuorVirtualScroll.h"

enum TQuorScrollBars { FSsNone, FSsBoth, FSsVert, FSsHorz };

using TQuorIntEvent = std::function<void(TObject* Sender, int& iValue)>;

// A windowed control with a self-drawn bar along its right edge and one along
// its bottom edge: it lays them out, draws them over its content, routes the
// mouse, the keys and the wheel to them and reports scrolling through OnScroll.
class TQuorUIScrollParentControl : public TQuorUIParentControl, public ScrollBarHost {
 public:
  explicit TQuorUIScrollParentControl(TComponent* AOwner);
  ~TQuorUIScrollParentControl() override;

  TQuorVirtualScroll& HorzScrollBar() { return *FHorzScrollBar; }
  TQuorVirtualScroll& VertScrollBar() { return *FVertScrollBar; }
  int ScrollX() const { return FScrollX; }
  int ScrollY() const { return FScrollY; }
  TQuorScrollBars ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TQuorScrollBars Value) { FScrollBars = Value; }
  bool NeedCheckAutoHead = false;

  TQuorScrollEvent OnScroll;
  TQuorAlphaEvent OnHorzScrollGetAlpha, OnVertScrollGetAlpha;
  TQuorIntEvent OnHorzScrollGetSmallChange, OnVertScrollGetSmallChange;
  TQuorIntEvent OnHorzScrollGetLargeChange, OnVertScrollGetLargeChange;
  TQuorColorEvent OnScrollSiderBorderColorSelect;

  // Lays the bars out again and repaints.
  void DoUpdateScroll();
  virtual void ScrollToX(int Pos);
  virtual void ScrollToY(int Pos);
  virtual int GetVertPageSize();
  virtual int GetHorzPageSize();
  virtual void RepaintVertBar() { UpdateControlCanvas(); }
  virtual void RepaintHorzBar() { UpdateControlCanvas(); }
  virtual bool GetHasHortScrollBar();
  // Lays out both bars.
  virtual void UpdateVertBar();
  virtual int GetTopInset();
  virtual int GetLeftInset();
  virtual int GetHorzBarTop();
  // The content area: inside the padding, less the visible bars.
  TRect GetNcClip() const;
  TRect GetScrollCurClip();

  // What the control bases ask of a scrolling parent.
  bool IsScrollParent() const override { return true; }
  bool GetScrollClip(TRect& Clip) const override {
    Clip = GetNcClip();
    return true;
  }
  void RecomputeBars() override { UpdateVertBar(); }

  TColor GetBorderColor() override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t alphavalue) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WndProc(TMessage& message) override;

  // ScrollBarHost.
  void RepaintBars() override { UpdateControlCanvas(); }
  double BarsDfactor() const override;
  TQuorSkinManager* BarsSkinManager() const override;
  TQuorColorManager* BarsColorManager() const override;
  bool BarsOwnerEnabled() const override { return Enabled(); }
  bool BarsOwnerMouseOver() const override;
  void BarScrolled(TQuorVirtualScroll& bar, int pos) override;
  void BarPressed(TQuorVirtualScroll& bar) override;
  void BarsNeedHover() override { SetMouseMoveChange(true); }
  void BarStepChanged(TQuorVirtualScroll& bar, bool large, int& value) override;
  void BarSliderBorderColor(TColor& color) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The bar the wheel and keys go to: the vertical one unless the horizontal one was clicked last.
  TQuorVirtualScroll* KeyBar();
  int BorderInset(int padding) { return std::max(padding, GetBorderWidth()); }
  bool FHorzClickedLast = false;

  std::unique_ptr<TQuorVirtualScroll> FHorzScrollBar, FVertScrollBar;
  int FScrollY = 0, FScrollX = 0;
  TQuorScrollBars FScrollBars = FSsBoth;
};
