// The combo box's list: its window, where it opens, how it is painted, the
// mouse in it and its scroll bar.
#include "quorui/combos/QuorComboList.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorDropWindow.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIBlitPixels.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/scroll/QuorScrollBar.h"

// --- The list window ----------------------------------------------------------------

TQuorComboListForm::TQuorComboListForm(TComponent* AOwner, TQuorComboBox* ACombo)
    : TQuorNoActiveForm(AOwner), FCombo(ACombo) {
  // The row heights in the size the combo sets are already multiplied by its DPI factor, so the
  // form must not scale them again.
  SetScaled(false);
  // Runs for every close, from CloseUp as well as from a chosen row, so the cleanup in ListClosed
  // does not depend on who closed the window.
  OnClose = [this](TObject*, TCloseAction&) {
    if (FCombo) FCombo->ListClosed();
  };
}

TQuorComboListForm::~TQuorComboListForm() {
  // Dropped first, so that a close during the rest of the destruction no longer calls back into
  // the combo.
  OnClose = nullptr;
}

// The layered style lets the shadow and rounded corners blend with what lies behind; the tool
// window style keeps the list off the taskbar. Both are added to what the base class has filled
// in.
void TQuorComboListForm::CreateParams(TCreateParams& params) {
  TQuorNoActiveForm::CreateParams(params);
  params.ExStyle |= WS_EX_LAYERED | WS_EX_TOOLWINDOW;
}

// The window takes its size from the picture and its position from the form, so a shorter picture
// during the slide gives a shorter window. The constant alpha stays 255, since the list's own
// transparency is already in the pixels.
void TQuorComboListForm::Present(const TBitmap32& Picture) {
  if (Picture.Empty()) return;
  Window& w = WindowNeeded();
  const TRect b{Left(), Top(), Left() + Picture.Width(), Top() + Picture.Height()};
  if (w.Bounds() != b) w.SetBounds(b);
  w.Present(Picture, {Left(), Top()}, nullptr, 255);
  ++FPresents;
}

void TQuorComboListForm::ShowNoActivate() {
  Show();
  // When the form did not become visible, the pointer must not be grabbed.
  if (!Visible()) return;
  Window& w = WindowNeeded();
  w.Raise();
  // Never active, the list hears of no press elsewhere unless it holds the pointer.
  w.GrabPointer();
}

void TQuorComboListForm::WndProc(TMessage& m) {
  // Held pointer: a press anywhere off the program's windows arrives here,
  // its point outside the window.
  if (FCombo && IsButtonPressMessage(m.Msg) &&
      !ClientRect().Contains({GetXLParam(m.LParam), GetYLParam(m.LParam)})) {
    // The press ends here: the base class would otherwise handle a point that lies outside the
    // window.
    FCombo->ListOutsidePress();
    return;
  }
  switch (m.Msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased, since the whole picture comes from Present.
      m.Result = 1;
      return;
    case WM_PAINT:
      // The combo paints the list; the window shows its picture.
      TakeDirtyRect();
      if (FCombo) FCombo->PresentList();
      return;
    case WM_MOUSEWHEEL:
      // Unlike a button press, a wheel message carries screen coordinates, which is what ListWheel
      // expects. Result is set only when a scroll bar took the turn.
      if (FCombo && FCombo->ListWheel(GetWheelDelta(m.WParam), KeysToShiftState(m.WParam),
                                      {GetXLParam(m.LParam), GetYLParam(m.LParam)}))
        m.Result = 1;
      return;
    case CM_MOUSELEAVE:
      TQuorNoActiveForm::WndProc(m);
      if (FCombo) FCombo->ListMouseLeave();
      return;
  }
  TQuorNoActiveForm::WndProc(m);
}

// In the three mouse methods the base class goes first and the combo second, because the combo's
// part may close this window.
void TQuorComboListForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorNoActiveForm::MouseDown(Button, Shift, X, Y);
  if (FCombo) FCombo->ListMouseDown(Button, Shift, X, Y);
}

void TQuorComboListForm::MouseMove(TShiftState Shift, int X, int Y) {
  TQuorNoActiveForm::MouseMove(Shift, X, Y);
  if (FCombo) FCombo->ListMouseMove(Shift, X, Y);
}

void TQuorComboListForm::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorNoActiveForm::MouseUp(Button, Shift, X, Y);
  if (FCombo) FCombo->ListMouseUp(Button, Shift, X, Y);
}

// --- Where the list opens -------------------------------------------------------------

