/*
 * Checks where the program looks for the home, config, data, cache, state and temporary folders,
 * how the user's named folders are read, and how private folders are made. The environment is set
 * through a guard and real files live in a temporary folder.
 */
#include "platform/system/info/XdgDirs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/info/EnvGuard.h"
#include "platform/system/info/SystemFixture.h"
#include "platform/system/info/TempFolder.h"

TEST(UserDirs, ParsesFixture) {
  // The home folder is passed in, so $HOME in the fixture expands the same way whoever runs the
  // test.
  const auto dirs = ParseUserDirs(ReadSystemFixture("user-dirs.dirs"), "/home/ann");
  const std::map<std::string, std::string> expected = {
      {"DESKTOP", "/home/ann/Desktop"}, {"DOWNLOAD", "/home/ann/Downloads"},
      {"PUBLICSHARE", "/srv/public"},   {"DOCUMENTS", "/home/ann/My Documents"},
      {"VIDEOS", "/home/ann/Vid\"eos"},
  };
  // TEMPLATES is the home folder itself (switched off); relative, "$HOMEPICS"
  // and unquoted non-paths are not folders.
  EXPECT_EQ(dirs, expected);
}

// A relative or empty variable counts as unset and gives the default under HOME. Trailing slashes
// are dropped, so "/home/bob/" yields "/home/bob" and not a double slash in the folders built on
// it.
TEST(XdgDirs, EnvironmentRules) {
  EnvGuard env;
  env.Set("HOME", "/home/bob/");
  env.Set("XDG_CONFIG_HOME", "relative/ignored");
  env.Set("XDG_DATA_HOME", "/data/");
  env.Set("XDG_CACHE_HOME", nullptr);
  env.Set("XDG_STATE_HOME", "");
  env.Set("TMPDIR", "/var/tmp");
  EXPECT_EQ(HomeDir(), "/home/bob");
  EXPECT_EQ(ConfigHomeDir(), "/home/bob/.config");
  EXPECT_EQ(DataHomeDir(), "/data");
  EXPECT_EQ(CacheHomeDir(), "/home/bob/.cache");
  EXPECT_EQ(StateHomeDir(), "/home/bob/.local/state");
  EXPECT_EQ(TempDir(), "/var/tmp");
  // Changed in mid-test to show that the folders are looked up on each call, not remembered from
  // the first.
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("TMPDIR", nullptr);
  EXPECT_EQ(ConfigHomeDir(), "/cfg");
  EXPECT_EQ(TempDir(), "/tmp");
}

TEST(XdgDirs, ReadUserDirsFromConfigHome) {
  EnvGuard env;
  TempFolder cfg;
  const std::string file = cfg.Write("user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
  env.Set("HOME", "/home/cy");
  env.Set("XDG_CONFIG_HOME", cfg.Path().c_str());
  const auto dirs = ReadUserDirs();
  EXPECT_EQ(dirs.at("MUSIC"), "/home/cy/Tunes");
  EXPECT_EQ(dirs.at("DESKTOP"), "/home/cy/Desktop");  // the default when the file has none
  std::filesystem::remove(file);
  // Without the file MUSIC is gone too: Desktop is the one folder that has a default.
  EXPECT_EQ(ReadUserDirs().size(), 1u);
}

TEST(XdgDirs, ForceUserFoldersMakesPrivateFolders) {
  TempFolder temp;
  const std::string deep = temp.Path() + "a/b/c";
  ASSERT_TRUE(ForceUserFolders(deep));
  EXPECT_TRUE(ForceUserFolders(deep + "/"));  // already there
  // Both an intermediate folder and the deepest one are checked, since every level made on the way
  // must be open to its owner alone.
  for (const std::string& folder : {temp.Path() + "a", deep})
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << folder;

  // A regular file cannot hold a subfolder whatever the permissions, so this fails even for root.
  const std::string blocker = temp.Write("file", "x");
  std::string error;
  EXPECT_FALSE(ForceUserFolders(blocker + "/sub", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ForceUserFolders(blocker, &error));  // exists, but is no folder
  EXPECT_FALSE(ForceUserFolders(""));
}
