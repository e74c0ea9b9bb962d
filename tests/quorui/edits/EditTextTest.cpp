// The edit's text model on its own: keys, typing, undo, filters, word
// selection and the view, measured with a font of fixed advances.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Messages.h"
#include "quorui/draw/QuorTextWords.h"
#include "quorui/edits/QuorEditText.h"

namespace {

// Every character (a pair counts once) is 10 pixels wide.
std::vector<int> Fixed10(std::u16string_view t) {
  // Entry i is the right edge of unit i, measured from the start of the text, so the boundary
  // before unit p lies at entry p - 1.
  std::vector<int> cum(t.size());
  int total = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    // The first half of a pair adds nothing and the second brings the whole width: kPair gives 10,
    // 10, 20, 30. A lone half counts as a character of its own.
    if (!(IsHighSurrogate(t[i]) && i + 1 < t.size() && IsLowSurrogate(t[i + 1]))) total += 10;
    cum[i] = total;
  }
  return cum;
}

// A start of -1 means no caret and an end of -1 no selection. The selection is set last because
// its positions refer to the text. At the default width of 1000, a hundred characters fit before
// the view has to scroll.
QuorEditText Model(std::u16string_view text, int start = -1, int end = -1, int areaWidth = 1000) {
  QuorEditText m;
  m.SetMeasure(Fixed10);
  m.SetArea(0, areaWidth, taLeftJustify);
  m.SetText(text);
  m.SetSelStart(start);
  m.SetSelEnd(end);
  return m;
}

// a, the grinning face (a surrogate pair at 1..3), b.
const std::u16string kPair = u"a\U0001F600b";

}  // namespace

// SelStart is the fixed end of a selection and SelEnd the end that moves, so SelEnd may be the
// smaller one: Shift+Left at 3 gives 3 and 2. When the moving end comes back to the fixed one,
// SelEnd returns to -1 instead of leaving an empty selection. Key returns whether it did anything.
TEST(EditTextKeys, TableOfKeys) {
  struct Case {
    const char* name;
    std::u16string text;
    int start, end;
    uint16_t key;
    bool ctrl, shift;
    int wantStart, wantEnd;
    bool acts;
  };
  const Case cases[] = {
      {"Ctrl+Shift+Left goes home without selecting", u"abcdef", 3, -1, VK_LEFT, true, true, 0, -1, true},
      {"Ctrl+Right goes to the end", u"abcdef", 3, -1, VK_RIGHT, true, false, 6, -1, true},
      {"Left over a pair moves two", kPair, 3, -1, VK_LEFT, false, false, 1, -1, true},
      {"Right over a pair moves two", kPair, 1, -1, VK_RIGHT, false, false, 3, -1, true},
      {"Up acts as Left", u"abc", 2, -1, VK_UP, false, false, 1, -1, true},
      {"Down acts as Right", u"abc", 2, -1, VK_DOWN, false, false, 3, -1, true},
      {"Left at the start does nothing", u"abc", 0, -1, VK_LEFT, false, false, 0, -1, false},
      {"Shift+Left starts a selection", u"abcdef", 3, -1, VK_LEFT, false, true, 3, 2, true},
      {"Shift+Left selects a pair whole", kPair, 3, -1, VK_LEFT, false, true, 3, 1, true},
      {"Shift+Right selects a pair whole", kPair, 1, -1, VK_RIGHT, false, true, 1, 3, true},
      {"Shift+Left back to the caret drops the selection", u"abcdef", 3, 4, VK_LEFT, false, true, 3, -1,
       true},
      {"Shift+Right at the end does nothing", u"abc", 3, -1, VK_RIGHT, false, true, 3, -1, false},
      {"Left with a selection goes to its left end", u"abcdef", 4, 1, VK_LEFT, false, false, 1, -1, true},
      {"Right with a selection goes to its right end", u"abcdef", 1, 4, VK_RIGHT, false, false, 4, -1, true},
      {"Home", u"abcdef", 4, -1, VK_HOME, false, false, 0, -1, true},
      {"Shift+Home selects to the start", u"abcdef", 4, -1, VK_HOME, false, true, 4, 0, true},
      {"Shift+Home at the start does nothing", u"abcdef", 0, -1, VK_HOME, false, true, 0, -1, false},
      {"End", u"abcdef", 2, -1, VK_END, false, false, 6, -1, true},
      {"Shift+End selects to the end", u"abcdef", 2, -1, VK_END, false, true, 2, 6, true},
      {"Shift+End without a caret does nothing", u"abcdef", -1, -1, VK_END, false, true, -1, -1, false},
      {"keys on an empty text do nothing", u"", 0, -1, VK_END, false, false, 0, -1, false},
  };
  for (const Case& c : cases) {
    QuorEditText m = Model(c.text, c.start, c.end);
    EXPECT_EQ(m.Key(c.key, c.ctrl, c.shift), c.acts) << c.name;
    EXPECT_EQ(m.SelStart(), c.wantStart) << c.name;
    EXPECT_EQ(m.SelEnd(), c.wantEnd) << c.name;
    // None of these keys may touch the text, whatever they do to the selection.
    EXPECT_EQ(m.Text(), c.text) << c.name;
  }
}

