// The custom edit's drawing, its mask and text hint, and its edit menu.
#include <algorithm>

#include "platform/base/Utf.h"
#include "platform/ui/Application.h"
#include "platform/window/WindowSystem.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/edits/QuorCustomEdit.h"

namespace {

// DT_NOPREFIX keeps an ampersand in the user's text as a plain character instead of an underline
// mark.
constexpr unsigned kTextFlags = DT_SINGLELINE | DT_NOPREFIX;

// Draws Text with its first character at (X, Top), only inside Clip.
void DrawTextClipped(TBitmap32& Bmp, const TFont& Font, int X, int Top, int Bottom, const TRect& Clip,
                     const std::string& Text) {
  TRect c;
  // An empty string or a clip outside the bitmap's current clip leaves before any state changes.
  // Intersecting the two lets a caller narrow the drawing area but never widen it.
  if (Text.empty() || !IntersectRect(c, Clip, Bmp.ClipRect())) return;
  const TRect saved = Bmp.ClipRect();
  Bmp.SetClipRect(c);
  // The rectangle starts at X even when X lies left of the clip, so cut text keeps its glyph
  // positions. std::max stops the width going negative when the clip ends before X.
  TRect r{X, Top, std::max(X, Clip.Right), Bottom};
  DrawText32(Bmp, &Font, r, Text, kTextFlags);
  Bmp.SetClipRect(saved);
}

}  // namespace

// Works on a copy, so the control's own font stays as it is. OnFontSelect runs last and can
// override the colour manager's choice.
TFont TQuorCustomEdit::DrawFont() const {
  TFont f = Font();
  if (FAcceptColorManager)
    if (TQuorColorManager* cm = GetColorManager())
      f.Color = Enabled() ? cm->Font()->Common()->GetNormal() : cm->Font()->Common()->GetDisable();
  if (OnFontSelect) OnFontSelect(const_cast<TQuorCustomEdit*>(this), f);
  return f;
}

TColor TQuorCustomEdit::GetBorderColor() {
  TQuorColorManager* cm = GetColorManager();
  if (!cm) return clBlack;
  if (!Enabled()) return cm->Border()->GetDisable();
  return Focused() ? cm->Border()->GetActive() : cm->Border()->GetNormal();
}

// The split rectangle picks the stretching method. With width and height it cuts the frame into
// nine parts, with no width the whole frame is stretched, and with width but no height only the
// horizontal split is used.
void TQuorCustomEdit::DrawBoxFrame(TBitmap32& Bmp, TQuorSkinItem& Item, const TRect& R, int Frame) {
  const int states = std::max<int>(1, Item.StateCount);
  const TRect src = Item.GetDPIRect();
  const TQuorUIRect split = Item.DPISplit();
  const TBitmap32& bmp = *Item.GetBmp();
  if (split.Left < split.Right && split.Top < split.Bottom)
    DrawStateNineSplitRect32(Bmp, bmp, split, R, src, states, Frame);
  else if (split.Left >= split.Right)
    DrawStateFrameRect32(Bmp, bmp, std::max(1, src.Width() / states), R, src, Frame);
  else
    DrawStateHSplitRect32(Bmp, bmp, std::max(1, src.Width() / states), split, R, src, Frame);
}

// This size is the cell step for DrawPassText even when a circle or skin is drawn instead of the
// character. A zero FPasswordChar is measured as an asterisk.
void TQuorCustomEdit::MeasurePassChar(TSize& Size) {
  std::string s;
  AppendUtf8(s, FPasswordChar ? char32_t(FPasswordChar) : U'*');
  Size = TextExtent(Font(), s);
}

// An override returns true once it has drawn the cell; false makes DrawPassText draw its own
// circle.
bool TQuorCustomEdit::DrawCharHook(TBitmap32&, const TRect&, uint8_t, bool) {
  return false;
}
bool TQuorCustomEdit::DrawCaretHook(TBitmap32&, int, const TRect&, uint8_t) {
  return false;
}

