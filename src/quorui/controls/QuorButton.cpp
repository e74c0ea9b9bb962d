/*
 * Draws a push button that can also act as a check button or as one tab of a group, and turns
 * mouse and keyboard input into clicks, check changes and selections. Input handlers change the
 * stored state and ask for a repaint; painting then derives one status from that state, computes a
 * placement for glyph and caption in client coordinates, and hands the placement to the drawing
 * steps. The same font and caption offset feed both painting and the automatic sizing, so handlers
 * that alter them run in both. Sizing does nothing while the control is locked or not loaded, and
 * is made up for when loading or the update ends.
 */
#include "quorui/controls/QuorButton.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/base/Rounding.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinControl.h"
#include "platform/window/WindowSystem.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUIImgList.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIBlitPixels.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/draw/QuorUITextEffect.h"

// Shared by all buttons. StartRepeat hands it on through a lambda that reads it when called, so a
// new value also reaches buttons whose repeater already exists. When it is empty, delay and speed
// stay as the repeater passed them.
QuorAutoRepeat::Settings TQuorButton::KeyboardRepeatSettings = QuorAutoRepeat::DesktopSettings;

// Strips differ in length, so a state without a frame of its own borrows another. With 4 frames
// bsSelect shows frame 2, the pressed look; with 3 frames bsDisable shows frame 0; with 2 frames
// bsDown asks for 2 and gets 1.
int ButtonSkinFrame(TQuorUIBtnStatus Status, int StateCount) {
  if (StateCount <= 1) return 0;
  int frame = 0;
  switch (Status) {
    case bsNormal:
      frame = 0;
      break;
    case bsOver:
      frame = 1;
      break;
    case bsDown:
      frame = 2;
      break;
    case bsDisable:
      frame = StateCount > 3 ? 3 : 0;
      break;
    case bsSelect:
      frame = StateCount > 4 ? 4 : 2;
      break;
  }
  // A short strip shows its last frame rather than a cell beyond it.
  return std::min(frame, StateCount - 1);
}

// Tests the point against a regular polygon inscribed in the largest centred circle, not against
// the circle itself. A button without width or height has no inside.
bool PointInButtonCircle(int W, int H, double X, double Y) {
  const double r = std::min(W, H) / 2.0;
  if (r <= 0) return false;
  const double cx = W / 2.0, cy = H / 2.0;
  // The corner count grows with the radius so that a side strays from the circle by only about an
  // eighth of a pixel. For a height of 25, r is 12.5, acos(12.5 / 12.625) is about 0.141, and the
  // polygon gets 22 corners. Three is the least that encloses an area.
  const int n = std::max(3, int(Trunc(std::numbers::pi / std::acos(r / (r + 0.125)))));
  std::vector<double> px(n), py(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    px[i] = cx + r * std::cos(a);
    py[i] = cy + r * std::sin(a);
  }
  // Even-odd rule: a ray from the point to the right flips the answer at each edge it crosses, and
  // an odd number of crossings means inside. j trails i by one, starting at the last corner so
  // that the closing edge is tested too.
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    // The first test passes only when the edge's ends lie on different sides of Y, so the divisor
    // after it is never zero. Being strict on one side only, it counts a corner at exactly Y once,
    // not twice.
    if ((py[i] > Y) != (py[j] > Y) && X < (px[j] - px[i]) * (Y - py[i]) / (py[j] - py[i]) + px[i])
      inside = !inside;
  }
  return inside;
}

// The glyph's size enters the automatic fit, so a new entry has to refit the button. The
// background in SetBtn is stretched to whatever size the button has and needs no fit.
void TQuorBtnSkinSet::SetGraph(TQuorSkinOrder Value) {
  SetSkinEntryAndFit(*FOwner, FGraph, Value);
}

void TQuorBtnSkinSet::SetBtn(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FBtn, Value);
}

TQuorButton::TQuorButton(TComponent* AOwner) : TQuorUIGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 100, 25);
  SetParentFont(false);
  SetColor(clBtnFace);
  // The button decides itself when a release is a click.
  SetControlStyle(ControlStyle() & ~csClickEvents);
  // The button takes part in the Tab order because it handles keys itself, in KeyDown and KeyUp.
  SetTabStop(true);
  FGlyph.DrawMode = dmBlend;
  FGlyph.CombineMode = cmMerge;
  // The badge is a member, so the captured pointer stays valid for as long as the badge can call
  // back.
  FBadge.OnChange = [this](TObject*) { UpdateControlCanvas(); };
}

TQuorButton::~TQuorButton() = default;

