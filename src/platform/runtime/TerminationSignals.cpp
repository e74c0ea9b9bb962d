/*
 * Turns SIGINT and SIGTERM into a readable fd on the event loop, each one read from it quitting
 * the loop with code 0; the destructor undoes the set-up.
 */
#include "platform/runtime/TerminationSignals.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/EventLoop.h"

TerminationSignals::~TerminationSignals() {
  if (fd_ < 0) return;
  // Taken off the loop before closing, so the loop does not poll a closed or reused fd.
  loop_->RemoveFd(watch_);
  close(fd_);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool TerminationSignals::Watch(EventLoop& loop, std::string* error) {
  if (fd_ >= 0) return true;
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &mask, &previous_);
  fd_ = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    // Saved first, as the calls below may overwrite errno.
    const int code = errno;
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    if (error != nullptr) *error = std::string("signalfd: ") + std::strerror(code);
    return false;
  }
  loop_ = &loop;
  const int fd = fd_;
  watch_ = loop.AddFd(fd, POLLIN, [&loop, fd](short) {
    signalfd_siginfo info{};
    while (read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) loop.Quit(0);
  });
  return true;
}
