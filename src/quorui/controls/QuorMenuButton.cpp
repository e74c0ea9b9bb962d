/*
 * Lays out, paints and runs a button split into a main part and an arrow part. The mouse handlers
 * go through HoverAt, which sets the Over flags; a press sets Down, and a release clicks the part
 * only if the pointer is still over it. Each paint stores the part rectangles and whether the
 * caption was cut, and hovering later uses that flag to choose the hint. Skins are optional:
 * without usable ones the parts are filled with colours from events or the colour manager.
 */
#include "quorui/controls/QuorMenuButton.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUIImgList.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// The halves are integer divisions: a 14-wide picture in a 20-wide box starts 3 pixels in. A
// picture larger than the box gets a negative offset and sticks out on both sides.
TRect CentredIn(const TRect& Box, int W, int H) {
  const int l = Box.Left + (Box.Width() - W) / 2, t = Box.Top + (Box.Height() - H) / 2;
  return {l, t, l + W, t + H};
}

// A state frame of Item, three-sliced by its split onto To.
void DrawItemFrame(TBitmap32& Dst, TQuorSkinItem& Item, const TRect& To, int Frame, uint8_t A) {
  Item.SetAlpha(A);
  DrawStateHSplitRect32(Dst, *Item.GetBmp(), Item.DPIWidth(), Item.DPISplit().GetRect(), To,
                        Item.GetDPIRect(), Frame);
}

}  // namespace

void TQuorMenuBtnSkinSet::SetBtnLeft(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FBtnLeft, Value);
}
void TQuorMenuBtnSkinSet::SetBtnRight(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FBtnRight, Value);
}
void TQuorMenuBtnSkinSet::SetBtnWhole(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FBtnWhole, Value);
}
void TQuorMenuBtnSkinSet::SetGraph(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FGraph, Value);
}
void TQuorMenuBtnSkinSet::SetArrow(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FArrow, Value);
}

TQuorMenuButton::TQuorMenuButton(TComponent* AOwner) : TQuorUIGraphicControl(AOwner) {
  // At this default width, and without skins, LayoutParts gives the arrow part 100 - (100 / 5) * 4
  // = 20 pixels.
  SetBounds(Left(), Top(), 100, 25);
  SetColor(clNone);
  // Clicks belong to the parts; the button raises them itself.
  SetControlStyle(ControlStyle() & ~csClickEvents);
  SetTabStop(true);
}

TQuorMenuButton::~TQuorMenuButton() {
  // The menu must not call back into a button that is gone.
  if (FBtnMenu && FBtnMenu->BindCtrl == this) {
    // Unhooked only while the menu is still bound to this button; another button may have opened
    // the same menu since, and its handler must stay.
    FBtnMenu->OnMenuClose = nullptr;
    FBtnMenu->BindCtrl = nullptr;
  }
  // Comes last because it clears FBtnMenu, which the check above still needs; it also withdraws
  // the free notification.
  SetBtnMenu(nullptr);
}

// The pointer and the free notification change together, so a menu that is destroyed first reaches
// Notification and is forgotten there instead of being left dangling.
void TQuorMenuButton::SetBtnMenu(TQuorPopupMenu* Value) {
  if (Value == FBtnMenu) return;
  if (FBtnMenu) RemoveFreeNotification(FBtnMenu);
  FBtnMenu = Value;
  if (FBtnMenu) FreeNotification(FBtnMenu);
  UpdateControlCanvas();
}

void TQuorMenuButton::Notification(TComponent* AComponent, TOperation Operation) {
  TQuorUIGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FBtnMenu) {
    FBtnMenu = nullptr;
    UpdateControlCanvas();
  }
}

void TQuorMenuButton::SetAlignment(TAlignment Value) {
  StoreAndRepaint(FAlignment, Value);
}
void TQuorMenuButton::SetMargin(int Value) {
  StoreAndRepaint(FMargin, Value);
}
void TQuorMenuButton::SetImageList(TQuorUIImgList* Value) {
  StoreAndRepaint(FImageList, Value);
}
void TQuorMenuButton::SetImgIndex(int Value) {
  StoreAndRepaint(FImgIndex, Value);
}
void TQuorMenuButton::SetArrowFill(bool Value) {
  StoreAndRepaint(FArrowFill, Value);
}
void TQuorMenuButton::SetAcceptColorManager(bool Value) {
  StoreAndRepaint(FAcceptColorManager, Value);
}
void TQuorMenuButton::SetWholeBtnSplit(int Value) {
  StoreAndRepaint(FWholeBtnSplit, Value);
}