void TQuorCustomEdit::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  DrawContent(DstBmp, Arect, AlphaValue);
}

// While the edit has focus or its menu is open, an empty edit hides the hint unless
// OnShowFocusTxtHint sets show to true.
bool TQuorCustomEdit::TxtHintShows() {
  if (FTxtHint.empty() || !Text().empty()) return false;
  if (!Focused() && !FIsMenuShow) return true;
  bool show = false;
  if (OnShowFocusTxtHint) OnShowFocusTxtHint(this, show);
  return show;
}

void TQuorCustomEdit::DrawContent(TBitmap32& Bmp, const TRect& R, uint8_t Alpha) {
  // Cleared on each pass because only DrawPlain with text sets it again, so a hint, a mask or an
  // empty edit leaves no old size behind.
  FTxtTs = {0, 0};
  PrepareModel();
  if (TxtHintShows()) {
    DrawHint(Bmp, R);
  } else {
    TRect tr;
    if (Masked())
      DrawPassText(Bmp, R, tr, Alpha);
    else
      DrawPlain(Bmp, R, tr, Alpha);
    FContentRect = tr;
  }
  // The caret comes last so it lies over text and selection, and it is drawn over a hint too.
  // FBlink equal to 1 is the hidden phase.
  if (FShowInput && FDrawTimer.Enabled() && FBlink != 1) {
    // Typing and keys move the caret between blinks: always draw it where it is now.
    UpdateCaretPos();
    DrawCaret(Bmp, R, Alpha);
  }
}

// Both arguments are evaluated before the call, so a caller must not reach through a null manager
// to build FromManager.
TColor TQuorCustomEdit::ColorOr(TColor FromManager, TColor Without) const {
  return GetColorManager() ? FromManager : Without;
}

void TQuorCustomEdit::DrawPlain(TBitmap32& Bmp, const TRect& R, TRect& TextRect, uint8_t Alpha) {
  const TFont font = DrawFont();
  TQuorColorManager* cm = GetColorManager();
  const std::u16string& text = FModel.Text();
  if (!text.empty()) FTxtTs = TextExtent(font, Utf16ToUtf8(text));
  // Empty text has no height of its own, so an "H" stands in and TextRect still gets a full line
  // height.
  const int lineH = FTxtTs.cy ? FTxtTs.cy : TextExtent(font, "H").cy;
  const int left = GetLeftInset(), right = Width() - GetRightInset();
  const int top = (Height() - lineH) / 2;
  TextRect = {left, top, right, top + lineH};
  if (text.empty()) return;

  FModel.Layout();
  const int x0 = FModel.OriginX();
  // TextRect is in control coordinates, while shown adds R's offset for the bitmap. With x0 4,
  // text width 300, right 96 and R.Left 10, shown runs from 14 to 106.
  const TRect shown{x0 + R.Left, top + R.Top, std::min(x0 + FModel.TextWidth(), right) + R.Left,
                    top + lineH + R.Top};
  const std::string dis = DisStr();
  // An open menu counts like focus here, so the selection it acts on stays visible.
  const bool selected = (Focused() || FIsMenuShow) && FModel.HasSelection();
  if (!selected) {
    DrawTextClipped(Bmp, font, shown.Left, shown.Top, shown.Bottom, shown, dis);
  } else {
    FStartX = FModel.PositionX(FModel.SelLeft());
    FEndX = FModel.PositionX(FModel.SelRight());
    TRect sel{FStartX + R.Left, GetTopInset() + Margin() + R.Top, std::min(FEndX, right) + R.Left,
              Height() - Margin() - GetBottomInset() + R.Top};
    const TColor back = cm ? cm->Select()->GetEdit() : clHighlight;
    if (back != clNone && !sel.IsEmpty()) DrawRect32(Bmp, sel, back, true, Alpha);
    TFont selFont = font;
    selFont.Color = cm ? cm->Font()->Edit()->GetSelect() : clWhite;
    // The whole string is drawn three times from the same start, each time with another clip, so
    // glyphs don't shift at the selection edges. With shown 4 to 96 and selection 20 to 50, the
    // clips are 4-20, 20-50 and 50-96; an empty one draws nothing.
    DrawTextClipped(Bmp, font, shown.Left, shown.Top, shown.Bottom,
                    {shown.Left, shown.Top, sel.Left, shown.Bottom}, dis);
    DrawTextClipped(Bmp, selFont, shown.Left, shown.Top, shown.Bottom,
                    {sel.Left, shown.Top, sel.Right, shown.Bottom}, dis);
    DrawTextClipped(Bmp, font, shown.Left, shown.Top, shown.Bottom,
                    {sel.Right, shown.Top, shown.Right, shown.Bottom}, dis);
  }
  // The auto-complete tail, right after the text.
  if (Focused() && !FModel.HasSelection() && !FFitContent.empty()) {
    const int tailW = TextExtent(font, FFitContent).cx;
    // shown.Left already contains x0, so x0 is taken off again. With shown.Left 14, x0 4 and the
    // text ending at 64, the tail starts at 75, one pixel past the text.
    const int tx = shown.Left + FModel.PositionX(FModel.MaxLen()) - x0 + 1;
    TRect tail{tx, shown.Top, std::min(tx + tailW, R.Right), shown.Bottom};
    const TColor back = cm ? cm->Select()->GetEdit() : clHighlight;
    if (back != clNone && !tail.IsEmpty()) DrawRect32(Bmp, tail, back, true, Alpha);
    TFont tailFont = font;
    tailFont.Color = cm ? cm->Font()->Edit()->GetSelect() : clWhite;
    DrawTextClipped(Bmp, tailFont, tail.Left, tail.Top, tail.Bottom, tail, FFitContent);
  }
}

