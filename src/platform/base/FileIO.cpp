#include "platform/base/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Where a write to path lands: the file itself, or the one a link there leads to.
struct WritePlace {
  std::string target;  // the file replaced
  std::string folder;  // its folder
  std::string base;    // its name in that folder
  bool viaLink = false;
};

WritePlace PlaceOf(const std::string& path) {
  WritePlace place;
  struct stat link {};
  place.viaLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  place.target = LinkTarget(path);
  const size_t slash = place.target.rfind('/');
  place.folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : place.target.substr(0, slash));
  place.base = slash == std::string::npos ? place.target : place.target.substr(slash + 1);
  return place;
}

// A link planted in the user's folder must not let a save replace a file of
// someone else's (or make one in their folder): through a link, only a
// regular file of this user's is replaced, or a new one made in a folder of
// theirs. dir: the target's folder, opened.
std::string LinkRefusal(const std::string& path, const WritePlace& place, int dir) {
  if (!place.viaLink) return {};
  const std::string lead = "the link \"" + path + "\" leads to \"" + place.target + "\", ";
  struct stat info {};
  if (::fstatat(dir, place.base.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(info.st_mode)) return lead + "which is not a regular file";
    if (info.st_uid != ::geteuid()) return lead + "a file of another user";
    return {};
  }
  if (const int error = errno; error != ENOENT) return ErrnoText("Cannot look at", place.target, error);
  if (::fstat(dir, &info) != 0) {
    const int error = errno;
    return ErrnoText("Cannot look at the folder of", place.target, error);
  }
  if (info.st_uid != ::geteuid()) return lead + "in a folder of another user";
  return {};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes ".<base>.XXXXXX" in dir, private to its owner, the way mkostemp
// would, but relative to the folder already opened. The file comes locked
// (flock), and stays so while its descriptor is open: a temporary found
// unlocked was left by a save that died. Whoever removes such files locks
// them first, so one removed between its creation and the lock here is
// noticed (the name no longer leads to it) and another is made.
int CreateTemporary(int dir, const std::string& base, std::string& name) {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char noise[6];
    if (::getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
      if (errno == EINTR) continue;
      return -1;
    }
    name = "." + base + ".";
    for (const unsigned char n : noise) name += letters[n % (sizeof letters - 1)];
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fd;
    }
    while (::flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) break;  // no locks here (some network folders): the name check still holds
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named))
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Closes a descriptor when it goes out of scope.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string LinkWriteRefusal(const std::string& path) {
  const WritePlace place = PlaceOf(path);
  if (!place.viaLink) return {};
  const FdCloser dir{::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // Without the folder the write fails on its own, and says so then.
  return dir.fd < 0 ? std::string() : LinkRefusal(path, place, dir.fd);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, std::optional<unsigned> mode,
                         bool durable) {
  // Replace the file a link points to rather than the link itself. Everything
  // below works inside the one folder opened here, so the checks and the
  // rename concern the same file.
  const WritePlace place = PlaceOf(path);
  const std::string& target = place.target;
  const FdCloser dir{::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) throw EFileError(ErrnoText("Cannot open the folder of", target, errno));
  if (const std::string refusal = LinkRefusal(path, place, dir.fd); !refusal.empty())
    throw EFileError("Will not write: " + refusal);

  std::string temp;
  const int fd = CreateTemporary(dir.fd, place.base, temp);
  if (fd < 0) throw EFileError(ErrnoText("Cannot create a temporary file for", target, errno));

  const auto fail = [&](const char* what, int error) {
    ::unlinkat(dir.fd, temp.c_str(), 0);
    throw EFileError(ErrnoText(what, target, error));
  };
  // The temporary is 0600, which a new file keeps unless told otherwise.
  struct stat old {};
  if (mode)
    ::fchmod(fd, *mode & 07777);
  else if (::fstatat(dir.fd, place.base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd, old.st_mode & 07777);
  if (!WriteAll(fd, bytes)) {
    const int error = errno;
    ::close(fd);
    fail("Cannot write", error);
  }
  if (durable && ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    fail("Cannot flush", error);
  }
  // The lock lives on in a copy of the descriptor until the rename, so the
  // temporary is never found unlocked while this save still means to use it.
  const FdCloser lock{::dup(fd)};
  if (::close(fd) != 0) fail("Cannot write", errno);
  if (::renameat(dir.fd, temp.c_str(), dir.fd, place.base.c_str()) != 0) fail("Cannot replace", errno);

  if (!durable) return;
  // Make the rename itself durable.
  const int synced = ::fsync(dir.fd);
  const int error = errno;
  if (synced != 0 && error != EINVAL)
    throw EFileError(ErrnoText("Cannot flush the folder of", target, error));
}

int RemoveStaleTemporaries(const std::string& path) {
  const WritePlace place = PlaceOf(path);
  const std::string prefix = "." + place.base + ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(place.folder.c_str()), ::closedir);
  if (!dir) return 0;
  const int dirFd = ::dirfd(dir.get());
  int removed = 0;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string name = item->d_name;
    // mkostemp's six characters are letters and digits.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool ours = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      ours = ours && std::isalnum(static_cast<unsigned char>(name[i]));
    if (!ours) continue;
    const FdCloser fd{::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat opened {
    }, named{};
    if (fd.fd < 0 || ::fstat(fd.fd, &opened) != 0) continue;
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) continue;
    // Locked: a save is writing it. Unlocked: its writer died (the lock goes
    // with the process), whenever that was.
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was locked, not one made under that name meanwhile.
    if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(opened, named))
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