// This setter and the five after it change only how the button looks within its present size, or
// whether its caption wraps, so they ask for a repaint and pass no refit step.
void TQuorButton::SetAlignment(TAlignment Value) {
  StoreAndRepaint(FAlignment, Value);
}
void TQuorButton::SetReflect(bool Value) {
  StoreAndRepaint(FReflect, Value);
}
void TQuorButton::SetChecked(bool Value) {
  StoreAndRepaint(FChecked, Value);
}
void TQuorButton::SetWordBreak(bool Value) {
  StoreAndRepaint(FWordBreak, Value);
}
void TQuorButton::SetShowAccelChar(bool Value) {
  StoreAndRepaint(FShowAccelChar, Value);
}
void TQuorButton::SetAcceptColorManager(bool Value) {
  StoreAndRepaint(FAcceptColorManager, Value);
}
// Layout, margin, spacing and the image list are all terms in DoAutoFit's sum, so their setters
// pass it along as a step to run on a change.
void TQuorButton::SetLayout(TQuorUILayout Value) {
  StoreAndRepaint(FLayout, Value, [this] { DoAutoFit(); });
}
void TQuorButton::SetMargin(int Value) {
  StoreAndRepaint(FMargin, Value, [this] { DoAutoFit(); });
}
void TQuorButton::SetSpacing(int Value) {
  StoreAndRepaint(FSpacing, Value, [this] { DoAutoFit(); });
}
void TQuorButton::SetImageList(TQuorUIImgList* Value) {
  StoreAndRepaint(FImageList, Value, [this] { DoAutoFit(); });
}
void TQuorButton::SetImgIndex(int Value) {
  StoreAndRepaint(FImgIndex, Value, [this] { DoAutoFit(); });
}

// Clamping comes before the comparison, so asking for 250 when the value is already 200 changes
// nothing and paints nothing. The value is kept even while the reflection is off, but only a
// visible reflection needs a repaint.
void TQuorButton::SetReflectValue(int Value) {
  Value = std::clamp(Value, 100, 200);
  if (Value == FReflectValue) return;
  FReflectValue = Value;
  if (FReflect) UpdateControlCanvas();
}

void TQuorButton::SetTxtEffect(TQuorUITextEffect* Value) {
  if (FEffect.SetEffect(Value)) UpdateControlCanvas();
}

// Selecting a tab goes through SelectTab so that its handler can refuse and the rest of the group
// is deselected. Other values, and bsSelect on a button that is no tab, are stored directly with
// no event.
void TQuorButton::SetBtnStatus(TQuorUIBtnStatus Value) {
  if (Value == FBtnStatus) return;
  if (FButtonTab && Value == bsSelect) {
    SelectTab();
  } else {
    FBtnStatus = Value;
  }
  UpdateControlCanvas();
}

void TQuorButton::SetAutoHint(bool Value) {
  if (Value == FAutoHint) return;
  FAutoHint = Value;
  if (Value) {
    // A caption that is already cut gets its hint now rather than at the next paint. From then on
    // DrawCaption keeps the hint in step.
    if (!FSavedHint.Saved() && CaptionCut()) FSavedHint.Update(*this, true);
  } else {
    // The caption stops being the hint: the hint from before comes back,
    // an empty one included.
    FSavedHint.Restore(*this);
  }
}

// OnStatusChange is asked first, and setting handle refuses the selection: neither this tab nor
// its group changes, and OnSelect stays silent. Otherwise OnSelect comes last, when the group
// already has its new state.
void TQuorButton::SelectTab() {
  bool handle = false;
  if (OnStatusChange) OnStatusChange(this, bsSelect, handle);
  if (handle) return;
  FBtnStatus = bsSelect;
  DeselectGroup();
  if (OnSelect) OnSelect(this);
}

// A group is made of the tab buttons with the same FGroupIndex on the same parent; equal indexes
// under different parents do not affect each other. Without a parent there is nothing to deselect.
void TQuorButton::DeselectGroup() {
  TWinControl* parent = Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TQuorButton*>(parent->Controls(i));
    if (!other || other == this || !other->FButtonTab || other->FGroupIndex != FGroupIndex ||
        other->FBtnStatus != bsSelect)
      continue;
    // The status is written directly and the event comes after it, so this is a notification: the
    // value left in handle is not read, and a handler cannot keep a second tab selected.
    other->FBtnStatus = bsNormal;
    bool handle = false;
    if (other->OnStatusChange) other->OnStatusChange(other, bsNormal, handle);
    other->UpdateControlCanvas();
  }
}

void TQuorButton::Loaded() {
  TQuorUIGraphicControl::Loaded();
  // A badge font designed for a larger screen follows the window's factor.
  const double ratio = FBadge.Font().PixelsPerInch / 96.0;
  // Both the font's own ratio and the window's factor must exceed 1. A font made at 120 pixels per
  // inch has ratio 1.25, so size 9 becomes 11.25, cut to 11.
  if (ratio > 1 && GetDfactor() > 1) {
    TFont f = FBadge.Font();
    f.SetSize(int(Trunc(ratio * f.Size())));
    FBadge.SetFont(f);
  }
  DoAutoFit();
}

