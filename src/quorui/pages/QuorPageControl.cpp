/*
 * Keeps an ordered list of pages beside a tab strip and shows one of them at a time. SetActivePage
 * either swaps the pages at once or, with an effect set and a page already active, hands over to
 * StartEffect. That takes snapshots of both pages and starts the animation; its ticks draw frames,
 * and FinishEffect makes the new page active. While FSwitching is set, requests wait in
 * FPendingPage and the last one is carried out afterwards. Layout runs strip first, then pages,
 * because the page area is what the strip leaves free.
 */
#include "quorui/pages/QuorPageControl.h"

#include <algorithm>

#include "platform/runtime/EventLoop.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/pages/QuorContentPage.h"
#include "quorui/pages/QuorTabControl.h"

TQuorPageControl::TQuorPageControl(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetMouseMoveChange(false);
  DoubleBuffered = false;
  FAnimation = std::make_unique<TQuorUIIntegerAnimation>();
  FAnimation->SetDuration(0.5f);
  FAnimation->SetDelayTime(0);
  FAnimation->SetInterpolation(TQuorUIInterpolationType::FIntLinear);
  FAnimation->SetAnimationType(TQuorUIAnimationType::FAniIn);
  FAnimation->SetLoop(false);
  FAnimation->SetAutoReverse(false);
  FAnimation->SetRealTime(false);
  FAnimation->OnTick = [this](TQuorUIAnimation*) { EffectTick(); };
  FAnimation->OnEnd = [this](TQuorUIAnimation*) { FinishEffect(); };
  for (TBitmap32* b : {&FOldSnap, &FNewSnap}) {
    b->DrawMode = dmBlend;
    b->CombineMode = cmMerge;
  }
  // The strip does not exist yet, so a resize caused here relies on LayoutTabStrip and PageBounds
  // checking FTabControl for null.
  SetBounds(Left(), Top(), 300, 200);
  FTabControl = new TQuorTabControl(this);
  FTabControl->SetParent(this);
  FTabControl->SetAlpha(FTabSetting.TabAlpha());
  LayoutTabStrip();
}