ComboListPlace PlaceComboList(const TRect& Box, TSize List, const TRect& Shadow, const TRect& WorkArea) {
  // For example, a box from 100,900 to 300,930 with a 220 by 200 list, a left shadow of 10 and a
  // work area from 0 to 1040: 110 pixels below are too few, 900 above are enough, so the list
  // covers 90,700 to 310,900 and Above is set.
  ComboListPlace p;
  const int left = Box.Left - Shadow.Left;
  const int below = Box.Bottom, above = Box.Top - List.cy;
  const int roomBelow = WorkArea.Bottom - Box.Bottom, roomAbove = Box.Top - WorkArea.Top;
  int top;
  if (roomBelow >= List.cy) {
    top = below;
  } else if (roomAbove >= List.cy) {
    top = above;
    p.Above = true;
  } else if (roomAbove > roomBelow) {
    // Fits nowhere: the side with more room, inside the work area.
    top = WorkArea.Top;
    p.Above = true;
  } else {
    top = below;
  }
  p.Bounds = {left, top, left + List.cx, top + List.cy};
  return p;
}

// --- Sizes ----------------------------------------------------------------------------

TRect TQuorComboBox::ListShadow() const {
  // An empty rectangle means no shadow, so callers can add and subtract the four sides without a
  // case of their own.
  if (!DropShadowShows()) return {};
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Form())) {
    const TQuorUIRect s = item->Shadow;
    const double f = GetDfactor();
    // A skin without pictures for several scales has its raw widths scaled here: 8 at a factor of
    // 1.5 gives 12. Otherwise DPIShadow supplies the widths.
    if (f > 1 && !item->MultiDPI)
      return {int(Round(s.Left * f)), int(Round(s.Top * f)), int(Round(s.Right * f)),
              int(Round(s.Bottom * f))};
    return item->DPIShadow().GetRect();
  }
  const int w = FSetting.ShadowWidth();
  return {w, w, w, w};
}

// Asks for the same colors and the same handler as PaintListBack, so the measured border agrees
// with the painted one. The color handler therefore also runs while sizes are computed and should
// answer the same each time.
int TQuorComboBox::ListBorder() const {
  if (UsableSkinItemOf(GetSkinManager(), FSkinSet.Form())) return 1;
  TQuorColorManager* cm = GetColorManager();
  TColor border = cm ? cm->Border()->GetNormal() : clNone;
  TColor fill = cm ? cm->Form()->GetDrop() : clWhite;
  if (OnDropFormColorSelect) OnDropFormColorSelect(const_cast<TQuorComboBox*>(this), border, fill);
  return border != clNone ? 1 : 0;
}

// Builds a new vector at each call. The pointers still belong to the item collection, so the
// result must not be kept across a deletion.
std::vector<TQuorCboxItem*> TQuorComboBox::VisibleItems() const {
  std::vector<TQuorCboxItem*> out;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Visible) out.push_back(FItems->Items(i));
  return out;
}

int TQuorComboBox::RowHeight(TQuorCboxItem* Item) {
  int h = FSetting.ItemHeight();
  if (OnItemMeasure) OnItemMeasure(Item, h);
  const double f = GetDfactor();
  return f > 1 ? int(Round(f * h)) : h;
}

int TQuorComboBox::FirstRow() const {
  // The bar's position counts rows, not pixels. A hidden bar may still hold an old position, which
  // must not count.
  if (!FVerDirectScroll || !FVerDirectScroll->Visible()) return 0;
  return std::max(0, FVerDirectScroll->Position());
}

// Adds up the rows from the first one in view, so the result changes with scrolling. With shadows
// of 10 above and below, a border of 1, a margin of 2 and rows of 20, 30 and 20, it starts at 24
// and ends at 100.
int TQuorComboBox::MeasuredHeight() {
  const TRect s = ListShadow();
  const int b = ListBorder(), m = FMarginSet.Item();
  const std::vector<TQuorCboxItem*> rows = VisibleItems();
  if (rows.empty()) return 2 * m + RowHeight(nullptr) + s.Top + s.Bottom + 2 * b;
  int h = s.Top + s.Bottom + 2 * b + m;
  // Items may have been hidden or removed since the last scroll; the clamp keeps at least one row
  // in the sum.
  const int first = std::min(FirstRow(), int(rows.size()) - 1);
  for (int i = first, n = 0; i < int(rows.size()) && n < FSetting.DropDownCount; ++i, ++n)
    h += m + RowHeight(rows[size_t(i)]);
  return h;
}

TSize TQuorComboBox::ListSize() {
  const TRect s = ListShadow();
  // Hidden items take no row: only the visible ones count.
  const int shown = int(VisibleItems().size());
  int n = std::min(FSetting.DropDownCount, shown);
  // An empty list still opens with the height of one row.
  if (n <= 0) n = 1;
  int w = s.Left + Width() + s.Right;
  // The handler gets and gives pixels at the combo's scale: its answer is not scaled again.
  if (OnGetDropFormWidth) OnGetDropFormWidth(this, w);
  if (OnItemMeasure) return {w, MeasuredHeight()};
  int ih = FSetting.ItemHeight();
  const double f = GetDfactor();
  if (f > 1) ih = int(Round(ih * f));
  const int m = FMarginSet.Item();
  // One margin goes above each row and one below the last, as PaintList lays them out. Five rows
  // of 24 with a margin of 2, shadows of 10 and a border of 1 give 26 * 5 + 2 + 20 + 2 = 154.
  return {w, (ih + m) * n + m + s.Top + s.Bottom + 2 * ListBorder()};
}

