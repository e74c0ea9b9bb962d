/*
 * Checks the file and path helpers by what they return: whether a path exists, how large a file
 * is, and how delimiters, environment names and the program's own path come out as text. Tests
 * that need files share a fixture that owns a temporary folder and builds names from its path; the
 * rest need no files. Paths starting with "C:\" are tried relative to that folder, after the
 * working directory has been moved there.
 */
#include "public/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestEnv.h"
#include "platform/system/info/TempFolder.h"

namespace {

class FileHelpersTest : public testing::Test {
 protected:
  void Touch(const std::string& name, size_t bytes = 0) { folder_.Write(name, std::string(bytes, 'x')); }
  TempFolder folder_;
  // Must stay declared after folder_: members are initialised in order of declaration, and this
  // one reads the folder's path.
  const std::string dir_ = folder_.Path();  // with a trailing '/'
};

}  // namespace

TEST_F(FileHelpersTest, PathExistsExTriesExtensions) {
  Touch("tool.cmd");
  Touch("plain");
  EXPECT_TRUE(PathExistsEx(dir_ + "tool"));
  EXPECT_TRUE(PathExistsEx(dir_ + "tool.cmd"));
  EXPECT_FALSE(PathExistsEx(dir_ + "tool.txt"));  // has an extension: tried as it is only
  EXPECT_TRUE(PathExistsEx(dir_ + "plain"));
  EXPECT_TRUE(PathExistsEx(dir_));
  EXPECT_FALSE(PathExistsEx(dir_ + "none"));
  EXPECT_FALSE(PathExistsEx(""));
  Touch("lib.dll");
  Touch("v1.2");
  EXPECT_TRUE(PathExistsEx(dir_ + "lib"));
  EXPECT_FALSE(PathExistsEx(dir_ + "v1"));  // ".2"-less name with a point is not "v1.2"
}

TEST_F(FileHelpersTest, PathExistsExSwapsProgramFilesFolders) {
  // Paths in the drive form the program's texts use, relative to a test folder.
  const std::string old = std::filesystem::current_path();
  // The working directory belongs to the whole process, so the last line puts it back. The checks
  // between are EXPECT, which carry on after a failure and still reach it.
  std::filesystem::current_path(dir_);
  Touch("C:\\Program Files (x86)\\App\\app.exe");
  Touch("C:\\Program Files\\Other\\o.exe");
  // Only the "(x86)" file was written for App, so this passes by the swap alone; the small letters
  // show that the folder's case does not matter.
  EXPECT_TRUE(PathExistsEx("C:\\program files\\App\\app.exe"));
  EXPECT_TRUE(PathExistsEx("C:\\Program Files (x86)\\Other\\o.exe"));
  EXPECT_FALSE(PathExistsEx("C:\\Program Files\\Nope\\n.exe"));
  std::filesystem::current_path(old);
}

TEST_F(FileHelpersTest, FileSizeByName) {
  Touch("five.bin", 5);
  Touch("empty.bin");
  EXPECT_EQ(GetFileSizeByName(dir_ + "five.bin"), 5);
  EXPECT_EQ(GetFileSizeByName(dir_ + "empty.bin"), 0);
  EXPECT_EQ(GetFileSizeByName(dir_ + "fi*.bin"), 5);
  EXPECT_EQ(GetFileSizeByName(dir_ + "none*.bin"), 0);
  EXPECT_EQ(GetFileSizeByName(dir_ + "missing"), 0);
  EXPECT_EQ(GetFileSizeByName(dir_), 0);
  EXPECT_EQ(GetFileSizeByName(""), 0);
  // One byte more than 5 * 1024 * 1024, set without writing that much text.
  std::filesystem::resize_file(dir_ + "five.bin", 5242881);
  EXPECT_EQ(GetFileSizeByName(dir_ + "five.bin"), 5242881);
}

TEST(FileHelpers, TrailingDelimiter) {
  EXPECT_EQ(AddTrailingBackslash(""), "");
  EXPECT_EQ(AddTrailingBackslash("/a"), "/a/");
  EXPECT_EQ(AddTrailingBackslash("/a/"), "/a/");
  EXPECT_EQ(AddTrailingBackslash("/"), "/");
}

TEST(FileHelpers, ExpandEnvText) {
  EnvGuard env;
  env.Set("SLUMBRA_T1", "one");
  env.Set("SLUMBRA_T2", "/two");
  env.Set("SLUMBRA_UNSET", nullptr);
  env.Set("SLUMBRA_LONG", std::string(1030, 'x').c_str());
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"%SLUMBRA_T1%", "one"},
      {"a%SLUMBRA_T1%b%SLUMBRA_T2%c", "aoneb/twoc"},
      {"%SLUMBRA_UNSET%\\x", "%SLUMBRA_UNSET%\\x"},
      {"%SLUMBRA_UNSET% %SLUMBRA_T1%", "%SLUMBRA_UNSET% one"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"", ""},
      {"x%SLUMBRA_LONG%", "x%SLUMBRA_LONG%"},  // the result would be too long
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvText(c.text), c.expanded) << c.text;
}

TEST(FileHelpers, ExeFileName) {
  const std::string exe = GetExeFileName();
  // Searched for anywhere in the path, since the build folder varies; renaming the test program
  // breaks this.
  EXPECT_NE(exe.find("test_public"), std::string::npos) << exe;
}
