#include "public/OSVersion.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdio>
#include <string>

// The comparison runs major, then minor, then build: a later field only
// counts when the earlier ones are equal.
TEST(OSVersion, ComparesMajorThenMinorThenBuild) {
  const TWindowsLevel l = WindowsLevel;
  struct Case {
    uint32_t major, minor, build;
    bool atLeast;
  } cases[] = {
      {l.major, l.minor, l.build, true}, {l.major, l.minor, l.build + 1, false},
      {l.major, l.minor + 1, 0, false},  {l.major + 1, 0, 0, false},
      {l.major - 1, 99, 99999, true},    {l.major, l.minor, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckOSVersion(c.major, c.minor, c.build), c.atLeast)
        << c.major << "." << c.minor << "." << c.build;
  EXPECT_TRUE(IsWin10Build(l.build));
  EXPECT_FALSE(IsWin10Build(l.build + 1));
  // The named releases sit below the level, so their checks pass.
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_TRUE(IsWin7OrLater());
}

// The version record and its text come from the running kernel: checked
// against uname(2) read here, not through the code under test.
TEST(OSVersion, RecordAndTextDescribeTheRunningKernel) {
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_GE(std::sscanf(u.release, "%u.%u.%u", &major, &minor, &patch), 1) << u.release;

  TOSVersionInfoEx info;
  ASSERT_TRUE(RtlGetOSVersion(info));
  EXPECT_EQ(info.dwOSVersionInfoSize, 284u);
  EXPECT_EQ(info.dwMajorVersion, major);
  EXPECT_EQ(info.dwMinorVersion, minor);
  EXPECT_EQ(info.dwBuildNumber, patch);
  EXPECT_FALSE(info.szCSDVersion.empty());
  EXPECT_EQ(GetOSVersionText(),
            std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch));
}

TEST(OSVersion, NativeBuildIsNotWow) {
  if (sizeof(void*) < 8) GTEST_SKIP() << "a 32-bit build: IsWin64 follows the kernel";
  EXPECT_FALSE(IsWin64());
  EXPECT_FALSE(IsWin64Legacy());
}