// Delete takes the character right of the caret and leaves the caret in place. The pair in kPair
// fills units 1 and 2, so both go at once; removing one would leave half a character.
TEST(EditTextKeys, DeleteKeyRemovesRightOfCaretAndNothingAtTheEnd) {
  QuorEditText m = Model(kPair, 1);
  EXPECT_TRUE(m.Key(VK_DELETE, false, false));
  EXPECT_EQ(m.Text(), u"ab");  // the pair went whole
  EXPECT_EQ(m.SelStart(), 1);

  // At the end nothing is removed and no undo step appears out of nothing.
  QuorEditText end = Model(u"abc", 3);
  EXPECT_FALSE(end.Delete());
  EXPECT_FALSE(end.CanUndo());
  EXPECT_FALSE(end.UnDo());
  EXPECT_EQ(end.Text(), u"abc");
}

// The caret stands behind the pair, at 3, and moves back two units to 1.
TEST(EditTextTyping, BackspaceRemovesAWholePair) {
  QuorEditText m = Model(kPair, 3);
  EXPECT_TRUE(m.Backspace());
  EXPECT_EQ(m.Text(), u"ab");
  EXPECT_EQ(m.SelStart(), 1);
}

// With no caret set, the character goes in at position 0 and the caret appears behind it.
TEST(EditTextTyping, TypingWithoutACaretGoesInAtTheStart) {
  QuorEditText m = Model(u"bc", -1);
  EXPECT_TRUE(m.Type(u'a', false));
  EXPECT_EQ(m.Text(), u"abc");
  EXPECT_EQ(m.SelStart(), 1);
}

// Type receives one UTF-16 unit at a time. The first half is held back and reported as not typed;
// the second half puts both in and moves the caret by two.
TEST(EditTextTyping, APairTypedInTwoHalvesGoesInWhole) {
  QuorEditText m = Model(u"ab", 1);
  EXPECT_FALSE(m.Type(u'\xD83D', false));
  EXPECT_EQ(m.Text(), u"ab");  // nothing half-typed shows
  EXPECT_TRUE(m.Type(u'\xDE00', false));
  EXPECT_EQ(m.Text(), kPair);
  EXPECT_EQ(m.SelStart(), 3);
  // A low half alone is refused.
  EXPECT_FALSE(m.Type(u'\xDE00', false));
  EXPECT_EQ(m.Text(), kPair);
}

