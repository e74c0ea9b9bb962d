/*
 * Checks the line format that carries web messages, and the filter for web addresses. A message
 * becomes its name and fields joined by tabs and ended by a newline, with backslash escapes for
 * bytes that would break this. On the way back WebLineReader cuts the byte stream into lines and
 * DecodeWebLine turns a line into a message again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/web/WebLine.h"
#include "platform/web/WebView.h"

namespace {

TEST(WebLine, FieldsWithAnyBytesComeBackAsTheyWere) {
  struct Case {
    WebMessage message;
    std::string line;
  };
  // The length 4 keeps the NUL inside the string: a, NUL, b, CR travel as a\0b\r spelled out in
  // six characters. Bytes above 0x7F pass unchanged.
  const Case cases[] = {
      {{"ready", {}}, "ready\n"},
      {{"navigate", {"http://a/?q=1&r=2"}}, "navigate\thttp://a/?q=1&r=2\n"},
      {{"before", {"7", ""}}, "before\t7\t\n"},
      {{"script", {"1", "alert('a\tb');\nx = \"\\\\\";"}},
       "script\t1\talert('a\\tb');\\nx = \"\\\\\\\\\";\n"},
      {{"result", {"2", "ok", std::string("a\0b\r", 4)}}, "result\t2\tok\ta\\0b\\r\n"},
      {{"result", {"3", "ok", "\xE4\xB8\xAD\\"}}, "result\t3\tok\t\xE4\xB8\xAD\\\\\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeWebMessage(c.message), c.line);
    // The decoder takes a line without its newline, as NextLine hands it out.
    auto back = DecodeWebLine(std::string_view(c.line).substr(0, c.line.size() - 1));
    ASSERT_TRUE(back) << c.line;
    EXPECT_EQ(*back, c.message) << c.line;
  }
}

// Refused are an empty line, an empty name, a backslash with nothing after it and an unknown
// escape, in the name or in a field.
TEST(WebLine, LinesThatAreNoMessageAreRefused) {
  for (std::string_view bad :
       {std::string_view(""), std::string_view("\tx"), std::string_view("a\\"), std::string_view("a\\x"),
        std::string_view("a\tb\\"), std::string_view("a\t\\q")})
    EXPECT_FALSE(DecodeWebLine(bad)) << bad;
}

TEST(WebLine, ReaderCutsLinesWhereverTheBytesBreak) {
  const std::string stream = "ready\nbefore\t1\thttp://x/\ncomplete\thttp://x/\npart";
  // Pieces of 1 and 3 bytes split lines midway, while 100 takes the whole stream at once. "part"
  // is held back until its newline comes.
  for (size_t chunk : {size_t(1), size_t(3), size_t(100)}) {
    WebLineReader r;
    std::vector<std::string> lines;
    for (size_t at = 0; at < stream.size(); at += chunk) {
      r.Feed(std::string_view(stream).substr(at, chunk));
      while (auto line = r.NextLine()) lines.push_back(*line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"ready", "before\t1\thttp://x/", "complete\thttp://x/"}))
        << chunk;
    r.Feed("\n");
    EXPECT_EQ(r.NextLine(), "part");
    EXPECT_FALSE(r.Broken());
  }
}

TEST(WebLine, ALineOverTheLimitBreaksTheStreamForGood) {
  // Whole in one piece, and growing past the limit behind a good line.
  WebLineReader whole(8);
  whole.Feed("0123456789\nok\n");
  EXPECT_FALSE(whole.NextLine());
  EXPECT_TRUE(whole.Broken());

  WebLineReader behind(8);
  behind.Feed("ok\n0123");
  EXPECT_EQ(behind.NextLine(), "ok");
  // Four bytes are waiting and six more make ten, over the limit of 8, so the stream breaks before
  // any newline is seen. Even the well-formed "next" is then withheld.
  behind.Feed("456789");
  EXPECT_TRUE(behind.Broken());
  behind.Feed("\nnext\n");
  EXPECT_FALSE(behind.NextLine());

  WebLineReader exact(8);
  // Eight bytes plus the newline pass, so the newline does not count towards the limit.
  exact.Feed("01234567\n");
  EXPECT_EQ(exact.NextLine(), "01234567");
}

TEST(WebLine, OnlyHttpAndHttpsAreWebAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"http://a/", true},
      {"HTTPS://a", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:screenshot;", false},
      {"about:blank", false},
      {" http://a/", false},
      {"httpx://a", false},
      {"", false},
  };
  for (auto [url, web] : cases) EXPECT_EQ(IsWebAddress(url), web) << url;
}

}  // namespace
