#include "platform/base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

bool ReadWholeFile(const std::string& path, std::string& out, size_t maxSize) {
  // Non-blocking, so a FIFO in the file's place cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) <= maxSize;
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
    ok = out.size() <= maxSize;  // the file may grow while it is read
  }
  ::close(fd);
  return ok;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, std::optional<unsigned> mode) {
  // Replace the file a link points to rather than the link itself.
  std::string target = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) target = resolved;
    std::free(resolved);
  }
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
