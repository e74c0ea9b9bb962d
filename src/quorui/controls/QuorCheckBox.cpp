/*
 * Draws and runs a check box that can also be a radio item of a group. Clicks, Space and arrow
 * keys all end in ClickToggle, which lets OnRadioChange refuse and then calls SetChecked, where a
 * radio item clears its siblings. Place works out the rectangles, text flags and font for the
 * current state, and DrawControlRect paints from them. DoAutoFit measures the same parts to size
 * the control, and runs again after loading, after EndUpdate and when caption or font changes.
 */
#include "quorui/controls/QuorCheckBox.h"

#include <algorithm>
#include <utility>

#include "platform/text/TextLayout.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinControl.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/draw/QuorUITextEffect.h"

// Cells run state by state, the unchecked image before the checked one: pressed and checked with
// two images is 2 * 2 + 1 = 5. A state the strip lacks falls back to cell 0: disabled and
// unchecked with three states gives 6, which is past the last cell, 5.
int CheckBoxSkinCell(bool Enabled, bool Pressed, bool Hovered, bool Checked, int StateCount, int ImgCount) {
  const int states = std::max(1, StateCount), images = std::max(1, ImgCount);
  const int state = !Enabled ? 3 : Pressed ? 2 : Hovered ? 1 : 0;
  const int cell = state * images + (Checked ? 1 : 0);
  return cell >= states * images ? 0 : cell;
}

void TQuorCBoxSkinSet::SetCheck(TQuorSkinOrder Value) {
  SetSkinEntryAndFit(*FOwner, FCheck, Value);
}

void TQuorCBoxSkinSet::SetGraph(TQuorSkinOrder Value) {
  SetSkinEntryAndFit(*FOwner, FGraph, Value);
}

TQuorCheckBox::TQuorCheckBox(TComponent* AOwner) : TQuorUIGraphicControl(AOwner) {
  SetColor(clNone);
  SetTransparent(true);
  SetBounds(Left(), Top(), 100, 20);
  SetParentFont(false);
  SetRoundValue(0);
  SetTabStop(true);
}

// The new value is stored and the group cleared before OnChange runs, so a handler reading the
// group sees its settled state.
void TQuorCheckBox::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  if (FRadioItem) UncheckGroup();
  if (OnChange) OnChange(this);
  NotifyChanged(*this);
  if (HaveLoaded()) DoHasChanged();
  UpdateControlCanvas();
}

void TQuorCheckBox::UncheckGroup() {
  TWinControl* parent = Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TQuorCheckBox*>(parent->Controls(i));
    if (!other || other == this || !other->FRadioItem || other->FGroupIndex != FGroupIndex ||
        !other->FChecked)
      continue;
    // Written directly because SetChecked on the sibling would run its own UncheckGroup and clear
    // this box, which is already checked. It also means that a sibling losing its mark gets no
    // OnChange.
    other->FChecked = false;
    other->UpdateControlCanvas();
  }
}

void TQuorCheckBox::SetRadioItem(bool Value) {
  StoreAndRepaint(FRadioItem, Value);
}
void TQuorCheckBox::SetAcceptColorManager(bool Value) {
  StoreAndRepaint(FAcceptColorManager, Value);
}
void TQuorCheckBox::SetShowAccelChar(bool Value) {
  StoreAndRepaint(FShowAccelChar, Value);
}
void TQuorCheckBox::SetWordBreak(bool Value) {
  StoreAndRepaint(FWordBreak, Value, [this] { DoAutoFit(); });
}
void TQuorCheckBox::SetMargin(int Value) {
  StoreAndRepaint(FMargin, Value, [this] { DoAutoFit(); });
}
void TQuorCheckBox::SetMarginTxt(int Value) {
  StoreAndRepaint(FMarginTxt, Value, [this] { DoAutoFit(); });
}

void TQuorCheckBox::SetAutoHint(bool Value) {
  if (Value == FAutoHint) return;
  FAutoHint = Value;
  // Painting touches the hint only while FAutoHint is on, so a replaced hint has to be put back
  // here.
  if (!Value) FSavedHint.Restore(*this);
}

void TQuorCheckBox::SetTxtEffect(TQuorUITextEffect* Value) {
  if (FEffect.SetEffect(Value)) UpdateControlCanvas();
}

void TQuorCheckBox::Loaded() {
  TQuorUIGraphicControl::Loaded();
  DoAutoFit();
}