// DoAutoFit returns at once while the control is locked, so a size change asked for during an
// update is carried out here, after the base class has ended it.
void TQuorButton::EndUpdate() {
  TQuorUIGraphicControl::EndUpdate();
  DoAutoFit();
}

void TQuorButton::WndProc(TMessage& Message) {
  // A round button is hot only over its circle, which mouse moves test.
  if (Message.Msg == CM_MOUSEENTER && IsRound()) {
    // Calling the grandparent skips the hover handling of TQuorUIGraphicControl for this message.
    // MouseMove then sets the hover state from the circle test.
    TGraphicControl::WndProc(Message);
    return;
  }
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    // The effect's rendering belongs to the old text or font and has to go before the next paint;
    // the caption's size may have changed as well, hence the fit.
    FEffect.Drop();
    DoAutoFit();
  }
  // A disabled tab is no longer the selected one of its group.
  if (Message.Msg == CM_ENABLEDCHANGED && !Enabled() && FBtnStatus == bsSelect) FBtnStatus = bsDisable;
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Return presses the focused button rather than the window's default
      // one; the arrows leave the focus where it is (Tab moves it).
      Message.Result = DLGC_WANTARROWS | (FDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    case CM_DIALOGKEY:
      // Return works here only for the default button and Escape only for the cancel button, and
      // both need the button enabled and showing. Result 1 reports the key as used. Either way the
      // message ends here and does not reach the base class.
      if (((Message.WParam == VK_RETURN && FDefault) || (Message.WParam == VK_ESCAPE && FCancel)) &&
          Enabled() && Showing()) {
        KeyClick();
        Message.Result = 1;
      }
      return;
  }
  TQuorUIGraphicControl::WndProc(Message);
}

// The base class sees the key first and gets it by reference, so the tests below work on whatever
// it leaves in Key. Ctrl and Alt combinations are left alone, while Shift does not prevent a
// press. Return acts on the way down; Space acts on its release, in KeyUp.
void TQuorButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  TQuorUIGraphicControl::KeyDown(Key, Shift);
  if (Shift & (ssCtrl | ssAlt)) return;
  if (Key == VK_SPACE) {
    SpacePressed(Key);
  } else if (Key == VK_RETURN) {
    KeyClick();
    Key = 0;
  }
}

void TQuorButton::KeyUp(uint16_t& Key, TShiftState Shift) {
  TQuorUIGraphicControl::KeyUp(Key, Shift);
  if (SpaceReleased(Key)) KeyClick();
}

// The keyboard's counterpart of a full press and release. A tab is only selected, without Click(),
// and nothing happens if it is selected already. A check button flips first, so handlers of both
// OnCheckedChange and the click see the new state.
void TQuorButton::KeyClick() {
  if (!Enabled()) return;
  if (FButtonTab) {
    if (FBtnStatus != bsSelect) SelectTab();
    return;
  }
  if (FButtonCheck) {
    SetChecked(!FChecked);
    if (OnCheckedChange) OnCheckedChange(this);
  }
  Click();
}

// A round value of exactly 360 marks the circular shape; other nonzero values are corner roundings
// in DrawBackground.
bool TQuorButton::IsRound() const {
  return RoundValue() == 360;
}

bool TQuorButton::HotPoint(int X, int Y) const {
  if (!ClientRect().Contains({X, Y})) return false;
  // The half added to each coordinate tests the pixel's centre instead of its top left corner.
  return !IsRound() || PointInButtonCircle(Width(), Height(), X + 0.5, Y + 0.5);
}

void TQuorButton::MouseMove(TShiftState Shift, int X, int Y) {
  TQuorUIGraphicControl::MouseMove(Shift, X, Y);
  if (IsRound()) SetIsMouseOver(HotPoint(X, Y));
}

void TQuorButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A selected tab ignores presses altogether, so pressing it again neither selects it anew nor
  // starts a repeat.
  if (FButtonTab && FBtnStatus == bsSelect) return;
  // The corners outside a round button's circle are not part of it.
  if (IsRound() && !HotPoint(X, Y)) return;
  TQuorUIGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) {
    FDoubleClick = (Shift & ssDouble) != 0;
    if (FButtonTab) SelectTab();
    // Starting the repeat already gives the first click, before the button is released. Check
    // buttons are left out, since they act on release.
    if (FRepeatClick && !FButtonCheck) StartRepeat();
  }
  UpdateControlCanvas();
}

void TQuorButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before the base class handles the release, so that the decision below does not depend on
  // what that handler does to the pressed state.
  const bool wasPressed = IsMouseDown();
  TQuorUIGraphicControl::MouseUp(Button, Shift, X, Y);
  // A selected tab did its work on the press, so its release gives no Click(). A tab whose
  // selection was refused goes on below like a plain button.
  if (FButtonTab && FBtnStatus == bsSelect) {
    StopRepeat();
    return;
  }
  // A press released over the button is what acts, for the check state too.
  const bool act = Button == mbLeft && wasPressed && HotPoint(X, Y);
  // The check state flips before Click() so that click handlers read the new value. The second
  // release of a double click still flips it, though the FDoubleClick test then holds back
  // Click().
  if (FButtonCheck && act) {
    SetChecked(!FChecked);
    if (OnCheckedChange) OnCheckedChange(this);
  }
  if (act && !FDoubleClick && !FRepeatClick) Click();
  FDoubleClick = false;
  StopRepeat();
  UpdateControlCanvas();
}

void TQuorButton::StartRepeat() {
  // The repeater is made on first use and kept for later presses. It is stopped before each new
  // start so that a run still going does not carry over.
  if (!FRepeat)
    FRepeat = std::make_unique<QuorAutoRepeat>([this] { return RepeatTick(); },
                                               [](int& Delay, int& Speed) {
                                                 if (KeyboardRepeatSettings)
                                                   KeyboardRepeatSettings(Delay, Speed);
                                               });
  FRepeat->Stop();
  // The first click happens at once; a handler missing or failing ends the repeat there.
  if (RepeatTick()) FRepeat->Start();
}

void TQuorButton::StopRepeat() {
  if (FRepeat) FRepeat->Stop();
}

// The result says whether to go on. While the button is not held down a tick gives no click but
// keeps the repeat alive, and StopRepeat ends it on release. OnClick is looked up at each tick, so
// a handler removed in the meantime ends the repeat.
bool TQuorButton::RepeatTick() {
  if (!IsMouseDown()) return true;
  if (!OnClick) return false;
  try {
    OnClick(this);
  } catch (...) {
    return false;
  }
  return true;
}

void TQuorButton::DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) {
  if (DstBmp.Empty()) return;
  const TRect saved = DstBmp.ClipRect();
  TRect clip;
  // The new clip is the overlap with the old one, so the button cannot draw outside the area its
  // caller had set. Without an overlap nothing is drawn and neither draw event fires.
  if (!IntersectRect(clip, saved, cliprect)) return;
  DstBmp.SetClipRect(clip);
  try {
    if (OnBeforeDraw) OnBeforeDraw(this, &DstBmp, Arect);
    DrawControlRect(DstBmp, Arect, GetCurAlpha());
    // The old clip has to come back on both ways out, because the bitmap is the caller's and an
    // exception from an event handler would otherwise leave it narrowed.
    if (OnAfterDraw) OnAfterDraw(this, &DstBmp, Arect);
  } catch (...) {
    DstBmp.SetClipRect(saved);
    throw;
  }
  DstBmp.SetClipRect(saved);
}

// The order of the tests is the order of priority: disabled wins over selected, and a selected tab
// shows neither hover nor press. Of the stored status only bsSelect counts, so a bsDisable left
// there by WndProc has no effect once the button is enabled again.
TQuorUIBtnStatus TQuorButton::CurrentStatus() const {
  if (!Enabled()) return bsDisable;
  if (FBtnStatus == bsSelect) return bsSelect;
  if (IsMouseDown()) return bsDown;
  if (IsMouseOver()) return bsOver;
  return bsNormal;
}

// clNone means that no border line is drawn, which is the case without a colour manager unless
// OnBorderSelect supplies a colour.
TColor TQuorButton::GetBorderColor() {
  TQuorColorManager* cm = GetColorManager();
  if (!cm) return clNone;
  return Enabled() ? cm->Border()->GetNormal() : cm->Border()->GetDisable();
}

// Works on a copy, so the control's own font stays as set. OnFontSelect has the last word, and
// since measuring uses this font too, a size or style it changes moves the layout along. The cast
// is there because handlers take a non-const sender.
TFont TQuorButton::StateFont(TQuorUIBtnStatus Status) const {
  TFont f = Font();
  TQuorColorManager* cm = GetColorManager();
  if (FAcceptColorManager && cm) {
    f.Color = StateColor(*cm->Font()->Btn(), Status);
  } else if (!Enabled()) {
    f.Color = clGray;
  }
  if (OnFontSelect) OnFontSelect(const_cast<TQuorButton*>(this), f);
  return f;
}

// A colour manager's colour replaces Color() here whether or not FAcceptColorManager is set; that
// switch governs only the font. OnColorSelect may answer clNone to leave the face undrawn.
TColor TQuorButton::FaceColor(TQuorUIBtnStatus Status) {
  TColor fill = Color();
  if (TQuorColorManager* cm = GetColorManager()) fill = StateColor(*cm->Btn(), Status);
  if (OnColorSelect) OnColorSelect(this, fill);
  return fill;
}

