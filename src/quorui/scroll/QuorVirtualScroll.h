#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Persistent.h"
#include "quorui/draw/QuorUITypes.h"

class TBitmap32;
class QuorAutoRepeat;
class TQuorSkinManager;
class TQuorColorManager;
class TQuorVirtualScroll;

// What a self-drawn scroll bar needs of the control that owns and draws it.
// The scroll parent implements it for its two bars; the skin set and the
// setting objects use the repaint and scale parts only.
class ScrollBarHost {
 public:
  virtual ~ScrollBarHost() = default;
  // The control repaints itself (its UpdateControlCanvas).
  virtual void RepaintBars() = 0;
  // The control's DPI factor (its GetDfactor).
  virtual double BarsDfactor() const = 0;
  virtual TQuorSkinManager* BarsSkinManager() const { return nullptr; }
  virtual TQuorColorManager* BarsColorManager() const { return nullptr; }
  virtual bool BarsOwnerEnabled() const { return true; }
  // Whether the mouse is over the control (an AutoHide bar shows only then).
  virtual bool BarsOwnerMouseOver() const { return true; }
  // The bar's position changed (horizontal: ScrollToX, vertical: ScrollToY).
  virtual void BarScrolled(TQuorVirtualScroll& bar, int pos) {
    (void)bar;
    (void)pos;
  }
  // A bar was pressed: the other bar is no longer the focused one.
  virtual void BarPressed(TQuorVirtualScroll& bar) { (void)bar; }
  // AutoHide was switched on: hover changes must repaint the control.
  virtual void BarsNeedHover() {}
  // The events that may change a bar's stored small or large step.
  virtual void BarStepChanged(TQuorVirtualScroll& bar, bool large, int& value) {
    (void)bar;
    (void)large;
    (void)value;
  }
  // The thumb's border colour, which the control's event may change.
  virtual void BarSliderBorderColor(TColor& color) { (void)color; }
};

// The skin items of a bar's parts (-1: no skin).
class TQuorScrollSkinSet : public TPersistent {
 public:
  explicit TQuorScrollSkinSet(ScrollBarHost* AOwner) : FOwner(AOwner) {}
  ScrollBarHost* Owner() const { return FOwner; }

  TQuorSkinOrder Back() const { return FBack; }
  TQuorSkinOrder Slider() const { return FSlider; }
  TQuorSkinOrder BtnLT() const { return FBtnLT; }
  TQuorSkinOrder BtnRB() const { return FBtnRB; }
  TQuorSkinOrder BtnFLLT() const { return FBtnFLLT; }
  TQuorSkinOrder BtnFLRB() const { return FBtnFLRB; }
  TQuorSkinOrder Center() const { return FCenter; }
  void SetBack(TQuorSkinOrder v) { Store(FBack, v); }
  void SetSlider(TQuorSkinOrder v) { Store(FSlider, v); }
  void SetBtnLT(TQuorSkinOrder v) { Store(FBtnLT, v); }
  void SetBtnRB(TQuorSkinOrder v) { Store(FBtnRB, v); }
  void SetBtnFLLT(TQuorSkinOrder v) { Store(FBtnFLLT, v); }
  void SetBtnFLRB(TQuorSkinOrder v) { Store(FBtnFLRB, v); }
  void SetCenter(TQuorSkinOrder v) { Store(FCenter, v); }

  void Assign(const TPersistent* source) override;

 private:
  void Store(TQuorSkinOrder& field, TQuorSkinOrder v);
  ScrollBarHost* FOwner;
  TQuorSkinOrder FBack = -1, FSlider = -1, FBtnLT = -1, FBtnRB = -1, FBtnFLLT = -1, FBtnFLRB = -1,
                 FCenter = -1;
};

// Which optional parts a bar shows and how they join.
class TQuorScrollSetting : public TPersistent {
 public:
  explicit TQuorScrollSetting(ScrollBarHost* AOwner) : FOwner(AOwner) {}
  ScrollBarHost* Owner() const { return FOwner; }

  bool ShowButton() const { return FShowButton; }
  bool ShowFLButton() const { return FShowFLButton; }
  bool ShowCenter() const { return FShowCenter; }
  bool Buttonjoin() const { return FButtonjoin; }
  int BtnOffset() const { return FBtnOffset; }
  // The corner radius at the owner's scale (stored at 96 DPI).
  double SliderRound() const;
  double StoredSliderRound() const { return FSliderRound; }
  void SetShowButton(bool v) { Store(FShowButton, v); }
  void SetShowFLButton(bool v) { Store(FShowFLButton, v); }
  void SetShowCenter(bool v) { Store(FShowCenter, v); }
  void SetButtonjoin(bool v) { Store(FButtonjoin, v); }
  void SetBtnOffset(int v) { Store(FBtnOffset, v); }
  void SetSliderRound(double v) { Store(FSliderRound, v); }

  // Copies the stored radius: the target scales it by its own owner.
  void Assign(const TPersistent* source) override;

 private:
  template <class T>
  void Store(T& field, T v) {
    if (field == v) return;
    field = v;
    if (FOwner) FOwner->RepaintBars();
  }
  ScrollBarHost* FOwner;
  bool FShowButton = false, FShowFLButton = false, FShowCenter = false, FButtonjoin = false;
  int FBtnOffset = 0;
  double FSliderRound = 0;
};

enum TQuorUIScrollkind { skHor, skVer };

// Scrolling reported by either bar (Sender: the bar, or the control owning it);
// ScrollPos is the new position, which some callers let the handler change.
using TQuorScrollEvent = std::function<void(TObject* Sender, int& ScrollPos)>;

