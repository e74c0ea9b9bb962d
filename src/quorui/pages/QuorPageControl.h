#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "quorui/core/QuorUIParentControl.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/pages/QuorTabSetting.h"

class TQuorContentPage;
class TQuorTabControl;
class TQuorUIImgList;

using TQuorPageEvent = std::function<void(TObject* Sender, TQuorContentPage* Apage)>;
using TQuorPageCloseEvent = std::function<void(TObject* Sender, TQuorContentPage* APage, bool& AllowClose)>;
using TQuorTabSelectEvent = std::function<void(TObject* Sender, int PageIndex, bool& Handle)>;
using TQuorTabDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp, const TRect& Arect,
                                             int PageIndex, TRect& BtnRect)>;
using TQuorTabFontEvent = std::function<void(TObject* Sender, int pageIndex, TFont& AFont)>;
using TQuorTabColorEvent = std::function<void(TObject* Sender, int PageIndex, int status, TColor& AColor)>;
using TQuorTabControlDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp, const TRect& ARect)>;

// The page control: content pages of which one shows, an optional tab strip
// along one side, and an animated change of page (a fade, or the new page
// pushing the old one out).
class TQuorPageControl : public TQuorUIParentControl {
 public:
  explicit TQuorPageControl(TComponent* AOwner);
  ~TQuorPageControl() override;

  TQuorContentPage* ActivePage() const { return FActivePage; }
  // Shows Value: at once, or through the page-change effect. A request made
  // while an effect runs is kept, the last one winning, and carried out when
  // the effect ends.
  void SetActivePage(TQuorContentPage* Value);
  bool ShowTab() const { return FShowTab; }
  void SetShowTab(bool Value);
  TQuorTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TQuorTabPosition Value);
  TQuorPageEffect PageChangeEffect() const { return FPageChangeEffect; }
  void SetPageChangeEffect(TQuorPageEffect Value) { FPageChangeEffect = Value; }
  TQuorUIImgList* ImageList() const { return FImageList; }
  void SetImageList(TQuorUIImgList* Value);
  TQuorPageControlSkinSet& SkinSet() { return FSkinSet; }
  TQuorTabSetting& TabSetting() { return FTabSetting; }
  const TQuorTabSetting& TabSetting() const { return FTabSetting; }
  TQuorTabControl* TabControl() const { return FTabControl; }
  int PageCount() const { return int(FPages.size()); }
  // nullptr outside 0 .. PageCount - 1.
  TQuorContentPage* Pages(int Index) const;
  int IndexOfPage(const TQuorContentPage* Page) const;

  // The first page that can show becomes active; nothing when none can.
  void ActivateFirstPage();
  // Asks OnPageClose; when allowed the page can no longer show. An index
  // outside the list closes nothing and raises no event.
  void ClosePage(int Index);
  void LayoutTabStrip();
  void LayoutPages();

  // While an effect runs: the page being changed to (else nullptr).
  TQuorContentPage* WantToPage() const { return FWantToPage; }
  bool Switching() const { return FSwitching; }
  // The page request waiting for the running effect to end, if any.
  bool HasPendingPage() const { return FHasPending; }
  TQuorUIIntegerAnimation* Animation() const { return FAnimation.get(); }
  // The picture of the effect at step V over R of Dst: the background under
  // the old page, then the two pages' snapshots.
  void DrawEffectFrame(TBitmap32& Dst, const TRect& R, int V);

  TQuorPageEvent OnPageChange;
  TQuorPageEvent OnPageChanged;
  TQuorPageCloseEvent OnPageClose;
  TQuorPageEvent OnPageClosed;
  TQuorTabSelectEvent OnTabSelect;
  TQuorTabDrawEvent OnTabBeforeDraw;
  TQuorTabDrawEvent OnTabAfterDraw;
  TQuorTabFontEvent OnTabFontSelect;
  TQuorTabColorEvent OnTabColorSelect;
  TQuorTabControlDrawEvent OnTabControlBeforeDraw;
  TQuorTabControlDrawEvent OnTabControlAfterDraw;

  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void Loaded() override;
  // The strip and the pages without a form component of their own take it too.
  void SetDDForm(TQuorFormComponent* Value) override;
  // A new scale gives the strip its scaled thickness again.
  void SetDfactor(double Value) override;

 protected:
  void Resize() override;

 private:
  friend class TQuorContentPage;
  friend class TQuorTabControl;
  void AddPage(TQuorContentPage* Page);
  // A page leaves the list (it is destroyed or joins another control).
  void RemovePage(TQuorContentPage* Page);
  // The strip's first tab moves back to Page when Page lies before it.
  void ScrollStripTo(TQuorContentPage* Page);
  void RepaintStrip();
  void StartEffect(TQuorContentPage* Value);
  void EffectTick();
  void FinishEffect();
  // The bounds every page takes beside the strip.
  TRect PageBounds() const;

  std::vector<TQuorContentPage*> FPages;
  TQuorContentPage* FActivePage = nullptr;
  TQuorContentPage* FWantToPage = nullptr;
  TQuorContentPage* FEffectOld = nullptr;
  TQuorContentPage* FPendingPage = nullptr;
  bool FSwitching = false;
  bool FHasPending = false;
  bool FShowTab = true;
  TQuorTabPosition FTabPosition = TpTop;
  TQuorPageEffect FPageChangeEffect = PeNone;
  TQuorUIImgList* FImageList = nullptr;
  TQuorPageControlSkinSet FSkinSet{this};
  TQuorTabSetting FTabSetting{this};
  TQuorTabControl* FTabControl = nullptr;
  std::unique_ptr<TQuorUIIntegerAnimation> FAnimation;
  // What the effect draws: where, in whose coordinates, and its pictures.
  TRect FEffectRect{0, 0, 0, 0};
  bool FEffectDirect = false;
  bool FPushBack = false;
  int FEffectValue = 0;
  TBitmap32 FOldSnap, FNewSnap;
  std::unique_ptr<TBitmap32> FBackBmp;
  bool FDestroying = false;
  // Cleared when the control goes, for the deferred page request.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
