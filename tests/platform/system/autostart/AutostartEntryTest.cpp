/*
 * Checks the desktop entry that starts the program at login: writing, finding, updating and
 * removing the file, and reading the program's path back from its text. The fixture tests use real
 * files in a temporary folder under a substituted program identity, which supplies the file name
 * and the shown texts. The text tests go through EntryText, which builds an entry from a path, and
 * ProgramOfEntry, which returns the path or nothing if the entry starts nothing.
 */
#include "platform/system/autostart/AutostartEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/ProgramIdentityGuard.h"
#include "platform/system/TempFolderTest.h"
#include "platform/system/info/EnvGuard.h"

namespace fs = std::filesystem;

namespace {

// The program's names as the entry shows them; tests set what they check.
ProgramIdentity Product() {
  // The command gives the file name, product.desktop, while the name goes into the Name line with
  // its '&' unchanged.
  return {.name = "Product & Co", .command = "product", .autostartComment = "Starts the product."};
}

class AutostartTest : public TempFolderTest {
 protected:
  // Built before the test body runs, so the entries made there see these names.
  ProgramIdentityGuard identity_{Product()};
};

TEST_F(AutostartTest, EntryIsWrittenFoundUpdatedAndRemoved) {
  AutostartEntry entry(dir_ + "/config/autostart");  // folders are created as needed
  EXPECT_FALSE(entry.Find());

  ASSERT_TRUE(entry.Create("/opt/slumbra/slumbra")) << entry.LastError();
  // Without a path, Find asks whether there is an entry at all; with one, whether the entry starts
  // that very program.
  EXPECT_TRUE(entry.Find());
  EXPECT_TRUE(entry.Find("/opt/slumbra/slumbra"));
  EXPECT_FALSE(entry.Find("/opt/other/slumbra"));
  std::string text = TempFolder::Read(entry.FilePath());
  // The path is quoted even where it has no special characters, and the line break in the pattern
  // shows that nothing follows -a.
  EXPECT_NE(text.find("Exec=\"/opt/slumbra/slumbra\" -a\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Path=/opt/slumbra\n"), std::string::npos);
  EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
  EXPECT_NE(text.find("Name=Product & Co\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Comment=Starts the product.\n"), std::string::npos) << text;
  EXPECT_EQ(entry.FilePath(), dir_ + "/config/autostart/product.desktop");

  // Same path again: left as it is.
  auto before = fs::last_write_time(entry.FilePath());
  ASSERT_TRUE(entry.Create("/opt/slumbra/slumbra"));
  // An unchanged write time stands for a file that was not written again.
  EXPECT_EQ(fs::last_write_time(entry.FilePath()), before);

  // The program moved: the entry follows it.
  ASSERT_TRUE(entry.Create("/home/u/apps/slumbra"));
  EXPECT_TRUE(entry.Find("/home/u/apps/slumbra"));
  EXPECT_FALSE(entry.Find("/opt/slumbra/slumbra"));

  ASSERT_TRUE(entry.Delete());
  EXPECT_FALSE(fs::exists(entry.FilePath()));
  EXPECT_FALSE(entry.Find());
  EXPECT_TRUE(entry.Delete());  // nothing there: still fine
  // No temporary files left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/config/autostart"), fs::directory_iterator()), 0);
}

TEST_F(AutostartTest, UnwritableFolderFails) {
  // The temporary stream closes at the end of this statement, so the file is in place before
  // Create needs a folder there.
  std::ofstream(dir_ + "/autostart") << "a file where the folder should be";
  AutostartEntry entry(dir_ + "/autostart");
  EXPECT_FALSE(entry.Create("/opt/slumbra/slumbra"));
  EXPECT_FALSE(entry.LastError().empty());
  EXPECT_FALSE(entry.Find());
  // Relative paths and control characters cannot make a usable Exec line.
  AutostartEntry good(dir_ + "/ok");
  EXPECT_FALSE(good.Create("slumbra"));
  // This path is absolute, so only the line break can be the cause of the refusal; written out, it
  // would end the Exec line early.
  EXPECT_FALSE(good.Create("/opt/sl\numbra"));
  EXPECT_FALSE(fs::exists(good.FilePath()));
}

TEST_F(AutostartTest, DefaultFolderFollowsXdgConfigHome) {
  EnvGuard env;
  // Set before the entry is made, as its constructor gets no folder here. "autostart" is added to
  // this path, whereas a folder passed in is used as it stands.
  env.Set("XDG_CONFIG_HOME", (dir_ + "/xdg").c_str());
  AutostartEntry entry;
  EXPECT_EQ(entry.FilePath(), dir_ + "/xdg/autostart/product.desktop");
}

// A program that has not said its name has no entry to write.
TEST_F(AutostartTest, AnUnnamedProgramWritesNoEntry) {
  ProgramIdentityGuard unnamed({});
  AutostartEntry entry(dir_ + "/autostart");
  EXPECT_FALSE(entry.Create("/opt/slumbra/slumbra"));
  EXPECT_EQ(entry.LastError(), "the program has no name for its autostart entry");
  // Not even the folder may appear, so the name has to be checked before folders are created.
  EXPECT_FALSE(fs::exists(dir_ + "/autostart"));
}

// Paths with characters that Exec quoting and string escaping must carry.
TEST(AutostartEntryText, ProgramSurvivesTheRoundTrip) {
  // By the desktop entry rules a percent sign is doubled, and a backslash passes through both
  // quoting and string escaping, so one becomes four in the file.
  for (std::string path : {"/opt/slumbra/slumbra", "/home/a b/Slumbra App/slumbra", "/x/\"q\"/$HOME/`cmd`",
                           "/x/back\\slash/100%/s", "/x/日本/slumbra"}) {
    auto text = AutostartEntry::EntryText(path);
    ASSERT_TRUE(text) << path;
    auto program = AutostartEntry::ProgramOfEntry(*text);
    ASSERT_TRUE(program) << *text;
    EXPECT_EQ(*program, path) << *text;
  }
}

// The first two cases do start a program, one with a bare path, one with a quoted path and CRLF
// line ends. The rest must give none: hidden, another type, another group, an open quote, an empty
// Exec, an empty text.
TEST(AutostartEntryText, EntriesThatStartNothing) {
  struct Case {
    const char* text;
    const char* program;  // nullptr: none
  } cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=/usr/bin/x -a\n", "/usr/bin/x"},
      {"[Desktop Entry]\r\nType=Application\r\nExec=\"/a b/x\" -a\r\n", "/a b/x"},
      {"[Desktop Entry]\nType=Application\nExec=/usr/bin/x\nHidden=true\n", nullptr},
      {"[Desktop Entry]\nType=Link\nExec=/usr/bin/x\n", nullptr},
      {"[Other]\nType=Application\nExec=/usr/bin/x\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=\"/unterminated\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=\n", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto program = AutostartEntry::ProgramOfEntry(c.text);
    if (c.program == nullptr) {
      EXPECT_FALSE(program) << c.text;
    } else {
      ASSERT_TRUE(program) << c.text;
      EXPECT_EQ(*program, c.program);
    }
  }
}

// Entries as desktops leave them after editing or disabling.
TEST(AutostartEntryText, EntriesFromTheDesktop) {
  // The fixture folder must be a string literal macro, since the compiler joins it with the file
  // name.
  auto edited = AutostartEntry::ProgramOfEntry(
      TempFolder::Read(SLUMBRA_FIXTURES "/autostart/edited-by-desktop.desktop"));
  ASSERT_TRUE(edited);
  EXPECT_EQ(*edited, "/home/user/Slumbra Apps/slumbra");
  EXPECT_FALSE(
      AutostartEntry::ProgramOfEntry(TempFolder::Read(SLUMBRA_FIXTURES "/autostart/disabled.desktop")));
}

}  // namespace