// --- Opening and closing ----------------------------------------------------------------

void TQuorComboBox::EnsureListForm() {
  // Made at the first opening and used again afterwards, as closing does not reset the pointer.
  // The combo is its owner.
  if (FListForm) return;
  FListForm = new TQuorComboListForm(this, this);
}

void TQuorComboBox::EnsureScrollBar() {
  // The list window must exist by now, because it becomes the bar's owner and parent.
  if (FVerDirectScroll) return;
  auto* bar = new TQuorScrollBar(FListForm);
  bar->SetParent(FListForm);
  bar->SetMin(0);
  bar->SetSmallChange(1);
  bar->SetTabStop(false);
  bar->SetVisible(false);
  bar->SetDDForm(DDForm());
  bar->OnScroll = [this](TObject*, int& pos) {
    // The last allowed position is the one that fills the final page: with 20 visible items and 8
    // rows it is 12. Anything outside that range causes no repaint.
    if (pos < 0 || pos > int(VisibleItems().size()) - FSetting.DropDownCount) return;
    if (OnItemMeasure && FListForm) {
      // Rows of their own heights: the window follows the rows in view.
      const TRect s = ListShadow();
      // The height has to change before RefreshListForm, which takes the size of the buffer from
      // the form.
      FListForm->SetHeight(MeasuredHeight());
      if (FVerDirectScroll->Visible())
        FVerDirectScroll->SetBounds(FVerDirectScroll->Left(), s.Top, FVerDirectScroll->Width(),
                                    FListForm->Height() - s.Top - s.Bottom);
    }
    RefreshListForm();
  };
  // The bar is drawn into the list's buffer, not on its own, so a change in its look means
  // painting the whole list again.
  bar->OnNeedPaint = [this](TObject*) { RefreshListForm(); };
  TQuorScrollBar* given = bar;
  if (OnInitScroll) OnInitScroll(this, given);
  // Stored only now, so a repaint started by the OnInitScroll handler still leaves the bar out.
  FVerDirectScroll = bar;
  int w = 6;
  TQuorSkinManager* sm = GetSkinManager();
  // The width comes from the skin's track when there is one, else from its slider, else it is 6
  // pixels at the current scale.
  if (sm && sm->ValidSkinIndex(bar->SkinSet().Slider())) {
    const TQuorSkinOrder idx =
        sm->ValidSkinIndex(bar->SkinSet().Back()) ? bar->SkinSet().Back() : bar->SkinSet().Slider();
    w = int(Round(GetDfactor() * sm->Skins()->GetItem(idx)->DefWidth));
  } else {
    w = GetValueByDPI(6);
  }
  bar->SetWidth(w);
}

void TQuorComboBox::PlaceScrollBar(TSize List) {
  const int shown = int(VisibleItems().size());
  // The bar is made only once there are more items than rows. After that it is kept and merely
  // hidden when everything fits.
  if (FSetting.DropDownCount < shown) EnsureScrollBar();
  if (!FVerDirectScroll) return;
  if (FSetting.DropDownCount >= shown) {
    FVerDirectScroll->SetVisible(false);
    return;
  }
  const TRect s = ListShadow();
  const int b = ListBorder();
  // The maximum is the last row's index and the page is the rows in view: 20 items with 8 rows
  // give 19 and 8, so the top row can go up to 12.
  FVerDirectScroll->SetMax(shown - 1);
  FVerDirectScroll->SetPageSize(FSetting.DropDownCount);
  const int w = FVerDirectScroll->Width();
  // Keeps the bar inside the shadow, the border and half the corner rounding. A 220 wide list with
  // a bar of 6, a shadow of 10, a border of 1 and a rounding of 4 puts its left edge at 201.
  FVerDirectScroll->SetBounds(List.cx - w - s.Right - b - int(Trunc(FSetting.FormRound() / 2)), s.Top + b, w,
                              List.cy - (s.Top + s.Bottom) - 2 * b);
  FVerDirectScroll->SetVisible(true);
}

void TQuorComboBox::ScrollToItem(TQuorCboxItem* Item) {
  if (!Item || !FVerDirectScroll || !FVerDirectScroll->Visible()) return;
  const std::vector<TQuorCboxItem*> rows = VisibleItems();
  const auto at = std::find(rows.begin(), rows.end(), Item);
  // A hidden item has no row to scroll to.
  if (at == rows.end()) return;
  const int index = int(at - rows.begin()), first = FirstRow();
  // With first at 3 and 8 rows, indexes 3 to 10 are in view and nothing moves. Index 15 then gives
  // position 8, and index 1 gives position 1.
  if (index >= first && index < first + FSetting.DropDownCount) return;
  // Below the view: the item becomes the last row; above it: the first.
  FVerDirectScroll->SetPosition(index < first ? index : index - FSetting.DropDownCount + 1);
}