// A usable skin entry takes precedence, and the colours and their events are then not consulted.
// Without one the shape follows RoundValue: a circle, a rounded rectangle or a plain one.
void TQuorButton::DrawBackground(TBitmap32& Dst, const TRect& R, uint8_t A, TQuorUIBtnStatus Status) {
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn())) {
    item->SetAlpha(A);
    const int states = std::max<int>(1, item->StateCount);
    int frame = ButtonSkinFrame(Status, states);
    int image = 0;
    // A checked button uses the second image of its skin if there is one, keeping the frame of its
    // current status. With a single image it borrows the pressed frame instead: frame 2 of a strip
    // of four, frame 1 of a strip of two.
    if (FButtonCheck && FChecked) {
      if (item->ImgCount >= 2)
        image = 1;
      else
        frame = std::min(2, states - 1);
    }
    // The handler sees the frame chosen so far and may replace it; a negative answer leaves the
    // background out.
    if (OnGetSkinIndex) OnGetSkinIndex(this, frame);
    if (frame < 0) return;
    const TRect src = item->ImgCount >= 2 ? item->GetCountDPIRect(image) : item->GetDPIRect();
    const TBitmap32& bmp = *item->GetBmp();
    const TQuorUIRect split = item->DPISplit();
    // A split with some height between top and bottom divides the picture both ways; otherwise it
    // is divided only horizontally.
    if (split.Top < split.Bottom)
      DrawStateNineSplitRect32(Dst, bmp, split, R, src, states, frame);
    else
      DrawStateHSplitRect32(Dst, bmp, std::max(1, src.Width() / states), split, R, src, frame);
    return;
  }
  const TColor fill = FaceColor(Status);
  if (fill == clNone) return;
  TColor border = GetBorderColor();
  if (OnBorderSelect) OnBorderSelect(this, border);
  if (IsRound()) {
    // The circle is centred in the longer direction, as in PointInButtonCircle, so what is drawn
    // is what reacts. A face of 100 by 40 gets d = 40 and l = 30, a circle from 30 to 70.
    const int d = std::min(R.Width(), R.Height());
    const int l = R.Left + (R.Width() - d) / 2, t = R.Top + (R.Height() - d) / 2;
    const TRect c{l, t, l + d, t + d};
    DrawCircle32(Dst, c, fill, true, A);
    if (border != clNone) DrawCircle32(Dst, c, border, false, A);
  } else if (RoundValue() != 0) {
    DrawRoundRect32(Dst, R, border, GetValueByDPI(RoundValue()), fill, A, 1.0);
  } else {
    DrawRect32(Dst, R, fill, true, A);
    if (border != clNone) DrawRect32(Dst, R, border, false, A, 0.5);
  }
}

// A valid index into the image list comes before the skin's glyph; an index out of range falls
// through to the skin. A size of zero means no glyph. MakeGlyph has to choose in the same order,
// or the picture would not match the size reserved for it.
TSize TQuorButton::GlyphSize() const {
  if (FImageList && FImgIndex >= 0 && FImgIndex < FImageList->Count()) {
    // The list gets the window's factor before its width and height are read, since they are
    // returned without further scaling.
    if (GetDfactor() > 1) FImageList->SetDfactor(GetDfactor());
    return {FImageList->Width(), FImageList->Height()};
  }
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph()))
    return {GetValueByDPI(int(item->DefWidth)), GetValueByDPI(int(item->DefHeight))};
  return {0, 0};
}

void TQuorButton::MakeGlyph(uint8_t A, TQuorUIBtnStatus Status) {
  const TSize size = GlyphSize();
  FGlyph.SetSize(size.cx, size.cy);
  // FGlyph is reused from paint to paint, so the previous picture has to be cleared before a new
  // one is drawn into it.
  FGlyph.Clear(0);
  if (FImageList && FImgIndex >= 0 && FImgIndex < FImageList->Count()) {
    FImageList->Draw(FGlyph, 0, 0, FImgIndex, Enabled());
    return;
  }
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph());
  if (!item || FGlyph.Empty()) return;
  item->SetAlpha(A);
  const int states = std::max<int>(1, item->StateCount);
  const TRect src = item->GetDPIRect();
  if (states == 1) {
    FGlyph.Draw(FGlyph.BoundsRect(), src, *item->GetBmp());
  } else {
    // A glyph strip longer than four frames still shows its disabled frame.
    const bool enabled = Status != bsDisable;
    DrawStateFrameRect32(FGlyph, *item->GetBmp(), std::max(1, src.Width() / states), FGlyph.BoundsRect(), src,
                         StateFrameIndex(!enabled, Status == bsDown || Status == bsSelect, Status == bsOver,
                                         std::min(states, 4)));
  }
}