void TQuorCheckBox::EndUpdate() {
  TQuorUIGraphicControl::EndUpdate();
  DoAutoFit();
}

void TQuorCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    // Both messages still go on to the base class below; the rendering is dropped first.
    FEffect.Drop();
    DoAutoFit();
  }
  if (Message.Msg == WM_GETDLGCODE) {
    // A radio item moves within its group; a plain box keeps the focus (Tab moves it).
    Message.Result = DLGC_WANTARROWS | (FRadioItem ? DLGC_RADIOBUTTON : 0);
    return;
  }
  TQuorUIGraphicControl::WndProc(Message);
}

// False means only that OnRadioChange refused. A disabled box or an already chosen radio item
// changes nothing but still returns true, so MouseDown carries on to the base class.
bool TQuorCheckBox::ClickToggle() {
  bool dochange = true;
  if (OnRadioChange) OnRadioChange(this, dochange);
  if (!dochange) return false;
  if (Enabled() && !(FRadioItem && FChecked)) SetChecked(!FChecked);
  return true;
}

void TQuorCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the left button changes the state; the others keep their own uses
  // (the right one opens the pop-up menu). A refused change ends it all.
  if (Button == mbLeft && !ClickToggle()) return;
  TQuorUIGraphicControl::MouseDown(Button, Shift, X, Y);
}

// Follows the form's tab order list, which sets the direction of the arrow keys. The result is
// empty for a plain box or without a form, and MoveInGroup then does nothing.
std::vector<TQuorCheckBox*> TQuorCheckBox::KeyGroup() const {
  std::vector<TQuorCheckBox*> group;
  TCustomForm* form = GetParentForm(this);
  if (!form || !FRadioItem) return group;
  std::vector<TControl*> order;
  form->GetTabOrderList(order);
  for (TControl* c : order)
    if (auto* box = dynamic_cast<TQuorCheckBox*>(c);
        box && box->FRadioItem && box->FGroupIndex == FGroupIndex)
      group.push_back(box);
  return group;
}

// With A, B and C all unchosen only A is a stop; once B is chosen, A and C answer false. A chosen
// item that cannot take the focus is skipped, so the group stays reachable through its first
// focusable item.
bool TQuorCheckBox::IsTabStop() const {
  if (!TabStop()) return false;
  if (!FRadioItem || FChecked) return true;
  // Tab reaches a group at its chosen item, or at its first one while none
  // that can take the focus is chosen.
  TQuorCheckBox* first = nullptr;
  for (TQuorCheckBox* box : KeyGroup()) {
    if (!box->CanFocus()) continue;
    if (box->FChecked) return false;
    if (!first) first = box;
  }
  return first == this;
}

void TQuorCheckBox::MoveInGroup(bool Forward) {
  const std::vector<TQuorCheckBox*> group = KeyGroup();
  const auto at = std::find(group.begin(), group.end(), this);
  if (at == group.end()) return;
  const int n = int(group.size()), from = int(at - group.begin());
  for (int step = 1; step < n; ++step) {
    // Adding n - step walks backwards without a negative remainder: from item 0 of 4, the first
    // step back is (0 + 3) % 4 = 3. The loop ends before step n, so it never comes round to this
    // item.
    TQuorCheckBox* next = group[size_t((from + (Forward ? step : n - step)) % n)];
    if (!next->CanFocus()) continue;
    // Focus moves before the choice is made, and the item is toggled only if the form then reports
    // it as active. An item that did not get the focus stays unchosen.
    next->SetFocus();
    // Moving to an item chooses it, as a click would.
    if (TCustomForm* form = GetParentForm(next); form && form->ActiveControl() == next) next->ClickToggle();
    return;
  }
}

void TQuorCheckBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The base class goes first and receives Key by reference, so the switch below acts on whatever
  // it leaves there.
  TQuorUIGraphicControl::KeyDown(Key, Shift);
  if (Shift & (ssCtrl | ssAlt)) return;
  switch (Key) {
    case VK_SPACE:
      SpacePressed(Key);
      return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (!FRadioItem) return;
      MoveInGroup(Key == VK_RIGHT || Key == VK_DOWN);
      // Marks the arrow as used, even when no other item could take the focus.
      Key = 0;
      return;
  }
}

void TQuorCheckBox::KeyUp(uint16_t& Key, TShiftState Shift) {
  TQuorUIGraphicControl::KeyUp(Key, Shift);
  if (SpaceReleased(Key)) ClickToggle();
}

