/*
 * Runs a small web service inside the test process. The constructor opens the socket and starts
 * Run(), which accepts connections and gives each a thread; Serve() reads one request there,
 * records it and answers as the current mode says, with Answer() choosing the normal reply. The
 * mutex m_ guards the mode, the reply texts and the request list, so a test may change or read
 * them while requests are running. The condition variable changed_ serves both the tests waiting
 * for requests and the answers being held back.
 */
#include "LoopbackService.h"

LoopbackService::LoopbackService(std::chrono::milliseconds life)
    : end_(std::chrono::steady_clock::now() + life) {
  LoopbackServer::ClearProxies(noProxy_);
  // The socket must be open before the thread starts, because Run() polls listen_ from its first
  // turn.
  listen_ = LoopbackServer::Listen(16, port_);
  acceptor_ = std::thread([this] { Run(); });
}

LoopbackService::~LoopbackService() {
  Stop();
}

// The acceptor is joined first: after that connections_ can no longer grow and may be walked
// without a lock. A second call, such as the destructor's after a test's own, finds nothing left
// to join or close.
void LoopbackService::Stop() {
  stop_ = true;
  changed_.notify_all();
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& t : connections_) t.join();
  connections_.clear();
  if (listen_ >= 0) close(listen_);
  listen_ = -1;
}

std::string LoopbackService::Base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackService::SetMode(Mode mode, int statusOrDelayMs) {
  std::lock_guard<std::mutex> l(m_);
  mode_ = mode;
  param_ = statusOrDelayMs;
}

void LoopbackService::SetUpdateReply(std::string body) {
  std::lock_guard<std::mutex> l(m_);
  updateReply_ = std::move(body);
}

void LoopbackService::SetUploadReply(std::string body) {
  std::lock_guard<std::mutex> l(m_);
  uploadReply_ = std::move(body);
}

void LoopbackService::SetNewsReply(std::string body) {
  std::lock_guard<std::mutex> l(m_);
  newsReply_ = std::move(body);
}

void LoopbackService::SetUnreadReply(std::string body) {
  std::lock_guard<std::mutex> l(m_);
  unreadReply_ = std::move(body);
}

void LoopbackService::SetSupportPage(std::string html) {
  std::lock_guard<std::mutex> l(m_);
  supportPage_ = std::move(html);
}

std::vector<LoopbackService::Request> LoopbackService::Requests() {
  std::lock_guard<std::mutex> l(m_);
  return requests_;
}

size_t LoopbackService::RequestCount() {
  std::lock_guard<std::mutex> l(m_);
  return requests_.size();
}

// A request counts once it has been read, answered or not, so this also works in Silent mode.
bool LoopbackService::WaitForRequests(size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> l(m_);
  return changed_.wait_for(l, timeout, [&] { return requests_.size() >= n; });
}

// The wait is cut at the end of the service's life, and that counts as stopped: with 1 s of life
// left, a 4000 ms wait lasts 1 s and returns true, so no answer is sent.
bool LoopbackService::WaitOrStop(int ms) {
  std::unique_lock<std::mutex> l(m_);
  const auto until = std::min(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), end_);
  changed_.wait_until(l, until, [&] { return stop_.load(); });
  return stop_ || std::chrono::steady_clock::now() >= end_;
}

void LoopbackService::Run() {
  while (!stop_ && std::chrono::steady_clock::now() < end_) {
    pollfd p{listen_, POLLIN, 0};
    // The short 20 ms wait lets the loop look at stop_ and end_ again even when nobody connects.
    if (poll(&p, 1, 20) <= 0) continue;
    const int c = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    connections_.emplace_back([this, c] {
      Serve(c);
      close(c);
    });
  }
}

void LoopbackService::Serve(int c) {
  Request r;
  if (!LoopbackServer::ReadRequest(c, r)) return;
  Mode mode;
  int param;
  {
    std::lock_guard<std::mutex> l(m_);
    // Recorded before the answer goes out, so a client holding its reply can rely on the request
    // being in Requests(). Mode and parameter are copied under the same lock, and a later
    // SetMode() does not touch this request.
    requests_.push_back(r);
    mode = mode_;
    param = param_;
  }
  changed_.notify_all();
  switch (mode) {
    case Mode::Hangup:
      return;
    case Mode::Silent:
      WaitOrStop(INT32_MAX);
      return;
    case Mode::Slow:
      if (WaitOrStop(param)) return;
      break;
    case Mode::Wrong: {
      const std::string reply =
          LoopbackServer::Response(200, "<html><body>Welcome to nginx!</body></html>", "text/html");
      // The client may have hung up by now; without MSG_NOSIGNAL, writing to the closed connection
      // could raise SIGPIPE and end the test program.
      send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      return;
    }
    case Mode::Status: {
      const std::string reply =
          LoopbackServer::Response(param, "<html>Internal Server Error</html>", "text/html");
      send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      return;
    }
    case Mode::Normal:
      break;
  }
  const std::string reply = Answer(r);
  send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
}

std::string LoopbackService::Answer(const Request& r) {
  std::lock_guard<std::mutex> l(m_);
  if (r.method == "GET" && r.target.rfind("/software_update/getinfo.php?", 0) == 0)
    return LoopbackServer::Response(200, updateReply_, "application/json");
  if (r.method == "GET" && r.target.rfind("/messages/index.php?to=checknews&", 0) == 0)
    return LoopbackServer::Response(200, newsReply_, "application/json");
  if (r.method == "POST" && r.target == "/index.php?r=install-record/add-record")
    return LoopbackServer::Response(200, R"({"code":0})", "application/json");
  if (r.method == "POST" && r.target == "/index.php?to=add")
    return LoopbackServer::Response(200, R"({"code":0})", "application/json");
  if (r.method == "POST" && r.target == "/index.php?to=upload-file")
    return LoopbackServer::Response(200, uploadReply_, "application/json");
  // Must come before the general "/index.php?to=" test below, which matches this target too and
  // would send the support page. rfind(text, 0) == 0 means "starts with text".
  if (r.method == "GET" && r.target.rfind("/index.php?to=fetch-unread-message&guid=", 0) == 0)
    return LoopbackServer::Response(200, unreadReply_, "application/json");
  if (r.method == "GET" && r.target.rfind("/index.php?to=", 0) == 0)
    return LoopbackServer::Response(200, supportPage_, "text/html; charset=utf-8");
  return LoopbackServer::Response(404, "not found");
}