void TQuorComboBox::DropDown() {
  if (FormShowing())
    CloseUp();
  else
    OpenList();
}

void TQuorComboBox::OpenList() {
  // A box without a parent has no place on the screen to open from.
  if (!Parent()) return;
  EnsureListForm();
  TSize size = ListSize();
  const TRect shadow = ListShadow();
  const TPoint origin = ClientToScreen({0, 0});
  const TRect box{origin.X, origin.Y, origin.X + Width(), origin.Y + Height()};
  // The box's own monitor, not the primary one.
  const TRect work = Screen ? Screen->MonitorFromRect(box).WorkareaRect() : TRect{0, 0, 1 << 20, 1 << 20};
  // The bar comes before the scroll, since ScrollToItem does nothing while the bar is missing or
  // hidden.
  PlaceScrollBar(size);
  ScrollToItem(FSelItem);
  if (OnItemMeasure) size = ListSize();  // the rows in view decide the height
  const ComboListPlace place = PlaceComboList(box, size, shadow, work);
  FAbove = place.Above;
  // The bounds are set before painting because PaintList sizes its buffer from the form.
  FListForm->SetBounds(place.Bounds.Left, place.Bounds.Top, size.cx, size.cy);
  RefreshListForm();
  if (DDForm())
    DDForm()->MenuShow(FListForm->Handle());
  else if (OnPopupShow)
    OnPopupShow(this, FListForm->Handle());
  // The notifications above run code outside the combo, so the pointer is tested again before use.
  if (!FListForm) return;
  if (FSetting.DropAnimate) {
    // Slides in over 100 ms: downward below the box, upward above it.
    if (!FSlide) {
      FSlide = std::make_unique<TQuorUIIntegerAnimation>();
      FSlide->SetDuration(0.1f);
      FSlide->OnTick = [this](TQuorUIAnimation*) { PresentList(); };
      FSlide->OnEnd = [this](TQuorUIAnimation*) { PresentList(); };
    }
    // One animation serves all openings, so a run still going is stopped first. The end value is
    // set anew because the list's height can differ each time.
    FSlide->Stop(false);
    FSlide->SetStartValue(0);
    FSlide->SetStopValue(size.cy);
    FSlide->Start();
  }
  FListForm->ShowNoActivate();
  // The box's frame looks active while the list shows, so it is repainted now.
  UpdateControlCanvas();
}

void TQuorComboBox::CloseUp() {
  // A second call, or one before the first opening, does nothing and sends no second notice.
  if (!FListForm || !FormShowing()) return;
  KeepMouseOver = false;
  // Close leads through OnClose to ListClosed, which drops the hint, the slide and the remaining
  // mouse state.
  FListForm->Close();
  FMouseItemOver = FMouseItemDown = nullptr;
  if (DDForm())
    DDForm()->MenuClose(FListForm->Handle());
  else if (OnPopupHide)
    OnPopupHide(this, FListForm->Handle());
}

bool TQuorComboBox::FormShowing() const {
  return FListForm && FListForm->Visible() && FListForm->FormShowing();
}

void TQuorComboBox::ListClosed() {
  HideItemHint();
  // No tick of the slide may push a picture to the closed window.
  if (FSlide) FSlide->Stop(false);
  // Items can be removed while the list is closed, so no hover or press is carried into the next
  // opening.
  FMouseItemOver = FMouseItemDown = FMouseCheckItemOver = FMouseCheckItemDown = nullptr;
  if (DDForm()) DDForm()->MenuClose(FListForm->Handle());
  // Posted rather than handled here, so that what follows the close runs after the window has
  // finished closing.
  PostMessage(Handle(), WM_COMBO_LIST_CLOSED, 0, 0);
}

void TQuorComboBox::ListOutsidePress() {
  CloseUp();
}

// --- Painting ---------------------------------------------------------------------------

void TQuorComboBox::RefreshListForm() {
  // While the combo is being destroyed, late calls from its parts must not paint.
  if (!FListForm || FDestroying) return;
  PaintList();
  // The bar is drawn after the rows and before the picture is pushed, because both share one
  // buffer.
  if (FVerDirectScroll && FVerDirectScroll->Visible()) FVerDirectScroll->DirectDrawCanvas(FListBuffer);
  PresentList();
}

bool TQuorComboBox::Sliding() const {
  return FSlide && FSlide->Running();
}

