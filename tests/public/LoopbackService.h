#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LoopbackServer.h"

// A stand-in for the maker's web services on 127.0.0.1 (an ephemeral port),
// for tests only: it answers the update check, the install record, the
// feedback post and the file upload, records every request, and can answer
// slowly, wrongly, with an error status or not at all. Each connection has a
// thread of its own, so a stalled answer holds up no other. It stops by
// itself after its life time, so a test that hangs cannot keep it running.
class LoopbackService {
 public:
  using Request = LoopbackServer::Request;
  enum class Mode {
    Normal,
    Slow,    // waits Delay ms, then answers as Normal
    Wrong,   // 200 with text that is not what the endpoint sends
    Status,  // answers Status with an error page
    Silent,  // reads the request and never answers (until it stops)
    Hangup,  // reads the request and closes the connection
  };

  explicit LoopbackService(std::chrono::milliseconds life = std::chrono::seconds(120));
  ~LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  // "http://127.0.0.1:<port>": the base every service is pointed at.
  std::string Base() const;
  int Port() const { return port_; }

  void SetMode(Mode mode, int statusOrDelayMs = 0);
  // The update service's reply body (JSON).
  void SetUpdateReply(std::string body);
  // The upload's reply body.
  void SetUploadReply(std::string body);
  // The information service's news list (JSON).
  void SetNewsReply(std::string body);
  // The support service's reply to the unread poll (JSON), and the page it
  // serves for every other "/index.php?to=" address.
  void SetUnreadReply(std::string body);
  void SetSupportPage(std::string html);

  std::vector<Request> Requests();
  size_t RequestCount();
  // Waits until at least n requests were read; false after timeout.
  bool WaitForRequests(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Ends every connection and the service now.
  void Stop();

 private:
  void Run();
  void Serve(int c);
  std::string Answer(const Request& r);
  // Sleeps until ms passed or the service stops; true when it stopped.
  bool WaitOrStop(int ms);

  int listen_ = -1;
  int port_ = 0;
  std::chrono::steady_clock::time_point end_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::condition_variable changed_;
  Mode mode_ = Mode::Normal;
  int param_ = 0;
  std::string updateReply_ = R"({"stopped":0,"build":1})";
  std::string uploadReply_ = R"({"url":"https://files.example/1.png"})";
  std::string newsReply_ = R"({"servertime":"2026-12-13","news":[]})";
  std::string unreadReply_ = "[]";
  std::string supportPage_ = "<html><head><title>Support</title></head><body></body></html>";
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
  EnvGuard noProxy_;
};
