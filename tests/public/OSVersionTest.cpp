#include "public/OSVersion.h"

#include <gtest/gtest.h>

#include "platform/system/info/OsInfo.h"

TEST(OSVersion, PredicatesAnswerAsACurrentSystem) {
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_TRUE(IsWin7OrLater());
  EXPECT_TRUE(IsWin10Build(0));
  EXPECT_TRUE(IsWin10Build(19045));
  EXPECT_FALSE(IsWin10Build(99999));
  struct Case {
    uint32_t major, minor, build;
    bool atLeast;
  } cases[] = {
      {5, 1, 2600, true},    {6, 3, 99999, true}, {10, 0, 26100, true},
      {10, 0, 26101, false}, {10, 1, 0, false},   {11, 0, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckOSVersion(c.major, c.minor, c.build), c.atLeast)
        << c.major << "." << c.minor << "." << c.build;
  EXPECT_FALSE(IsWin64Legacy());
}

TEST(OSVersion, TextIsTheKernelVersion) {
  const TKernelVersion k = ReadKernelVersion();
  const std::string expected =
      std::to_string(k.major) + "." + std::to_string(k.minor) + "." + std::to_string(k.patch);
  EXPECT_EQ(GetOSVersionText(), expected);
  TOSVersionInfoEx info;
  ASSERT_TRUE(RtlGetOSVersion(info));
  EXPECT_EQ(info.dwOSVersionInfoSize, 284u);
  EXPECT_EQ(info.dwMajorVersion, k.major);
  EXPECT_FALSE(info.szCSDVersion.empty());
}

TEST(OSVersion, NativeBuildIsNotWow) {
  if (sizeof(void*) == 8) {
    EXPECT_FALSE(IsWin64());
  }
}
