/*
 * Adds a check box or image on the left and an extra button on the right to the custom edit, with
 * their skins, hints and clicks. PlaceParts works out the rectangles and text insets into FParts,
 * which drawing, hit tests and BtnExtraShown then read, so it has to run first; painting and the
 * mouse handlers each begin with it. Mouse handlers keep the hover and pressed flags that
 * DrawParts turns into frames or colours. Events on a part are kept from the custom edit's own
 * mouse handling, and the rest is passed on to it.
 */
#include "quorui/edits/QuorEdit.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"

// --- Setting objects -------------------------------------------------------------------

void TQuorEditExtraSet::SetCaption(const std::string& Value) {
  // The setters here leave early on an equal value, which saves a repaint. FOwner is used without
  // a test, so it must be set before a value changes.
  if (Value == FCaption) return;
  FCaption = Value;
  FOwner->UpdateControlCanvas();
}
void TQuorEditExtraSet::SetShowExtra(bool Value) {
  if (Value == FShowBtn) return;
  FShowBtn = Value;
  FOwner->UpdateControlCanvas();
}
void TQuorEditExtraSet::SetBtnWidth(int Value) {
  if (Value == FBtnWidth) return;
  FBtnWidth = Value;
  FOwner->UpdateControlCanvas();
}
void TQuorEditExtraSet::SetAutoHide(bool Value) {
  if (Value == FAutoHide) return;
  FAutoHide = Value;
  FOwner->UpdateControlCanvas();
}

// Without an owner the margins count as unscaled.
double TQuorEditMarginSet::Dfactor() const {
  return FOwner ? FOwner->GetDfactor() : 1.0;
}
int TQuorEditMarginSet::Scaled(int v) const {
  const double f = Dfactor();
  // Only enlarges: 12 at factor 1.5 gives 18, while a factor of 1 or less returns the value as it
  // is.
  return f > 1 ? int(Round(v * f)) : v;
}

TQuorEditSkinSet::TQuorEditSkinSet(TQuorEdit* AOwner) : FOwner(AOwner), FPopup(AOwner) {}

// An equal order returns early, so setting the same skin again costs no repaint.
void TQuorEditSkinSet::Set(TQuorSkinOrder& Field, TQuorSkinOrder Value) {
  if (Field == Value) return;
  Field = Value;
  FOwner->UpdateControlCanvas();
}

void TQuorEditSkinSet::Assign(const TQuorEditSkinSet& Source) {
  FBox = Source.FBox;
  FExtraBtn = Source.FExtraBtn;
  FInput = Source.FInput;
  FPass = Source.FPass;
  FNumberChar = Source.FNumberChar;
  FEnglishChar = Source.FEnglishChar;
  FPopup.Assign(&Source.FPopup);
  FOwner->UpdateControlCanvas();
}

// --- The edit ---------------------------------------------------------------------------

TQuorEdit::TQuorEdit(TComponent* AOwner) : TQuorCustomEdit(AOwner) {
  ShowEditMenu = true;
  SetTabStop(true);
}

void TQuorEdit::SetImageList(TQuorUIImgList* Value) {
  StoreAndRepaint(FImageList, Value);
}
void TQuorEdit::SetImgIndex(int Value) {
  StoreAndRepaint(FImgIndex, Value);
}
void TQuorEdit::SetShowCheckBox(bool Value) {
  StoreAndRepaint(FShowCheckBox, Value);
}

// The new state is stored before OnCheckChange and then Changed run, so handlers read the new
// value. A handler that sets the same value again returns at the first line and doesn't recurse.
void TQuorEdit::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  UpdateControlCanvas();
  if (OnCheckChange) OnCheckChange(this);
  Changed();
}

// Reads the last result of PlaceParts, so call that first. A source width of zero means there is
// no button, and with AutoHide the button is gone while the text is empty.
bool TQuorEdit::BtnExtraShown() const {
  return FParts.BtnSourceWidth > 0 && !(FExtraSet.AutoHide() && Text().empty());
}

