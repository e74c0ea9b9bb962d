/*
 * Keeps a whole number within a range and shows it as the text of an edit with an up and a down
 * button. Buttons and arrow keys go through StepBy, which changes FPosition and then the text. A
 * change of the text goes the other way: DoTextChanged parses it, corrects it and sets FPosition.
 * FChecking keeps that correction from starting a second check. The button rectangles depend on
 * the current size, so painting, the right inset and the mouse handlers call PlaceButtons before
 * they use them.
 */
#include "quorui/edits/QuorUpDown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Utf.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"

// Reads "-12.5" as 12, adds 5 * 0.1 and negates the sum. "5." and ".5" pass, while "-", "+5",
// "1e3" and "12a" fail. Value is written only on success, so a caller keeps its old number after a
// failure.
bool ParseUpDownNumber(std::string_view Text, double& Value) {
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && Text[i] == '-') negative = true, ++i;
  double v = 0;
  bool digits = false;
  while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') v = v * 10 + (Text[i++] - '0'), digits = true;
  if (i < Text.size() && Text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9')
      v += (Text[i++] - '0') * scale, scale /= 10, digits = true;
  }
  if (!digits || i != Text.size()) return false;
  Value = negative ? -v : v;
  return true;
}

void TQuorUpDownSkinSet::Set(TQuorSkinOrder& Field, TQuorSkinOrder Value) {
  if (Field == Value) return;
  Field = Value;
  FOwner->UpdateControlCanvas();
}

TQuorUpDown::TQuorUpDown(TComponent* AOwner) : TQuorCustomEdit(AOwner) {
  SetTabStop(true);
  SetOnlyNumber(true);
  SetOnlyRead(true);
  SetShowInput(false);
  SetText("0");
}

TQuorUpDown::~TQuorUpDown() = default;

void TQuorUpDown::Loaded() {
  // The base class goes first, so that the settings below have the last word and the text is
  // rebuilt from FPosition, whatever was loaded as text.
  TQuorCustomEdit::Loaded();
  SetOnlyNumber(true);
  ShowEditMenu = false;
  SetText(std::to_string(FPosition));
}

void TQuorUpDown::ShowPosition() {
  SetText(std::to_string(FPosition));
}

void TQuorUpDown::SetMin(int Value) {
  if (Value == FMin) return;
  // Min never passes Max. To move a range of 0 to 100 up to 200 to 300, set Max first: SetMin(200)
  // on its own stores 100.
  FMin = std::min(Value, FMax);
  if (FPosition < FMin) {
    FPosition = FMin;
    ShowPosition();
  }
  UpdateControlCanvas();
}

void TQuorUpDown::SetMax(int Value) {
  if (Value == FMax) return;
  // The mirror of SetMin: to move the range below the present Min, set Min first.
  FMax = std::max(Value, FMin);
  if (FPosition > FMax) {
    FPosition = FMax;
    ShowPosition();
  }
  UpdateControlCanvas();
}

void TQuorUpDown::SetPosition(int Value) {
  if (Value == FPosition) return;
  // A value outside the range is not refused but moved to the nearer limit: 250 in 0 to 100
  // becomes 100.
  FPosition = std::clamp(Value, FMin, FMax);
  ShowPosition();
}

void TQuorUpDown::SetCanEdit(bool Value) {
  if (Value == FCanEdit) return;
  FCanEdit = Value;
  SetOnlyRead(!Value);
  SetShowInput(Value);
}

void TQuorUpDown::SetBtnStyle(TQuorComBoxBtnStyle Value) {
  StoreAndRepaint(FBtnStyle, Value);
}

int TQuorUpDown::GetRightInset() {
  PlaceButtons();
  // The inset is a distance from the right edge: a width of 100 with the buttons starting at 80
  // gives 20.
  return Width() - FBtnUpRect.Left;
}

