#include <gtest/gtest.h>

#include "platform/base/Utf.h"

using namespace std::string_literals;

namespace {

TEST(Utf, RoundTripsBetweenUtf8AndUtf16) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
  const std::u16string units = Utf8ToUtf16(text);
  EXPECT_EQ(units, (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(units), text);
}

TEST(Utf, EachMalformedSequenceBecomesOneReplacementCharacter) {
  const struct {
    std::string in;
    std::u16string out;
    bool valid = false;
  } cases[] = {
      {"a\x80z", u"a\uFFFDz"},                                     // stray continuation byte
      {"a\xC3", u"a\uFFFD"},                                       // cut short at the end
      {"\xE2\x82z", u"\uFFFDz"},                                   // cut short in the middle, one replacement
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                               // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},                     // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},           // past U+10FFFF
      {std::string("x\0y", 3), std::u16string(u"x\0y", 3), true},  // a NUL is text like any other
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
    EXPECT_EQ(IsValidUtf8(c.in), c.valid) << c.in;
  }
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone high surrogate
  EXPECT_EQ(Utf16ToUtf8(u"x\xDC00"), "x\xEF\xBF\xBD");  // lone low surrogate
  std::string out;
  AppendUtf8(out, 0x110000);
  AppendUtf8(out, 0xD800);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf, Windows1252MapsTheHighBytes) {
  EXPECT_EQ(Windows1252ToUtf8("\x80\x81\x9F\xE9\xFF"), "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xA9\xC3\xBF");
}

TEST(Utf, DecodeTextDetectsTheEncoding) {
  const struct {
    std::string bytes;
    std::string text;
    TextEncoding encoding;
  } cases[] = {
      {"\xFF\xFE"
       "a\0\xE9\0"s,
       "a\xC3\xA9", TextEncoding::Utf16LE},
      {"\xFE\xFF"
       "\0a\0\xE9"s,
       "a\xC3\xA9", TextEncoding::Utf16BE},
      {"\xFF\xFE"
       "a\0b"s,
       "a\xEF\xBF\xBD", TextEncoding::Utf16LE},  // odd byte count
      {"\xEF\xBB\xBF"
       "a\xC3\xA9",
       "a\xC3\xA9", TextEncoding::Utf8Bom},
      {"\xEF\xBB\xBF"
       "a\xE9",
       "a\xC3\xA9", TextEncoding::Utf8Bom},  // a stray byte after the mark
      {"a\xC3\xA9", "a\xC3\xA9", TextEncoding::Utf8},
      {"caf\xE9", "caf\xC3\xA9", TextEncoding::Windows1252},
      // A stray byte in UTF-8 text: the UTF-8 around it is kept, the byte read as Windows-1252.
      {"Fran\xC3\xA7"
       "ais \x80\xE9t\xE9 \xE2\x82",
       "Fran\xC3\xA7"
       "ais \xE2\x82\xAC\xC3\xA9t\xC3\xA9 \xC3\xA2\xE2\x80\x9A",
       TextEncoding::Windows1252},
      {"", "", TextEncoding::Utf8},
  };
  for (const auto& c : cases) {
    TextEncoding detected{};
    EXPECT_EQ(DecodeText(c.bytes, &detected), c.text);
    EXPECT_EQ(detected, c.encoding) << c.text;
  }
}

}  // namespace
