/*
 * Reads version data back from the running test program, where it must match the build's own
 * version, and from other files, which have none. The numeric block and the texts are read by
 * separate functions that treat a file without data differently.
 */
#include "public/VersionInfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "public/FileHelpers.h"
#include "public/ProductInfo.h"

TEST(VersionInfo, OwnExecutableCarriesTheBuildVersion) {
  TFixedFileInfo info;
  GetFileFixedInfo(GetExeFileName(), info);
  const TProductVersion v = BuildVersion();
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  // The overlaid words: minor, major, build, release.
  EXPECT_EQ(info.wFileVersionMS, v.Minor);
  EXPECT_EQ(info.wFileVersionLS, v.Major);
  EXPECT_EQ(info.wProductVersionMS, v.Build);
  EXPECT_EQ(info.wProductVersionLS, v.Release);
  // The major number fills the upper 16 bits, so version 2.5 would give 0x00020005.
  EXPECT_EQ(info.dwFileFlagsMask, (v.Major << 16) | v.Minor);  // the product version's high number
  EXPECT_EQ(info.dwFileFlags, (v.Release << 16) | v.Build);

  TEXEVersionData data;
  // This link leads to the running program, so the path counts as its own executable.
  GetExeVersionData("/proc/self/exe", data);
  EXPECT_EQ(data.FileVersion, BuildVersionText());
  EXPECT_EQ(data.ProductVersion, BuildVersionText());
  EXPECT_EQ(data.ProductName, "Slumbra");
  EXPECT_EQ(data.FileDescription, "Slumbra");
  EXPECT_EQ(data.CompanyName, "Kelvo");
  EXPECT_EQ(data.LegalCopyright, "");
}

TEST(VersionInfo, OtherFilesHaveNoVersionBlock) {
  TFixedFileInfo fresh;
  GetFileFixedInfo("/bin/sh", fresh);
  TFixedFileInfo zero;
  EXPECT_EQ(std::memcmp(&fresh, &zero, sizeof zero), 0);

  TFixedFileInfo filled;
  filled.wFileVersionLS = 77;
  GetFileFixedInfo("/no/such/file", filled);
  EXPECT_EQ(filled.wFileVersionLS, 77);  // left as it was

  TEXEVersionData data;
  // Old text must not survive here, unlike the numeric block above, which keeps its 77.
  data.FileDescription = "stale";
  GetExeVersionData("/bin/sh", data);
  EXPECT_EQ(data.FileDescription, "");  // cleared
  EXPECT_EQ(data.FileVersion, "");
  EXPECT_FALSE(IsOwnExecutable(""));
}