void TQuorCustomEdit::DrawPassText(TBitmap32& Bmp, const TRect& R, TRect& TextRect, uint8_t Alpha) {
  TSize cell{0, 0};
  MeasurePassChar(cell);
  const int left = GetLeftInset(), right = Width() - GetRightInset();
  const int top = (Height() - cell.cy) / 2;
  TextRect = {left, top, right, top + cell.cy};
  if (FModel.Length() == 0) return;
  FModel.Layout();
  TQuorColorManager* cm = GetColorManager();
  const bool selected = (Focused() || FIsMenuShow) && FModel.HasSelection();
  const int s = FModel.SelLeft(), e = FModel.SelRight();
  if (selected) {
    // The band sits one pixel left of the cells, but its start never goes before the text origin.
    FStartX = std::max(FModel.OriginX(), FModel.PositionX(s) - 1);
    FEndX = FModel.PositionX(e) - 1;
    TRect sel{FStartX + R.Left, GetTopInset() + Margin() + R.Top, std::min(FEndX, right) + R.Left,
              Height() - Margin() - GetBottomInset() + R.Top};
    const TColor back = cm ? cm->Select()->GetEdit() : clHighlight;
    if (back != clNone && !sel.IsEmpty()) DrawRect32(Bmp, sel, back, true, Alpha);
  }
  const TColor dot = cm ? cm->Font()->Edit()->GetPass() : clBlack;
  const TColor selDot = cm ? cm->Font()->Edit()->GetSelect() : clWhite;
  const std::u16string& t = FModel.Text();
  // Steps by code point, so a surrogate pair gives one dot and u never lands in the middle of a
  // pair.
  for (int u = FModel.LeftOffset(); u < FModel.MaxLen();) {
    const int next =
        (IsHighSurrogate(t[u]) && u + 1 < int(t.size()) && IsLowSurrogate(t[u + 1])) ? u + 2 : u + 1;
    const int x = FModel.PositionX(u);
    // Stops at the first cell that doesn't fit whole: with right 100 and a cell 8 wide, x 93 would
    // end at 101 and is left out.
    if (x + cell.cx > right) break;
    const TRect c{x + R.Left, top + R.Top, x + cell.cx + R.Left, top + cell.cy + R.Top};
    const bool in = selected && u >= s && u < e;
    if (!DrawCharHook(Bmp, c, Alpha, in)) {
      const TColor color = in ? selDot : dot;
      if (color != clNone) DrawCircle32(Bmp, c, color, true, Alpha);
    }
    u = next;
  }
}

