/*
 * Finds the word around a position in UTF-16 text. WordAt classifies the unit at the position,
 * calls the start and end scan of that class, and then repairs the pair of answers, because the
 * scans work independently and do not know each other's result. Letters and digits share WordStart
 * and WordEnd, switched by a flag. Code that calls a scan directly has to do its own checking of
 * the run.
 */
#include "quorui/draw/QuorTextWords.h"

#include <algorithm>

namespace {

bool InSet(char16_t c, std::u16string_view set) {
  return set.find(c) != std::u16string_view::npos;
}
constexpr std::u16string_view kClosing = u")}]-?";
constexpr std::u16string_view kOpening = u"({[";
constexpr std::u16string_view kJoiners = u".,@";
constexpr std::u16string_view kNumberMarks = u"$%";

bool IsClosing(char16_t c) {
  return InSet(c, kClosing);
}
bool IsOpening(char16_t c) {
  return InSet(c, kOpening);
}
// A punctuation unit that does not join the parts of a word (a mail address, a number).
bool IsBreakingMark(char16_t c) {
  return GetCharKind(c) == ckPunct && !InSet(c, kJoiners);
}

// The letter and number start scans differ only in the number marks and in
// where they stop after a seen mark.
int WordStart(std::u16string_view T, int p, bool Number) {
  bool seenMark = false;
  for (int i = std::min(p, int(T.size())) - 1; i >= 0; --i) {
    const char16_t c = T[i];
    const uint8_t k = GetCharKind(c);
    // This test has to come before the one for breaking marks, since a closing bracket or hyphen
    // is one of those too. The mark joins the run: in "a)b" with p 2 the answer is 1.
    if (IsClosing(c)) return i;
    if (Number && InSet(c, kNumberMarks)) return i;
    // One past the surrogate, so that the pair stays out of the run.
    if (k == ckSurrogate) return i + 1;
    // After a breaking mark, further punctuation is passed over and the first other unit ends the
    // scan. In "1/2" with p 2 the number scan answers 0 and takes that unit in; the letter scan
    // would answer 1.
    if (seenMark && k != ckPunct) return Number ? i : i + 1;
    if (IsBreakingMark(c)) {
      seenMark = true;
      continue;
    }
    if (k == ckLetter || k == ckDigit || k == ckPunct) continue;
    return i;  // a space or an ideograph
  }
  return 0;
}

int WordEnd(std::u16string_view T, int p, bool Number) {
  const int n = int(T.size());
  bool seen = false;  // a space or a mark that breaks the word
  for (int i = p + 1; i < n; ++i) {
    const char16_t c = T[i];
    const uint8_t k = GetCharKind(c);
    // With the bracket directly behind p this answers p, an empty run, and WordAt falls back to
    // the single character.
    if (IsOpening(c)) return i - 1;
    if (Number && InSet(c, kNumberMarks)) return i;
    if (k == ckSurrogate) return i;
    if (!seen) {
      if (k == ckOther || IsBreakingMark(c)) {
        seen = true;
        continue;
      }
      if (k == ckLetter || k == ckDigit || k == ckPunct) continue;
      // Only an ideograph is left at this point; the other classes were dealt with above.
      return i - 1;
    }
    if (k == ckOther || k == ckPunct) continue;
    // In "ab cd ef" with p 3 the space at 5 is passed and the "e" at 6 gives the end 5. WordStart
    // gives 2, so the run is the word with the space before it.
    return i - 1;
  }
  return n;
}

}  // namespace

// The ranges do not overlap, so the order of the tests is free. Whatever none of them claims, such
// as a space or an accented letter, is ckOther.
uint8_t GetCharKind(char16_t Ch) {
  if (Ch >= 0xD800 && Ch <= 0xDFFF) return ckSurrogate;
  if ((Ch >= 0x21 && Ch <= 0x2F) || (Ch >= 0x3A && Ch <= 0x40) || (Ch >= 0x5B && Ch <= 0x60) ||
      (Ch >= 0x7B && Ch <= 0x7E))
    return ckPunct;
  if (Ch >= 0x30 && Ch <= 0x39) return ckDigit;
  if ((Ch >= 0x41 && Ch <= 0x5A) || (Ch >= 0x61 && Ch <= 0x7A)) return ckLetter;
  if (Ch >= 0x4E00 && Ch <= 0x9FA5) return ckIdeograph;
  return ckOther;
}

int FindOtherWordStart(std::u16string_view T, int p) {
  // Two back when that unit is a space or an ideograph too (a unit before the text counts as a space).
  int i = p - 1;
  if (p - 2 < 0 || p - 2 >= int(T.size()) || GetCharKind(T[p - 2]) == ckOther ||
      GetCharKind(T[p - 2]) == ckIdeograph)
    i = p - 2;
  for (i = std::min(i, int(T.size()) - 1); i >= 0; --i) {
    const uint8_t k = GetCharKind(T[i]);
    // Letters, digits and punctuation do not stop this walk; only an ideograph or a surrogate
    // does, and it is included.
    if (k == ckIdeograph || k == ckSurrogate) return i;
  }
  return 0;
}

int FindOtherWordEnd(std::u16string_view T, int p) {
  const int n = int(T.size());
  int i = p + 1;
  while (i < n && GetCharKind(T[i]) == ckOther) ++i;
  // In "ab cd" with p 2 this answers 2, so the run does not reach past p and WordAt selects the
  // space alone. If only ckOther units follow, the end is the text's end.
  return i >= n ? n : i - 1;
}

