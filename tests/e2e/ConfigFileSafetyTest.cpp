// The real program and a config.ini it must not write: one that is no settings
// file, a link to another user's file, and a save the next start could not read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ProgramHarness.h"

namespace {

using namespace e2e;

const std::string kFixtures = SLUMBRA_FIXTURES "/app/";
// A user other than the one the tests run as (nobody).
constexpr uid_t kOtherUser = 65534;

// The lines of text holding part.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

uid_t OwnerOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_uid : uid_t(-1);
}

class ConfigFileSafetyTest : public ProgramTest {
 protected:
  // Starts the program without a task, lets it get going and ends it the
  // normal way, which saves the settings; what it wrote to stderr.
  std::string RunAndEnd(const std::string& stderrName) {
    const pid_t pid = Start({}, stderrName);
    EXPECT_GT(pid, 0);
    const fs::path err = home_ / stderrName;
    EXPECT_TRUE(
        WaitFor([&] { return TempFolder::Read(err).find("running; settings in") != std::string::npos; }, 15s))
        << TempFolder::Read(err);
    EXPECT_EQ(Terminate(pid), 0);
    return TempFolder::Read(err);
  }

  // What the config folder holds besides config.ini (a .bad copy, temporaries).
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ConfigFile().parent_path()))
      // The key store beside it holds the install id, made at the first start.
      if (entry.path().filename() != "config.ini" && entry.path().filename() != "keystore.ini")
        names.push_back(entry.path().filename().string());
    return names;
  }

  // Points config.ini at target.
  void LinkConfigTo(const fs::path& target) const {
    fs::remove(ConfigFile());
    fs::create_symlink(target, ConfigFile());
  }

  // Gives path to the other user; false when this process may not.
  static bool GiveAway(const fs::path& path) { return ::lchown(path.c_str(), kOtherUser, kOtherUser) == 0; }
};