void TQuorCustomEdit::DrawHint(TBitmap32& Bmp, const TRect& R) {
  TFont f = DrawFont();
  f.Color = GetTxtHintColor();
  const TSize ext = TextExtent(f, FTxtHint);
  const int left = GetLeftInset(), right = Width() - GetRightInset();
  const int top = (Height() - ext.cy) / 2;
  TRect r{left, top, right, top + ext.cy};
  // Stored before alignment moves r.Left, so the content area spans the full width between the
  // insets. std::max below keeps the start of an overlong hint in view.
  FContentRect = r;
  if (FAlignment == taRightJustify)
    r.Left = std::max(left, right - ext.cx);
  else if (FAlignment == taCenter)
    r.Left = std::max(left, left + (right - left - ext.cx) / 2);
  r = {r.Left + R.Left, r.Top + R.Top, r.Right + R.Left, r.Bottom + R.Top};
  DrawText32(Bmp, &f, r, FTxtHint, kTextFlags);
}

void TQuorCustomEdit::DrawCaret(TBitmap32& Bmp, const TRect& R, uint8_t Alpha) {
  // A negative coordinate means there is no caret to place.
  if (FCaret.X < 0 || FCaret.Y < 0) return;
  const int x = FCaret.X + R.Left;
  if (x >= R.Right) return;
  if (DrawCaretHook(Bmp, x, R, Alpha)) return;
  TQuorColorManager* cm = GetColorManager();
  const bool sel = FModel.HasSelection();
  const TColor c =
      cm ? (sel ? cm->Line()->GetInputSelect() : cm->Line()->GetInput()) : (sel ? 0xFF00FF : clBlack);
  if (c == clNone) return;
  // FCaret.Y is the gap at both ends of the vertical caret: in a rectangle 30 high with Y 5 it
  // runs from 5 to 25. The horizontal one is 10 pixels long and sits Y above the bottom.
  if (FInputHorz)
    DrawHLine32(Bmp, x, R.Bottom - FCaret.Y, x + 10, c, Alpha);
  else
    DrawVLine32(Bmp, x, R.Top + FCaret.Y, R.Bottom - FCaret.Y, c, Alpha);
}

// --- Edit menu ---------------------------------------------------------------------

