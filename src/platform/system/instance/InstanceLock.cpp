/*
 * Holds a named lock between processes by keeping an flock on a file in the instance folder for as
 * long as fd_ stays open.
 */
#include "platform/system/instance/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/instance/InstanceFolder.h"

InstanceLock::InstanceLock(std::string name) : name_(std::move(name)) {}

InstanceLock::~InstanceLock() {
  Release();
}

InstanceLock::State InstanceLock::Acquire() {
  lastError_.clear();
  // flock is not asked again while the lock is held, so repeated calls succeed and one Release
  // undoes them all.
  if (fd_ >= 0) return State::Acquired;
  std::optional<std::string> folder = InstanceFolder(&lastError_);
  if (!folder) return State::Failed;
  std::string path = *folder + "/" + name_ + ".lock";
  // O_CLOEXEC matters because the lock lasts while any copy of the descriptor is open, and a
  // program started from here would otherwise inherit one.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    lastError_ = "cannot open " + path + ": " + strerror(errno);
    return State::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may change errno.
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return State::HeldElsewhere;
    lastError_ = "cannot lock " + path + ": " + strerror(error);
    return State::Failed;
  }
  fd_ = fd;
  return State::Acquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // the file stays: unlinking it would let two processes lock different files
  fd_ = -1;
}