// The colour manager's colour takes the place of the plain grey for a disabled box. OnFontSelect
// comes last and can override either; since measuring uses this font too, a size set there also
// moves the layout and the automatic fit.
TFont TQuorCheckBox::StateFont() const {
  TFont f = Font();
  TQuorColorManager* cm = GetColorManager();
  if (FAcceptColorManager && cm) {
    f.Color = StateColor(*cm->Font()->Common(), !Enabled(), IsMouseDown(), IsMouseOver());
  } else if (!Enabled()) {
    f.Color = clGray;
  }
  if (OnFontSelect) OnFontSelect(const_cast<TQuorCheckBox*>(this), f);
  return f;
}

// The skin's own size wins over the built-in 12 by 12, and both are scaled for DPI.
TSize TQuorCheckBox::MarkSize() const {
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check()))
    return {GetValueByDPI(int(item->DefWidth)), GetValueByDPI(int(item->DefHeight))};
  const int s = GetValueByDPI(12);
  return {s, s};
}

// Coordinates are relative to the control. With a margin of 2, a text margin of 4 and a 12 pixel
// mark in a height of 20, the mark covers (2, 4) to (14, 16) and the text starts at 2 + 12 + 4 =
// 18. A picture 16 wide would sit from 16 to 32 and push the text to 38.
TQuorCheckBox::TPlacement TQuorCheckBox::Place() const {
  TPlacement P;
  const int M = Margin(), H = Height();
  const TSize mark = MarkSize();
  const int markTop = (H - mark.cy) / 2;
  P.MarkRect = {M, markTop, M + mark.cx, markTop + mark.cy};
  int start = mark.cx;
  if (TQuorSkinItem* pic = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    const int gw = GetValueByDPI(int(pic->DefWidth)), gh = GetValueByDPI(int(pic->DefHeight));
    const int gl = 2 * M + mark.cx, gt = (H - gh) / 2;
    P.PictureRect = {gl, gt, gl + gw, gt + gh};
    start += gw + 2 * M;
  }
  const std::string& caption = Caption();
  // Without a caption, the font and text rectangle keep their defaults, so painting must ask
  // StateFont itself for the focus colour.
  if (caption.empty()) return P;
  P.Font = StateFont();
  const TSize ext = CaptionExtent(P.Font, caption);
  TRect tr{M + start + MarginTxt(), M, Width() - M, H - M};
  P.Cut = tr.Width() < ext.cx;
  unsigned flags = DT_END_ELLIPSIS;
  // ShowAccelChar means "show '&' as typed", the reverse of the flag's sense: no prefixes then.
  if (FShowAccelChar) flags |= DT_NOPREFIX;
  if (!FWordBreak) flags |= DT_SINGLELINE | DT_VCENTER;
  if (FWordBreak && P.Cut) {
    // Wrapped, the caption is cut again only where the margins clamp it.
    P.Cut = false;
    // Only the prefix rule is passed on, so '&' is measured the way it will be drawn.
    const TSize wrapped = WrappedExtent(P.Font, caption, tr.Width(), flags & DT_NOPREFIX);
    int top = (H - wrapped.cy) / 2;
    // Text wrapped to 30 high in a control of 20 with margin 2 starts at -5 and ends at 25; it is
    // held to 2 and 18 and counts as cut.
    if (top < M) top = M, P.Cut = true;
    int bottom = top + wrapped.cy;
    if (bottom > H - M) bottom = H - M, P.Cut = true;
    tr.Top = top;
    tr.Bottom = bottom;
    flags |= DT_WORDBREAK | DT_EDITCONTROL;
  }
  P.TextRect = tr;
  P.Flags = flags;
  return P;
}

