/*
 * Checks how os-release text is parsed, which display name is chosen from it and how a kernel
 * release splits into numbers. Only the last test asks the running system, so it asserts no
 * particular version.
 */
#include "platform/system/info/OsInfo.h"

#include <gtest/gtest.h>

#include "platform/system/info/SystemFixture.h"

TEST(OsRelease, ParsesFixture) {
  // An unreadable fixture comes back as an empty string, so it shows up here as a mismatch with
  // the expected map.
  const OsRelease r = ParseOsRelease(ReadSystemFixture("os-release"));
  const OsRelease expected = {
      {"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
      {"NAME", "Debian GNU/Linux"},
      {"VERSION_ID", "12"},
      {"VERSION", "12 (bookworm)"},
      {"ID", "debian"},
      {"QUOTED", "say \"hi\" $HOME \\ \\q"},
      {"EMPTY", ""},
      {"CRLF", "yes"},
  };
  // Unterminated quotes, text after a quote, bad keys and lines without "=" are skipped.
  EXPECT_EQ(r, expected);
  EXPECT_EQ(OsDisplayName(r), "Debian GNU/Linux 12 (bookworm)");
}

TEST(OsRelease, DisplayNameFallbacks) {
  EXPECT_EQ(OsDisplayName({}), "Linux");
  EXPECT_EQ(OsDisplayName({{"NAME", "Arch Linux"}}), "Arch Linux");
  // An empty PRETTY_NAME counts as missing, so NAME and VERSION_ID are joined.
  EXPECT_EQ(OsDisplayName({{"NAME", "Fedora"}, {"VERSION_ID", "40"}, {"PRETTY_NAME", ""}}), "Fedora 40");
}

TEST(OsRelease, FirstValueOfAKeyWins) {
  EXPECT_EQ(ParseOsRelease("ID=a\nID=b\n").at("ID"), "a");
}

// Numbers past the third are dropped and missing ones read as 0, so "6.8" gives 6, 8, 0. A number
// too large is held at 999999999 instead of wrapping, and the parts after it then read as 0.
TEST(KernelRelease, Table) {
  struct Case {
    const char* release;
    bool valid;
    unsigned major, minor, patch;
  } cases[] = {
      {"6.1.0-13-amd64", true, 6, 1, 0},
      {"5.15.153.1-microsoft-standard-WSL2", true, 5, 15, 153},
      {"6.8", true, 6, 8, 0},
      {"4", true, 4, 0, 0},
      {"6.9.0-rc1", true, 6, 9, 0},
      {"", false, 0, 0, 0},
      {"linux-6.1", false, 0, 0, 0},
      {"99999999999999.1.2", true, 999999999, 0, 0},
  };
  for (const auto& c : cases) {
    const KernelVersion v = ParseKernelRelease(c.release);
    EXPECT_EQ(v.valid, c.valid) << c.release;
    EXPECT_EQ(v.major, c.major) << c.release;
    EXPECT_EQ(v.minor, c.minor) << c.release;
    EXPECT_EQ(v.patch, c.patch) << c.release;
  }
}

TEST(KernelRelease, RunningKernelIsRead) {
  const KernelVersion v = ReadKernelVersion();
  EXPECT_TRUE(v.valid);
  EXPECT_FALSE(v.machine.empty());
}