// A handler replaces the colour manager completely: it starts from clGrayText, not from the
// manager's colour.
TColor TQuorEdit::GetTxtHintColor() {
  if (OnTxtHintColorSelect) {
    TColor c = clGrayText;
    OnTxtHintColorSelect(this, c);
    return c;
  }
  if (TQuorColorManager* cm = GetColorManager()) return cm->Font()->Edit()->GetDisable();
  return clGrayText;
}

// Builds everything in a local TParts and stores it in FParts at the end, so handlers called on
// the way still see the previous layout. It runs on each paint, mouse move, press and release, so
// those handlers should be quick and give steady answers.
void TQuorEdit::PlaceParts() {
  TParts p;
  TQuorSkinManager* skins = GetSkinManager();
  if (TQuorSkinItem* box = UsableSkinItemOf(skins, FSkinSet.Box())) {
    // The box's shadow is no place for text or parts.
    FMarginSet.SetLeftOffset(box->Shadow.Left);
    FMarginSet.SetRightOffset(box->Shadow.Right);
    FMarginSet.SetTopOffset(box->Shadow.Top);
    FMarginSet.SetBottomOffset(box->Shadow.Bottom);
  }
  const double f = GetDfactor();
  auto scaled = [f](int v) { return f > 1 ? int(Round(v * f)) : v; };
  const int txt = FMarginSet.Txt(), lo = FMarginSet.LeftOffset(), ro = FMarginSet.RightOffset();
  const int H = Height();
  p.EditLeft = txt + lo;
  p.EditRight = txt + ro;
  // The left side holds one part at most: the check box wins over a valid image, and that wins
  // over the graph skin.
  if (FShowCheckBox) {
    TSize s{scaled(12), scaled(12)};
    if (TQuorSkinItem* it = UsableSkinItemOf(skins, FSkinSet.Check()))
      s = {GetValueByDPI(int(it->DefWidth)), GetValueByDPI(int(it->DefHeight))};
    const int left = FMarginSet.Check() + lo, top = (H - s.cy) / 2;
    p.Check = {left, top, left + s.cx, top + s.cy};
    // With text margin 4, left offset 2, check margin 3 and a box 12 wide, the box spans 5 to 17
    // and EditLeft becomes 21, which leaves the text margin between them.
    p.EditLeft += FMarginSet.Check() + s.cx;
  } else if (FImageList && FImgIndex >= 0 && FImgIndex < FImageList->Count()) {
    // The list gets this edit's factor before its size is read, and DrawParts sets it again before
    // drawing, so layout and drawing use the same scale.
    FImageList->SetDfactor(f);
    const int w = FImageList->Width(), h = FImageList->Height();
    const int left = FMarginSet.ImgList() + lo, top = (H - h) / 2;
    p.Img = {left, top, left + w, top + h};
    p.EditLeft += w + FMarginSet.ImgList();
  } else if (TQuorSkinItem* g = UsableSkinItemOf(skins, FSkinSet.Graph())) {
    const int w = f > 1 ? GetValueByDPI(int(g->DefWidth)) : int(g->DefWidth);
    const int h = f > 1 ? GetValueByDPI(int(g->DefHeight)) : int(g->DefHeight);
    const int left = FMarginSet.ImgList() + lo, top = (H - h) / 2;
    p.Img = {left, top, left + w, top + h};
    p.EditLeft += FMarginSet.ImgList() + w;
  }
  if (FExtraSet.ShowExtra()) {
    int w = 0, h = 0;
    // With a handler set, the skin and the plain button are not tried: if it gives no usable
    // bitmap, there is no button.
    if (OnOwnerDrawBtnExtra) {
      TBitmap32* b = nullptr;
      int count = 0;
      OnOwnerDrawBtnExtra(this, b, count);
      if (b && !b->Empty() && count > 0) {
        // Only the pointer is kept, so the handler's bitmap must stay alive until it is drawn. It
        // holds count frames side by side: 96 pixels with 4 states gives a source width of 24,
        // shown 36 wide at factor 1.5.
        p.BtnBmp = b;
        p.BtnStates = count;
        p.BtnSourceWidth = b->Width() / count;
        w = scaled(p.BtnSourceWidth);
        h = scaled(b->Height());
      }
    } else if (TQuorSkinItem* it = UsableSkinItemOf(skins, FSkinSet.ExtraBtn())) {
      p.BtnStates = it->StateCount;
      p.BtnSourceWidth = int(it->DefWidth);
      w = scaled(int(it->DefWidth));
      h = scaled(int(it->DefHeight));
    } else {
      p.BtnSourceWidth = FExtraSet.BtnWidth();
      w = int(Round(FExtraSet.BtnWidth() * f));
      h = H - 2 * txt;
    }
    if (p.BtnSourceWidth > 0) {
      // Centres the button: with H 30, h 20 and txt 4, top is 4 + 2 / 2 = 5.
      const int left = Width() - (w + txt + ro + FMarginSet.Btn()), top = txt + (H - h - 2 * txt) / 2;
      p.Btn = {left, top, left + w, top + h};
      // The same sum that places the button's left edge, so text ends where the button begins. The
      // room stays reserved while AutoHide hides the button, so the text area doesn't change width
      // as typing starts.
      p.EditRight = w + txt + FMarginSet.Btn() + ro;
    }
  }
  // The handler has the last word on the text insets, but the part rectangles are already fixed
  // and don't move with them.
  if (OnUserCustomRect) OnUserCustomRect(this, p.EditLeft, p.EditRight);
  FParts = p;
}

