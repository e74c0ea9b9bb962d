/*
 * Applies keys, typed units, pastes and undo to a line of UTF-16 text and works out which slice of
 * it fits the text area. An edit first passes its filters, then saves the old state with Record,
 * changes the text through Replace, sets the caret and ends in ScrollTo. Replace only marks the
 * widths stale; Cum measures again when a width is next asked for. FRun and FRunAt remember what
 * the last edit was and where it left the caret, which decides whether the next one joins the same
 * undo record. Methods that read the view limits call Layout first, since the text may have
 * changed.
 */
#include "quorui/edits/QuorEditText.h"

#include <algorithm>

#include "platform/ui/Messages.h"
#include "quorui/draw/QuorTextWords.h"

bool IsLineBreak(char16_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool IsControlChar(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// For "\r\nab\tc\r\nd" the result is "abc": the leading break is skipped, the tab is dropped as a
// control character, and the next break ends the line. The break test comes before the control
// test, since the line breaks below 0xA0 are control characters too.
std::u16string OneLineOf(std::u16string_view Value) {
  size_t i = 0;
  while (i < Value.size() && IsLineBreak(Value[i])) ++i;
  std::u16string out;
  for (; i < Value.size() && !IsLineBreak(Value[i]); ++i)
    if (!IsControlChar(Value[i])) out += Value[i];
  return out;
}

QuorEditText::QuorEditText() {
  // Without a font every unit is one pixel wide; the control sets its own measure.
  FMeasure = [](std::u16string_view t) {
    std::vector<int> cum(t.size());
    int total = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      // For "a" followed by a surrogate pair the widths are 1, 1, 2. Half a pair standing alone
      // counts as a character of its own.
      if (!(IsHighSurrogate(t[i]) && i + 1 < t.size() && IsLowSurrogate(t[i + 1]))) ++total;
      cum[i] = total;
    }
    return cum;
  };
}

// --- Positions ----------------------------------------------------------------

int QuorEditText::CharEnd(int P) const {
  const int n = Length();
  if (P >= n) return n;
  // A position of -1, meaning no caret, moves to the start. Below the end the result is always
  // larger than P, so loops that step with CharEnd come to an end.
  if (P < 0) return 0;
  if (IsHighSurrogate(FText[P]) && P + 1 < n && IsLowSurrogate(FText[P + 1])) return P + 2;
  return P + 1;
}

int QuorEditText::CharStart(int P) const {
  if (P <= 0) return 0;
  P = std::min(P, Length());
  if (IsLowSurrogate(FText[P - 1]) && P >= 2 && IsHighSurrogate(FText[P - 2])) return P - 2;
  return P - 1;
}

// Any negative value becomes -1, the mark for no position. A position inside a pair moves right:
// with "a" and a pair, 2 becomes 3.
int QuorEditText::Snap(int P) const {
  if (P < 0) return -1;
  const int n = Length();
  if (P > n) return n;
  if (P > 0 && P < n && IsLowSurrogate(FText[P]) && IsHighSurrogate(FText[P - 1])) return P + 1;
  return P;
}

void QuorEditText::SetText(std::u16string_view Value) {
  // Setting the same text again leaves the typing run and a waiting high surrogate alone.
  if (FText == Value) return;
  FText.assign(Value);
  FMeasured = false;
  FRun = Run::None;
  FPendingHigh = 0;
  // Must follow the assignment, because Snap checks against the new text. A selection of 5 to 8 on
  // a text cut to 4 units gives 4 and 4, which the last line folds into a plain caret. FLeftOffset
  // may still be too large here; Layout corrects it.
  FSelStart = Snap(FSelStart);
  FSelEnd = Snap(FSelEnd);
  if (FSelEnd == FSelStart) FSelEnd = -1;
}

void QuorEditText::SetSelStart(int Value) {
  FSelStart = Snap(Value);
  FRun = Run::None;
}

void QuorEditText::SetSelEnd(int Value) {
  FSelEnd = Snap(Value);
}

int QuorEditText::SelLength() const {
  if (FSelEnd == -1 || FSelStart == -1) return 0;
  return std::abs(FSelEnd - FSelStart);
}
int QuorEditText::SelLeft() const {
  // With no selection both ends are the caret, which may itself be -1.
  return FSelEnd == -1 ? FSelStart : std::min(FSelStart, FSelEnd);
}
int QuorEditText::SelRight() const {
  return FSelEnd == -1 ? FSelStart : std::max(FSelStart, FSelEnd);
}

std::u16string QuorEditText::SelText() const {
  if (FText.empty() || !HasSelection()) return {};
  return FText.substr(size_t(SelLeft()), size_t(SelLength()));
}

// --- Editing ----------------------------------------------------------------------

void QuorEditText::Record(int Start, int End) {
  // Has to run before Replace, because it copies the text as it stands. There is only one record,
  // so the earlier one is lost.
  FCanUndo = true;
  FOldText = FText;
  FOldStart = Start;
  FOldEnd = End;
}

void QuorEditText::Replace(int a, int b, std::u16string_view With) {
  // Checks nothing: callers must pass 0 <= a <= b <= Length(), and must then set caret and
  // selection themselves, as the old positions refer to the old text.
  FText.replace(size_t(a), size_t(b - a), With);
  FMeasured = false;
}

// FSelStart is the fixed end of a selection and FSelEnd the one that moves. False means that
// nothing happened, which includes every key on an empty text.
bool QuorEditText::Key(uint16_t VKey, bool Ctrl, bool Shift) {
  const int n = Length();
  if (n == 0) return false;
  const bool sel = FSelEnd != -1;
  // From caret 3, Shift+Left puts the moving end at 2 and Shift+Right brings it back to 3. Equal
  // ends are stored as -1, so that later keys see a caret and not an empty selection.
  auto dropIfEmpty = [this] {
    if (FSelEnd == FSelStart) FSelEnd = -1;
  };
  switch (VKey) {
    case VK_LEFT:
    case VK_UP:
      if (Ctrl) {
        FSelStart = 0, FSelEnd = -1;
        FLeftOffset = 0;
      } else if (Shift) {
        if (!sel) {
          if (FSelStart <= 0) return false;
          FSelEnd = CharStart(FSelStart);
        } else if (FSelEnd > 0) {
          FSelEnd = CharStart(FSelEnd);
        }
        dropIfEmpty();
        if (FSelEnd != -1 && FLeftOffset >= FSelEnd) ScrollLeftBy5();
      } else if (sel) {
        // An arrow without Shift only closes the selection at the side it points to: for 2 to 5,
        // Left gives 2 and Right gives 5, with no further step.
        FSelStart = SelLeft(), FSelEnd = -1;
        if (FSelStart < FLeftOffset) FLeftOffset = FSelStart;
      } else {
        if (FSelStart <= 0) return false;
        FSelStart = CharStart(FSelStart);
        if (FLeftOffset > 0 && FLeftOffset > FSelStart) ScrollLeftBy5();
      }
      break;
    case VK_RIGHT:
    case VK_DOWN:
      if (Ctrl) {
        FSelStart = n, FSelEnd = -1;
        // FMaxOffSet may belong to an older text or area until Layout has run.
        Layout();
        FLeftOffset = FMaxOffSet;
      } else if (Shift) {
        if (!sel) {
          if (FSelStart >= n || FSelStart < 0) return false;
          FSelEnd = CharEnd(FSelStart);
        } else if (FSelEnd < n) {
          FSelEnd = CharEnd(FSelEnd);
        }
        dropIfEmpty();
        Layout();
        if (FSelEnd > FMaxLen && FLeftOffset < FMaxOffSet) ScrollRightBy5();
      } else if (sel) {
        FSelStart = SelRight(), FSelEnd = -1;
      } else {
        if (FSelStart >= n) return false;
        // With no caret (-1) CharEnd gives 0, so the first press sets the caret at the start.
        FSelStart = CharEnd(FSelStart);
        Layout();
        if (FSelStart > FMaxLen) ScrollRightBy5();
      }
      break;
    case VK_HOME:
      // Ctrl cancels Shift here: with both held the caret jumps and nothing is selected.
      if (Shift && !Ctrl) {
        if (FSelStart < 1) return false;
        FSelEnd = 0;
      } else {
        FSelStart = 0, FSelEnd = -1;
      }
      FLeftOffset = 0;
      break;
    case VK_END:
      if (Shift && !Ctrl) {
        if (FSelStart == -1 || FSelStart == n) return false;
        FSelEnd = n;
      } else {
        FSelStart = n, FSelEnd = -1;
      }
      Layout();
      FLeftOffset = FMaxOffSet;
      break;
    case VK_DELETE:
      // Returns at once, because the reset of FRun below would make each press of Delete an undo
      // step of its own.
      return Delete();
    default:
      return false;
  }
  FRun = Run::None;  // a moved caret starts a new undo step
  // The moving end always stays in view, whatever the steps above left.
  ScrollTo(FSelEnd != -1 ? FSelEnd : std::max(FSelStart, 0));
  return true;
}

bool QuorEditText::Type(char16_t Ch, bool CtrlHeld) {
  if (OnlyRead || (CtrlHeld && Ch != u'@')) {
    FPendingHigh = 0;
    return false;
  }
  // Looks at single units only, so a minus or a second point is accepted at any place in the text.
  if (OnlyNumber && !((Ch >= u'0' && Ch <= u'9') || Ch == u'.' || Ch == u'-')) return false;
  // A control character or a line break typed (an input method, a key
  // mapped to one) would be stored where no one can see or type it again.
  if (IsControlChar(Ch) || IsLineBreak(Ch)) {
    FPendingHigh = 0;
    return false;
  }
  std::u16string ins;
  if (IsHighSurrogate(Ch)) {
    FPendingHigh = Ch;
    return false;
  }
  if (IsLowSurrogate(Ch)) {
    if (!FPendingHigh) return false;  // half a character is no text
    ins = {FPendingHigh, Ch};
  } else {
    ins = Ch;
  }
  FPendingHigh = 0;
  // The selection is about to go, so its units count as free room. With MaxLength 5 and a full
  // text of which 2 units are selected, one more unit gives 5 - 2 + 1 = 4 and fits.
  const int removed = HasSelection() ? SelLength() : 0;
  // A full field takes nothing more; it never drops what is already there.
  if (MaxLength > 0 && Length() - removed + int(ins.size()) > MaxLength) return false;
  if (HasSelection()) {
    DeleteSelection();
    // DeleteSelection has just recorded the text with the selection in it. Posing as a typing run
    // at this caret keeps the test below from recording again and losing that text.
    FRun = Run::Typing;
    FRunAt = FSelStart;
  }
  const int at = std::clamp(FSelStart, 0, Length());
  // A run of typing is one undo step; so is a deletion of the selection with what replaced it.
  if (FRun != Run::Typing || FRunAt != at || !FCanUndo) Record(at, -1);
  Replace(at, at, ins);
  FSelStart = at + int(ins.size());
  FSelEnd = -1;
  FRun = Run::Typing;
  FRunAt = FSelStart;
  ScrollTo(FSelStart);
  return true;
}

bool QuorEditText::Backspace() {
  if (OnlyRead) return false;
  if (HasSelection()) return DeleteSelection();
  const int caret = FSelStart;
  if (caret <= 0) return false;
  // Backspaces in a row share one record: undoing them brings back all they removed, selected.
  if (!(FRun == Run::Backspace && FRunAt == caret && FCanUndo)) Record(caret, caret);
  const int from = CharStart(caret);
  Replace(from, caret, u"");
  FSelStart = from;
  FSelEnd = -1;
  // The record widens to the left while FOldText stays the text before the first press. Two
  // presses at the end of "abcd" leave 2 to 4, so undo brings back "cd" selected.
  FOldStart = from;
  FRun = Run::Backspace;
  FRunAt = from;
  ScrollTo(from);
  return true;
}

bool QuorEditText::Delete() {
  if (OnlyRead || FText.empty()) return false;
  if (HasSelection()) return DeleteSelection();
  const int caret = FSelStart;
  if (caret < 0 || caret >= Length()) return false;  // nothing right of the caret: no change, no record
  const int to = CharEnd(caret);
  // The caret stays put while the record widens to the right. In "abcd" at 1, two presses record 1
  // to 2 and then 1 to 3, and undo selects "bc".
  if (FRun == Run::Delete && FRunAt == caret && FCanUndo)
    FOldEnd += to - caret;
  else
    Record(caret, to);
  Replace(caret, to, u"");
  FSelEnd = -1;
  FRun = Run::Delete;
  FRunAt = caret;
  ScrollTo(caret);
  return true;
}

bool QuorEditText::DeleteSelection() {
  if (OnlyRead || !HasSelection()) return false;
  Record(FSelStart, FSelEnd);
  const int a = SelLeft(), b = SelRight();
  Replace(a, b, u"");
  FSelStart = a;
  FSelEnd = -1;
  FRun = Run::None;
  ScrollTo(a);
  return true;
}

bool QuorEditText::Paste(std::u16string_view Value) {
  if (OnlyRead) return false;
  std::u16string ins = OneLineOf(Value);
  if (ins.empty()) return false;
  if (OnlyNumber &&
      !std::all_of(ins.begin(), ins.end(), [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }))
    return false;
  // All refusals come before the first change, so a paste that is turned down leaves selection and
  // undo record untouched. With MaxLength 10, 8 units and 3 of them selected, the room is 10 - 5 =
  // 5.
  const int removed = HasSelection() ? SelLength() : 0;
  if (MaxLength > 0) {
    const int room = MaxLength - (Length() - removed);
    if (room <= 0) return false;
    if (int(ins.size()) > room) {
      ins.resize(size_t(room));
      if (IsHighSurrogate(ins.back())) ins.pop_back();  // never half a pair
      if (ins.empty()) return false;
    }
  }
  // Exactly one record is made: DeleteSelection makes its own, and a second one after it would
  // hold the text without the selection.
  if (HasSelection())
    DeleteSelection();
  else
    Record(FSelStart, FSelEnd);
  const int at = std::clamp(FSelStart, 0, Length());
  Replace(at, at, ins);
  FSelStart = at + int(ins.size());
  FSelEnd = -1;
  FRun = Run::None;
  ScrollTo(FSelStart);
  return true;
}

bool QuorEditText::UnDo() {
  if (OnlyRead || !FCanUndo) return false;
  // Swapping instead of copying turns the record into the state just left, so the next UnDo redoes
  // the change. It must precede Snap, which checks the positions against the restored text.
  std::swap(FText, FOldText);
  const int s = FSelStart, e = FSelEnd;
  FSelStart = Snap(FOldStart);
  FSelEnd = Snap(FOldEnd);
  if (FSelEnd == FSelStart) FSelEnd = -1;
  FOldStart = s;
  FOldEnd = e;
  FMeasured = false;
  FRun = Run::None;
  ScrollTo(FSelEnd != -1 ? FSelEnd : std::max(FSelStart, 0));
  return true;
}

bool QuorEditText::SelectAll() {
  if (FText.empty()) return false;
  FSelStart = 0;
  FSelEnd = Length();
  FRun = Run::None;
  Layout();
  FLeftOffset = FMaxOffSet;
  return true;
}

bool QuorEditText::Clear() {
  if (OnlyRead) return false;
  FText.clear();
  FOldText.clear();
  // Leaves no caret at all; Type and Paste clamp the -1 to 0 when text next goes in.
  FSelStart = FSelEnd = -1;
  FOldStart = FOldEnd = 0;
  FCanUndo = false;
  FRun = Run::None;
  FPendingHigh = 0;
  FMeasured = false;
  FLeftOffset = FMaxLen = FMaxOffSet = 0;
  return true;
}

bool QuorEditText::SelectWordOrAll() {
  const int n = Length();
  if (n == 0) return false;
  const bool whole = SelLeft() == 0 && SelRight() == n && HasSelection();
  if (FSelStart > 0 && FSelStart < n && !whole) {
    const TQuorWordRun w = WordAt(FText, FSelStart);
    FSelStart = w.Start;
    FSelEnd = w.End;
    if (FSelEnd == FSelStart) FSelEnd = -1;
    FRun = Run::None;
    ScrollTo(FSelEnd != -1 ? FSelEnd : FSelStart);
    return true;
  }
  return SelectAll();
}

// --- View -----------------------------------------------------------------------

const std::vector<int>& QuorEditText::Cum() {
  if (!FMeasured) {
    FCum = FMeasure ? FMeasure(FText) : std::vector<int>(FText.size(), 0);
    // A measure that returns too few widths is filled up with its last one, so X can index any
    // unit of the text.
    FCum.resize(FText.size(), FCum.empty() ? 0 : FCum.back());
    FMeasured = true;
  }
  return FCum;
}

int QuorEditText::X(int P) {
  const std::vector<int>& c = Cum();
  if (P <= 0 || c.empty()) return 0;
  return c[size_t(std::min(P, int(c.size())) - 1)];
}

int QuorEditText::RunWidth(int a, int b) {
  if (b <= a) return 0;
  // The measured widths include the gap after each cell, and the last gap belongs to no cell.
  // Three cells of 10 with Gap 2 measure 36 and give 34.
  return X(b) - X(a) - Gap;
}

bool QuorEditText::Fits(int a, int b) {
  return RunWidth(a, b) <= FAreaRight - FAreaLeft;
}

void QuorEditText::SetArea(int Left, int Right, TAlignment Align) {
  FAreaLeft = Left;
  FAreaRight = std::max(Left, Right);
  FAlign = Align;
}

// Only the lower limit is kept here; Layout brings the value down to FMaxOffSet.
void QuorEditText::SetLeftOffset(int Value) {
  FLeftOffset = std::max(0, Snap(Value));
}

// With ten units of 10 pixels, no gap and an area of 50, the smallest offset from which the rest
// fits is 5, so FMaxOffSet is 5. At offset 2 the shown part ends at 7, since 2 to 7 fills the 50
// pixels.
void QuorEditText::Layout() {
  const int n = Length();
  if (n == 0 || Fits(0, n)) {
    FLeftOffset = 0;
    FMaxOffSet = 0;
    FMaxLen = n;
    return;
  }
  int o = 0;
  while (o < n && !Fits(o, n)) o = CharEnd(o);
  FMaxOffSet = o;
  FLeftOffset = std::clamp(Snap(FLeftOffset), 0, FMaxOffSet);
  int e = FLeftOffset;
  while (e < n && Fits(FLeftOffset, CharEnd(e))) e = CharEnd(e);
  FMaxLen = e == FLeftOffset ? n : e;  // not even one character fits: the rest is clipped
}

// In an area from 0 to 100 a text 40 wide starts at 60 when right-justified and at 30 when
// centred. Text wider than the area starts at its left edge, so alignment has no effect once the
// view scrolls.
int QuorEditText::OriginX() {
  const int w = TextWidth(), area = FAreaRight - FAreaLeft;
  switch (FAlign) {
    case taRightJustify:
      return std::max(FAreaLeft, FAreaRight - w);
    case taCenter:
      return std::max(FAreaLeft, FAreaLeft + (area - w) / 2);
    default:
      return FAreaLeft;
  }
}

int QuorEditText::PositionX(int P) {
  Layout();
  P = std::clamp(P, FLeftOffset, Length());
  return OriginX() + X(P) - X(FLeftOffset);
}

int QuorEditText::PositionAt(int Xp) {
  Layout();
  if (FText.empty()) return 0;
  const int x0 = OriginX(), base = X(FLeftOffset);
  for (int p = FLeftOffset; p < FMaxLen; p = CharEnd(p)) {
    const int start = x0 + X(p) - base;
    const int w = X(CharEnd(p)) - X(p) - Gap;
    // A character from x = 20 to 30 gives the position before it up to x = 24 and the one after it
    // from 25 on.
    if (Xp < start + w / 2) return p;
  }
  return FMaxLen;
}

// Here the whole character counts, not its half. The index is fixed before the view scrolls, so it
// belongs to the view the pointer was over. Each call scrolls at most once.
int QuorEditText::DragIndexAt(int Xp) {
  Layout();
  if (FText.empty()) return 0;
  const int x0 = OriginX(), base = X(FLeftOffset);
  int idx = FMaxLen;
  for (int p = FLeftOffset; p < FMaxLen; p = CharEnd(p)) {
    if (Xp < x0 + X(CharEnd(p)) - base) {
      idx = p;
      break;
    }
  }
  if (idx >= FMaxLen) {
    idx = FMaxLen;
    if (FLeftOffset < FMaxOffSet) ScrollRightBy5();
  } else if (idx == FLeftOffset && FLeftOffset > 0) {
    ScrollLeftBy5();
  }
  return idx;
}

void QuorEditText::ScrollLeftBy5() {
  FLeftOffset = FLeftOffset <= 5 ? 0 : Snap(FLeftOffset - 5);
}

void QuorEditText::ScrollRightBy5() {
  // The first Layout brings FMaxOffSet up to date for the limit, the second sets FMaxLen for the
  // new offset.
  Layout();
  FLeftOffset = std::min(Snap(FLeftOffset + 5), FMaxOffSet);
  Layout();
}

// With ten units of 10 pixels, an area of 50 and offset 0, position 7 moves the offset to 2. The
// loop ends at P at the latest, since an empty run always fits. The closing Layout limits the
// offset and renews FMaxLen.
void QuorEditText::ScrollTo(int P) {
  Layout();
  P = std::clamp(P, 0, Length());
  if (P < FLeftOffset) {
    FLeftOffset = Snap(P);
  } else {
    while (FLeftOffset < P && !Fits(FLeftOffset, P)) FLeftOffset = CharEnd(FLeftOffset);
  }
  Layout();
}