void TQuorMenuButton::SetAutoHint(bool Value) {
  if (Value == FAutoHint) return;
  FAutoHint = Value;
  // Without it the caption is no longer the hint; the next paint decides anew with it.
  if (!Value) FSavedHint.Restore(*this);
  UpdateControlCanvas();
}

void TQuorMenuButton::SetBtnLeftEnabled(bool Value) {
  if (Value == FLeft.Enabled) return;
  FLeft.Enabled = Value;
  // With Down cleared, a release that follows finds no pressed part and raises no click.
  if (!Value) FLeft.Over = FLeft.Down = false;
  UpdateControlCanvas();
}

void TQuorMenuButton::SetBtnRightEnabled(bool Value) {
  if (Value == FRight.Enabled) return;
  FRight.Enabled = Value;
  // As for the left part: a press in progress is dropped, so its release neither clicks nor opens
  // the menu.
  if (!Value) FRight.Over = FRight.Down = false;
  UpdateControlCanvas();
}

bool TQuorMenuButton::MenuShowing() const {
  return FBtnMenu && FBtnMenu->MenuShowing();
}

// Works out the width of the right part and gives the left part the rest, so the two meet without
// a gap. The skin cases must be tested with the same conditions and in the same order as in
// DrawSkinBackground, or the hit areas would not match the picture.
void TQuorMenuButton::LayoutParts(TRect& Left, TRect& Right) const {
  const int W = Width(), H = Height();
  TQuorSkinManager* skins = GetSkinManager();
  int rw;
  TQuorSkinItem* whole = UsableSkinItemOf(skins, FSkinSet.BtnWhole());
  TQuorSkinItem* right = UsableSkinItemOf(skins, FSkinSet.BtnRight());
  // The split is in the skin's unscaled pixels, so it is subtracted before scaling: a 100-wide
  // picture split at 80 leaves 20, then times the DPI factor.
  if (whole && FWholeBtnSplit > 0)
    rw = GetValueByDPI(int(whole->DefWidth) - FWholeBtnSplit);
  else if (right && UsableSkinItemOf(skins, FSkinSet.BtnLeft()))
    rw = GetValueByDPI(int(right->DefWidth));
  else
    rw = W - (W / 5) * 4;
  // A skin part wider than the button is cut to the whole width, leaving the left part empty. In
  // the plain case a remainder goes to the right: a width of 103 gives 80 and 23.
  rw = std::clamp(rw, 0, std::max(0, W));
  Left = {0, 0, W - rw, H};
  Right = {W - rw, 0, W, H};
}

// --- mouse -------------------------------------------------------------------------

void TQuorMenuButton::HoverAt(int X, int Y) {
  TRect l, r;
  // Measured afresh rather than read from the last paint, so hovering is right even before the
  // first paint or just after a resize.
  LayoutParts(l, r);
  const bool lo = FLeft.Enabled && l.Contains({X, Y});
  const bool ro = FRight.Enabled && r.Contains({X, Y});
  // Moves within the same part stop here, so the hint is not shown again and nothing is repainted.
  if (lo == FLeft.Over && ro == FRight.Over) return;
  // The old part's hint goes first. When the pointer crosses straight into the other part,
  // ShowPartHint then saves the button's own hint again, not the text of the part just left.
  if ((FLeft.Over && !lo) || (FRight.Over && !ro)) RestorePartHint();
  FLeft.Over = lo;
  FRight.Over = ro;
  if (lo) {
    // A hint set for the left part wins over the cut caption; the right part has only its own
    // hint.
    if (!FHintLeft.empty()) {
      ShowPartHint(FHintLeft, X, Y);
    } else if (FCaptionCut) {
      ShowPartHint(Caption(), X, Y);
    }
  } else if (ro && !FHintRight.empty()) {
    ShowPartHint(FHintRight, X, Y);
  }
  UpdateControlCanvas();
}

