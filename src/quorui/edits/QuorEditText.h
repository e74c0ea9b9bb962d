#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"

// The text, caret, selection, one-level undo and horizontal view of a
// single-line edit, without pixels: widths come from a measure the control
// supplies (its font, or the mask cells). Positions are indexes between UTF-16
// units; a surrogate pair is one step and is never split.
class QuorEditText {
 public:
  // For a text, the width of units 0..i for each unit i (the high half of a
  // pair adds nothing, the low half carries the character).
  using Measure = std::function<std::vector<int>(std::u16string_view)>;

  QuorEditText();

  // --- Text, caret and selection --------------------------------------------
  const std::u16string& Text() const { return FText; }
  int Length() const { return int(FText.size()); }
  // Text set by code: caret and selection are kept inside it; the undo record stays.
  void SetText(std::u16string_view Value);
  int SelStart() const { return FSelStart; }
  int SelEnd() const { return FSelEnd; }
  // Both store a position kept inside the text and off the middle of a pair (-1 stays -1).
  void SetSelStart(int Value);
  void SetSelEnd(int Value);
  bool HasSelection() const { return FSelEnd != -1 && FSelEnd != FSelStart && FSelStart != -1; }
  int SelLength() const;
  int SelLeft() const;
  int SelRight() const;
  std::u16string SelText() const;

  // --- Filters and undo -----------------------------------------------------
  bool OnlyRead = false;
  bool OnlyNumber = false;
  // Most units the text may hold through typing and pasting; 0: no limit.
  int MaxLength = 0;
  bool CanUndo() const { return FCanUndo; }
  void DropUndo() {
    FCanUndo = false;
    FRun = Run::None;
  }
  const std::u16string& OldText() const { return FOldText; }
  int OldStart() const { return FOldStart; }
  int OldEnd() const { return FOldEnd; }

  // --- Editing (each answers whether the text or the caret changed) ---------
  // A navigation key (VK_LEFT...VK_DELETE); Ctrl is tested before Shift.
  bool Key(uint16_t VKey, bool Ctrl, bool Shift);
  // A typed unit. Ctrl held refuses all but "@" (AltGr). A high surrogate
  // waits for its low half, so a pair goes in whole or not at all.
  bool Type(char16_t Ch, bool CtrlHeld);
  bool Backspace();
  bool Delete();
  bool DeleteSelection();
  // Inserts pasted text at the caret (the start when there is none), cut to
  // the room MaxLength leaves; OnlyNumber refuses text with anything but digits and ".".
  // Only its first line goes in (see OneLineOf).
  bool Paste(std::u16string_view Value);
  bool UnDo();
  bool SelectAll();
  // Empties everything, the undo record too (not while OnlyRead).
  bool Clear();
  // The word around the caret (double click), or everything when the caret
  // is at either end or the text is wholly selected.
  bool SelectWordOrAll();

  // --- View ------------------------------------------------------------------
  void SetMeasure(Measure M) {
    FMeasure = std::move(M);
    FMeasured = false;
  }
  // The font or the cells changed: measure again.
  void InvalidateMetrics() { FMeasured = false; }
  // Masked cells leave Gap pixels between them that are no part of any cell.
  int Gap = 0;
  // The text area (before alignment) in control coordinates.
  void SetArea(int Left, int Right, TAlignment Align);
  int AreaLeft() const { return FAreaLeft; }
  int AreaRight() const { return FAreaRight; }
  // Units scrolled out on the left, the end of the shown part, and the
  // largest useful offset; all recomputed by Layout.
  int LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(int Value);
  int MaxLen() const { return FMaxLen; }
  int MaxOffSet() const { return FMaxOffSet; }
  void Layout();
  // Width of the units a..b (b exclusive) and of the whole text.
  int RunWidth(int a, int b);
  int TextWidth() { return RunWidth(0, Length()); }
  // Where the shown part starts: the aligned text's left edge.
  int OriginX();
  // The x of position P in the shown part.
  int PositionX(int P);
  // Caret placement for a click (half a character decides).
  int PositionAt(int X);
  // The position before the unit under X while dragging; scrolls the view
  // by five units on either edge.
  int DragIndexAt(int X);
  // Moves the view the least so that position P shows.
  void ScrollTo(int P);

 private:
  enum class Run { None, Typing, Backspace, Delete };
  const std::vector<int>& Cum();
  int X(int P);  // width of units 0..P-1
  bool Fits(int a, int b);
  int CharEnd(int P) const;    // the position after the character at P
  int CharStart(int P) const;  // the position before the character that ends at P
  int Snap(int P) const;       // inside the text, off a pair's middle
  void Record(int Start, int End);
  void Replace(int a, int b, std::u16string_view With);
  void ScrollLeftBy5();
  void ScrollRightBy5();

  std::u16string FText;
  int FSelStart = -1;
  int FSelEnd = -1;
  bool FCanUndo = false;
  std::u16string FOldText;
  int FOldStart = 0;
  int FOldEnd = 0;
  Run FRun = Run::None;
  int FRunAt = -1;  // where the caret stood when the run last moved it
  char16_t FPendingHigh = 0;

  Measure FMeasure;
  std::vector<int> FCum;
  bool FMeasured = false;
  int FAreaLeft = 0;
  int FAreaRight = 0;
  TAlignment FAlign = taLeftJustify;
  int FLeftOffset = 0;
  int FMaxLen = 0;
  int FMaxOffSet = 0;
};

// Whether a typed or pasted unit ends a line (CR, LF, VT, FF, NEL and the
// Unicode line and paragraph separators).
bool IsLineBreak(char16_t c);
// Control characters (C0, DEL, C1): nothing a one-line text can show or a
// person can type back at a prompt.
bool IsControlChar(char16_t c);
// What a one-line edit takes of a pasted text: the first line, leading line
// breaks skipped (a copied line often ends with its break, and a copied block
// may start with one), with the control characters left out. This is what a
// single-line edit box of the desktop does with a pasted block: the rest of
// it is not one line of this text.
std::u16string OneLineOf(std::u16string_view Value);

inline bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
inline bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