// Works out status, font and both rectangles without drawing anything, relative to the button's
// client area; the drawing steps add their target's origin. The glyph comes first because the
// caption is placed against its edge.
TQuorButton::TPlacement TQuorButton::Place() const {
  TPlacement P;
  P.Status = CurrentStatus();
  P.Font = StateFont(P.Status);
  const std::string& caption = Caption();
  const TSize ext = caption.empty() ? TSize{0, 0} : CaptionExtent(P.Font, caption);
  const TSize glyph = GlyphSize();
  P.HasGlyph = glyph.cx > 0 && glyph.cy > 0;
  if (P.HasGlyph) {
    const TRect R = ClientRect();
    const int W = Width(), H = Height(), M = Margin(), S = Spacing();
    const int gw = glyph.cx, gh = glyph.cy, tw = ext.cx;
    const bool hasText = !caption.empty();
    int gl = R.Left + M, gt = R.Top + (H - gh) / 2;
    switch (FLayout) {
      case wlGlphyLeft:
        // Glyph and text are centred together. With W = 100, M = 4, gw = 16 and tw = 40 the glyph
        // starts at (100 - 8 - 16 - 40) / 2 = 18. A text 90 wide would give -7, which the later
        // clamp raises to the margin.
        if (hasText && FAlignment == taCenter)
          gl = R.Left + (W - 2 * M - gw - tw) / 2;
        else if (hasText && FAlignment == taRightJustify)
          gl = R.Right - (gw + S + tw + M) - (P.Status == bsDown ? 1 : 0);
        gl = std::max(gl, R.Left + M);
        break;
      case wlGlphyTop:
      case wlGlphyBottom:
        gl = FAlignment == taLeftJustify    ? R.Left + M
             : FAlignment == taRightJustify ? R.Right - M - gw
                                            : R.Left + (W - gw) / 2;
        // With a reflection the glyph moves up to leave room below. For gh = 51 the term is 20 and
        // the top lies 82 above the bottom margin, so 31 pixels stay free under the glyph.
        gt = FLayout == wlGlphyTop ? R.Top + M
             : FReflect            ? R.Bottom + gh * 100 / 255 - M - 2 * gh
                                   : R.Bottom - M - gh;
        break;
      case wlGlphyRight:
        if (FAlignment == taLeftJustify)
          gl = hasText ? std::min(R.Left + M + tw + S, R.Right - M - gw) : R.Left + M;
        else if (FAlignment == taRightJustify)
          gl = R.Right - gw - M - S;
        else
          gl = hasText ? std::min(R.Left + tw + S + (W - 2 * M - gw - tw) / 2, R.Right - M - gw)
                       : R.Left + (W - gw) / 2;
        break;
    }
    P.ImgRect = {gl, gt, gl + gw, gt + gh};
  }
  if (!caption.empty()) PlaceCaption(P, ext);
  return P;
}

// Places the caption on one line first and, if it does not fit and may wrap, measures and places
// it again. P.Cut ends up true when some of the text has no room, which is what the automatic hint
// goes by.
void TQuorButton::PlaceCaption(TPlacement& P, TSize Ext) const {
  const TRect R = ClientRect();
  const int H = Height(), M = Margin(), S = Spacing();
  const int cx = Ext.cx, cy = Ext.cy;
  int ox = 0, oy = 0;
  if (OnCaptionOffset) OnCaptionOffset(const_cast<TQuorButton*>(this), ox, oy);
  unsigned flags = DT_END_ELLIPSIS;
  flags |= FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
  if (FWordBreak) flags |= DT_WORDBREAK | DT_EDITCONTROL;
  // ShowAccelChar means "show '&' as typed", the reverse of the flag's sense: no prefixes then.
  if (FShowAccelChar) flags |= DT_NOPREFIX;
  P.Flags = flags;

  TRect tr;
  const TRect& g = P.ImgRect;
  const bool hasGlyph = P.HasGlyph;
  // Places the text, h high, by the layout; true when it had to be clamped.
  auto place = [&](int h, int w) {
    // Height comes before width in the parameters. The result reports only a side clamp beside a
    // glyph; in the other layouts the text spans the width between the margins, and the caller
    // compares that width itself.
    bool clamped = false;
    if (!hasGlyph) {
      tr = {R.Left + ox + M, 0, R.Right - M, 0};
      tr.Top = R.Top + M + oy + (H - h - 2 * M) / 2;
      tr.Bottom = tr.Top + h;
      return clamped;
    }
    switch (FLayout) {
      case wlGlphyLeft:
        tr.Left = g.Right + S + ox;
        tr.Right = tr.Left + w;
        if (tr.Right > R.Right - M) tr.Right = R.Right - M, clamped = true;
        tr.Top = R.Top + (H - h) / 2 + oy;
        tr.Bottom = tr.Top + h;
        break;
      case wlGlphyRight:
        tr.Right = g.Left - S - ox;
        tr.Left = tr.Right - w;
        if (tr.Left < R.Left + M) tr.Left = R.Left + M, clamped = true;
        tr.Top = R.Top + (H - h) / 2 + oy;
        tr.Bottom = tr.Top + h;
        break;
      case wlGlphyTop:
        tr.Top = g.Bottom + S + oy;
        tr.Bottom = std::min(tr.Top + h, R.Bottom - M);
        tr.Left = R.Left + M + ox;
        tr.Right = R.Right - M;
        break;
      case wlGlphyBottom:
        tr.Bottom = g.Top - S - oy;
        tr.Top = std::max(tr.Bottom - h, R.Top + M);
        tr.Left = R.Left + M + ox;
        tr.Right = R.Right - M;
        break;
    }
    return clamped;
  };
  bool cut = place(cy, cx);
  // With no glyph, W = 100 and M = 4 the room is 92, so a caption 120 wide counts as cut although
  // nothing was clamped.
  if (!hasGlyph || FLayout == wlGlphyTop || FLayout == wlGlphyBottom) cut = cut || tr.Width() < cx;
  if (cut && FWordBreak) {
    // Wrapped, the caption is cut again only where the margins clamp it.
    cut = false;
    const int width = std::max(0, tr.Width());
    // Only the prefix flag is passed on, so that an '&' is measured the same way as it will be
    // drawn.
    const TSize wrapped = WrappedExtent(P.Font, Caption(), width, flags & DT_NOPREFIX);
    if (!hasGlyph) {
      int top = R.Top + (H - wrapped.cy) / 2;
      if (top < R.Top + M) top = R.Top + M, cut = true;
      int bottom = top + wrapped.cy;
      if (bottom > R.Bottom - M) bottom = R.Bottom - M, cut = true;
      tr.Top = top;
      tr.Bottom = bottom;
    } else {
      // The second pass recentres the taller block in the width left by the first. Its result is
      // ignored because wrapping has settled the width, and only the height can still cut the
      // text.
      place(wrapped.cy, width);
      if (tr.Top < R.Top + M) tr.Top = R.Top + M, cut = true;
      if (tr.Bottom > R.Bottom - M) tr.Bottom = R.Bottom - M, cut = true;
    }
  }
  // The press shift comes after the cut is decided, so holding the button down does not by itself
  // turn a fitting caption into a cut one.
  if (P.Status == bsDown && FClickEffect) tr = Shifted(tr, 1, 1);
  P.StrRect = tr;
  P.Cut = cut;
}

