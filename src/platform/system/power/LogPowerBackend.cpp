/*
 * Records each requested action as one line of a log file; apart from the idle query, a result
 * only tells whether that line could be written. Write is the common path: it opens, appends and
 * closes per call, so no descriptor is held between actions.
 */
#include "platform/system/power/LogPowerBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool LogPowerBackend::Write(const std::string& line) {
  // One write per line on an O_APPEND file, so lines of several writers never mix.
  std::string text;
  for (char c : line) text += c == '\n' ? ' ' : c;
  text += '\n';
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot open " + path_ + ": " + strerror(errno));
  ssize_t n = write(fd, text.data(), text.size());
  // Saved before close, which may overwrite errno.
  int error = errno;
  close(fd);
  if (n != static_cast<ssize_t>(text.size()))
    return Fail("cannot write " + path_ + ": " + (n < 0 ? strerror(error) : "short write"));
  return Succeed();
}

bool LogPowerBackend::SetKeepAwake(bool on) {
  // The flag follows the log: when the line cannot be written, KeepAwake keeps its former answer.
  if (!Write(on ? "keep-awake on" : "keep-awake off")) return false;
  keepAwake_ = on;
  return true;
}

bool LogPowerBackend::IdleMilliseconds(uint64_t& ms) {
  if (desktop_ != nullptr && desktop_->IdleMilliseconds(ms)) return Succeed();
  return Fail("no idle time without a display");
}

CloseResult LogPowerBackend::CloseProcess(pid_t pid, const std::string& imagePath) {
  CloseResult result;
  result.ended = Write("close " + std::to_string(pid) + " " + imagePath);
  if (!result.ended) result.error = lastError_;
  return result;
}
