#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/StringUtils.h"
#include "platform/system/info/EnvGuard.h"

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one connection at a time,
// each answered by the handler and closed. Never reachable from outside.
class LoopbackServer {
 public:
  struct Request {
    std::string method, target, headers, body;
    // The value of a header (name without regard to case), empty when absent.
    std::string Header(const std::string& name) const {
      std::string lowHeaders = LowerCase(headers), key = "\r\n" + LowerCase(name) + ":";
      size_t p = lowHeaders.find(key);
      if (p == std::string::npos) return {};
      p += key.size();
      size_t e = headers.find("\r\n", p);
      std::string v = headers.substr(p, e == std::string::npos ? std::string::npos : e - p);
      while (!v.empty() && v.front() == ' ') v.erase(v.begin());
      return v;
    }
  };
  // Returns the whole raw response; may call Stopping() to end a slow answer early.
  using Handler = std::function<std::string(const Request&, LoopbackServer&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    ClearProxies(noProxy_);
    listen_ = Listen(8, port_);
    thread_ = std::thread([this] { Run(); });
  }
  // The tests talk to 127.0.0.1 only: no proxy may stand in between.
  static void ClearProxies(EnvGuard& guard) {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      guard.Set(v, nullptr);
  }
  // A listening socket on 127.0.0.1 at an ephemeral port (stored in port).
  static int Listen(int backlog, int& port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(s, backlog);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return s;
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }

  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool Stopping() const { return stop_; }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> l(m_);
    return requests_;
  }

  static std::string Response(int status, const std::string& body,
                              const std::string& contentType = "text/plain; charset=utf-8",
                              const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
           "\r\n" + body;
  }
  // Sleeps up to ms, ending early when the server stops.
  void Wait(int ms) {
    for (int i = 0; i < ms / 10 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A port on 127.0.0.1 where nothing listens.
  static int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      Serve(c);
      close(c);
    }
  }

  void Serve(int c) {
    Request r;
    if (!ReadRequest(c, r)) return;
    {
      std::lock_guard<std::mutex> l(m_);
      requests_.push_back(r);
    }
    const std::string reply = handler_(r, *this);
    send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

 public:
  // Reads one request from the connection c (answering "Expect: 100-continue");
  // false when the peer stops sending, or sends nothing for 2 seconds, before it is whole.
  static bool ReadRequest(int c, Request& r) {
    std::string data;
    size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos)
      if (!ReadMore(c, data)) return false;
    const std::string head = data.substr(0, end);
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    r.method = line.substr(0, line.find(' '));
    r.target = line.substr(r.method.size() + 1, line.rfind(' ') - r.method.size() - 1);
    r.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd) + "\r\n";
    const std::string length = r.Header("Content-Length");
    const size_t want = length.empty() ? 0 : std::stoul(length);
    if (LowerCase(r.Header("Expect")) == "100-continue") {
      const std::string cont = "HTTP/1.1 100 Continue\r\n\r\n";
      send(c, cont.data(), cont.size(), MSG_NOSIGNAL);
    }
    r.body = data.substr(end + 4);
    while (r.body.size() < want)
      if (!ReadMore(c, r.body)) return false;
    return true;
  }

 private:
  static bool ReadMore(int c, std::string& data) {
    pollfd p{c, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return false;
    char buf[4096];
    ssize_t n = recv(c, buf, sizeof buf, 0);
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
    return true;
  }

  EnvGuard noProxy_;
  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex m_;
  std::vector<Request> requests_;
};
