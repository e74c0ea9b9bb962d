#include "platform/base/FileIO.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/base/Exception.h"
#include "platform/system/info/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class FileIOTest : public testing::Test {
 protected:
  static unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  }
  static std::string Read(const fs::path& path, size_t maxSize = SIZE_MAX) {
    std::string out;
    EXPECT_TRUE(ReadWholeFile(path, out, maxSize));
    return out;
  }

  TempFolder folder_;
  fs::path dir_{folder_.Path()};
};

TEST_F(FileIOTest, AtomicWriteSetsKeepsOrProtectsTheMode) {
  const fs::path file = dir_ / "a.txt";
  WriteFileAtomically(file, "new");
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(ModeOf(file), 0600u);  // a new file stays private

  fs::permissions(file, fs::perms(0640));
  WriteFileAtomically(file, "again");
  EXPECT_EQ(Read(file), "again");
  EXPECT_EQ(ModeOf(file), 0640u);  // a replaced file keeps its mode

  WriteFileAtomically(file, "shared", 0644);
  EXPECT_EQ(ModeOf(file), 0644u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(FileIOTest, AtomicWriteReplacesTheTargetOfALink) {
  const fs::path target = dir_ / "target.txt";
  WriteFileAtomically(target, "old");
  fs::create_symlink(target, dir_ / "link.txt");
  WriteFileAtomically(dir_ / "link.txt", "through the link");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Read(target), "through the link");
}

// A link to a file not made yet keeps pointing there: the file is made, the
// link stays, through a relative link too.
TEST_F(FileIOTest, AtomicWriteThroughALinkToNothingMakesItsTarget) {
  fs::create_directories(dir_ / "real");
  fs::create_symlink("real/settings.ini", dir_ / "link.ini");
  fs::create_symlink(dir_ / "link.ini", dir_ / "chain.ini");
  WriteFileAtomically(dir_ / "chain.ini", "first");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chain.ini"));
  EXPECT_EQ(Read(dir_ / "real" / "settings.ini"), "first");
}

// A link planted where a file is saved must not lead the save into another
// user's file or folder, nor onto something that is no file.
TEST_F(FileIOTest, AtomicWriteThroughALinkReplacesOnlyTheUsersOwnFile) {
  constexpr uid_t other = 65534;
  const fs::path theirs = dir_ / "theirs.txt";
  WriteFileAtomically(theirs, "theirs");
  if (::chown(theirs.c_str(), other, other) != 0) GTEST_SKIP() << "cannot give a file to another user here";
  fs::create_directories(dir_ / "their-folder");
  ASSERT_EQ(::chown((dir_ / "their-folder").c_str(), other, other), 0);
  fs::create_directories(dir_ / "a-folder");

  const struct {
    const char* link;
    fs::path target;
    const char* why;
  } cases[] = {
      {"to-their-file", theirs, "a file of another user"},
      {"into-their-folder", dir_ / "their-folder" / "new.txt", "in a folder of another user"},
      {"to-a-folder", dir_ / "a-folder", "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const fs::path link = dir_ / c.link;
    fs::create_symlink(c.target, link);
    EXPECT_NE(LinkWriteRefusal(link).find(c.why), std::string::npos) << LinkWriteRefusal(link);
    try {
      WriteFileAtomically(link, "mine");
      ADD_FAILURE() << "written";
    } catch (const EFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_symlink(link));
  }
  struct stat info {};
  ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, other);
  EXPECT_EQ(Read(theirs), "theirs");
  EXPECT_TRUE(fs::is_empty(dir_ / "their-folder"));
  EXPECT_TRUE(fs::is_empty(dir_ / "a-folder"));
  // No temporary left: the three links, the file and the two folders.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 6);

  // No link, or a link to the user's own file: nothing to refuse.
  EXPECT_EQ(LinkWriteRefusal(theirs), "");
  WriteFileAtomically(dir_ / "mine.txt", "old");
  fs::create_symlink(dir_ / "mine.txt", dir_ / "to-mine");
  EXPECT_EQ(LinkWriteRefusal(dir_ / "to-mine"), "");
}

// Only our own pattern, only regular files, and only those no save holds: a
// temporary a killed save left is removed at once, however new; one a save
// is writing (it holds the file locked) stays.
TEST_F(FileIOTest, StaleTemporariesOfAnInterruptedSaveAreRemoved) {
  const fs::path file = dir_ / "config.ini";
  WriteFileAtomically(file, "kept");
  const auto make = [&](const std::string& name, bool old) {
    std::ofstream(dir_ / name) << "partial";
    if (old) {
      const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
      utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0);
    }
  };
  make(".config.ini.Ab12Cd", false);  // a save killed a moment ago
  make(".config.ini.zzzzzz", true);
  make(".config.ini.Xy98Zw", false);  // a save under way: locked below
  make(".config.ini.short", true);
  make(".other.ini.Ab12Cd", true);
  fs::create_directory(dir_ / ".config.ini.Dir123");
  const int saving = ::open((dir_ / ".config.ini.Xy98Zw").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(saving, 0);
  ASSERT_EQ(::flock(saving, LOCK_EX), 0);

  EXPECT_EQ(RemoveStaleTemporaries(file.string()), 2);
  EXPECT_FALSE(fs::exists(dir_ / ".config.ini.Ab12Cd"));
  EXPECT_FALSE(fs::exists(dir_ / ".config.ini.zzzzzz"));
  for (const char* name :
       {".config.ini.Xy98Zw", ".config.ini.short", ".other.ini.Ab12Cd", ".config.ini.Dir123"})
    EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  EXPECT_EQ(Read(file), "kept");
  // Once the save is gone (its lock with it) its file goes too.
  ::close(saving);
  EXPECT_EQ(RemoveStaleTemporaries(file.string()), 1);
  EXPECT_FALSE(fs::exists(dir_ / ".config.ini.Xy98Zw"));
  EXPECT_EQ(RemoveStaleTemporaries((dir_ / "missing" / "config.ini").string()), 0);
}

// A writer killed with SIGKILL loses its lock with its life: its temporary
// stays while it runs and is removed after.
TEST_F(FileIOTest, ATemporaryOfAKilledWriterIsRemovedAtOnce) {
  const fs::path file = dir_ / "config.ini";
  WriteFileAtomically(file, "kept");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    const int fd = ::open((dir_ / ".config.ini.Kl9Ab3").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, "half a save", 11) != 11) _exit(1);
    (void)!::write(ready[1], "x", 1);
    for (;;) ::pause();
  }
  ASSERT_GT(writer, 0);
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(RemoveStaleTemporaries(file.string()), 0);
  ::kill(writer, SIGKILL);
  ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
  EXPECT_EQ(RemoveStaleTemporaries(file.string()), 1);
  EXPECT_FALSE(fs::exists(dir_ / ".config.ini.Kl9Ab3"));
  // A save that completes leaves no temporary behind.
  WriteFileAtomically(file, "new");
  EXPECT_EQ(RemoveStaleTemporaries(file.string()), 0);
  EXPECT_EQ(Read(file), "new");
}