void TQuorComboBox::PresentList() {
  // Nothing has been painted yet, so there is no picture to give.
  if (!FListForm || FListBuffer.Empty()) return;
  if (!Sliding()) {
    FListForm->Present(FListBuffer);
    return;
  }
  // The buffer always holds the whole list; only the frame shown is cut, in the direction given by
  // FAbove.
  FListForm->Present(DropSlideFrame(FListBuffer, FSlide->Value(), FAbove));
}

// Fills the buffer with shadow, background and border. Content returns the area inside the shadow,
// and Inset how much further in PaintList must stay when it fades the background; with a skin it
// is 0.
void TQuorComboBox::PaintListBack(const TRect& S, int& Inset, TRect& Content) {
  TBitmap32& b = FListBuffer;
  Inset = 0;
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Form())) {
    b.Clear(0);
    if (DropShadowShows())
      DrawDropSkin(b, *item->GetBmp(), item->GetDPIRect(), item->DPISplit(), item->DPIShadow(), GetDfactor());
    else
      DrawDropSkinBody(b, *item->GetBmp(), item->GetDPIRect(), item->DPISplit(), item->DPIShadow(),
                       GetDfactor());
    // Without any shadow the content is the whole buffer.
    const bool shadowed = S.Left > 0 || S.Top > 0 || S.Right > 0 || S.Bottom > 0;
    Content = shadowed ? TRect{S.Left, S.Top, b.Width() - S.Right, b.Height() - S.Bottom} : b.BoundsRect();
    return;
  }
  b.Clear(0);
  const int sw = DropShadowShows() ? FSetting.ShadowWidth() : 0;
  const double round = FSetting.FormRound();
  Content = b.BoundsRect();
  if (sw >= 1) {
    BuildDropShadow(FShadowBmp, sw, FSetting.ShadowColor, round);
    Content = {S.Left, S.Top, b.Width() - S.Right, b.Height() - S.Bottom};
    Inset = DropBoxInset(sw, round);
  }
  TQuorColorManager* cm = GetColorManager();
  TColor fill = cm ? cm->Form()->GetDrop() : clWhite;
  TColor border = cm ? cm->Border()->GetNormal() : clNone;
  // The handler takes the border first and the fill second, while DrawDropBox takes them the other
  // way round. Both are of type TColor, so a swap would compile.
  if (OnDropFormColorSelect) OnDropFormColorSelect(this, border, fill);
  DrawDropBox(b, Content, FShadowBmp, sw >= 1 ? sw : 0, round, fill, border);
}

void TQuorComboBox::PaintList() {
  if (!FListForm) return;
  TBitmap32& b = FListBuffer;
  // At least one pixel each way, as PresentList ignores an empty buffer.
  b.SetSize(std::max(1, FListForm->Width()), std::max(1, FListForm->Height()));
  const TRect s = ListShadow();
  int a = 0;
  TRect content;
  PaintListBack(s, a, content);
  if (OnListFormBackDraw) OnListFormBackDraw(this, &b, content);
  // A layered window takes premultiplied pixels. The background handler thus draws before the
  // conversion, and the row handlers draw on converted pixels.
  PremultiplyBitmap32(b);
  // Fading comes before the rows, so a translucent list keeps its text and icons at full strength.
  // The shadow band is left out of it.
  if (FSetting.FormAlpha() != 255)
    FadeBitmapRect(b, {s.Left + a, s.Top + a, b.Width() - s.Right - a, b.Height() - s.Bottom - a},
                   FSetting.FormAlpha());

  const std::vector<TQuorCboxItem*> rows = VisibleItems();
  // Covers hidden and scrolled-out items too, so a row that is not painted now keeps no place from
  // an earlier painting where the mouse could find it.
  for (int i = 0; i < FItems->Count(); ++i) FItems->Items(i)->ClearRects();
  const bool bar = FVerDirectScroll && FVerDirectScroll->Visible();
  const int w = bar ? FVerDirectScroll->Width() : 0;
  const int border = ListBorder(), m = FMarginSet.Item(), space = FMarginSet.Space();
  // The rows end before the bar, the shadow and half the rounding: 220 - 6 - 2 - 10 - 2 = 200 with
  // a bar of 6 and a space of 2.
  const int right = b.Width() - w - space - s.Right - int(Trunc(FSetting.FormRound() / 2));
  int y = s.Top + border;
  for (int i = FirstRow(), n = 0; i < int(rows.size()) && n < FSetting.DropDownCount; ++i, ++n) {
    TQuorCboxItem* item = rows[size_t(i)];
    // With a top shadow of 10, a border of 1, a margin of 2 and rows of 24, the first row starts
    // at 13 and the second at 39.
    y += m;
    const int h = RowHeight(item);
    // A row that would reach into the bottom shadow is left out.
    if (y + h > b.Height() - s.Bottom - border) break;
    // The mouse code finds rows by this rectangle, so it is right only for the latest painting.
    item->ItemRect = {s.Left + space, y, right, y + h};
    y = item->ItemRect.Bottom;
    if (OnItemBeforeDraw) OnItemBeforeDraw(&b, item);
    PaintRow(item);
    if (OnItemAfterDraw) OnItemAfterDraw(&b, item);
  }
}