// The filters look at one character at a time, so a number box lets a minus through here, while
// the paste table below refuses "-5" there. Ctrl blocks letters such as v but not @, because AltGr
// arrives as Ctrl and Alt together on layouts that need it for @.
TEST(EditTextTyping, FiltersOnTypedCharacters) {
  struct Case {
    const char* name;
    bool onlyRead, onlyNumber, ctrl;
    char16_t ch;
    bool typed;
  };
  const Case cases[] = {
      {"plain letter", false, false, false, u'x', true},
      {"read-only", true, false, false, u'x', false},
      {"number box takes a digit", false, true, false, u'7', true},
      {"number box takes a minus", false, true, false, u'-', true},
      {"number box takes a point", false, true, false, u'.', true},
      {"number box refuses a letter", false, true, false, u'x', false},
      {"Ctrl held types nothing", false, false, true, u'v', false},
      {"Ctrl held still types @ (AltGr)", false, false, true, u'@', true},
      // One line of text a person can see and type again.
      {"a line feed", false, false, false, u'\n', false},
      {"a carriage return", false, false, false, u'\r', false},
      {"a control character", false, false, false, u'\x02', false},
      {"delete", false, false, false, u'\x7F', false},
      {"a C1 control character", false, false, false, u'\x85', false},
      {"the line separator", false, false, false, u'\u2028', false},
      {"a space", false, false, false, u' ', true},
      {"a letter beyond Latin-1", false, false, false, u'\u0430', true},
  };
  for (const Case& c : cases) {
    QuorEditText m = Model(u"", 0);
    m.OnlyRead = c.onlyRead;
    m.OnlyNumber = c.onlyNumber;
    EXPECT_EQ(m.Type(c.ch, c.ctrl), c.typed) << c.name;
    EXPECT_EQ(m.Text(), c.typed ? std::u16string(1, c.ch) : std::u16string()) << c.name;
  }
}

// MaxLength counts UTF-16 units and a full field refuses the new character; it does not push out
// an old one. A selection about to be replaced counts as room: three units less the selected one
// leave space for d.
TEST(EditTextTyping, AFullFieldRefusesMoreAndKeepsWhatItHas) {
  QuorEditText atEnd = Model(u"abc", 3);
  atEnd.MaxLength = 3;
  EXPECT_FALSE(atEnd.Type(u'd', false));
  EXPECT_EQ(atEnd.Text(), u"abc");
  EXPECT_EQ(atEnd.SelStart(), 3);

  QuorEditText atStart = Model(u"abc", 0);
  atStart.MaxLength = 3;
  EXPECT_FALSE(atStart.Type(u'd', false));
  EXPECT_EQ(atStart.Text(), u"abc");  // nothing dropped to make room

  // Typing over a selection makes room.
  QuorEditText over = Model(u"abc", 0, 1);
  over.MaxLength = 3;
  EXPECT_TRUE(over.Type(u'd', false));
  EXPECT_EQ(over.Text(), u"dbc");

  // A pair does not fit into one unit of room.
  QuorEditText pair = Model(u"ab", 2);
  pair.MaxLength = 3;
  // The first half is only held back, so the limit shows at the second: 2 + 2 units would exceed
  // 3, and neither half goes in.
  pair.Type(u'\xD83D', false);
  EXPECT_FALSE(pair.Type(u'\xDE00', false));
  EXPECT_EQ(pair.Text(), u"ab");
}

