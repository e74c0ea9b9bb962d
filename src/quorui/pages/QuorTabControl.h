#pragma once

#include <string>
#include <vector>

#include "quorui/core/QuorUIParentControl.h"

class TQuorContentPage;
class TQuorPageControl;

// The tab strip of a page control: one tab per page that can show, from
// StartIndex on as far as there is room, each with an optional image, a
// caption and a close button, and two scroll arrows when not all tabs fit.
// Rectangles are kept in the strip's own coordinates; -1 rectangles mark a
// page without a tab.
class TQuorTabControl : public TQuorUIParentControl {
 public:
  explicit TQuorTabControl(TQuorPageControl* APageControl);
  ~TQuorTabControl() override;

  TQuorPageControl* PageControl() const { return FPageControl; }
  int StartIndex() const { return FStartIndex; }
  void SetStartIndex(int Value);
  // The tabs placed by the last layout.
  int VisCount() const { return FVisCount; }
  // A showable page found no room in the last layout.
  bool TabNotFit() const { return FNotFit; }
  bool HasLayout() const { return FHasLayout; }

  TRect TabRect(int PageIndex) const;
  TRect CloseRect(int PageIndex) const;
  TRect BackwardRect() const { return FBackRect; }
  TRect ForwardRect() const { return FForwardRect; }
  int BtnOver() const { return FBtnOver; }
  int BtnDown() const { return FBtnDown; }
  int CloseOver() const { return FCloseOver; }
  int CloseDown() const { return FCloseDown; }
  bool BackwardOver() const { return FBackOver; }
  bool ForwardOver() const { return FForwardOver; }

  // The page whose tab holds (X, Y), nullptr when none.
  TQuorContentPage* TabAtPos(int X, int Y) const;
  // Places the tabs and arrows without drawing (no draw events).
  void LayoutTabs();

  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void WndProc(TMessage& Message) override;

 protected:
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class TQuorPageControl;
  // The page list changed under the hover and press indexes: they are dropped.
  void ForgetTracking();
  // Lays the tabs out and, with Dst, draws each one as it is placed (Arect:
  // where the strip lies in Dst).
  void PlaceTabs(TBitmap32* Dst, const TRect& Arect, uint8_t A);
  void PlaceCloseButton(int Index, const TRect& Tab);
  void PlaceScrollButtons();
  bool ArrowsShown() const { return FNotFit || FStartIndex > 0; }
  // Whether a tab counts as active for its look.
  bool TabActive(const TQuorContentPage* Page) const;
  void DrawTab(TBitmap32& Dst, const TRect& Tab, int Index, uint8_t A);
  void DrawCloseButton(TBitmap32& Dst, const TRect& Btn, int Index, uint8_t A);
  void DrawScrollButtons(TBitmap32& Dst, const TPoint& At, uint8_t A);
  // Hover of tabs, close buttons and arrows for a point; true when anything changed.
  bool TrackHover(int X, int Y);
  void ShowTabHint(const std::string& Text, int X, int Y);
  void HideTabHint();
  void ScrollBackward();
  void ScrollForward();
  int ShowableCount() const;

  TQuorPageControl* FPageControl;
  std::vector<TRect> FTabRects;
  std::vector<TRect> FCloseRects;
  TRect FBackRect{-1, -1, -1, -1};
  TRect FForwardRect{-1, -1, -1, -1};
  int FBtnOver = -1, FBtnDown = -1;
  int FCloseOver = -1, FCloseDown = -1;
  bool FBackOver = false, FForwardOver = false;
  bool FBackDown = false, FForwardDown = false;
  int FStartIndex = 0;
  int FVisCount = 0;
  bool FNotFit = false;
  bool FHasLayout = false;
  bool FHintShown = false;
};
