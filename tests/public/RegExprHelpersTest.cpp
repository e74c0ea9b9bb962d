#include "public/RegExprHelpers.h"

#include <gtest/gtest.h>

TEST(RegExpr, MatchesTable) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"abc", "xxABCxx", true},  // case ignored
      {"^abc$", "abc", true},   {"^abc$", "abcd", false}, {"\\d{4}-\\d{2}", "on 2026-12 at", true},
      {"\\d", "٣", false},  // only ASCII digits count as digits
      {"é", "CAFÉ", true},      {"a.c", "a\nc", true},    {"(", "(", false},  // a bad pattern is no match
      {"[z-a]", "z", false},    {"", "", true},           {"x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(RegExprMatches(c.pattern, c.text), c.matches) << c.pattern;
}

TEST(RegExpr, GetMatchTable) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* group;
  } cases[] = {
      // The time picker's pattern: the time without its AM/PM mark.
      {"(\\d{1,2}:\\d{1,2}:\\d{1,2}) ", "11:05:09 PM", "11:05:09"},
      {"(\\d{1,2}:\\d{1,2}:\\d{1,2}) ", "11:05:09", ""},
      {"(\\d{1,2}\\.\\d{1,2}\\.\\d{1,2}) ", "7.5.9 AM", "7.5.9"},
      {"<b>(.*)</b>", "<b>one</b> and <b>two</b>", "one"},  // lazy by default
      {"<b>(.*?)</b>", "<b>one</b> and <b>two</b>", "one</b> and <b>two"},
      {"id=(\\d+)", "ID=42;id=7", "4"},  // lazy: one digit is enough
      {"id=(\\d+);", "ID=42;id=7", "42"},
      {"(a)|(b)", "b", ""},  // the first group took no part
      {"no group", "no group", ""},
      {"(unclosed", "(unclosed", ""},
      {"x(.*)y", "x日本y", "日本"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegExprGetMatch(c.pattern, c.text), c.group) << c.pattern;
}

TEST(IsValidEmail, Table) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"ann@example.org", true},
      {"ANN.B@EXAMPLE.CO.UK", true},
      {"a@b.", true},  // a point anywhere after the "@" is enough
      {"@.", true},
      {"a@b", false},
      {"a.b@c", false},  // the point must follow the "@"
      {"ann.example.org", false},
      {"", false},
      {"user@host\n.org", true},
      {"名前@例え.jp", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.text), c.valid) << c.text;
}