int FindIdeographWordStart(std::u16string_view T, int p) {
  for (int i = std::min(p, int(T.size())) - 1; i >= 0; --i) {
    const char16_t c = T[i];
    const uint8_t k = GetCharKind(c);
    if (IsClosing(c)) return i;
    if (k == ckSurrogate) return i + 1;
    if (k == ckPunct) continue;
    return i;
  }
  return 0;
}

int FindIdeographWordEnd(std::u16string_view T, int p) {
  const int n = int(T.size());
  bool space = false;
  for (int i = p + 1; i < n; ++i) {
    const char16_t c = T[i];
    const uint8_t k = GetCharKind(c);
    if (IsOpening(c)) return i - 1;
    if (k == ckSurrogate) return i;
    if (k == ckOther) {
      space = true;
      continue;
    }
    if (space) return i - 1;
    if (k == ckPunct) continue;
    // An ideograph directly behind p makes this p, an empty run, so WordAt selects ideographs in a
    // row one at a time.
    return i - 1;
  }
  // Reaching the end of the text also answers p, not n, and so selects the one ideograph.
  return p;
}

int FindLetterWordStart(std::u16string_view T, int p) {
  return WordStart(T, p, false);
}
int FindLetterWordEnd(std::u16string_view T, int p) {
  return WordEnd(T, p, false);
}
int FindNumberWordStart(std::u16string_view T, int p) {
  return WordStart(T, p, true);
}
int FindNumberWordEnd(std::u16string_view T, int p) {
  return WordEnd(T, p, true);
}

int FindPunctWordStart(std::u16string_view T, int p) {
  const int n = int(T.size());
  // Also keeps the read of T[p - 1] inside the text.
  if (p < 1 || p > n) return 0;
  const char16_t before = T[p - 1];
  for (int i = p - 1; i >= 1; --i) {
    const char16_t c = T[i - 1];
    // A closing mark equal to the unit before p does not stop the walk, so repeated marks stay
    // together: in "a)))" with p 3 it goes on to the "a" and answers 0.
    if (IsClosing(c) && c != before) return i;
    if (GetCharKind(c) != ckPunct) return i - 1;
  }
  return 0;
}

int FindPunctWordEnd(std::u16string_view T, int p) {
  const int n = int(T.size());
  bool space = false;
  for (int i = p + 1; i < n; ++i) {
    const uint8_t k = GetCharKind(T[i]);
    if (k == ckOther) {
      space = true;
      continue;
    }
    // Letters and digits do not end this run, but the first unit after a blank does. In "a,bc d"
    // with p 1 the end is 4, and with the start 0 the run is "a,bc".
    if (space) return i - 1;
    if (k == ckIdeograph) return i - 1;
  }
  return n;
}

int FindSurrogateWordStart(std::u16string_view T, int p) {
  for (int i = std::min(p, int(T.size())) - 1; i >= 0; --i) {
    const char16_t c = T[i];
    if (IsClosing(c)) return i;
    if (GetCharKind(c) == ckSurrogate) continue;
    return i + 1;
  }
  return 0;
}

int FindSurrogateWordEnd(std::u16string_view T, int p) {
  const int n = int(T.size());
  bool space = false;
  // Starts at p itself and answers i rather than i - 1, unlike the other end scans, so blanks
  // behind the pair are included: a pair, a space and "a" give the end 3.
  for (int i = std::max(p, 0); i < n; ++i) {
    const char16_t c = T[i];
    const uint8_t k = GetCharKind(c);
    if (IsOpening(c)) return i;
    if (k == ckOther) {
      space = true;
      continue;
    }
    if (space) return i;
    if (k == ckPunct || k == ckSurrogate) continue;
    return i;
  }
  return n;  // pairs up to the end belong to the word
}

TQuorWordRun WordAt(std::u16string_view T, int p) {
  const int n = int(T.size());
  // Covers empty text too, so T[p] below is a valid read.
  if (p >= n) return {n, n};
  p = std::max(p, 0);
  int s = 0, e = 0;
  switch (GetCharKind(T[p])) {
    case ckIdeograph:
      s = FindIdeographWordStart(T, p), e = FindIdeographWordEnd(T, p);
      break;
    case ckLetter:
      s = FindLetterWordStart(T, p), e = FindLetterWordEnd(T, p);
      break;
    case ckDigit:
      s = FindNumberWordStart(T, p), e = FindNumberWordEnd(T, p);
      break;
    case ckPunct:
      s = FindPunctWordStart(T, p), e = FindPunctWordEnd(T, p);
      break;
    case ckSurrogate:
      s = FindSurrogateWordStart(T, p), e = FindSurrogateWordEnd(T, p);
      break;
    default:
      s = FindOtherWordStart(T, p), e = FindOtherWordEnd(T, p);
      break;
  }
  s = std::clamp(s, 0, n);
  e = std::clamp(e, 0, n);
  // A run must hold the character it was asked for; else that character alone.
  if (e <= s || p < s || p >= e) {
    s = p;
    e = p + 1;
    // Only a matching half widens the run; a lone surrogate stays a run of one unit.
    if (T[p] >= 0xDC00 && T[p] <= 0xDFFF && p > 0 && T[p - 1] >= 0xD800 && T[p - 1] < 0xDC00) s = p - 1;
    if (T[p] >= 0xD800 && T[p] < 0xDC00 && p + 1 < n && T[p + 1] >= 0xDC00 && T[p + 1] <= 0xDFFF) e = p + 2;
  }
  // Never split a pair at either end.
  if (s > 0 && s < n && T[s] >= 0xDC00 && T[s] <= 0xDFFF) --s;
  if (e > 0 && e < n && T[e] >= 0xDC00 && T[e] <= 0xDFFF) ++e;
  return {s, e};
}