// The placement is computed once and handed on, so all parts agree on status and font. The order
// is the stacking: badge over caption and glyph, focus mark on top.
void TQuorButton::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  const TPlacement P = Place();
  DrawBackground(Dst, R, A, P.Status);
  if (P.HasGlyph) DrawGlyph(Dst, R, A, P);
  DrawCaption(Dst, R, A, P);
  DrawBadge(Dst, R);
  if (Focused()) {
    // Dotted in the caption's colour, inside the face; a round button has no
    // room inside, so the mark goes round it in the face's colour.
    if (IsRound()) {
      const TColor face = FaceColor(P.Status);
      DrawFocusRect32(Dst, R, face != clNone ? face : P.Font.Color, A);
    } else {
      const int inset = std::max(2, GetValueByDPI(3));
      DrawFocusRect32(Dst, Inset(R, inset, inset), P.Font.Color, A);
    }
  }
}

void TQuorButton::DrawGlyph(TBitmap32& Dst, const TRect& R, uint8_t A, const TPlacement& P) {
  MakeGlyph(A, P.Status);
  if (FGlyph.Empty()) return;
  // The glyph moves by the same pixel as the caption does in PlaceCaption, so the two stay
  // together when pressed.
  const int press = P.Status == bsDown && FClickEffect ? 1 : 0;
  int dl = R.Left + P.ImgRect.Left + press, dt = R.Top + P.ImgRect.Top + press;
  if (OnImgDrawLeft) {
    // The handler works with a position relative to the button, so the origin is taken off before
    // the call and put back after it.
    int v = dl - R.Left;
    OnImgDrawLeft(this, v);
    dl = R.Left + v;
  }
  // Greying and transparency are applied to a copy. The reflection is made from that copy and so
  // is grey on a disabled button too.
  TBitmap32 shown(FGlyph);
  if (!Enabled()) GrayBitmap32(shown);
  shown.DrawMode = dmBlend;
  shown.CombineMode = cmMerge;
  shown.MasterAlpha = A;
  Dst.Draw(dl, dt, shown);
  if (!FReflect) return;
  TBitmap32 refl;
  MakeReflection32(shown, refl, shown.BoundsRect(), FReflectValue);
  if (refl.Empty()) return;
  refl.DrawMode = dmBlend;
  refl.CombineMode = cmMerge;
  refl.MasterAlpha = A;
  const double f = GetDfactor();
  const int gh = P.ImgRect.Height();
  // The reflection starts a little above the glyph's lower edge: 4 pixels, or 6 at a factor of
  // 1.5.
  const int lift = f > 1 ? int(Trunc(f * 4)) : 4;
  const int rh = f > 1 ? int(Trunc(refl.Height() * f)) : refl.Height();
  Dst.Draw(TRect{dl, dt + gh - lift, dl + refl.Width(), dt + gh - lift + rh}, refl.BoundsRect(), refl);
}