void TQuorCustomEdit::PrepareEditMenu() {
  // Runs only while there is no menu yet, so the handlers, font name and skins are those in force
  // at the first opening.
  if (!FEditMenu) {
    FEditMenu = new TQuorPopupMenu(this);
    FEditMenu->OnMenuClose = [this](TObject*, bool) {
      FIsMenuShow = false;
      UpdateControlCanvas();
    };
    FEditMenu->OnPopupShow = OnPopupShow;
    FEditMenu->OnPopupHide = OnPopupHide;
    FEditMenu->MenuSetting()->SetMenuMinWidth(160);
    FEditMenu->MenuSetting()->MenuFont.Name = Font().Name;
    FEditMenu->OnMenuItemFontSelect = OnOwnerMenuItemFontSelect;
    if (TQuorMenuSkinSet* skins = GetMenuSkinSet()) FEditMenu->SkinSet()->Assign(skins);
  }
  FEditMenu->SetDDForm(DDForm());  // the window the edit is on now
  struct Entry {
    const char* Name;
    void (TQuorCustomEdit::*Action)();
  };
  // The names are the keys for the caption and enabled lookups below, so they must match those
  // tables. An entry with a null action is a separator if named "-", otherwise it calls SelectAll.
  static const Entry kItems[] = {{"MCancel", &TQuorCustomEdit::UnDo},
                                 {"-", nullptr},
                                 {"MCut", &TQuorCustomEdit::Cut},
                                 {"MCopy", &TQuorCustomEdit::Copy},
                                 {"MPaste", &TQuorCustomEdit::Paste},
                                 {"MDel", &TQuorCustomEdit::Delete},
                                 {"-", nullptr},
                                 {"MSelAll", nullptr}};
  if (FEditMenu->Count() == 0) {
    for (const Entry& e : kItems) {
      TQuorMenuItem* it = FEditMenu->AddItem();
      if (!e.Action && std::string(e.Name) == "-") {
        it->SetCaption("-");
        continue;
      }
      it->Name = e.Name;
      if (e.Action)
        it->OnClick = [this, a = e.Action](TObject*) { (this->*a)(); };
      else
        it->OnClick = [this](TObject*) { SelectAll(); };
    }
    if (OnOwnerMenuInit) OnOwnerMenuInit(this, FEditMenu);
  }
  // Captions follow the language each time the menu opens.
  TQuorEditMenuCaptionSet english;
  // The default captions serve when there is no form or no caption manager.
  const TQuorEditMenuCaptionSet* caps = &english;
  if (TQuorFormComponent* f = DDForm())
    if (TQuorCaptionHintManager* m = f->CaptionHintManager()) caps = m->EditCaptionSet();
  auto item = [this](const char* name) { return FEditMenu->MenuItems()->GetItemByName(name); };
  const std::pair<const char*, const std::string*> captions[] = {
      {"MCancel", &caps->Undo}, {"MCut", &caps->Cut},    {"MCopy", &caps->Copy},
      {"MPaste", &caps->Paste}, {"MDel", &caps->Delete}, {"MSelAll", &caps->SelAll}};
  for (const auto& [name, caption] : captions)
    if (TQuorMenuItem* it = item(name)) it->SetCaption(*caption);

  // Runs after the captions and before the enabled states, so a handler can change captions for
  // this opening, but Enabled on the named items is set again below. Items it removed are skipped
  // by the lookup.
  if (OnOwnerMenuPopup) OnOwnerMenuPopup(this, FEditMenu);
  bool hasText = false;
  // A clipboard that throws counts as having no text, so the menu still opens with paste disabled.
  try {
    if (Application) hasText = Application->Windows().HasClipboardText();
  } catch (...) {
    hasText = false;
  }
  const bool sel = FModel.HasSelection();
  const bool whole = sel && FModel.SelLeft() == 0 && FModel.SelRight() == FModel.Length();
  // A masked edit offers neither cut nor copy, as both would put the hidden text on the clipboard;
  // deleting stays possible. Select all is off when everything is already selected.
  const std::pair<const char*, bool> enabled[] = {{"MCancel", FModel.CanUndo() && !OnlyRead()},
                                                  {"MCut", sel && !OnlyRead() && !Masked()},
                                                  {"MCopy", sel && !Masked()},
                                                  {"MPaste", hasText && !OnlyRead()},
                                                  {"MDel", sel && !OnlyRead()},
                                                  {"MSelAll", FModel.Length() > 0 && !whole}};
  for (const auto& [name, on] : enabled)
    if (TQuorMenuItem* it = item(name)) it->Enabled = on;
}

void TQuorCustomEdit::PopupEditMenu(int X, int Y) {
  PrepareEditMenu();
  // Set before DoPopup so that the menu's close handler is what clears it, even if the menu closes
  // during that call.
  FIsMenuShow = true;
  FEditMenu->DoPopup(this, X, Y);
}
