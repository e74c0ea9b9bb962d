/*
 * Checks how %NAME% variables in paths are turned into folders. Most tests build a
 * TEnvironmentStrings from a fixed set of folders and a fake environment, so their results do not
 * depend on the user or machine that runs them. One of them shares a single object between
 * threads. The last test goes through the free folder functions instead, with one XDG variable set
 * through EnvGuard.
 */
#include "public/PathVars.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestEnv.h"
#include "platform/system/info/SystemFixture.h"
#include "platform/system/info/XdgDirs.h"
#include "public/FileHelpers.h"

namespace {

TPathSources FixtureSources() {
  TPathSources src;
  src.home = "/home/ann";
  src.configHome = "/home/ann/.config";
  src.dataHome = "/home/ann/.local/share";
  src.cacheHome = "/home/ann/.cache";
  src.stateHome = "/home/ann/.local/state";
  src.tempDir = "/tmp";
  // The home folder is an argument here, so src.home has to be filled in first.
  src.userDirs = ParseUserDirs(ReadSystemFixture("user-dirs.dirs"), src.home);
  // Null means the variable is not set. The results are string literals, so the pointers stay
  // valid after the local copy of the name is gone.
  src.getEnv = [](const char* name) -> const char* {
    const std::string n = name;
    if (n == "TEMP") return "/var/tmp/ann";
    if (n == "USERPROFILE") return "";  // set but empty: ignored
    if (n == "XDG_RUNTIME_DIR") return "/run/user/1000";
    return nullptr;
  };
  return src;
}

}  // namespace

TEST(PathVars, ExpandTable) {
  const TEnvironmentStrings vars(FixtureSources());
  struct Case {
    const char* path;
    const char* expanded;
  } cases[] = {
      {"%DESKTOP%/note.txt", "/home/ann/Desktop/note.txt"},
      {"%desktop%/note.txt", "/home/ann/Desktop/note.txt"},
      {"%Documents%/a %DOCUMENTS%/b", "/home/ann/My Documents/a /home/ann/My Documents/b"},
      {"%PERSONAL%", "/home/ann/My Documents"},
      {"%DOWNLOADS%/x.zip", "/home/ann/Downloads/x.zip"},
      {"%PUBLIC%", "/srv/public"},
      {"%APPDATA%/Slumbra", "/home/ann/.config/Slumbra"},
      {"%ROAMINGAPPDATA%", "/home/ann/.config"},
      {"%LOCALAPPDATA%", "/home/ann/.local/share"},
      {"%LOCAL_APPDATA_LOW%", "/home/ann/.local/state"},
      {"%STARTUP%", "/home/ann/.config/autostart"},
      {"%PROFILE%", "/home/ann"},
      {"%USERPROFILE%", "/home/ann"},
      {"%TEMP%/f", "/var/tmp/ann/f"},  // the environment wins where it is set
      {"%TMP%/f", "/tmp/f"},
      {"%XDG_RUNTIME_DIR%/s", "/run/user/1000/s"},
      // Only the first variable is expanded.
      {"%DESKTOP%/%MUSIC%", "/home/ann/Desktop/%MUSIC%"},
      // Unknown, switched off (TEMPLATES is the home folder) and missing names stay.
      {"%NOSUCHNAME%/x", "%NOSUCHNAME%/x"},
      {"%TEMPLATES%", "%TEMPLATES%"},
      {"%PICTURES%", "%PICTURES%"},
      {"%programfiles%\\Internet Explorer\\iexplore.exe", "%programfiles%\\Internet Explorer\\iexplore.exe"},
      {"no variable", "no variable"},
      {"50% done", "50% done"},
      {"%%", "%%"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(vars.ExpandPath(c.path, false), c.expanded) << c.path;
}

// The fake environment compares names exactly, so the upper and lower case spellings below resolve
// only if the lookup asks for "ProgramW6432" in this form. An unknown name gives an empty string
// from Lookup, while ExpandPath leaves its text in place.
TEST(PathVars, WowAndX86Spellings) {
  TPathSources src = FixtureSources();
  src.getEnv = [](const char* name) -> const char* {
    const std::string n = name;
    if (n == "ProgramW6432") return "/opt/programs";
    return nullptr;
  };
  const TEnvironmentStrings vars(src);
  EXPECT_EQ(vars.ExpandPath("%PROGRAMW6432%/app", true), "/opt/programs/app");
  EXPECT_EQ(vars.Lookup("programw6432"), "/opt/programs");
  EXPECT_EQ(vars.Lookup("nope"), "");
}

TEST(PathVars, ConcurrentLookups) {
  const TEnvironmentStrings vars(FixtureSources());
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i)
        if (vars.ExpandPath("%DESKTOP%", false) != "/home/ann/Desktop") ++wrong;
    });
  // The threads hold references to vars and wrong, so they must end before either goes out of
  // scope. The total of 16000 lookups is judged only after that.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST(PathVars, SpecialFoldersAndAppData) {
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", "/cfg/x");
  EXPECT_EQ(GetAppDataPath(), "/cfg/x/");
  // Starts with text so that the empty result proves the call wrote to it.
  std::string path = "old";
  GetSpecialFolderDir(-1, CSIDL_APPDATA, path);
  EXPECT_EQ(path, "");
  GetSpecialFolderDir(0, 999, path);
  EXPECT_EQ(path, "");
  GetSpecialFolderDir(0, CSIDL_PROFILE, path);
  EXPECT_EQ(path, HomeDir());
}