void TQuorButton::DrawBadge(TBitmap32& Dst, const TRect& R) {
  if (!FBadge.Visible() || FBadge.BoundRect().IsEmpty()) return;
  // The stored rectangle is unscaled and relative to the button, so it is scaled first and moved
  // second; the other order would scale the target's origin as well. At 1.5 an edge at 10 lands at
  // 15.
  TRect b = FBadge.BoundRect();
  const double f = GetDfactor();
  if (f > 1)
    b = {int(Round(b.Left * f)), int(Round(b.Top * f)), int(Round(b.Right * f)), int(Round(b.Bottom * f))};
  b = Shifted(b, R.Left, R.Top);
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FBadge.SkinIndex())) {
    item->SetAlpha(FBadge.Alpha());
    const TQuorUIRect split = item->DPISplit();
    const TRect src = item->GetDPIRect();
    if (split.Top < split.Bottom)
      DrawNineSplit32(Dst, *item->GetBmp(), split, b, src);
    else
      DrawHSplit32(Dst, *item->GetBmp(), split, b, src);
  } else if (FBadge.RoundValue() != 0) {
    DrawRoundRect32(Dst, b, clNone, FBadge.RoundValue(), FBadge.Color(), FBadge.Alpha());
  } else {
    DrawRect32(Dst, b, FBadge.Color(), true, FBadge.Alpha());
  }
  if (!FBadge.Text().empty()) {
    TFont font = FBadge.Font();
    DrawText32(Dst, &font, b, FBadge.Text(), DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

void TQuorButton::DrawCaption(TBitmap32& Dst, const TRect& R, uint8_t A, const TPlacement& P) {
  const std::string& caption = Caption();
  if (!caption.empty()) {
    const TRect tr = Shifted(P.StrRect, R.Left, R.Top);
    // The effect calls back for a position once its rendering exists, because alignment needs the
    // rendering's width. A false result means that it drew nothing, and the plain text is drawn
    // instead.
    const bool drawn = FEffect.Draw(Dst, P.Font, caption, A, [&](const TBitmap32& rendering) {
      int x = tr.Left;
      if (FAlignment == taRightJustify)
        x = tr.Right - rendering.Width();
      else if (FAlignment == taCenter)
        x = tr.Left + (tr.Width() - rendering.Width()) / 2;
      return TPoint{x, tr.Top};
    });
    if (!drawn) {
      TRect r = tr;
      DrawText32(Dst, &P.Font, r, caption, P.Flags);
    }
    // Passed at each paint, cut or not, so the hint follows later changes of size, font or text.
    if (FAutoHint) FSavedHint.Update(*this, P.Cut);
  }
}

// A wrapping caption has no single natural width, so FWordBreak rules out the fit. Loaded and
// EndUpdate call again for the times when the other conditions turned it away.
void TQuorButton::DoAutoFit() {
  if (Locked() || !AutoFit() || FWordBreak || !HaveLoaded()) return;
  const int M = Margin(), S = Spacing();
  int gw = 0, gh = 0;
  if (FImageList) {
    gw = FImageList->Width();
    gh = FImageList->Height();
  } else if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    gw = GetValueByDPI(int(item->DefWidth));
    gh = GetValueByDPI(int(item->DefHeight));
  }
  const bool vertical = FLayout == wlGlphyTop || FLayout == wlGlphyBottom;
  int w = gw, h = gh;
  const bool glyph = gw > 0 || gh > 0;
  // With a glyph the margins count only along the layout's direction. A 16 by 16 glyph left of a
  // 40 by 13 text with margin and spacing 4 gives 16 + 8 + 4 + 40 = 68 by 16; the text alone gives
  // 48 by 21.
  if (glyph) {
    if (vertical)
      h += 2 * M;
    else
      w += 2 * M;
  }
  if (!Caption().empty()) {
    const TSize ext = CaptionExtent(StateFont(CurrentStatus()), Caption());
    if (glyph) {
      if (vertical) {
        h += S + ext.cy;
        w = std::max(w, ext.cx);
      } else {
        w += S + ext.cx;
        h = std::max(h, ext.cy);
      }
    } else {
      w = ext.cx + 2 * M;
      h = ext.cy + 2 * M;
    }
  }
  // The handler's offset moves the caption when it is placed, so the fitted size has to grow by it
  // too.
  if (OnCaptionOffset) {
    int ox = 0, oy = 0;
    OnCaptionOffset(this, ox, oy);
    w += ox + 1;
    h += oy;
  }
  // The handler gets the finished size and may change it before it is applied.
  if (OnAutoFit) OnAutoFit(this, w, h);
  FitControl(*this, w, h);
}