// Every change of the text is checked against the range; a typed number also
// becomes the Position, so the buttons step on from what the user sees.
void TQuorUpDown::DoTextChanged() {
  if (FChecking) return;
  const std::string t = Text();
  // These are beginnings of a number. Correcting them would put the old position back before the
  // first digit could be typed, so both text and FPosition stay as they are.
  if (t.empty() || t == "-" || t == "." || t == "-.") return;
  // Clears FChecking on every way out, an exception included; left set, it would switch off all
  // later checks.
  struct Guard {
    bool& f;
    ~Guard() { f = false; }
  } guard{FChecking = true};
  std::string fixed = t;
  if (FMaxLength > 0) {
    // The limit counts UTF-16 units and not bytes, hence the conversion there and back.
    std::u16string u = Utf8ToUtf16(t);
    if (int(u.size()) > FMaxLength) fixed = Utf16ToUtf8(u.substr(0, size_t(FMaxLength)));
  }
  double v = 0;
  if (!ParseUpDownNumber(fixed, v)) {
    fixed = std::to_string(FPosition);  // not a number: the last good value comes back
  } else if (v < FMin) {
    fixed = std::to_string(FMin);
    v = FMin;
  } else if (v > FMax) {
    fixed = std::to_string(FMax);
    v = FMax;
  }
  // Parsed again because the text may have been replaced by the old position, for which v was
  // never set. A typed "3.9" in range gives position 3 while the text stays "3.9".
  if (ParseUpDownNumber(fixed, v)) FPosition = std::clamp(int(std::trunc(v)), FMin, FMax);
  if (fixed != t) {
    SetText(fixed);
    if (FCanEdit) {
      // A replaced text makes the old caret position meaningless, so the caret goes to the end.
      Model().SetSelStart(Model().Length());
      Model().SetSelEnd(-1);
    }
  }
}

// --- Buttons ---------------------------------------------------------------------------

void TQuorUpDown::PlaceButtons() {
  const int R = Width() - Margin(), H = Height();
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn());
  if (item || UseSvgRes) {
    const double f = GetDfactor();
    int w = GetValueByDPI(14), h = w;
    if (item) {
      // Skin sizes are only ever enlarged: a factor of 1 or less leaves them as defined.
      w = f > 1 ? int(std::lround(item->DefWidth * f)) : int(item->DefWidth);
      h = f > 1 ? int(std::lround(item->DefHeight * f)) : int(item->DefHeight);
    }
    // Space is shared out above, between and below the buttons. With H = 40 and h = 14 the gap is
    // 4, so the buttons take 4 to 18 and 22 to 36. Any remainder of the division falls between
    // them.
    const int gap = (H - 2 * h) / 3;
    FBtnUpRect = {R - w, gap, R, gap + h};
    FBtnDownRect = {R - w, H - h - gap, R, H - gap};
    return;
  }
  const int s2 = GetValueByDPI(2), s4 = GetValueByDPI(4);
  // At a factor of 1 and H = 30 each button is (30 - 10) / 2 = 10 high and 15 wide. They take 4 to
  // 14 and 16 to 26, which leaves 4 at the top and bottom and 2 between.
  const int hh = (H - 5 * s2) / 2;
  const int left = R - hh - hh / 2;
  FBtnUpRect = {left, s4, R, s4 + hh};
  FBtnDownRect = {left, FBtnUpRect.Bottom + s2, R, FBtnUpRect.Bottom + s2 + hh};
}

bool TQuorUpDown::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Box());
  if (!item) return false;
  item->SetAlpha(AAlpha);
  // The number of states decides what a frame means. Frame 3 is the disabled look only when there
  // are exactly four states, and focus has its own frame 4 only above four. With three or four, a
  // focused box shares frame 2 with a pressed one.
  const int states = std::max<int>(1, item->StateCount);
  int frame = 0;
  if (!Enabled() && states == 4)
    frame = 3;
  else if (states > 4 && Focused())
    frame = 4;
  else if (states >= 3 && (IsMouseDown() || Focused()))
    frame = 2;
  else if (states > 1 && IsMouseOver())
    frame = 1;
  DrawBoxFrame(Bmp, *item, R, frame);
  return true;
}

void TQuorUpDown::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  if (DstBmp.Empty()) return;
  PlaceButtons();
  DrawButtons(DstBmp, Arect, AlphaValue);
  DrawContent(DstBmp, Arect, AlphaValue);
}