TEST_F(FileIOTest, AtomicWriteIntoAMissingFolderRaisesAndNamesTheFile) {
  const fs::path file = dir_ / "missing" / "a.txt";
  try {
    WriteFileAtomically(file, "x");
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST_F(FileIOTest, ReadRefusesWhatIsNotAWholeRegularFile) {
  const fs::path file = dir_ / "ten.txt";
  WriteFileAtomically(file, "0123456789");
  EXPECT_EQ(Read(file, 10), "0123456789");
  std::string out;
  EXPECT_FALSE(ReadWholeFile(file, out, 9));           // larger than allowed
  EXPECT_FALSE(ReadWholeFile(dir_ / "missing", out));  // missing
  EXPECT_FALSE(ReadWholeFile(dir_, out));              // a folder
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(dir_ / "fifo", out));  // a FIFO, without blocking

  // The checked read tells missing from unreadable, and says why.
  std::string error;
  EXPECT_EQ(ReadWholeFileChecked((dir_ / "missing").string(), out, SIZE_MAX, &error),
            ReadFileResult::Missing);
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  EXPECT_EQ(ReadWholeFileChecked((dir_ / "dangling").string(), out, SIZE_MAX, &error),
            ReadFileResult::Missing);
  EXPECT_EQ(ReadWholeFileChecked(file.string(), out, 9, &error), ReadFileResult::Failed);
  EXPECT_NE(error.find("larger than 9 bytes"), std::string::npos) << error;
  EXPECT_EQ(ReadWholeFileChecked((dir_ / "fifo").string(), out, SIZE_MAX, &error), ReadFileResult::Failed);
  EXPECT_EQ(error, "not a regular file");
}

}  // namespace