void TQuorMenuButton::ShowPartHint(const std::string& Text, int X, int Y) {
  // Saved only once: if a part's hint is already in place, Hint() is that text and must not
  // overwrite the button's own.
  if (!FPartHint) FPartHint.emplace(Hint(), ShowHint());
  SetHint(Text);
  SetShowHint(true);
  const TPoint at = ClientToScreen({X, Y});
  // When drawn virtually the hint is handed to the event and the application's hint is not used;
  // RestorePartHint makes the same distinction.
  if (VirtualDraw()) {
    if (OnVirtualHint) OnVirtualHint(this, Text);
  } else if (Application) {
    Application->ActivateHint(at);
  }
}

void TQuorMenuButton::RestorePartHint() {
  if (!FPartHint) return;
  // Compared before the hint is put back, since afterwards both would be equal; a hint window is
  // cancelled only if the text really changes.
  const bool changed = Hint() != FPartHint->first;
  SetHint(FPartHint->first);
  SetShowHint(FPartHint->second);
  FPartHint.reset();
  if (changed && Application && !VirtualDraw()) Application->CancelHint();
}

void TQuorMenuButton::MouseMove(TShiftState Shift, int X, int Y) {
  // Done ahead of the base class, so what it sets off sees the current Over flags.
  HoverAt(X, Y);
  TQuorUIGraphicControl::MouseMove(Shift, X, Y);
}

void TQuorMenuButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // The hover is brought up to date first because a press can arrive without a move before it,
    // and the Over flags decide which part goes down.
    HoverAt(X, Y);
    if (FLeft.Over) {
      FLeft.Down = true;
    } else if (FRight.Over) {
      FRight.Down = true;
      // Noted at the press because the menu may close by itself before the release, which could
      // then no longer tell that it had been open.
      FMenuShownAtPress = MenuShowing();
    }
    UpdateControlCanvas();
    // The press that is to close the menu does not tell the window to close
    // it first: the release decides.
    if (FRight.Down && FMenuShownAtPress) return;
  }
  TQuorUIGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TQuorMenuButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    HoverAt(X, Y);
    if (FLeft.Down) {
      FLeft.Down = false;
      // Down is already cleared and the pointer must still be over the same part: a press on the
      // left released on the right clicks neither.
      if (FLeft.Over) ClickPart(OnLeftBtnClick);
    } else if (FRight.Down) {
      FRight.Down = false;
      // Copied and reset before the click, so the flag is clean for the next press whatever the
      // handler does or wherever the button was released.
      const bool closing = FMenuShownAtPress;
      FMenuShownAtPress = false;
      if (FRight.Over) {
        ClickPart(OnRightBtnClick);
        // If the menu was open at the press but has closed since, closing is true and it stays
        // closed. If it was shut at the press, closing is false and it opens now.
        if (MenuShowing())
          FBtnMenu->CloseMenu(true);
        else if (FBtnMenu && !closing)
          OpenMenu();
      }
    }
    UpdateControlCanvas();
  }
  TQuorUIGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TQuorMenuButton::ClickPart(const TNotifyEvent& Event) {
  if (Event)
    Event(this);
  else
    Click();
}

void TQuorMenuButton::OpenMenu() {
  // Before the first paint the stored left edge is -1, which the max turns into 0. Height() puts
  // the menu right below the button. FBtnMenu must be set, as it is used unchecked.
  const TPoint at = ClientToScreen({std::max(0, FLeft.Rect.Left), Height()});
  // The right part is drawn hot while the menu shows, so its closing needs a repaint. BindCtrl is
  // what the destructor compares to know that this handler is its own.
  FBtnMenu->OnMenuClose = [this](TObject*, bool) { UpdateControlCanvas(); };
  FBtnMenu->BindCtrl = this;
  FBtnMenu->Popup(at.X, at.Y, false);
}

void TQuorMenuButton::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Return presses the focused button; the arrows leave the focus where it is.
    Message.Result = DLGC_WANTARROWS | DLGC_UNDEFPUSHBUTTON;
    return;
  }
  TQuorUIGraphicControl::WndProc(Message);
  if (Message.Msg != CM_MOUSELEAVE) return;
  // Only the hover ends here. Down is kept, so a press dragged out of the button and back still
  // clicks on release.
  RestorePartHint();
  if (FLeft.Over || FRight.Over) {
    FLeft.Over = FRight.Over = false;
    UpdateControlCanvas();
  }
}

// --- painting ----------------------------------------------------------------------