// One scroll bar drawn by its owner: arrows, first/last buttons, a track and
// a thumb, laid out in the owner's coordinates. Main thread only.
class TQuorVirtualScroll : public TPersistent {
 public:
  // The thumb length the desktop would use (there is no system metric here).
  static constexpr int SystemThumbHeight = 17;

  explicit TQuorVirtualScroll(ScrollBarHost* AOwner);
  ~TQuorVirtualScroll() override;

  ScrollBarHost* Owner() const { return FOwner; }
  TQuorScrollSkinSet& SkinSet() { return FSkinSet; }
  TQuorScrollSetting& Setting() { return FSetting; }

  // Values: Position always lies in [Min, MaxPos].
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int PageSize() const { return FPageSize; }
  int Position() const { return FPosition; }
  int SmallChange() const { return FSmallChange; }
  int LargeChange() const { return FLargeChange; }
  int OldPos() const { return FOldPos; }
  void SetMin(int v);
  void SetMax(int v);
  void SetPageSize(int v);
  // Stores the clamped value and tells the owner when it changed.
  void SetPosition(int v);
  void SetSmallChange(int v);
  void SetLargeChange(int v);
  // The last position: Max - PageSize + 1 (Max while PageSize is 0), never below Min.
  int MaxPos() const;
  bool ScrollValid() const { return FPageSize < FMax; }
  bool PosLast() const { return FPosition == MaxPos(); }

  // Placement in the owner's coordinates; the thickness follows the DPI factor.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const;
  int Height() const;
  void SetLeft(int v) { FLeft = v; }
  void SetTop(int v) { FTop = v; }
  void SetWidth(int v) { FWidth = v; }
  void SetHeight(int v) { FHeight = v; }
  TQuorUIScrollkind Kind() const { return FKind; }
  void SetKind(TQuorUIScrollkind k) { FKind = k; }
  TRect BoundRect() const { return {FLeft, FTop, FLeft + Width(), FTop + Height()}; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool v);

  bool IsFocused() const { return FIsFocused; }
  void SetIsFocused(bool v) { FIsFocused = v; }
  bool IsScrollIng() const { return FIsScrollIng; }
  bool MouseCapture() const { return FMouseCapture; }
  int SliderCatchCoord() const { return FSliderCatchCoord; }
  bool RepeatRunning() const;
  uint32_t RepeatInterval() const;

  // Parts after the last layout (control coordinates).
  TRect BtnLTRect() const { return FBtnLTRect; }
  TRect BtnRBRect() const { return FBtnRBRect; }
  TRect BtnFLLTRect() const { return FBtnFLLTRect; }
  TRect BtnFLRBRect() const { return FBtnFLRBRect; }
  TRect BackRect() const { return FBackRect; }
  TRect SliderRect() const { return FSliderRect; }
  TRect LTArea() const { return FLTArea; }
  TRect RBArea() const { return FRBArea; }
  // Measures the parts and places them (done before every draw and press).
  void Layout();

  // Mouse in the owner's coordinates; each answers whether the bar takes the event.
  bool MouseMove(bool leftDown, int x, int y);
  bool MouseDown(int x, int y);
  bool MouseUp(int x, int y);
  // Clears the hover flags; true when one was set.
  bool MouseLeave();
  // A wheel turn (positive: away from the user) moves by LargeChange, or by
  // the delta itself when LargeChange is 0.
  void Wheel(int delta);
  // The keys' steps (VK_PRIOR, VK_NEXT, VK_END, VK_HOME and the arrows); others do nothing.
  void DoKey(WPARAM key);

  void Draw(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue);

  enum Part { pNone, pBtnLT, pBtnRB, pBtnFLLT, pBtnFLRB, pSlider, pLTArea, pRBArea, pCount };
  bool Hovered(Part p) const { return FHover[p]; }
  bool Pressed(Part p) const { return FPressed[p]; }

 private:
  void Clamp(int& v) const;
  void MoveTo(int v);
  void Repaint();
  bool UpdateHover(int x, int y);
  void StartRepeat();
  void StopRepeat();
  void RepeatTick();
  TRect PartRect(Part p) const;
  void MeasureParts();

  ScrollBarHost* FOwner;
  TQuorScrollSkinSet FSkinSet;
  TQuorScrollSetting FSetting;
  bool FVisible = false;
  TColor FColor = clNone;
  int FMin = 0, FMax = 100, FPageSize = 1, FSmallChange = 1, FLargeChange = 10, FPosition = 0, FOldPos = 0;
  int FLeft = 0, FTop = 0, FWidth = 15, FHeight = 200;
  TQuorUIScrollkind FKind = skVer;
  bool FTransparent = false;
  bool FIsScrollIng = false;
  // Measured skin sizes (0: no skin): width and height of each part.
  TSize FLTSize, FRBSize, FFLLTSize, FFLRBSize, FBackSize, FSliderSize, FCenterSize;
  bool FHover[pCount] = {};
  bool FPressed[pCount] = {};
  TRect FBtnLTRect, FBtnRBRect, FBtnFLLTRect, FBtnFLRBRect, FBackRect, FSliderRect, FLTArea, FRBArea;
  bool FIsFocused = false;
  // Held arrows and track parts repeat on the desktop's key-repeat settings.
  std::unique_ptr<QuorAutoRepeat> FRepeat;
  bool FAutoHide = false;
  int FLastMouseX = 0, FLastMouseY = 0;
  // Where in the thumb it was grabbed; -1 while it is not held.
  int FSliderCatchCoord = -1;
  bool FMouseCapture = false;
};