TFont TQuorComboBox::ItemFont(TQuorCboxItem* Item) {
  TFont f = Font();
  if (!Item->Enabled) f.Color = clGrayText;
  // The handler comes last and can override the gray of a disabled item too.
  if (OnItemFontSelect) OnItemFontSelect(this, Item, f);
  return f;
}

void TQuorComboBox::PaintRow(TQuorCboxItem* Item) {
  TBitmap32& b = FListBuffer;
  const TRect& r = Item->ItemRect;
  const bool sel = Item == FSelItem, down = Item == FMouseItemDown, over = Item == FMouseItemOver;
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Item())) {
    const int states = skin->StateCount;
    // The frame depends on how many states the strip has. A selected row takes frame 4 of five,
    // but frame 2 of three or four. A disabled row needs at least four states; with fewer it is
    // drawn like an enabled one.
    int frame = 0;
    if (!Item->Enabled && states >= 4)
      frame = 3;
    else if (sel && states == 5)
      frame = 4;
    else if ((down || sel) && states >= 3)
      frame = 2;
    else if (over && states > 1)
      frame = 1;
    DrawStateHSplitRect32(b, *skin->GetBmp(), skin->DPIWidth(), skin->DPISplit().GetRect(), r,
                          skin->GetDPIRect(), frame);
  } else {
    // clNone means no fill, so the list's background shows through.
    TColor c = clNone;
    if (TQuorColorManager* cm = GetColorManager()) {
      TQuorItemColor& ic = *cm->Item();
      c = !Item->Enabled ? ic.GetDisable()
          : sel          ? ic.GetSelect()
          : down         ? ic.GetDown()
          : over         ? ic.GetOver()
                         : ic.GetNormal();
    } else if (Item->Enabled) {
      c = sel ? clHighlight : down ? clHotLight : over ? TColor(0xF0CAA6) : clNone;
    }
    if (OnItemColorSelect) OnItemColorSelect(this, Item, c);
    if (c != clNone) b.FillRectS(r, Color32(c) | 0xFF000000);
  }
  bool defaultDraw = true;
  // The row's background is already painted here. A handler that clears defaultDraw also skips the
  // check, icon and caption rectangles, so the check square then offers no target for the mouse.
  if (OnItemOwnerDraw) OnItemOwnerDraw(&b, Item, defaultDraw);
  if (!defaultDraw) return;
  int x = r.Left;
  bool check = FSetting.ShowCheckBox();
  // The handler can take the check away from single items, but it is not asked when the setting is
  // off.
  if (check && OnItemGetCheckBox) OnItemGetCheckBox(this, Item, check);
  if (check) {
    TSize size{GetValueByDPI(12), GetValueByDPI(12)};
    if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check()))
      size = {int(Round(skin->DefWidth * std::max(1.0, GetDfactor()))),
              int(Round(skin->DefHeight * std::max(1.0, GetDfactor())))};
    // Centered in the row: a square of 12 in a row of 24 starts 6 pixels down.
    const int left = x + FMarginSet.CheckBox(), top = r.Top + (r.Height() - size.cy) / 2;
    Item->CheckRect = {left, top, left + size.cx, top + size.cy};
    DrawItemCheck(Item, Item->CheckRect);
    x = Item->CheckRect.Right;
  }
  if (FImageList) {
    Item->IconRect = {0, 0, 0, 0};
    // An index of -1 or past the last picture draws no icon.
    if (Item->Imgindex >= 0 && Item->Imgindex < FImageList->Count()) {
      FImageList->SetDfactor(GetDfactor());
      const int left = x + FMarginSet.ImgList(), top = r.Top + (r.Height() - FImageList->Height()) / 2;
      FImageList->DrawTo(b, left, top, Item->Imgindex, Item->Enabled);
      Item->IconRect = {left, top, left + FImageList->Width(), top + FImageList->Height()};
    }
    // The room is used even for a row without an icon, so all captions begin at the same place.
    x += FImageList->Width() + FMarginSet.ImgList();
  }
  Item->CaptionRect = {0, 0, 0, 0};
  if (Item->Caption().empty()) return;
  TFont f = ItemFont(Item);
  const TSize ext = CaptionExtent(f, Item->Caption());
  TRect tr{x + FMarginSet.Txt(), r.Top, x + FMarginSet.Txt() + ext.cx, r.Bottom};
  const bool cut = tr.Right > r.Right;
  if (cut) tr.Right = r.Right;
  // The full caption is kept as a hint only when it does not fit. Text of 180 pixels starting at
  // 44 would reach 224; in a row ending at 200 it is cut there and the hint is set.
  Item->TrackHint = cut ? Item->Caption() : std::string();
  Item->CaptionRect = tr;
  TRect draw = tr;
  DrawText32(b, &f, draw, Item->Caption(), DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void TQuorComboBox::DrawItemCheck(TQuorCboxItem* Item, const TRect& Box) {
  TBitmap32& b = FListBuffer;
  const bool disabled = !Item->Enabled, pressed = Item == FMouseCheckItemDown,
             hovered = Item == FMouseCheckItemOver;
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check())) {
    const int states = skin->StateCount;
    // Frames come in pairs, unchecked then checked: normal 0 and 1, hovered 2 and 3, pressed 4 and
    // 5, disabled 6 and 7. A strip with too few states for a pair falls back to an earlier one, so
    // a checked, hovered item in a two-state strip shows frame 1.
    int frame = disabled && states == 8 ? 6
                : pressed && states > 5 ? 4
                : hovered && states > 3 ? 2
                : states > 1            ? 0
                                        : -1;
    // A one-state strip thus shows its frame for checked items only.
    if (Item->Checked()) ++frame;
    if (frame < 0) return;
    DrawStateFrameRect32(b, *skin->GetBmp(), std::max(1, skin->DPIWidth()), Box, skin->GetDPIRect(), frame);
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    // The same pairs in a strip of eight cells: pressed and checked gives 4 + 1 = 5.
    const int cell = (disabled ? 6 : pressed ? 4 : hovered ? 2 : 0) + (Item->Checked() ? 1 : 0);
    DrawGlyphStripCell(b, FSetting.RadioCheck ? cache.RadioBox() : cache.CheckBox(), Box, cell);
    return;
  }
  TColor c = clBlack;
  if (TQuorColorManager* cm = GetColorManager()) c = StateColor(*cm->Check(), disabled, pressed, hovered);
  if (OnItemCheckColorSelect) OnItemCheckColorSelect(this, Item, c);
  // A handler can answer clNone to leave the mark out altogether.
  if (c == clNone) return;
  if (FSetting.RadioCheck) {
    DrawCircle32(b, Box, c, false, 255, 2);
    // The dot is inset by a quarter on each side: a box of 12 gets a dot of 6.
    if (Item->Checked()) DrawCircle32(b, Inset(Box, Box.Width() / 4, Box.Height() / 4), c, true);
  } else {
    DrawRect32(b, Box, c, false, 255, 1);
    if (Item->Checked()) DrawCheckMark32(b, Box, c, GetDfactor());
  }
}