TFont TQuorMenuButton::CaptionFont() const {
  // The same font serves for measuring and for drawing the caption, so the cut test matches what
  // is shown.
  TFont f = Font();
  TQuorColorManager* cm = GetColorManager();
  if (FAcceptColorManager && cm)
    f.Color = StateColor(*cm->Font()->Btn(), !Enabled(), FLeft.Down, FLeft.Over);
  else if (!Enabled())
    f.Color = clGray;
  // Called last, so a handler sees the state colour already chosen and can replace it. The cast is
  // there because the event takes a non-const sender.
  if (OnFontSelect) OnFontSelect(const_cast<TQuorMenuButton*>(this), f);
  return f;
}

TSize TQuorMenuButton::PictureSize() const {
  // A valid image list entry wins over the skin picture; DrawPicture must choose in the same
  // order, or the picture would be drawn into a rectangle measured for the other.
  if (FImageList && FImgIndex >= 0 && FImgIndex < FImageList->Count()) {
    // Set before the size is read, and DrawPicture relies on it having been done, since it does
    // not set the factor itself.
    FImageList->SetDfactor(GetDfactor());
    return {FImageList->Width(), FImageList->Height()};
  }
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph()))
    return {GetValueByDPI(int(item->DefWidth)), GetValueByDPI(int(item->DefHeight))};
  return {0, 0};
}

void TQuorMenuButton::DrawDirectControl(TBitmap32& Dst, const TRect& R, const TRect& Clip) {
  if (Dst.Empty()) return;
  TRect clip;
  // Nothing is drawn, and neither draw event is raised, when the two clip rectangles do not meet.
  if (!IntersectRect(clip, Dst.ClipRect(), Clip)) return;
  ClipRectGuard keep(Dst);
  Dst.SetClipRect(clip);
  if (OnBeforeDraw) OnBeforeDraw(this, &Dst, R);
  DrawControlRect(Dst, R, GetCurAlpha());
  if (OnAfterDraw) OnAfterDraw(this, &Dst, R);
}

void TQuorMenuButton::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  if (Dst.Empty()) return;
  // The rectangles are kept relative to the control; the copies shifted by R's corner are only for
  // this drawing.
  LayoutParts(FLeft.Rect, FRight.Rect);
  const TRect left = Shifted(FLeft.Rect, R.Left, R.Top), right = Shifted(FRight.Rect, R.Left, R.Top);
  TRect arrowBox = right;
  if (!DrawSkinBackground(Dst, R, left, right, A)) {
    DrawPlainBackground(Dst, R, left, right, A);
    // DrawPlainBackground moves the pressed right part by one pixel, so the arrow has to follow; a
    // skin shows the press by its frame instead.
    if (FRight.Down) arrowBox = Shifted(arrowBox, 1, 1);
  }
  DrawArrow(Dst, arrowBox, A);

  const int M = Margin(), H = Height(), rw = FRight.Rect.Width();
  const int press = FLeft.Down ? 1 : 0;
  const TFont font = CaptionFont();
  const std::string& caption = Caption();
  const int tw = caption.empty() ? 0 : CaptionExtent(font, caption).cx;
  const TSize pic = PictureSize();
  const bool hasPic = pic.cx > 0 && pic.cy > 0;
  int px = M;
  if (FAlignment == taRightJustify) {
    // The press is taken off here because the shift below adds it again. A right-aligned picture
    // and caption thus move only down when pressed; moving right would push the caption past the
    // margin and count it as cut.
    px = Width() - M - pic.cx - rw - press;
    if (!caption.empty()) px -= tw + M;
  } else if (FAlignment == taCenter) {
    // With width 100, right part 20, margin 2, caption 40 and picture 16 this gives (100 - 20 - 6
    // - 40 - 16) / 2 = 9.
    px = (Width() - rw - 3 * M - tw - pic.cx) / 2;
  }
  // Content too wide for the part would start left of the margin; it is held there and the caption
  // is shortened instead.
  px = std::max(px, M);
  const TRect picRect =
      Shifted(TRect{px, (H - pic.cy) / 2, px + pic.cx, (H - pic.cy) / 2 + pic.cy}, press, press);
  if (hasPic) DrawPicture(Dst, Shifted(picRect, R.Left, R.Top), A);

  bool cut = false;
  if (!caption.empty()) {
    unsigned flags = DT_END_ELLIPSIS | DT_SINGLELINE;
    TRect tr;
    if (hasPic) {
      tr.Left = picRect.Right + M;
      tr.Right = std::min(tr.Left + tw, FLeft.Rect.Right - M);
      // With the left part ending at 80 and margin 2, a caption from 20 that is 70 wide would
      // reach 90, beyond 78, so it is cut.
      cut = tr.Left + tw > FLeft.Rect.Right - M;
    } else {
      flags |= FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
      tr.Left = M;
      tr.Right = FLeft.Rect.Right - M;
      cut = tw > tr.Width();
    }
    const int th = TextHeight32(&font, caption);
    // Text taller than the button starts at the top and is limited to the button's height.
    tr.Top = std::max(0, (H - th) / 2);
    tr.Bottom = std::min(H, tr.Top + th);
    // Beside a picture the caption's left edge comes from picRect, which already holds the press;
    // shifting again would move it sideways twice.
    if (!hasPic) tr = Shifted(tr, press, press);
    tr = Shifted(tr, R.Left, R.Top);
    if (tr.Right > tr.Left) DrawText32(Dst, &font, tr, caption, flags);
  }
  FCaptionCut = cut;
  // Skipped while a part's hint is in place: Hint() is then not the button's own, and the cut
  // caption would be mixed up with it.
  if (FAutoHint && HaveLoaded() && !FPartHint) FSavedHint.Update(*this, cut);
  if (Focused()) {
    // The focus frame goes round the left part alone, the one Space and Return act on.
    const int inset = std::max(2, GetValueByDPI(3));
    DrawFocusRect32(Dst, Inset(Shifted(FLeft.Rect, R.Left, R.Top), inset, inset), font.Color, A);
  }
}

void TQuorMenuButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  TQuorUIGraphicControl::KeyDown(Key, Shift);
  // Checked after the base class has had the key. Setting Key to 0 below marks it as used up.
  if (!Enabled() || (Shift & ssCtrl)) return;
  // Space and Return act as the main part; Alt+Down or F4 opens the menu as the arrow part does.
  if ((Key == VK_SPACE || Key == VK_RETURN) && !(Shift & ssAlt)) {
    Key = 0;
    ClickPart(OnLeftBtnClick);
  } else if (((Key == VK_DOWN && (Shift & ssAlt)) || Key == VK_F4) && FBtnMenu) {
    Key = 0;
    ClickPart(OnRightBtnClick);
    // The click handler may already have opened the menu, so it is opened only if it is not
    // showing.
    if (!MenuShowing()) OpenMenu();
  }
}

bool TQuorMenuButton::DrawSkinBackground(TBitmap32& Dst, const TRect& R, const TRect& Left,
                                         const TRect& Right, uint8_t A) {
  TQuorSkinManager* skins = GetSkinManager();
  if (TQuorSkinItem* whole = UsableSkinItemOf(skins, FSkinSet.BtnWhole()); whole && FWholeBtnSplit > 0) {
    // One picture covers both parts, so hovering or pressing either changes the whole frame.
    const bool hot = IsMouseOver() || FLeft.Over || FRight.Over;
    DrawItemFrame(Dst, *whole, R,
                  StateFrameIndex(!Enabled(), FLeft.Down || FRight.Down, hot, whole->StateCount), A);
    return true;
  }
  TQuorSkinItem* l = UsableSkinItemOf(skins, FSkinSet.BtnLeft());
  TQuorSkinItem* r = UsableSkinItemOf(skins, FSkinSet.BtnRight());
  // Both halves are needed; with only one usable, nothing has been drawn yet and the caller falls
  // back to the plain background.
  if (!l || !r) return false;
  DrawItemFrame(Dst, *l, Left, StateFrameIndex(PartDisabled(FLeft), FLeft.Down, FLeft.Over, l->StateCount),
                A);
  DrawItemFrame(
      Dst, *r, Right,
      StateFrameIndex(PartDisabled(FRight), FRight.Down, FRight.Over || MenuShowing(), r->StateCount), A);
  return true;
}