// Frames are 0 normal, 1 hover, 2 pressed and 3 disabled. A strip too short for a state falls
// through to the next test, so a pressed two-frame button shows frame 1 if the mouse is over it,
// otherwise 0.
int TQuorEdit::ButtonFrame(int States, bool DisabledNeedsExactly4) const {
  const bool disabled = !Enabled() || !FExtraSet.Enabled;
  if (disabled && (DisabledNeedsExactly4 ? States == 4 : States >= 4)) return 3;
  if (FBtnExtraDown && States > 2) return 2;
  if (FBtnExtraOver && States > 1) return 1;
  return 0;
}

// Returns false without drawing when there is no usable box skin, so the caller can tell that no
// box was drawn.
bool TQuorEdit::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Box());
  if (!item) return false;
  FMarginSet.SetLeftOffset(item->Shadow.Left);
  FMarginSet.SetRightOffset(item->Shadow.Right);
  FMarginSet.SetTopOffset(item->Shadow.Top);
  FMarginSet.SetBottomOffset(item->Shadow.Bottom);
  item->SetAlpha(AAlpha);
  const int states = std::max<int>(1, item->StateCount);
  // Focus, an open menu and virtual drawing all count as active, which is tested before hover. A
  // focused box shows frame 4 with five states and frame 2 with three.
  const bool active = VirtualDraw() || Focused() || IsMenuShow();
  int frame = 0;
  if (!Enabled() && states == 4)
    frame = 3;
  else if (states > 4 && active)
    frame = 4;
  else if (states > 2 && (active || IsMouseDown()))
    frame = 2;
  else if (states > 1 && IsMouseOver())
    frame = 1;
  DrawBoxFrame(Bmp, *item, R, frame);
  return true;
}

void TQuorEdit::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  if (DstBmp.Empty()) return;
  // Must come before both drawing calls, because the parts and the text insets depend on the
  // current size, skins and text.
  PlaceParts();
  DrawParts(DstBmp, Arect, AlphaValue);
  DrawContent(DstBmp, Arect, AlphaValue);
}

