/*
 * Pins down how Regex differs from common defaults: matching ignores case, quantifiers are lazy
 * unless followed by "?", and a dot also matches a line break.
 */
#include "platform/net/Regex.h"

#include <gtest/gtest.h>

TEST(Regex, BadPatternReportsError) {
  Regex re;
  EXPECT_FALSE(re.Compile("(unclosed"));
  EXPECT_FALSE(re.ErrorText().empty());
  // After a failed Compile, Find reports no match, even for text that resembles the pattern.
  EXPECT_FALSE(re.Find("unclosed").has_value());
}

TEST(Regex, DefaultsAreCaselessLazyAndDotAll) {
  Regex re;
  ASSERT_TRUE(re.Compile("a(.+)c"));
  auto m = re.Find("xxABBCBC");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->start, 2u);
  EXPECT_EQ(*m->groups[1], "BB");      // lazy: stops at the first c
  ASSERT_TRUE(re.Compile("a(.+?)c"));  // "?" makes it greedy again
  EXPECT_EQ(*re.Find("aBBcBc")->groups[1], "BBcB");
  ASSERT_TRUE(re.Compile("a.b"));
  EXPECT_TRUE(re.Find("a\nb"));
}

TEST(Regex, UnsetGroupsAndOffsets) {
  Regex re;
  ASSERT_TRUE(re.Compile("(x)|(y)"));
  auto m = re.Find("--y");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->groups.size(), 3u);
  EXPECT_FALSE(m->groups[1].has_value());
  EXPECT_EQ(*m->groups[2], "y");
  // Offset 3 is the end of the text and 99 lies beyond it; both give no match rather than an
  // error.
  EXPECT_FALSE(re.Find("--y", 3));
  EXPECT_FALSE(re.Find("--y", 99));
}

TEST(Regex, Utf8TextAndMalformedBytes) {
  Regex re;
  ASSERT_TRUE(re.Compile("r(ü+)ß"));
  EXPECT_EQ(*re.Find("GRÜÜSSE grÜÜße")->groups[1], "ÜÜ");  // caseless beyond ASCII
  ASSERT_TRUE(re.Compile("(ü)"));
  // The bytes 0xFF and 0xFE never occur in valid UTF-8. The match behind them must still be found.
  const std::string bad = "ab\xFF\xFEü";
  EXPECT_EQ(*re.Find(bad)->groups[1], "ü");
  EXPECT_TRUE(re.ErrorText().empty());
}
