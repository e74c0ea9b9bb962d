#include "platform/base/FileIO.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
}

}  // namespace