void TQuorUpDown::DrawButtons(TBitmap32& Bmp, const TRect& R, uint8_t A) {
  // The rectangles are in control coordinates; R says where the control lies in the target bitmap.
  const TRect up = Shifted(FBtnUpRect, R.Left, R.Top), down = Shifted(FBtnDownRect, R.Left, R.Top);
  const bool enabled = Enabled();
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn())) {
    item->SetAlpha(A);
    const int states = std::max<int>(1, item->StateCount);
    auto frame = [&](bool pressed, bool over) {
      if (!enabled && states == 4) return 3;
      if (pressed && states > 2) return 2;
      if (over && states > 1) return 1;
      return 0;
    };
    // With two or more images the first serves the up button and the second the down button; a
    // single image serves both. Each image is a row of frames, so its width divided by the number
    // of states gives one frame.
    const TRect su = item->ImgCount >= 2 ? item->GetCountDPIRect(0) : item->GetDPIRect();
    DrawStateFrameRect32(Bmp, *item->GetBmp(), std::max(1, su.Width() / states), up, su,
                         frame(FUpDown, FUpOver));
    const TRect sd = item->ImgCount >= 2 ? item->GetCountDPIRect(1) : item->GetDPIRect();
    DrawStateFrameRect32(Bmp, *item->GetBmp(), std::max(1, sd.Width() / states), down, sd,
                         frame(FDownDown, FDownOver));
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    // The factor is set before the strips are fetched, so that they suit the frame width below.
    // That 14 is also the button size in PlaceButtons; change both together.
    cache.SetDfactor(GetDfactor());
    const int fw = GetValueByDPI(14);
    auto draw = [&](const TBitmap32& strip, const TRect& r, bool pressed, bool over) {
      if (strip.Empty()) return;
      // Works on a copy, because mode and alpha belong to this one drawing while the strip stays
      // in the cache.
      TBitmap32 s(strip);
      s.DrawMode = dmBlend;
      s.CombineMode = cmMerge;
      s.MasterAlpha = A;
      DrawStateFrame32(Bmp, s, fw, r, !enabled ? 3 : pressed ? 2 : over ? 1 : 0);
    };
    draw(cache.ArrowUp(), up, FUpDown, FUpOver);
    draw(cache.ArrowDown(), down, FDownDown, FDownOver);
    return;
  }
  TQuorColorManager* cm = GetColorManager();
  auto colour = [&](bool pressed, bool over, const TQuorColorEvent& select) {
    TColor c = cm ? StateColor(*cm->Triangle(), !enabled, pressed, over) : clBlack;
    // The handler runs after the state colour is chosen and so has the last word. A final clNone
    // means that the button is not drawn.
    if (select) select(this, c);
    return c;
  };
  const TColor cu = colour(FUpDown, FUpOver, OnBtnTopColorSelect);
  const TColor cd = colour(FDownDown, FDownOver, OnBtnBottomColorSelect);
  auto draw = [&](const TRect& r, int dir, TColor c) {
    if (c == clNone) return;
    switch (FBtnStyle) {
      case TQuorComBoxBtnStyle::FcsRect:
        DrawRect32(Bmp, r, c, true, A);
        break;
      case TQuorComBoxBtnStyle::FcsTriangle:
        DrawArrowTriangle32(Bmp, dir, r, r.Height(), c, true, A, 1);
        break;
      case TQuorComBoxBtnStyle::FcsArrow:
        DrawOpenArrow32(Bmp, dir, r.Height(), r, c, A, 1.5 * GetDfactor());
        break;
    }
  };
  draw(up, 1, cu);
  draw(down, 3, cd);
}

// --- Mouse and repeat ----------------------------------------------------------------------