void TQuorMenuButton::DrawPlainBackground(TBitmap32& Dst, const TRect& R, const TRect& Left,
                                          const TRect& Right, uint8_t A) {
  TQuorColorManager* cm = GetColorManager();
  const double f = GetDfactor();
  const int radius = GetRoundValue();
  auto fill = [&](const TPart& part, bool open, const TQuorColorEvent& select, TRect box, int corners) {
    TColor c = clNone;
    // An event replaces the colour manager altogether and starts from clNone, so a handler that
    // sets nothing leaves the part unfilled.
    if (select)
      select(this, c);
    else if (cm)
      c = StateColor(*cm->Btn(), PartDisabled(part), part.Down, part.Over || open);
    if (c == clNone) return;
    if (radius != 0)
      DrawRoundRectEx32(Dst, box, corners, radius, c, true, A);
    else
      DrawRect32(Dst, box, c, true, A);
  };
  fill(FLeft, false, OnLeftBtnColorSelect, Left, ccLeft);
  fill(FRight, MenuShowing(), OnRightBtnColorSelect, FRight.Down ? Shifted(Right, 1, 1) : Right, ccRight);

  // Unlike for the fills, the event here gets the manager's colour to start from, and can set
  // clNone to drop the line.
  TColor split = cm ? cm->Line()->GetSplit() : clNone;
  if (OnSplitLineColorSelect) OnSplitLineColorSelect(this, split);
  if (split != clNone) {
    // At a factor of 1.5 the line stops 3 pixels short of the top and bottom.
    const int inset = int(Round(2 * f));
    DrawVLine32(Dst, Right.Left, Right.Top + inset, Right.Bottom - inset, split, A);
  }
  // Drawn after the fills and the split line so that they do not cover it.
  TColor border = cm ? (Enabled() ? cm->Border()->GetNormal() : cm->Border()->GetDisable()) : clNone;
  if (OnBorderSelect) OnBorderSelect(this, border);
  if (border == clNone) return;
  if (radius != 0)
    DrawRoundRect32(Dst, R, border, radius, clNone, A, 1.0);
  else
    DrawRect32(Dst, R, border, false, A, 0.5);
}

void TQuorMenuButton::DrawArrow(TBitmap32& Dst, const TRect& Box, uint8_t A) {
  const bool disabled = PartDisabled(FRight);
  // A usable skin item comes first, then the shared glyph strip, then an arrow drawn as a shape.
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Arrow())) {
    const TRect to = CentredIn(Box, GetValueByDPI(int(item->DefWidth)), GetValueByDPI(int(item->DefHeight)));
    DrawItemFrame(Dst, *item, to, StateFrameIndex(disabled, FRight.Down, FRight.Over, item->StateCount), A);
    return;
  }
  const double f = GetDfactor();
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(f);
    const int s = GetValueByDPI(14);
    // The strip's cells run normal, hovered, pressed, disabled; disabled is tested first and so
    // wins over the others.
    DrawGlyphStripCell(Dst, cache.ArrowDown(), CentredIn(Box, s, s),
                       disabled      ? 3
                       : FRight.Down ? 2
                       : FRight.Over ? 1
                                     : 0,
                       A);
    return;
  }
  // Without an event or a colour manager the arrow is still drawn, in colour 0; only clNone leaves
  // it out.
  TColor c = 0;
  if (OnArrowColorSelect)
    OnArrowColorSelect(this, c);
  else if (TQuorColorManager* cm = GetColorManager())
    c = StateColor(*cm->Triangle(), disabled, FRight.Down, FRight.Over);
  if (c == clNone) return;
  // The size grows with the factor but not below 8: 1.5 gives 12, and 1 or less gives 8.
  const int s = f > 1 ? int(Trunc(8 * f)) : 8;
  if (FArrowFill)
    DrawArrowTriangle32(Dst, 3, Box, s, c, true, A);
  else
    DrawOpenArrow32(Dst, 3, s, Box, c, A, 1.5 * f);
}

void TQuorMenuButton::DrawPicture(TBitmap32& Dst, const TRect& Pic, uint8_t A) {
  if (FImageList && FImgIndex >= 0 && FImgIndex < FImageList->Count()) {
    FImageList->SetAlpha(A);
    FImageList->DrawTo(Dst, Pic.Left, Pic.Top, FImgIndex, Enabled());
    return;
  }
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph());
  if (!item) return;
  item->SetAlpha(A);
  // The skin picture uses its first frame whatever the button's state; only the image list is told
  // whether the button is enabled.
  DrawStateFrameRect32(Dst, *item->GetBmp(), item->DPIWidth(), Pic, item->GetDPIRect(), 0);
}
