#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Message.h"

// Finding a window of a class in another process of the same user, and
// sending it a message: one Unix socket per window class in the instance
// folder. The listener runs on the main loop; peers of another user are refused.
class WindowClassListener {
 public:
  using Handler = std::function<LRESULT(uint32_t msg, WPARAM wParam, LPARAM lParam)>;

  WindowClassListener();
  ~WindowClassListener();
  WindowClassListener(const WindowClassListener&) = delete;
  WindowClassListener& operator=(const WindowClassListener&) = delete;

  // Starts listening for the class on the main loop. False (with LastError)
  // when another live listener has the class or the socket cannot be made.
  bool Listen(const std::string& className, Handler handler);
  void Stop();
  bool Listening() const { return listenFd_ >= 0; }
  const std::string& LastError() const { return lastError_; }

  // Peers refused for belonging to another user (for the log and the tests).
  int RefusedPeers() const { return refused_; }

 private:
  struct Connection;
  void Accept();
  void Read(int fd);
  void Drop(int fd);

  std::string path_;
  int listenFd_ = -1;
  int loopId_ = 0;
  Handler handler_;
  std::map<int, std::unique_ptr<Connection>> connections_;
  uint64_t nextSerial_ = 0;
  int refused_ = 0;
  std::string lastError_;
  std::shared_ptr<bool> alive_;
};

struct SendResult {
  bool delivered = false;  // the handler ran and its result came back
  LRESULT result = 0;
  std::string error;
};

// True when a listener for the class answers (FindWindow by class).
bool FindClassWindow(const std::string& className);
// Sends the message to the class's listener and waits for the handler's
// result, at most timeoutMs. Must not be called on the thread that runs the
// listener's loop (it would wait on itself).
SendResult SendClassMessage(const std::string& className, uint32_t msg, WPARAM wParam, LPARAM lParam,
                            int timeoutMs = 5000);
