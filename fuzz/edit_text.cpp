// Random keys, characters, pastes and mouse positions fed to the edit's text
// model; after every step the caret and selection lie inside the text, off
// the middle of a pair, no pair is ever split, MaxLength is never passed, the
// text stays one line without control characters and the view stays within
// its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/Utf.h"
#include "platform/ui/Messages.h"
#include "quorui/edits/QuorEditText.h"

namespace {

std::vector<int> Widths(std::u16string_view t) {
  std::vector<int> cum(t.size());
  int total = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (!(IsHighSurrogate(t[i]) && i + 1 < t.size() && IsLowSurrogate(t[i + 1]))) total += 3 + int(t[i] % 9);
    cum[i] = total;
  }
  return cum;
}

bool WellFormed(const std::u16string& t) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (IsHighSurrogate(t[i])) {
      if (i + 1 >= t.size() || !IsLowSurrogate(t[i + 1])) return false;
      ++i;
    } else if (IsLowSurrogate(t[i])) {
      return false;
    }
  }
  return true;
}

bool OnBoundary(const std::u16string& t, int p) {
  return p <= 0 || p >= int(t.size()) || !(IsHighSurrogate(t[p - 1]) && IsLowSurrogate(t[p]));
}

// typed: the step typed or pasted, which MaxLength limits (undo and code may bring back more).
void Check(QuorEditText& m, int lengthBefore, bool typed) {
  const std::u16string& t = m.Text();
  const int n = int(t.size());
  if (!WellFormed(t)) abort();
  // Typing and pasting keep the text one line without control characters.
  for (char16_t c : t)
    if (IsControlChar(c) || IsLineBreak(c)) abort();
  if (m.SelStart() < -1 || m.SelStart() > n || m.SelEnd() < -1 || m.SelEnd() > n) abort();
  if (!OnBoundary(t, m.SelStart()) || !OnBoundary(t, m.SelEnd())) abort();
  if (typed && m.MaxLength > 0 && n > lengthBefore && n > m.MaxLength) abort();
  m.Layout();
  if (m.LeftOffset() < 0 || m.LeftOffset() > m.MaxOffSet() || !OnBoundary(t, m.LeftOffset())) abort();
  if (m.MaxLen() < m.LeftOffset() || m.MaxLen() > n) abort();
  if (m.SelText().size() != size_t(m.SelLength()) && m.HasSelection()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuorEditText m;
  m.SetMeasure(Widths);
  m.SetArea(2, 80, taLeftJustify);
  size_t i = 0;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  static const uint16_t keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_DELETE};
  while (i < size) {
    const int before = m.Length();
    const uint8_t op = next();
    switch (op % 14) {
      case 0:
        m.Key(keys[next() % 7], op & 0x10, op & 0x20);
        break;
      case 1: {
        const char16_t c = char16_t(next() | (next() << 8));
        m.Type(c, op & 0x10);
        break;
      }
      case 2:
        m.Backspace();
        break;
      case 3:
        m.Delete();
        break;
      case 4: {
        const size_t len = next() % 12;
        std::string bytes;
        for (size_t k = 0; k < len; ++k) bytes += char(next());
        m.Paste(Utf8ToUtf16(bytes));  // pasted text is always decoded UTF-8
        break;
      }
      case 5:
        m.UnDo();
        break;
      case 6:
        m.SelectAll();
        break;
      case 7:
        m.SelectWordOrAll();
        break;
      case 8:
        m.SetSelStart(m.PositionAt(int(next()) - 20));
        m.SetSelEnd(-1);
        break;
      case 9:
        m.SetSelEnd(m.DragIndexAt(int(next()) - 20));
        break;
      case 10:
        m.MaxLength = next() % 16;
        break;
      case 11:
        m.OnlyNumber = op & 0x10;
        m.OnlyRead = op & 0x20;
        m.Gap = op & 0x40 ? 2 : 0;
        break;
      case 12:
        m.SetArea(next() % 20, next(), TAlignment(next() % 3));
        break;
      case 13:
        if (op & 0x10)
          m.Clear();
        else
          m.SetSelStart(int(next()) - 2);
        break;
    }
    Check(m, before, op % 14 == 1 || op % 14 == 4);
  }
  return 0;
}