// --- Mouse in the list ----------------------------------------------------------------

TQuorCboxItem* TQuorComboBox::RowAt(TPoint P) const {
  // Searches the rectangles stored by the last painting. Disabled rows and the margins between
  // rows give null, so they take neither hover nor press.
  const std::vector<TQuorCboxItem*> rows = VisibleItems();
  for (int i = FirstRow(), n = 0; i < int(rows.size()) && n <= FSetting.DropDownCount; ++i, ++n) {
    TQuorCboxItem* item = rows[size_t(i)];
    if (item->Enabled && item->ItemRect.Contains(P)) return item;
  }
  return nullptr;
}

void TQuorComboBox::ShowItemHint(TQuorCboxItem* Item, TPoint ListPoint) {
  if (!FListForm || Item->TrackHint.empty()) return;
  FListForm->SetHint(Item->TrackHint);
  FListForm->SetShowHint(true);
  if (Application) Application->ActivateHint(FListForm->ClientToScreen(ListPoint));
}

void TQuorComboBox::HideItemHint() {
  // The empty text also tells that no hint is up, so repeated calls do not cancel anything twice.
  if (!FListForm || FListForm->Hint().empty()) return;
  FListForm->SetHint("");
  FListForm->SetShowHint(false);
  if (Application) Application->CancelHint();
}

void TQuorComboBox::ListMouseMove(TShiftState Shift, int X, int Y) {
  if (Count() == 0) return;
  TQuorCboxItem* item = RowAt({X, Y});
  TQuorCboxItem *overBefore = FMouseItemOver, *checkBefore = FMouseCheckItemOver;
  if (item) {
    // The hint changes only with the row, so moving within one row does not start it again. The
    // old one goes first, because ShowItemHint leaves things as they are when the new caption is
    // not cut.
    if (item != FMouseItemOver) {
      FMouseItemOver = item;
      HideItemHint();
      ShowItemHint(item, {X, Y});
    }
    bool handle = false;
    if (OnItemMouseMove) OnItemMouseMove(this, item, mbLeft, Shift, X, Y, handle);
    // When the handler has dealt with the move, the hover on the check square stays as it was.
    if (!handle && FSetting.ShowCheckBox())
      FMouseCheckItemOver = item->CheckRect.Contains({X, Y}) ? item : nullptr;
  } else if (FMouseItemOver) {
    FMouseItemOver = FMouseCheckItemOver = nullptr;
    HideItemHint();
  }
  // Moves come often, so the list is repainted only when the hovered row or square changed.
  if (overBefore != FMouseItemOver || checkBefore != FMouseCheckItemOver) RefreshListForm();
}

