/*
 * Runs small real programs to check what RunAndWait returns, and feeds links to OpenLink while a
 * FakeOpener records what gets through. The refused links come first and must leave that record
 * empty, then one good link must arrive in it.
 */
#include "public/ProcessHelpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/system/shell/FakeOpener.h"
#include "public/OpenLink.h"

// One int carries every outcome: the program's own exit code, -1 when nothing could be started, or
// WAIT_TIMEOUT. In the quoting case sh takes the argument after its script as $0, so the result is
// 0 only if "a b" arrives as one argument.
TEST(RunAndWait, ExitCodeMissingProgramAndTimeOut) {
  struct Case {
    std::string line;
    uint32_t timeout;
    int result;
  } cases[] = {
      {"true", INFINITE, 0},
      {"false", 5000, 1},
      {"sh -c \"exit 42\"", 5000, 42},
      {"sh -c \"test \\\"$0\\\" = 'a b'\" \"a b\"", 5000, 0},
      {"slumbra-no-such-program-42 --flag", 5000, -1},
      {"", 5000, -1},
      {"sleep 10", 150, WAIT_TIMEOUT},
  };
  for (const auto& c : cases) EXPECT_EQ(RunAndWait(c.line, 0, c.timeout), c.result) << c.line;
}

TEST(Wow64Redirection, NotAvailable) {
  EXPECT_FALSE(DisableWow64Redirection());
  EXPECT_FALSE(EnableWow64Redirection());
}

TEST(OpenLink, OnlyWebAndMailLinksAreOpened) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  FakeOpener opener(testing::TempDir() + "fake-opener-public-" + std::to_string(getpid()));
  struct Case {
    std::string target;
    bool opened;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/", false},
      {"smb://server/share", false},
      {"http://", false},
      {"https://exa mple.org/", false},
      {"https://example.org/\n--help", false},
      {"httpsx://example.org/", false},
      {"mailto:", false},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenLink(0, c.target), c.opened) << c.target;
  EXPECT_EQ(opener.Opened(false), "");

  // The outer spaces are dropped, and the "&" reaches the opener unchanged.
  EXPECT_TRUE(OpenLink(0, "  https://example.org/help?x=1&y=2  "));
  EXPECT_EQ(opener.Opened(), "https://example.org/help?x=1&y=2\n");
}

TEST(OpenLink, AcceptedSchemes) {
  for (const char* t : {"http://example.org", "HTTPS://EXAMPLE.ORG/", "mailto:support@example.org",
                        "MailTo:a@b.c?subject=Hi%20there"})
    EXPECT_TRUE(IsOpenableLink(t)) << t;
}