void TQuorCheckBox::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  const TPlacement P = Place();
  const bool enabled = Enabled(), pressed = IsMouseDown(), hovered = IsMouseOver();
  const TRect mr = Shifted(P.MarkRect, R.Left, R.Top);
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check())) {
    item->SetAlpha(A);
    // Counts below 1 are raised to 1 because their product divides the strip's width: 96 pixels
    // with four states and two images gives frames 12 wide.
    const int states = std::max<int>(1, item->StateCount), images = std::max<int>(1, item->ImgCount);
    const int cell = CheckBoxSkinCell(enabled, pressed, hovered, FChecked, states, images);
    const TRect src = item->GetDPIRect();
    DrawStateFrameRect32(Dst, *item->GetBmp(), std::max(1, src.Width() / (states * images)), mr, src, cell);
  } else if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    // Two cells for each state, unchecked first, so disabled and checked is cell 7.
    const int cell = (!enabled ? 6 : pressed ? 4 : hovered ? 2 : 0) + (FChecked ? 1 : 0);
    DrawGlyphStripCell(Dst, FRadioItem ? cache.RadioBox() : cache.CheckBox(), mr, cell, A);
  } else {
    TColor c = clBlack;
    if (TQuorColorManager* cm = GetColorManager()) c = StateColor(*cm->Check(), !enabled, pressed, hovered);
    if (c != clNone) {
      if (FRadioItem) {
        DrawCircle32(Dst, mr, c, false, A, 2);
        // A quarter is taken off each side, so a 12 pixel ring holds a disc 6 wide.
        if (FChecked) DrawCircle32(Dst, Inset(mr, mr.Width() / 4, mr.Height() / 4), c, true, A);
      } else {
        DrawRect32(Dst, mr, c, false, A, 1);
        if (FChecked) DrawCheckMark32(Dst, mr, c, GetDfactor(), A);
      }
    }
  }

  if (TQuorSkinItem* pic = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    pic->SetAlpha(A);
    Dst.Draw(Shifted(P.PictureRect, R.Left, R.Top), pic->GetDPIRect(), *pic->GetBmp());
  }

  const std::string& caption = Caption();
  if (caption.empty()) {
    if (Focused()) DrawFocusRect32(Dst, Inset(mr, -2, -2), StateFont().Color, A);
    return;
  }
  const TRect tr = Shifted(P.TextRect, R.Left, R.Top);
  // Plain text is drawn only when the effect cache has no rendering to offer. The rendering is
  // centred on the control's height, not on the text rectangle, and an odd height moves it down by
  // one: 13 in 20 starts at 3 + 1 = 4.
  const bool drawn = FEffect.Draw(Dst, P.Font, caption, A, [&](const TBitmap32& rendering) {
    return TPoint{tr.Left, R.Top + (R.Height() - rendering.Height()) / 2 + rendering.Height() % 2};
  });
  if (!drawn) {
    // The call gets a copy, because the focus frame below still needs the original rectangle.
    TRect r = tr;
    DrawText32(Dst, &P.Font, r, caption, P.Flags);
  }
  if (FAutoHint) FSavedHint.Update(*this, P.Cut);
  if (Focused()) {
    // Dotted round the mark and the caption as far as it reaches, in the caption's colour.
    const TSize ext = CaptionExtent(P.Font, caption);
    // The frame ends 2 pixels after the text or, for a long caption, after the text rectangle; it
    // is then held within the control on the right, top and bottom.
    const int right = std::min(tr.Right, tr.Left + ext.cx) + 2;
    const int top = std::min(mr.Top, R.Top + (R.Height() - ext.cy) / 2) - 1;
    const int bottom = std::max(mr.Bottom, R.Top + (R.Height() + ext.cy) / 2) + 1;
    TRect focus{mr.Left - 2, std::max(R.Top, top), std::min(R.Right, right), std::min(R.Bottom, bottom)};
    DrawFocusRect32(Dst, focus, P.Font.Color, A);
  }
}

void TQuorCheckBox::DoAutoFit() {
  // Wrapped text has no single natural width to fit, so word break switches fitting off.
  if (!AutoFit() || FWordBreak || !HaveLoaded()) return;
  const int M = Margin();
  int w, h;
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check())) {
    const TSize mark = MarkSize();
    w = mark.cx + M;
    h = mark.cy + M;
    (void)item;
  } else {
    w = GetValueByDPI(12) + M;
    h = GetValueByDPI(12);
  }
  if (TQuorSkinItem* pic = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    const int gw = GetValueByDPI(int(pic->DefWidth)), gh = GetValueByDPI(int(pic->DefHeight));
    w += gw + M;
    h = std::max(h, gh + M);
  }
  if (!Caption().empty()) {
    const TSize ext = CaptionExtent(StateFont(), Caption());
    h = std::max(h, 2 * M + ext.cy);
    // With no skin or picture, margin 2, text margin 4 and a caption of 50 by 15, the width is 14
    // + 4 + 50 + 2 = 70 and the height 19. Place then gives the text 18 to 68, exactly the 50 it
    // needs, so it is not cut.
    w += MarginTxt() + ext.cx + M;
  }
  // The handler can change both sizes before they are applied.
  if (OnAutoFit) OnAutoFit(this, w, h);
  FitControl(*this, w, h);
}
