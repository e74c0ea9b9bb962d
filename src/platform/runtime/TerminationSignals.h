#pragma once

#include <signal.h>

#include <string>

class EventLoop;

// Ends the loop on SIGINT or SIGTERM. The signals arrive as a readable fd on
// the loop, so quitting is an ordinary event and everything after Run() still
// runs. Destroying it stops watching and unblocks the signals again.
class TerminationSignals {
 public:
  TerminationSignals() = default;
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Blocks the two signals for the calling thread (and the threads it starts
  // afterwards) and watches them on loop; false, with error saying why, when
  // they cannot be watched.
  bool Watch(EventLoop& loop, std::string* error = nullptr);

 private:
  EventLoop* loop_ = nullptr;
  int fd_ = -1;
  int watch_ = 0;
  sigset_t previous_{};
};