// The pasted text is first reduced to its first line that is not empty, without control
// characters, and only then measured against the filters. That is why "12\n" passes in a number
// box and "abc\ndef" fits a MaxLength of 3. With "ab" and a MaxLength of 4 there is room for two
// units, so "cdef" goes in as "cd"; a pair that meets room for one unit stays out whole.
TEST(EditTextPaste, PasteFollowsTheFilters) {
  struct Case {
    const char* name;
    std::u16string text;
    int start, end;
    bool onlyNumber;
    int maxLength;
    std::u16string pasted;
    std::u16string want;
    int wantCaret;
  };
  const Case cases[] = {
      {"into the middle", u"ad", 1, -1, false, 0, u"bc", u"abcd", 3},
      {"over a selection", u"axxd", 1, 3, false, 0, u"bc", u"abcd", 3},
      {"no caret: at the start", u"cd", -1, -1, false, 0, u"ab", u"abcd", 2},
      {"number box refuses a minus", u"", 0, -1, true, 0, u"-5", u"", 0},
      {"number box takes a decimal", u"", 0, -1, true, 0, u"1.5", u"1.5", 3},
      {"cut to the room left", u"ab", 2, -1, false, 4, u"cdef", u"abcd", 4},
      {"a full field takes nothing", u"abcd", 2, -1, false, 4, u"x", u"abcd", 2},
      {"the cut never splits a pair", u"ab", 2, -1, false, 3, u"\U0001F600", u"ab", 2},
      // One line goes in: a copied line's break, or the lines after the first, stay out.
      {"a trailing line feed", u"", 0, -1, false, 0, u"secret\n", u"secret", 6},
      {"a trailing CR LF", u"", 0, -1, false, 0, u"secret\r\n", u"secret", 6},
      {"the first of several lines", u"<>", 1, -1, false, 0, u"one\ntwo\nthree", u"<one>", 4},
      {"leading breaks skipped", u"", 0, -1, false, 0, u"\r\n\nsecond", u"second", 6},
      {"the Unicode line separator ends a line", u"", 0, -1, false, 0, u"a\u2028b", u"a", 1},
      {"control characters left out", u"", 0, -1, false, 0,
       u"a\tb\x01"
       u"c\x7F\x9B"
       u"d",
       u"abcd", 4},
      {"spaces are text", u"", 0, -1, false, 0, u" a b ", u" a b ", 5},
      {"only breaks: nothing", u"keep", 4, -1, false, 0, u"\n\r\n", u"keep", 4},
      {"a number line with its break", u"", 0, -1, true, 0, u"12\n", u"12", 2},
      {"MaxLength counts the line only", u"", 0, -1, false, 3, u"abc\ndef", u"abc", 3},
  };
  for (const Case& c : cases) {
    QuorEditText m = Model(c.text, c.start, c.end);
    m.OnlyNumber = c.onlyNumber;
    m.MaxLength = c.maxLength;
    const bool changed = m.Paste(c.pasted);
    // Paste reports whether the text changed, so a paste that is filtered down to nothing returns
    // false.
    EXPECT_EQ(changed, c.want != c.text) << c.name;
    EXPECT_EQ(m.Text(), c.want) << c.name;
    EXPECT_EQ(m.SelStart(), c.wantCaret) << c.name;
    EXPECT_EQ(m.SelEnd(), -1) << c.name;
  }
}

// Backspaces in a row form one undo step. UnDo works as a toggle: the first call brings back
// "hello" with "llo" selected, the second returns to "he" with the caret at 2 and no selection.
TEST(EditTextUndo, BackspacesInARowUndoAsOneAndRedo) {
  QuorEditText m = Model(u"hello", 5);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(m.Backspace());
  EXPECT_EQ(m.Text(), u"he");
  ASSERT_TRUE(m.UnDo());
  EXPECT_EQ(m.Text(), u"hello");
  EXPECT_EQ(m.SelText(), u"llo");  // what came back is selected
  ASSERT_TRUE(m.UnDo());           // and undoing the undo redoes
  EXPECT_EQ(m.Text(), u"he");
  EXPECT_EQ(m.SelStart(), 2);
  EXPECT_EQ(m.SelEnd(), -1);
}

