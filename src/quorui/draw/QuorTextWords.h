#pragma once

#include <cstdint>
#include <string_view>

// Character classes of UTF-16 units and the word scans built on them, shared
// by the edits' double-click word selection and the rich label's word wrap.
enum TQuorCharKind : uint8_t {
  ckOther = 1,      // space, control characters, other letters and symbols
  ckIdeograph = 2,  // the CJK unified ideographs $4E00..$9FA5
  ckLetter = 3,     // A..Z, a..z
  ckDigit = 4,      // 0..9
  ckPunct = 5,      // ASCII punctuation
  ckSurrogate = 6,  // either half of a surrogate pair
};

uint8_t GetCharKind(char16_t Ch);

// The scans take the text and a position p (0 .. length); the unit right of p
// chose the scan. Starts walk left from p - 1, ends walk right from p + 1;
// both answer a position. They follow each class's own rules and may answer
// an empty or reversed run; WordAt turns that into a sound one.
int FindOtherWordStart(std::u16string_view T, int p);
int FindOtherWordEnd(std::u16string_view T, int p);
int FindIdeographWordStart(std::u16string_view T, int p);
int FindIdeographWordEnd(std::u16string_view T, int p);
int FindLetterWordStart(std::u16string_view T, int p);
int FindLetterWordEnd(std::u16string_view T, int p);
int FindNumberWordStart(std::u16string_view T, int p);
int FindNumberWordEnd(std::u16string_view T, int p);
int FindPunctWordStart(std::u16string_view T, int p);
int FindPunctWordEnd(std::u16string_view T, int p);
int FindSurrogateWordStart(std::u16string_view T, int p);
int FindSurrogateWordEnd(std::u16string_view T, int p);

struct TQuorWordRun {
  int Start = 0;
  int End = 0;  // exclusive
};

// The word a double click at position p selects: the scans of the class of
// the unit right of p. A scan answer that would select nothing (or run
// backwards) selects the one character at p instead, a surrogate pair whole.
// p at or past the end answers an empty run at the end.
TQuorWordRun WordAt(std::u16string_view T, int p);
