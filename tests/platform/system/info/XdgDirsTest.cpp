#include "platform/system/info/XdgDirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SLUMBRA_FIXTURES) + "/system/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(UserDirs, ParsesFixture) {
  const auto dirs = ParseUserDirs(Fixture("user-dirs.dirs"), "/home/ann");
  const std::map<std::string, std::string> expected = {
      {"DESKTOP", "/home/ann/Desktop"}, {"DOWNLOAD", "/home/ann/Downloads"},
      {"PUBLICSHARE", "/srv/public"},   {"DOCUMENTS", "/home/ann/My Documents"},
      {"VIDEOS", "/home/ann/Vid\"eos"},
  };
  // TEMPLATES is the home folder itself (switched off); relative, "$HOMEPICS"
  // and unquoted non-paths are not folders.
  EXPECT_EQ(dirs, expected);
}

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
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("TMPDIR", nullptr);
  EXPECT_EQ(ConfigHomeDir(), "/cfg");
  EXPECT_EQ(TempDir(), "/tmp");
}

TEST(XdgDirs, ReadUserDirsFromConfigHome) {
  EnvGuard env;
  const std::string cfg = testing::TempDir() + "xdg-cfg-" + std::to_string(getpid());
  std::filesystem::create_directories(cfg);
  std::ofstream(cfg + "/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n";
  env.Set("HOME", "/home/cy");
  env.Set("XDG_CONFIG_HOME", cfg.c_str());
  const auto dirs = ReadUserDirs();
  EXPECT_EQ(dirs.at("MUSIC"), "/home/cy/Tunes");
  EXPECT_EQ(dirs.at("DESKTOP"), "/home/cy/Desktop");  // the default when the file has none
  std::filesystem::remove_all(cfg);
  EXPECT_EQ(ReadUserDirs().size(), 1u);
}