TEST(EditTextUndo, UndoAfterTypingTakesTheTypingBack) {
  // A deletion first, then typing elsewhere: undo must not jump back past the typing.
  QuorEditText m = Model(u"abc", 3);
  ASSERT_TRUE(m.Backspace());  // "ab"
  // Moving the caret to the start puts the typing well away from the deletion, so the two cannot
  // be taken for one edit.
  m.SetSelStart(0);
  m.Type(u'x', false);
  m.Type(u'y', false);  // "xyab"
  // The two typed characters go in one step and the text returns to "ab". Going back to "abc"
  // would undo the earlier deletion as well.
  ASSERT_TRUE(m.UnDo());
  EXPECT_EQ(m.Text(), u"ab");
  EXPECT_EQ(m.SelStart(), 0);
  // The text is shorter after the undo, and a selection end kept from before must not point past
  // it.
  EXPECT_LE(m.SelEnd(), m.Length());
  ASSERT_TRUE(m.UnDo());
  EXPECT_EQ(m.Text(), u"xyab");
}

// Removing "world" and inserting W count as one step, so a single undo restores the text together
// with its selection.
TEST(EditTextUndo, TypingOverASelectionUndoesToTheSelection) {
  QuorEditText m = Model(u"hello world", 6, 11);
  m.Type(u'W', false);
  EXPECT_EQ(m.Text(), u"hello W");
  ASSERT_TRUE(m.UnDo());
  EXPECT_EQ(m.Text(), u"hello world");
  EXPECT_EQ(m.SelText(), u"world");
}

// The caret stays at 1 while b and then c disappear to its right. The run is one undo step, and
// both letters come back selected.
TEST(EditTextUndo, DeletesInARowUndoAsOne) {
  QuorEditText m = Model(u"abcdef", 1);
  m.Delete();
  m.Delete();
  EXPECT_EQ(m.Text(), u"adef");
  ASSERT_TRUE(m.UnDo());
  EXPECT_EQ(m.Text(), u"abcdef");
  EXPECT_EQ(m.SelText(), u"bc");
}

// Two separate reasons to refuse an undo: the read-only flag, and Clear, which drops what could be
// undone.
TEST(EditTextUndo, ReadOnlyAndClearedEditsDoNotUndo) {
  QuorEditText m = Model(u"abc", 3);
  m.Backspace();
  m.OnlyRead = true;
  EXPECT_FALSE(m.UnDo());
  // Switched off again so that the next refusal comes from Clear and not from the flag.
  m.OnlyRead = false;
  m.Clear();
  EXPECT_FALSE(m.UnDo());
  EXPECT_EQ(m.Text(), u"");
}

// A selected word takes along the space before it: in "hello world" the word at 8 runs from 5 to
// 11, not from 6. The pair between spaces differs and takes the one after it, 2 to 5. In "cost
// $120 now" the selection starts at the $ in 5 and leaves out the space before it. A run of pairs
// counts as one word, while an ideograph stands alone.
TEST(EditTextWords, SelectWordAtTheCaret) {
  struct Case {
    const char* name;
    std::u16string text;
    int caret;
    int wantStart, wantEnd;
  };
  const Case cases[] = {
      {"second word takes the space before it", u"hello world", 8, 5, 11},
      {"first word without the space", u"hello world", 2, 0, 5},
      {"a number", u"tel 12345 now", 6, 3, 9},
      {"a price stops at the currency mark", u"cost $120 now", 7, 5, 9},
      {"a mail address holds together", u"to ann@x.org now", 5, 2, 12},
      {"a run of punctuation takes the space before it", u"ab --> cd", 4, 2, 6},
      {"an ideograph alone", u"\u4E2D\u6587\u5B57", 1, 1, 2},
      {"a run of surrogate pairs", u"a\U0001F600\U0001F601b", 1, 1, 5},
      {"pairs up to the end", u"a\U0001F600\U0001F601", 1, 1, 5},
      {"a pair between spaces", u"x \U0001F600 y", 2, 2, 5},
  };
  for (const Case& c : cases) {
    QuorEditText m = Model(c.text, c.caret);
    ASSERT_TRUE(m.SelectWordOrAll()) << c.name;
    // Compared by left and right edge, so the row does not depend on which end is the moving one.
    EXPECT_EQ(m.SelLeft(), c.wantStart) << c.name;
    EXPECT_EQ(m.SelRight(), c.wantEnd) << c.name;
  }
}