TQuorPageControl::~TQuorPageControl() {
  // Set before anything is torn down: RemovePage, LayoutPages and the form and scale setters check
  // it and then skip layout and repainting.
  FDestroying = true;
  *FAlive = false;
  // The animation goes first, so no tick reaches a control half gone.
  std::unique_ptr<TQuorUIIntegerAnimation> animation = std::move(FAnimation);
  animation.reset();
  FBackBmp.reset();
  FActivePage = FWantToPage = FEffectOld = FPendingPage = nullptr;
  // Without this, a page destroyed later would call RemovePage on a control that is gone.
  for (TQuorContentPage* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  TQuorTabControl* strip = FTabControl;
  // Cleared before the delete, so calls that arrive while the strip is being destroyed find no
  // strip.
  FTabControl = nullptr;
  delete strip;
}

// --- Pages ------------------------------------------------------------------------

TQuorContentPage* TQuorPageControl::Pages(int Index) const {
  return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr;
}

int TQuorPageControl::IndexOfPage(const TQuorContentPage* Page) const {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  return it == FPages.end() ? -1 : int(it - FPages.begin());
}

// Works out the area left beside the strip. A 300 by 200 control with a 30 pixel strip on top
// gives {0, 30, 300, 200}; with the tabs hidden the pages get the whole control.
TRect TQuorPageControl::PageBounds() const {
  const int sw = FShowTab && FTabControl ? FTabControl->Width() : 0;
  const int sh = FShowTab && FTabControl ? FTabControl->Height() : 0;
  switch (FTabPosition) {
    case TpTop:
      return {0, sh, Width(), Height()};
    case TpBottom:
      return {0, 0, Width(), Height() - sh};
    case TpLeft:
      return {sw, 0, Width(), Height()};
    default:
      return {0, 0, Width() - sw, Height()};
  }
}

void TQuorPageControl::AddPage(TQuorContentPage* Page) {
  if (IndexOfPage(Page) >= 0) return;
  FPages.push_back(Page);
  // A page that already has a form component keeps it.
  if (!Page->DDForm() && FDDForm) Page->SetDDForm(FDDForm);
  Page->SetBoundsRect(PageBounds());
  // A page shows only once it is the active one.
  if (!(ComponentState() & csDesigning) && Page != FActivePage) Page->Hide();
  RepaintStrip();
}

// Drops every pointer this control holds to the page, since the page may be in its destructor. The
// page's own FPageControl is left to the caller.
void TQuorPageControl::RemovePage(TQuorContentPage* Page) {
  const int i = IndexOfPage(Page);
  if (i < 0) return;
  FPages.erase(FPages.begin() + i);
  if (FActivePage == Page) FActivePage = nullptr;
  if (FWantToPage == Page) FWantToPage = nullptr;
  if (FEffectOld == Page) FEffectOld = nullptr;
  // FHasPending tells "nothing requested" from a request for no page, which is also a null
  // FPendingPage.
  if (FHasPending && FPendingPage == Page) {
    FHasPending = false;
    FPendingPage = nullptr;
  }
  if (FTabControl) FTabControl->ForgetTracking();
  if (!FDestroying) RepaintStrip();
}

void TQuorPageControl::SetDDForm(TQuorFormComponent* Value) {
  TQuorUIParentControl::SetDDForm(Value);
  if (FTabControl) FTabControl->SetDDForm(Value);
  for (TQuorContentPage* p : FPages)
    if (!p->DDForm()) p->SetDDForm(Value);
  if (FDestroying) return;
  LayoutTabStrip();
  LayoutPages();
}

void TQuorPageControl::SetDfactor(double Value) {
  if (Value == OwnDfactor()) return;
  TQuorUIParentControl::SetDfactor(Value);
  if (FDestroying) return;
  LayoutTabStrip();
  LayoutPages();
}

void TQuorPageControl::RepaintStrip() {
  if (FTabControl && FShowTab) FTabControl->UpdateControlCanvas();
}

// Moves the start index only backwards: with StartIndex 3, page 1 sets it to 1, while page 5
// leaves it alone.
void TQuorPageControl::ScrollStripTo(TQuorContentPage* Page) {
  const int i = IndexOfPage(Page);
  if (FTabControl && i >= 0 && i < FTabControl->StartIndex()) FTabControl->SetStartIndex(i);
}

void TQuorPageControl::ActivateFirstPage() {
  for (TQuorContentPage* p : FPages)
    if (p->CanShow()) {
      // During an effect this only queues the page. If no page can show, the active page stays as
      // it is.
      SetActivePage(p);
      return;
    }
}

void TQuorPageControl::ClosePage(int Index) {
  TQuorContentPage* page = Pages(Index);
  if (!page) return;
  bool allow = true;
  if (OnPageClose) OnPageClose(this, page, allow);
  // The handler may have removed or freed the page. The lookup only compares pointers, so it works
  // even then.
  if (!allow || IndexOfPage(page) < 0) return;
  // Comes before Hide, so that another page is chosen while this one is still the active page.
  // Nothing here takes the page out of the list or frees it.
  page->SetCanShow(false);
  page->Hide();
  if (OnPageClosed) OnPageClosed(this, page);
}

// --- Changing the page ----------------------------------------------------------------

void TQuorPageControl::SetActivePage(TQuorContentPage* Value) {
  if (Value && IndexOfPage(Value) < 0) return;
  if (FSwitching) {
    // The last request made during the effect is carried out once it ends.
    FPendingPage = Value;
    FHasPending = true;
    return;
  }
  // Tested after the queueing above, because FActivePage is still the old page during an effect
  // and a request to go back to it must not be lost.
  if (Value == FActivePage) return;
  if (OnPageChange) OnPageChange(this, Value);
  if (!Value) {
    if (FActivePage) FActivePage->Hide();
    FActivePage = nullptr;
    if (OnPageChanged) OnPageChanged(this, nullptr);
    return;
  }
  const bool designing = ComponentState() & csDesigning;
  // The first page to be shown has no old page to move away, so it appears without an effect.
  if (FPageChangeEffect != PeNone && !designing && FActivePage) {
    StartEffect(Value);
    return;
  }
  TQuorContentPage* old = FActivePage;
  const bool direct = IsDirectDraw();
  Value->SetBoundsRect(FShowTab ? PageBounds() : TRect{0, 0, Width(), Height()});
  Value->BringToFront();
  FActivePage = Value;
  // Without direct drawing the new page is shown before the old one is hidden, so one of them
  // covers the area. With it, both steps fall into one update block.
  if (!direct) Value->Show();
  if (FShowTab) RepaintStrip();
  BeginUpdate();
  if (old) old->Hide();
  if (direct) Value->Show();
  EndUpdate();
  if (OnPageChanged) OnPageChanged(this, Value);
  // If the OnPageChanged handler removed the page, its index is -1 and nothing scrolls.
  ScrollStripTo(Value);
}

void TQuorPageControl::StartEffect(TQuorContentPage* Value) {
  TQuorContentPage* old = FActivePage;
  FWantToPage = Value;
  FEffectOld = old;
  // From here on SetActivePage queues its requests. FActivePage stays the old page until
  // FinishEffect.
  FSwitching = true;
  // Both pages get the same size before the snapshots are taken, as the frames cut both with the
  // same coordinates.
  Value->SetBoundsRect(old->BoundsRect());
  old->GetContentBmp();
  Value->GetContentBmp();
  // Frames are drawn from these snapshots and not from the pages, so a page removed during the
  // effect does not disturb them.
  FOldSnap.Assign(*old->BmpContent());
  FNewSnap.Assign(*Value->BmpContent());
  for (TBitmap32* b : {&FOldSnap, &FNewSnap}) {
    b->DrawMode = dmBlend;
    b->CombineMode = cmMerge;
  }
  if (FShowTab) {
    // Written directly, since SetCanShow would repaint the strip once more than the call below.
    Value->FCanShow = true;
    ScrollStripTo(Value);
    RepaintStrip();
  }
  old->Hide();

  // Where the effect is drawn and what lay under the old page.
  FEffectDirect = IsDirectDraw() && FDDForm && FDDForm->GetBuffer();
  // Two coordinate systems: with direct drawing the rectangle is used on the form's buffer,
  // otherwise it is relative to this control.
  FEffectRect = FEffectDirect ? old->GetWorkRect() : old->BoundsRect();
  if (!FBackBmp) FBackBmp = std::make_unique<TBitmap32>();
  FBackBmp->SetSize(old->Width(), old->Height());
  // A plain fill comes first, so the backdrop is defined even when there is nothing to copy over
  // it.
  FBackBmp->Clear(Color32(Color() == clNone ? clWhite : Color()));
  FBackBmp->DrawMode = dmOpaque;
  if (FEffectDirect) {
    const RowSharedBitmap* under = old->BackBmp();
    if (under && under->Width() == old->Width() && under->Height() == old->Height())
      under->CopyTo(*FBackBmp, 0, 0, under->BoundsRect());
    else
      CopyClipped(*FBackBmp, 0, 0, *FDDForm->GetBuffer(), FEffectRect);
  } else if (!FBuffer.Empty()) {
    CopyClipped(*FBackBmp, 0, 0, FBuffer, old->BoundsRect());
  }

  // Going to an earlier page reverses the push: from index 3 to 1 this is true, from 1 to 3 false.
  FPushBack = IndexOfPage(old) >= IndexOfPage(Value);
  const bool horz = FTabPosition == TpTop || FTabPosition == TpBottom;
  FEffectValue = 0;
  FAnimation->SetStartValue(0);
  // The animated value is an opacity for the fade and a distance in pixels for the push, so a push
  // across a 300 pixel wide control runs from 0 to 300.
  FAnimation->SetStopValue(FPageChangeEffect == PeFade ? 255 : horz ? Width() : Height());
  FAnimation->Start();
}

void TQuorPageControl::EffectTick() {
  if (!FSwitching) return;
  FEffectValue = FAnimation->Value();
  if (FEffectDirect && FDDForm) {
    if (TBitmap32* b = FDDForm->GetBuffer()) {
      DrawEffectFrame(*b, FEffectRect, FEffectValue);
      FDDForm->AskFormUpdateRect(FEffectRect);
    }
    return;
  }
  // Here the frame is only requested; DrawControlRect draws it with FEffectValue when the control
  // paints.
  ForcePaint = true;
  FBufferStale = true;
  Invalidate();
}

void TQuorPageControl::FinishEffect() {
  if (!FSwitching) return;
  if (FEffectDirect && FDDForm && FBackBmp)
    if (TBitmap32* b = FDDForm->GetBuffer()) FBackBmp->DrawTo(*b, FEffectRect.Left, FEffectRect.Top);
  // A page destroyed during the effect leaves the old page in place.
  TQuorContentPage* page = FWantToPage ? FWantToPage : FEffectOld;
  // Cleared before the page is shown and the control repainted, so that DrawControlRect adds no
  // further effect frame.
  FSwitching = false;
  FWantToPage = nullptr;
  FEffectOld = nullptr;
  FActivePage = page;
  if (page) {
    page->BringToFront();
    page->Show();
  }
  UpdateControlCanvas();
  if (OnPageChanged) OnPageChanged(this, page);
  if (!FHasPending) return;
  // Started from the event loop: the animation is still inside its own end notification.
  std::weak_ptr<bool> alive = FAlive;
  // The control may be destroyed, or RemovePage may drop the request, before the task runs; hence
  // the checks on alive and FHasPending.
  EventLoop::Main().Post([this, alive] {
    if (alive.expired() || !*alive.lock() || !FHasPending) return;
    TQuorContentPage* next = FPendingPage;
    // Reset before the call, because SetActivePage may store a new request if another effect is
    // running by then.
    FHasPending = false;
    FPendingPage = nullptr;
    SetActivePage(next);
  });
}

void TQuorPageControl::DrawEffectFrame(TBitmap32& Dst, const TRect& R, int V) {
  // Each frame starts from the saved backdrop, so nothing of the previous frame shows through.
  if (FBackBmp) CopyClipped(Dst, R.Left, R.Top, *FBackBmp, FBackBmp->BoundsRect());
  const int w = R.Width(), h = R.Height();
  auto part = [&](TBitmap32& Src, const TRect& From, const TRect& To, uint8_t Alpha) {
    if (From.IsEmpty() || To.IsEmpty() || Src.Empty() || Alpha == 0) return;
    // MasterAlpha belongs to the snapshot, so it is put back to opaque after each draw.
    Src.MasterAlpha = Alpha;
    Src.DrawTo(Dst, To, From);
    Src.MasterAlpha = 255;
  };
  if (FPageChangeEffect == PeFade) {
    // The two opacities add up to 255: at V 100 the old page is drawn with 155 and the new one
    // with 100.
    const int v = std::clamp(V, 0, 255);
    part(FOldSnap, {0, 0, w, h}, R, uint8_t(255 - v));
    part(FNewSnap, {0, 0, w, h}, R, uint8_t(v));
    return;
  }
  if (FTabPosition == TpTop || FTabPosition == TpBottom) {
    const int v = std::clamp(V, 0, w);
    if (!FPushBack) {
      // Forward push with w 300 and v 100: old columns 100 to 300 move to the left edge, and new
      // columns 0 to 100 fill the 100 pixels freed on the right.
      part(FOldSnap, {v, 0, w, h}, {R.Left, R.Top, R.Right - v, R.Bottom}, 255);
      part(FNewSnap, {0, 0, v, h}, {R.Right - v, R.Top, R.Right, R.Bottom}, 255);
    } else {
      // Backward with the same numbers: old columns 0 to 200 shift right by 100, and the last 100
      // columns of the new page enter from the left.
      part(FOldSnap, {0, 0, w - v, h}, {R.Left + v, R.Top, R.Right, R.Bottom}, 255);
      part(FNewSnap, {w - v, 0, w, h}, {R.Left, R.Top, R.Left + v, R.Bottom}, 255);
    }
    return;
  }
  // With the strip at a side the pages move vertically, by the same arithmetic on rows.
  const int v = std::clamp(V, 0, h);
  if (!FPushBack) {
    part(FOldSnap, {0, v, w, h}, {R.Left, R.Top, R.Right, R.Bottom - v}, 255);
    part(FNewSnap, {0, 0, w, v}, {R.Left, R.Bottom - v, R.Right, R.Bottom}, 255);
  } else {
    part(FOldSnap, {0, 0, w, h - v}, {R.Left, R.Top + v, R.Right, R.Bottom}, 255);
    part(FNewSnap, {0, h - v, w, h}, {R.Left, R.Top, R.Right, R.Top + v}, 255);
  }
}

// --- Layout -------------------------------------------------------------------------

void TQuorPageControl::SetShowTab(bool Value) {
  if (Value == FShowTab) return;
  FShowTab = Value;
  if (FTabControl) {
    if (!Value) {
      // Alignment is released first, as an aligned strip would not keep the empty bounds.
      FTabControl->SetAlign(alNone);
      FTabControl->SetBounds(0, 0, 0, 0);
    }
    FTabControl->SetVisible(Value);
  }
  LayoutTabStrip();
  LayoutPages();
  UpdateControlCanvas();
}

void TQuorPageControl::SetTabPosition(TQuorTabPosition Value) {
  if (Value == FTabPosition) return;
  FTabPosition = Value;
  if (FShowTab) LayoutTabStrip();
  LayoutPages();
  UpdateControlCanvas();
}

void TQuorPageControl::SetImageList(TQuorUIImgList* Value) {
  if (Value == FImageList) return;
  FImageList = Value;
  UpdateControlCanvas();
  RepaintStrip();
}

void TQuorPageControl::LayoutTabStrip() {
  if (!FShowTab || !FTabControl) return;
  // TabSize is the strip's thickness: its height at top or bottom, its width at the sides. With
  // size 30, a right strip in a 300 pixel wide control starts at 270.
  const int size = FTabSetting.TabSize();
  // The side first: a strip still aligned to the old side would keep that side's length.
  switch (FTabPosition) {
    case TpLeft:
      FTabControl->SetAlign(alLeft);
      FTabControl->SetBounds(0, 0, size, Height());
      break;
    case TpRight:
      FTabControl->SetAlign(alRight);
      FTabControl->SetBounds(Width() - size, 0, size, Height());
      break;
    case TpBottom:
      FTabControl->SetAlign(alBottom);
      FTabControl->SetBounds(0, Height() - size, Width(), size);
      break;
    default:
      FTabControl->SetAlign(alTop);
      FTabControl->SetBounds(0, 0, Width(), size);
      break;
  }
  FTabControl->UpdateControlCanvas();
}

void TQuorPageControl::LayoutPages() {
  if (FDestroying) return;
  const TRect r = PageBounds();
  for (TQuorContentPage* p : FPages) p->SetBoundsRect(r);
  if (FDDForm) FDDForm->RePaintForm();
}

void TQuorPageControl::Resize() {
  TQuorUIParentControl::Resize();
  // Hidden pages keep up with the size too, so the next one shows in place.
  if (FShowTab) LayoutTabStrip();
  // Must follow the strip's layout, since PageBounds reads the strip's current size.
  LayoutPages();
}

void TQuorPageControl::Loaded() {
  TQuorUIParentControl::Loaded();
  if (!FShowTab && FTabControl) {
    FTabControl->SetVisible(false);
    FTabControl->SetBounds(0, 0, 0, 0);
  }
  if (ComponentState() & csDesigning) return;
  if (FTabControl) FTabControl->SetDDForm(FDDForm);
  LayoutTabStrip();
  // A page made active before loading ended is kept; otherwise every page gets the form component
  // and the first one that can show is activated.
  if (FActivePage) return;
  for (TQuorContentPage* p : FPages) p->SetDDForm(FDDForm);
  ActivateFirstPage();
}

// --- Drawing ------------------------------------------------------------------------

bool TQuorPageControl::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Back());
  // False tells the caller that no skin was drawn.
  if (!item) return false;
  item->SetAlpha(AAlpha);
  // At least one state, so the division below cannot be by zero; an image 90 wide with 3 states
  // gives 30 per state.
  const int states = std::max<int>(1, item->StateCount);
  const TRect src = item->GetDPIRect();
  const TQuorUIRect split = item->DPISplit();
  if (split.Top < split.Bottom)
    DrawStateNineSplitRect32(Bmp, *item->GetBmp(), split.GetRect(), R, src, states, 0);
  else
    DrawStateHSplitRect32(Bmp, *item->GetBmp(), std::max(1, src.Width() / states), split.GetRect(), R, src,
                          0);
  return true;
}

// FEffectRect is relative to this control, so it is moved by Arect's origin: {0, 30, 300, 200}
// with Arect starting at (50, 40) is drawn at {50, 70, 350, 240}.
void TQuorPageControl::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  (void)AlphaValue;
  // Without direct drawing each frame of the effect is painted with the control.
  if (FSwitching && !FEffectDirect)
    DrawEffectFrame(DstBmp, Shifted(FEffectRect, Arect.Left, Arect.Top), FEffectValue);
}
