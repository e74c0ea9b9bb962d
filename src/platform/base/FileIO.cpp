#include "platform/base/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/base/Exception.h"

namespace {

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

// Writes all of data, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

ReadFileResult ReadWholeFileChecked(const std::string& path, std::string& out, size_t maxSize,
                                    std::string* error) {
  const auto failed = [&](const std::string& why) {
    if (error) *error = why;
    return ReadFileResult::Failed;
  };
  // Non-blocking, so a FIFO in the file's place cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadFileResult::Missing;
    return failed(std::strerror(errno));
  }
  struct stat info {};
  std::string why;
  if (::fstat(fd, &info) != 0)
    why = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    why = "not a regular file";
  else if (uint64_t(info.st_size) > maxSize)
    why = "larger than " + std::to_string(maxSize) + " bytes";
  char buf[65536];
  while (why.empty()) {
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = std::strerror(errno);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (out.size() > maxSize) why = "larger than " + std::to_string(maxSize) + " bytes";
  }
  ::close(fd);
  return why.empty() ? ReadFileResult::Read : failed(why);
}

bool ReadWholeFile(const std::string& path, std::string& out, size_t maxSize) {
  return ReadWholeFileChecked(path, out, maxSize) == ReadFileResult::Read;
}

namespace {

// The file a link at path stands for, following links that lead nowhere yet
// (realpath gives up on those): path itself when it is no link.
std::string LinkTarget(const std::string& path) {
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    std::string target = resolved;
    std::free(resolved);
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? target : path;
  }
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
    std::string to(4096, '\0');
    const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n <= 0 || size_t(n) >= to.size()) return target;
    to.resize(size_t(n));
    if (to.front() != '/') {
      const size_t slash = target.rfind('/');
      if (slash != std::string::npos) to = target.substr(0, slash + 1) + to;
    }
    target = to;
  }
  return target;
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes, std::optional<unsigned> mode) {
  // Replace the file a link points to rather than the link itself.
  const std::string target = LinkTarget(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  std::string temp = (folder == "/" ? "" : folder) + "/." + base + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw EFileError(ErrnoText("Cannot create a temporary file for", target, errno));

  const auto fail = [&](const char* what, int error) {
    ::unlink(temp.c_str());
    throw EFileError(ErrnoText(what, target, error));
  };
  // mkostemp made the file 0600, which a new file keeps unless told otherwise.
  struct stat old {};
  if (mode)
    ::fchmod(fd, *mode & 07777);
  else if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd, old.st_mode & 07777);
  if (!WriteAll(fd, bytes)) {
    const int error = errno;
    ::close(fd);
    fail("Cannot write", error);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    fail("Cannot flush", error);
  }
  if (::close(fd) != 0) fail("Cannot write", errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail("Cannot replace", errno);

  // Make the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw EFileError(ErrnoText("Cannot open the folder of", target, errno));
  const int synced = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  if (synced != 0 && error != EINVAL)
    throw EFileError(ErrnoText("Cannot flush the folder of", target, error));
}

int RemoveStaleTemporaries(const std::string& path, int olderThanSeconds) {
  const std::string target = LinkTarget(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string prefix = "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return 0;
  const int dirFd = ::dirfd(dir.get());
  const time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string name = item->d_name;
    // mkostemp's six characters are letters and digits.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool ours = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      ours = ours && std::isalnum(static_cast<unsigned char>(name[i]));
    struct stat info {};
    if (!ours || ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || now - info.st_mtime < olderThanSeconds)
      continue;
    if (::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

std::vector<std::string> RegularFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return names;
  const int dirFd = ::dirfd(dir.get());
  while (const dirent* item = ::readdir(dir.get())) {
    struct stat info {};
    if (::fstatat(dirFd, item->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
      names.emplace_back(item->d_name);
  }
  return names;
}

void WriteToStderr(std::string_view text) {
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}