void TQuorUpDown::MouseMove(TShiftState Shift, int X, int Y) {
  PlaceButtons();
  SetCursor(X > FBtnUpRect.Left ? crDefault : (FCanEdit ? crIBeam : crDefault));
  // The whole half of the button column counts, not just the button's rectangle, so the gaps react
  // too. At a height of 30, y = 14 belongs to up and y = 15 to down.
  const bool upOver = X >= FBtnUpRect.Left && X < FBtnUpRect.Right && Y >= 0 && Y < Height() / 2;
  const bool downOver = X >= FBtnDownRect.Left && X < FBtnDownRect.Right && Y >= Height() / 2 && Y < Height();
  if (upOver != FUpOver || downOver != FDownOver) {
    FUpOver = upOver;
    FDownOver = downOver;
    UpdateControlCanvas();
  }
  // Over the buttons, or when typing is off, the move skips the edit's own handler and goes
  // straight to the base control.
  if (FCanEdit && X <= FBtnUpRect.Left)
    TQuorCustomEdit::MouseMove(Shift, X, Y);
  else
    TQuorUIParentControl::MouseMove(Shift, X, Y);
}

bool TQuorUpDown::Step() {
  if (!FUpDown && !FDownDown) return false;
  // Tested before the step as well as after it. With Max 10, the step from 9 reaches 10 and
  // returns false, so no repeat follows.
  const bool more = FUpDown ? FPosition < FMax : FPosition > FMin;
  StepBy(FUpDown ? 1 : -1);
  // At a limit the repeat ends; a step that reached it still counts.
  return more && (FUpDown ? FPosition < FMax : FPosition > FMin);
}

void TQuorUpDown::StepBy(int Delta) {
  FPosition = std::clamp(FPosition + Delta, FMin, FMax);
  const std::string t = std::to_string(FPosition);
  // Compared with the text and not with the old position: when "3.9" stands for position 3 and Min
  // is 3, a step down leaves the position alone but still turns the text into "3".
  if (t != Text()) {
    SetText(t);
    Model().SetSelStart(Model().Length());
    Model().SetSelEnd(-1);
  }
}

void TQuorUpDown::KeyDown(uint16_t& Key, TShiftState Shift) {
  // With Ctrl, Alt or Shift held the arrows keep their usual meaning in the edit. Without them the
  // edit's own handler is passed over, as it would treat the key as a caret move.
  if ((Key == VK_UP || Key == VK_DOWN) && !(Shift & (ssCtrl | ssAlt | ssShift))) {
    TQuorUIParentControl::KeyDown(Key, Shift);  // OnKeyDown may take the key
    if (Key == 0) return;
    StepBy(Key == VK_UP ? 1 : -1);
    UpdateControlCanvas();
    // Marks the key as used up for whoever handles it next.
    Key = 0;
    return;
  }
  TQuorCustomEdit::KeyDown(Key, Shift);
}

void TQuorUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  PlaceButtons();
  if (Button == mbLeft) {
    const bool upOver = X >= FBtnUpRect.Left && X < FBtnUpRect.Right && Y >= 0 && Y < Height() / 2;
    const bool downOver =
        X >= FBtnDownRect.Left && X < FBtnDownRect.Right && Y >= Height() / 2 && Y < Height();
    FUpOver = upOver;
    FDownOver = downOver;
    if (upOver)
      FUpDown = true;
    else if (downOver)
      FDownDown = true;
    if (FUpDown || FDownDown) {
      UpdateControlCanvas();
      // Created on the first press and kept for later ones. The callback holds a bare this, so the
      // repeat must not outlive the control.
      if (!FRepeat) FRepeat = std::make_unique<QuorAutoRepeat>([this] { return Step(); });
      // The first step comes at once with the press, and the repeat starts only if there is room
      // for another.
      if (Step()) FRepeat->Start();
    }
  }
  TQuorCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TQuorUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && (FUpDown || FDownDown)) {
    // Both flags are cleared wherever the pointer is let go, so a press that ends outside the
    // button stops the repeat too.
    FUpDown = FDownDown = false;
    if (FRepeat) FRepeat->Stop();
    UpdateControlCanvas();
  }
  TQuorCustomEdit::MouseUp(Button, Shift, X, Y);
}

void TQuorUpDown::WndProc(TMessage& Message) {
  // Only the hover flags are dropped. A held button stays down and keeps repeating until MouseUp.
  if (Message.Msg == CM_MOUSELEAVE && (FUpOver || FDownOver)) {
    FUpOver = FDownOver = false;
    UpdateControlCanvas();
  }
  TQuorCustomEdit::WndProc(Message);
}