void TQuorComboBox::ListMouseLeave() {
  HideItemHint();
  if (!FMouseItemOver) return;
  FMouseItemOver = FMouseCheckItemOver = nullptr;
  RefreshListForm();
}

void TQuorComboBox::ListMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press finds its row itself: a press comes without a move first when
  // the pointer did not move since the list opened under it.
  ListMouseMove(Shift, X, Y);
  // A press on the check square is not a press on the row, so it toggles the check without
  // choosing the item.
  if (FMouseCheckItemOver) {
    FMouseCheckItemDown = FMouseCheckItemOver;
  } else if (FMouseItemOver) {
    FMouseItemDown = FMouseItemOver;
    bool handle = false;
    if (OnItemMouseDown) OnItemMouseDown(this, FMouseItemDown, Button, Shift, X, Y, handle);
  }
  RefreshListForm();
}

void TQuorComboBox::ListMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMouseCheckItemDown) {
    TQuorCboxItem* pressed = FMouseCheckItemDown;
    // Cleared before the toggle, so the repaint that follows no longer shows the square as
    // pressed.
    FMouseCheckItemDown = nullptr;
    // Leaving the square before releasing cancels the toggle.
    if (pressed->CheckRect.Contains({X, Y}) && RowAt({X, Y}) == pressed)
      ToggleItemCheck(pressed);
    else
      RefreshListForm();
    return;
  }
  if (!FMouseItemDown) return;
  // The row under the release is the one chosen: pressing on the second row and releasing on the
  // fourth chooses the fourth, while OnItemMouseUp still gets the pressed one. A release off the
  // rows chooses nothing.
  TQuorCboxItem* clicked = RowAt({X, Y});
  if (!clicked) {
    FMouseItemDown = nullptr;
    RefreshListForm();
    return;
  }
  bool handle = false;
  if (OnItemMouseUp) OnItemMouseUp(this, FMouseItemDown, Button, Shift, X, Y, handle);
  // The handler has taken over, so nothing is chosen and this method leaves the list open.
  if (handle) {
    FMouseItemDown = nullptr;
    return;
  }
  ChooseItem(clicked);
}

void TQuorComboBox::ToggleItemCheck(TQuorCboxItem* Item) {
  // A checked radio item stays checked when clicked again, yet OnItemCheck still fires for it.
  if (!(FSetting.RadioCheck && Item->Checked())) Item->SetChecked(!Item->Checked());
  if (OnItemCheck) OnItemCheck(this, Item);
  RefreshListForm();
}

void TQuorComboBox::ChooseItem(TQuorCboxItem* Item) {
  // An item without an icon leaves the box's icon alone. The handler can also keep the old index
  // by setting handle.
  if (Item->Imgindex != -1) {
    bool handle = false;
    if (OnImgIndexChange) OnImgIndexChange(this, Item->Imgindex, handle);
    if (!handle) FImgIndex = Item->Imgindex;
  }
  FBtnOver = false;
  // Set before the text, so code that runs on the text change already finds the new selection.
  FSelItem = Item;
  SetText(Item->Caption());
  if (OnItemClick) OnItemClick(this, Item);
  // Where the text can be edited, selecting it all lets the next typing replace it.
  if (FStyle != CbsDropDownList) SelectAll();
  UpdateControlCanvas();
  FMouseItemDown = nullptr;
  if (AutoCloseUp && FListForm) {
    // The window is closed directly; ListClosed still runs through its OnClose.
    FListForm->Close();
    return;
  }
  RefreshListForm();
}

bool TQuorComboBox::ListWheel(int Delta, TShiftState Shift, TPoint Screen) {
  // Without a visible bar there is nothing to scroll, and false tells the caller that the turn was
  // not used.
  if (!FVerDirectScroll || !FVerDirectScroll->Visible()) return false;
  FVerDirectScroll->MouseWheel(Delta);
  // No move follows a wheel turn: the row that slid under the still pointer
  // is the hovered one now, not the one that scrolled away.
  if (FormShowing()) {
    const TPoint p = FListForm->ScreenToClient(Screen);
    if (FListForm->ClientRect().Contains(p))
      ListMouseMove(Shift, p.X, p.Y);
    else
      ListMouseLeave();
  }
  return true;
}

bool TQuorComboBox::DoWithMouseWhell(TMessage& msg) {
  // With the list closed, the turn is not used here.
  if (!FormShowing()) return false;
  return ListWheel(GetWheelDelta(msg.WParam), KeysToShiftState(msg.WParam),
                   {GetXLParam(msg.LParam), GetYLParam(msg.LParam)});
}