void TQuorEdit::DrawParts(TBitmap32& Bmp, const TRect& R, uint8_t A) {
  TQuorSkinManager* skins = GetSkinManager();
  const bool enabled = Enabled();
  if (FShowCheckBox) {
    const TRect cr = Shifted(FParts.Check, R.Left, R.Top);
    if (TQuorSkinItem* it = UsableSkinItemOf(skins, FSkinSet.Check())) {
      it->SetAlpha(A);
      const int states = std::max<int>(1, it->StateCount);
      // Frames come in pairs, unchecked then checked, so the base is even and the check adds one:
      // hovered and checked is 2 + 1 = 3. Each base is used only if the strip is long enough for
      // its pair.
      int frame = !enabled && states >= 8    ? 6
                  : FCheckDown && states > 5 ? 4
                  : FCheckOver && states > 3 ? 2
                                             : 0;
      if (FChecked) frame += 1;
      const TRect src = it->GetDPIRect();
      DrawStateFrameRect32(Bmp, *it->GetBmp(), std::max(1, src.Width() / states), cr, src, frame);
    } else if (UseSvgRes) {
      TQuorSvgResManager& cache = SvgResManager();
      cache.SetDfactor(GetDfactor());
      const TBitmap32& strip = cache.CheckBox();
      if (!strip.Empty()) {
        // Alpha and blend modes are set on a copy, so the strip in the shared cache stays
        // unchanged. Its frames are square, so the height serves as frame width.
        TBitmap32 s(strip);
        s.DrawMode = dmBlend;
        s.CombineMode = cmMerge;
        s.MasterAlpha = A;
        const int frame = (!enabled ? 6 : FCheckDown ? 4 : FCheckOver ? 2 : 0) + (FChecked ? 1 : 0);
        DrawStateFrame32(Bmp, s, std::max(1, strip.Height()), cr, frame);
      }
    } else {
      TColor c = clBlack;
      if (TQuorColorManager* cm = GetColorManager())
        c = StateColor(*cm->Check(), !enabled, FCheckDown, FCheckOver);
      if (c != clNone) {
        DrawRect32(Bmp, cr, c, false, A, 1);
        if (FChecked) DrawCheckMark32(Bmp, cr, c, GetDfactor(), A);
      }
    }
  } else if (FParts.Img.Left >= 0) {
    if (FImageList && FImgIndex >= 0 && FImgIndex < FImageList->Count()) {
      FImageList->SetDfactor(GetDfactor());
      FImageList->DrawTo(Bmp, FParts.Img.Left + R.Left, FParts.Img.Top + R.Top, FImgIndex, enabled);
    } else if (TQuorSkinItem* g = UsableSkinItemOf(skins, FSkinSet.Graph())) {
      g->SetAlpha(A);
      Bmp.Draw(Shifted(FParts.Img, R.Left, R.Top), g->GetDPIRect(), *g->GetBmp());
    }
  }

  // The room for a hidden button stays empty; nothing after this line applies to it.
  if (!BtnExtraShown()) return;
  const TRect br = Shifted(FParts.Btn, R.Left, R.Top);
  if (FParts.BtnBmp) {
    FParts.BtnBmp->MasterAlpha = A;
    DrawStateFrame32(Bmp, *FParts.BtnBmp, FParts.BtnSourceWidth, br, ButtonFrame(FParts.BtnStates, true));
    return;
  }
  TFont f = DrawFont();
  if (TQuorSkinItem* it = UsableSkinItemOf(skins, FSkinSet.ExtraBtn())) {
    it->SetAlpha(A);
    const TRect src = it->GetDPIRect();
    const int states = std::max<int>(1, it->StateCount);
    DrawStateFrameRect32(Bmp, *it->GetBmp(), std::max(1, src.Width() / states), br, src,
                         ButtonFrame(states, false));
    if (!FExtraSet.Caption().empty()) {
      TRect r = br;
      DrawText32(Bmp, &f, r, FExtraSet.Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    return;
  }
  // The fill starts as the edit's own colour. A handler takes the place of the colour manager, and
  // clNone leaves the background showing through under the caption.
  TColor fill = Color();
  if (OnBtnExtraColorSelect) {
    OnBtnExtraColorSelect(this, fill);
  } else if (TQuorColorManager* cm = GetColorManager()) {
    fill = StateColor(*cm->Btn(), !Enabled() || !FExtraSet.Enabled, FBtnExtraDown, FBtnExtraOver);
  }
  if (fill != clNone) DrawRect32(Bmp, br, fill, true, A);
  if (!FExtraSet.Caption().empty()) {
    TRect r = br;
    DrawText32(Bmp, &f, r, FExtraSet.Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

// Called by DrawPassText for each visible cell; false without a pass skin brings back its circle.
// Only a skin with exactly two states has a separate frame for selected cells.
bool TQuorEdit::DrawCharHook(TBitmap32& Bmp, const TRect& CellRect, uint8_t Alpha, bool Selected) {
  TQuorSkinItem* it = UsableSkinItemOf(GetSkinManager(), FSkinSet.Pass());
  if (!it) return false;
  it->SetAlpha(Alpha);
  const int frame = it->StateCount == 2 && Selected ? 1 : 0;
  DrawStateFrameRect32(Bmp, *it->GetBmp(), std::max(1, it->DPIWidth()), CellRect, it->GetDPIRect(), frame);
  return true;
}

bool TQuorEdit::DrawCaretHook(TBitmap32& Bmp, int X, const TRect& R, uint8_t Alpha) {
  TQuorSkinItem* it = UsableSkinItemOf(GetSkinManager(), FSkinSet.Input());
  if (!it) return false;
  it->SetAlpha(Alpha);
  // Only a skin with exactly two images has one for the horizontal caret; any other count uses
  // image 0.
  const int image = it->ImgCount == 2 && InputHorz() ? 1 : 0;
  const double f = GetDfactor();
  const int w = f > 1 ? int(Round(it->DefWidth * f)) : int(it->DefWidth);
  const int h = f > 1 ? int(Round(it->DefHeight * f)) : int(it->DefHeight);
  const TRect src = it->ImgCount >= 2 ? it->GetCountDPIRect(image) : it->GetDPIRect();
  // X already includes R.Left, so only the vertical position needs R. The caret is centred on the
  // control's height: 30 high with a caret of 20 puts it 5 below R.Top.
  const TRect dst{X, R.Top + (Height() - h) / 2, X + w, R.Top + (Height() - h) / 2 + h};
  const int states = std::max<int>(1, it->StateCount);
  DrawStateFrameRect32(Bmp, *it->GetBmp(), std::max(1, src.Width() / states), dst, src, 0);
  return true;
}

// --- Hints ------------------------------------------------------------------------------------

void TQuorEdit::ActiveEditHint(const std::string& Str, int X, int Y) {
  if (OnVirtualHint) {
    // This path saves nothing, so a later CloseEditHint finds FOwnHint empty and does nothing,
    // unless an earlier hint is still active.
    OnVirtualHint(this, Str);
    return;
  }
  // The edit's own hint is the carrier; keep the designer's to give it back.
  if (!FOwnHint) {
    FOwnHint = Hint();
    FOwnShowHint = ShowHint();
  }
  SetHint(Str);
  SetShowHint(true);
  if (Application) Application->ActivateHint(ClientToScreen({X, Y}));
}

// Does nothing when no hint is borrowed, so it can be called at any time. FOwnHint is an optional
// so that a saved empty hint still counts as saved and is put back.
void TQuorEdit::CloseEditHint() {
  if (!FOwnHint) return;
  SetHint(*FOwnHint);
  SetShowHint(FOwnShowHint);
  FOwnHint.reset();
  if (Application) Application->CancelHint();
}

// --- Mouse -----------------------------------------------------------------------------------

void TQuorEdit::MouseMove(TShiftState Shift, int X, int Y) {
  // Placed afresh because text, size or skins may have changed since the last paint.
  PlaceParts();
  const TPoint pt{X, Y};
  bool onPart = false;
  if (FShowCheckBox) {
    const bool in = FParts.Check.Contains(pt);
    if (in != FCheckOver) {
      FCheckOver = in;
      UpdateControlCanvas();
    }
    if (in) SetCursor(crDefault);
    onPart = in;
  } else {
    const bool in = FParts.Img.Left >= 0 && FParts.Img.Contains(pt);
    // Acts only when the mouse enters or leaves, so the hint isn't started again on each move
    // within the image.
    if (in && !FImgOver) {
      FImgOver = true;
      if (!ImgListHint.empty()) ActiveEditHint(ImgListHint, X, Y);
    } else if (!in && FImgOver) {
      FImgOver = false;
      CloseEditHint();
    }
    if (in) SetCursor(crDefault);
    onPart = in;
  }
  if (BtnExtraShown()) {
    const bool in = FParts.Btn.Contains(pt);
    if (in != FBtnExtraOver) {
      FBtnExtraOver = in;
      if (in && !FExtraSet.ExtraHint.empty())
        ActiveEditHint(FExtraSet.ExtraHint, X, Y);
      else if (!in)
        CloseEditHint();
      UpdateControlCanvas();
    }
    if (in) SetCursor(crDefault);
    onPart = onPart || in;
  } else if (FBtnExtraOver) {
    // The button went away under the mouse, for instance when AutoHide met an emptied text, so its
    // hover flag and hint are dropped here.
    FBtnExtraOver = false;
    CloseEditHint();
  }
  // Over a part the call goes straight to TQuorUIParentControl, so the custom edit's own move
  // handling doesn't run there.
  if (onPart)
    TQuorUIParentControl::MouseMove(Shift, X, Y);
  else
    TQuorCustomEdit::MouseMove(Shift, X, Y);
}

void TQuorEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  PlaceParts();
  const TPoint pt{X, Y};
  if (Button == mbLeft) {
    if (!FShowCheckBox && FParts.Img.Left >= 0 && FParts.Img.Contains(pt)) {
      // Each part that takes a left press returns at once, so the custom edit never sees that
      // press. Other buttons go to it even over a part.
      FImgDown = true;
      return;
    }
    if (BtnExtraShown() && FParts.Btn.Contains(pt)) {
      FBtnExtraDown = true;
      UpdateControlCanvas();
      return;
    }
    if (FShowCheckBox && FParts.Check.Contains(pt)) {
      FCheckDown = true;
      // A press can arrive without a move before it, so hover is set here as well.
      FCheckOver = true;
      UpdateControlCanvas();
      return;
    }
  }
  TQuorCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TQuorEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  PlaceParts();
  const TPoint pt{X, Y};
  if (Button == mbLeft) {
    // The pressed flag decides which part gets the release, and the position only decides whether
    // it counts as a click. Dragging off a part and letting go thus clears its flag without an
    // action.
    if (FCheckDown) {
      FCheckDown = false;
      if (FShowCheckBox && FParts.Check.Contains(pt)) SetChecked(!FChecked);
      UpdateControlCanvas();
      return;
    }
    if (FImgDown) {
      FImgDown = false;
      if (!FShowCheckBox && FParts.Img.Contains(pt) && OnImglistClick) OnImglistClick(this);
      return;
    }
    if (FBtnExtraDown) {
      // Cleared before the handler runs, so anything painted during the click shows the button
      // released. The repaint after it means OnBtnExtraClick must not destroy the edit.
      FBtnExtraDown = false;
      // A hidden button never clicks.
      if (BtnExtraShown() && FParts.Btn.Contains(pt) && OnBtnExtraClick) OnBtnExtraClick(this);
      UpdateControlCanvas();
      return;
    }
  }
  TQuorCustomEdit::MouseUp(Button, Shift, X, Y);
}

void TQuorEdit::WndProc(TMessage& Message) {
  if (Message.Msg == CM_MOUSELEAVE) {
    // The custom edit handles the leave first; the part flags follow, as no MouseMove over this
    // edit comes to clear them. Pressed flags stay, so a drag that leaves and returns can still
    // end in a click.
    TQuorCustomEdit::WndProc(Message);
    if (FBtnExtraOver || FImgOver || FCheckOver) {
      FBtnExtraOver = FImgOver = FCheckOver = false;
      UpdateControlCanvas();
    }
    CloseEditHint();
    return;
  }
  TQuorCustomEdit::WndProc(Message);
}