// A file that does not read as a settings file, reached through a link or
// not, is run on the defaults, reported once and never written: no save
// through the link, no .bad copy beside it.
TEST_F(ConfigFileSafetyTest, AFileThatIsNoSettingsFileIsNeverWritten) {
  const struct {
    const char* fixture;
    bool linked;      // config.ini is a link to the fixture's copy elsewhere
    const char* why;  // what the report says of the file
  } cases[] = {
      {"not-settings-passwd.txt", true, "lines cannot be read"},
      {"not-settings-unit.ini", true, "no [Settings] section"},
      {"config-mostly-junk.ini", false, "5 of its 8 lines cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string original = TempFolder::Read(kFixtures + c.fixture);
    ASSERT_FALSE(original.empty());
    const fs::path elsewhere = home_ / "etc" / c.fixture;
    fs::create_directories(elsewhere.parent_path());
    fs::remove(ConfigFile());
    if (c.linked) {
      fs::copy_file(kFixtures + c.fixture, elsewhere, fs::copy_options::overwrite_existing);
      LinkConfigTo(elsewhere);
    } else {
      fs::copy_file(kFixtures + c.fixture, ConfigFile());
    }
    const fs::path file = c.linked ? elsewhere : ConfigFile();

    const std::string err = RunAndEnd(std::string(c.fixture) + ".txt");
    const std::vector<std::string> reports = LinesWith(err, "settings will not be saved");
    ASSERT_EQ(reports.size(), 1u) << err;
    EXPECT_NE(reports[0].find(c.why), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("the defaults are used"), std::string::npos) << reports[0];
    EXPECT_TRUE(LinesWith(err, "cannot save").empty()) << err;

    EXPECT_EQ(TempFolder::Read(file), original);
    EXPECT_EQ(fs::is_symlink(ConfigFile()), c.linked);
    if (c.linked) {
      EXPECT_EQ(fs::read_symlink(ConfigFile()), elsewhere);
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// Through a link, only the user's own file is replaced (or a new one made in a
// folder of theirs). The program runs on what it read and says once that it
// will not save.
TEST_F(ConfigFileSafetyTest, ALinkToAnotherUsersFileIsNeverWrittenThrough) {
  const std::string settings = "[Settings]\nLanguage=English\nTimeCase=1\n";
  const fs::path theirs = home_ / "other";
  fs::create_directories(theirs);
  std::ofstream(theirs / "config.ini") << settings;
  if (!GiveAway(theirs / "config.ini")) GTEST_SKIP() << "cannot give a file to another user here";
  const fs::path theirFolder = home_ / "other-folder";
  fs::create_directories(theirFolder);
  ASSERT_TRUE(GiveAway(theirFolder));
  const fs::path mine = home_ / "mine" / "config.ini";
  fs::create_directories(mine.parent_path());
  std::ofstream(mine) << settings;

  const struct {
    fs::path target;
    bool saved;
  } cases[] = {
      {theirs / "config.ini", false},       // another user's file
      {theirFolder / "config.ini", false},  // a new file in another user's folder
      {mine, true},                         // the user's own file: saved through the link as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const bool existed = fs::exists(c.target);
    LinkConfigTo(c.target);
    const std::string err = RunAndEnd(c.target.parent_path().filename().string() + ".txt");
    const std::vector<std::string> reports = LinesWith(err, "settings will not be saved");
    EXPECT_TRUE(fs::is_symlink(ConfigFile()));
    if (c.saved) {
      EXPECT_EQ(reports.size(), 0u) << err;
      EXPECT_NE(TempFolder::Read(c.target).find("started=0"), std::string::npos)
          << TempFolder::Read(c.target);
      continue;
    }
    ASSERT_EQ(reports.size(), 1u) << err;
    EXPECT_NE(reports[0].find("another user"), std::string::npos) << reports[0];
    EXPECT_TRUE(LinesWith(err, "cannot save").empty()) << err;
    EXPECT_EQ(fs::exists(c.target), existed);
    if (existed) {
      EXPECT_EQ(TempFolder::Read(c.target), settings);
      EXPECT_EQ(OwnerOf(c.target), kOtherUser);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(c.target.parent_path()), fs::directory_iterator()),
              existed ? 1 : 0);
  }
}

// The save that would push config.ini past what the next start reads does not
// happen: the old file stays, and the program says why. One that fits is saved.
TEST_F(ConfigFileSafetyTest, ASaveThatTheNextStartCouldNotReadKeepsTheOldFile) {
  const size_t limit = 1 << 20;  // the read limit of config.ini
  // Settings, then notes of another section up to size bytes.
  const auto padded = [](size_t size) {
    std::string text = "[Settings]\nLanguage=English\n[Notes]\n";
    for (int n = 1; size - text.size() > 200; ++n)
      text += "note" + std::to_string(n) + "=" + std::string(100, 'n') + "\n";
    return text + "last=" + std::string(size - text.size() - 6, 'n') + "\n";
  };
  const struct {
    size_t size;
    bool saved;
  } cases[] = {{limit - 10, false}, {limit - 4096, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string before = padded(c.size);
    ASSERT_EQ(before.size(), c.size);
    std::ofstream(ConfigFile(), std::ios::binary | std::ios::trunc) << before;

    const std::string err = RunAndEnd("stderr" + std::to_string(c.size) + ".txt");
    const std::string after = TempFolder::Read(ConfigFile());
    EXPECT_LE(after.size(), limit);
    EXPECT_NE(after.find("\nlast=nnn"), std::string::npos);
    const std::vector<std::string> reports = LinesWith(err, "cannot save");
    if (c.saved) {
      EXPECT_EQ(reports.size(), 0u) << err;
      EXPECT_NE(after.find("started=0"), std::string::npos);
      continue;
    }
    EXPECT_TRUE(after == before) << "changed to " << after.size() << " bytes";
    ASSERT_EQ(reports.size(), 1u) << err;
    EXPECT_NE(reports[0].find(std::to_string(limit)), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("old file is kept"), std::string::npos) << reports[0];
  }
}

}  // namespace