// With the caret at either end of the text there is no word around it, and the whole text is
// selected instead.
TEST(EditTextWords, EndsOfTheTextOrAWholeSelectionSelectAll) {
  for (int caret : {0, 11}) {
    QuorEditText m = Model(u"hello world", caret);
    m.SelectWordOrAll();
    EXPECT_EQ(m.SelLeft(), 0);
    EXPECT_EQ(m.SelRight(), 11);
  }
}

// Only ASCII letters count as ckLetter, and the ideographs end just before U+9FA6. The kind alone
// does not set where a word ends: @ is punctuation here, yet the mail address in the table above
// is selected in one piece.
TEST(EditTextWords, CharacterKinds) {
  EXPECT_EQ(GetCharKind(u' '), ckOther);
  EXPECT_EQ(GetCharKind(u'\u00E9'), ckOther);  // letters past ASCII
  EXPECT_EQ(GetCharKind(u'\u4E00'), ckIdeograph);
  EXPECT_EQ(GetCharKind(u'\u9FA6'), ckOther);
  EXPECT_EQ(GetCharKind(u'Z'), ckLetter);
  EXPECT_EQ(GetCharKind(u'0'), ckDigit);
  EXPECT_EQ(GetCharKind(u'~'), ckPunct);
  EXPECT_EQ(GetCharKind(u'@'), ckPunct);
  EXPECT_EQ(GetCharKind(u'\xDBFF'), ckSurrogate);
}

TEST(EditTextView, TypingInTheMiddleKeepsTheCaretInView) {
  // 30 characters in a 100-pixel area (10 fit): the view follows the caret, not the text's end.
  QuorEditText m = Model(std::u16string(30, u'x'), 0, -1, 100);
  // Four steps right and one typed character put the caret at 5, which is x = 50. That is inside
  // the 100-pixel area, so the view has no reason to move although the text runs to 310 pixels.
  m.Key(VK_HOME, false, false);
  for (int i = 0; i < 4; ++i) m.Key(VK_RIGHT, false, false);
  m.Type(u'y', false);
  EXPECT_EQ(m.LeftOffset(), 0);
  const int x = m.PositionX(m.SelStart());
  EXPECT_GE(x, m.AreaLeft());
  EXPECT_LE(x, m.AreaRight());

  m.Key(VK_END, true, false);  // Ctrl+End is End
  EXPECT_EQ(m.SelStart(), 31);
  EXPECT_EQ(m.LeftOffset(), m.MaxOffSet());
  // 31 characters less the ten that fit give 21, and the end of the text then falls exactly on the
  // right edge of the area.
  EXPECT_EQ(m.MaxOffSet(), 21);  // the last ten characters show
  EXPECT_LE(m.PositionX(31), m.AreaRight());
}

// PositionX and PositionAt must undo each other for each alignment. The text takes 40 of the 100
// pixels, so right and centred text starts further in than left-aligned text, and an offset
// missing from one of the two would show here.
TEST(EditTextView, HitTestsMeetTheDrawnPositions) {
  for (TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
    QuorEditText m = Model(u"abcd", 0);
    m.SetArea(5, 105, a);
    for (int p = 0; p <= 4; ++p) {
      const int x = m.PositionX(p);
      EXPECT_EQ(m.PositionAt(x), p) << int(a) << " " << p;      // on the boundary
      // At p = 4 this point lies beyond the last character and must still give the end of the
      // text.
      EXPECT_EQ(m.PositionAt(x + 4), p) << int(a) << " " << p;  // left half of the next character
      if (p < 4) {
        // Dragging goes by the character under the pointer, not by the nearest boundary: nine of
        // its ten pixels in, the index is still p. No character follows position 4, so it is left
        // out.
        EXPECT_EQ(m.DragIndexAt(x + 9), p);
      }
    }
  }
}
