/*
 * Runs the web page in a child process and talks to it over a socket without blocking the event
 * loop. Start creates the embedding site, launches the helper and runs a nested loop until it
 * reports ready. Requests go through Send into out_, which Writable drains as the socket allows;
 * replies come through Readable, are cut into lines and reach Handle, which calls the owner's
 * callbacks. End is the one teardown path, whether asked for or caused by a failure. Callbacks may
 * close or even destroy the view, which is why alive_ and a copy of pid_ are checked after them.
 */
#include "platform/web/HelperWebView.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/runtime/EventLoop.h"
#include "platform/system/shell/Spawn.h"
#include "platform/window/Window.h"

namespace {

// The helper's end of the socket pair, as its command line names it.
constexpr int HelperFd = 3;

// Gives the helper a moment to end by itself, then ends its group; reaps it.
void ReapHelper(pid_t pid) {
  // Runs on a detached thread so that ending a view does not hold up the caller: up to 300 tries
  // 10 ms apart, about 3 seconds. It captures the pid by value and touches nothing of the view,
  // which may be gone by then.
  auto reap = [pid] {
    for (int i = 0; i < 300; ++i) {
      const pid_t r = waitpid(pid, nullptr, WNOHANG);
      // An error other than EINTR means there is no such child left to wait for, so the wait ends
      // as well.
      if (r == pid || (r < 0 && errno != EINTR)) {
        kill(-pid, SIGKILL);  // what the engine left behind
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGKILL);
    // The negative pid above addresses the process group; the helper itself is killed too, in case
    // it does not lead one. After SIGKILL the blocking wait below is short.
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  };
  try {
    std::thread(reap).detach();
  } catch (const std::system_error&) {
    kill(-pid, SIGKILL);  // no thread: it is reaped when we exit
  }
}

}  // namespace

HelperWebView::HelperWebView(std::string helperPath) : helperPath_(std::move(helperPath)) {}

// Scripts still waiting get their failure callback from here, while the members are still intact.
HelperWebView::~HelperWebView() {
  OnEnded = nullptr;
  End("", true);
}

// The site belongs to the window it was made in, so a change of host ends the running helper; the
// next Start makes a site in the new one. The host is held as a plain pointer and must outlive its
// use here.
void HelperWebView::Place(Window& host, const TRect& area) {
  if (host_ && host_ != &host) End("", true);
  host_ = &host;
  area_ = area;
  if (site_) site_->SetArea(area);
}

// Returns true at once when a helper exists, even one not yet ready, so a call made from within
// the nested loop below does not start a second one; what it sends is queued. Each failure path
// releases what was made before it.
bool HelperWebView::Start(std::string* why) {
  if (Running()) return true;
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!host_) return fail("the web view has no window to show the page in");
  if (access(helperPath_.c_str(), X_OK) != 0)
    return fail("the web helper \"" + helperPath_ + "\" is not installed (it needs WebKitGTK)");
  // The site must exist before the launch because its handle goes on the helper's command line.
  site_ = host_->CreateForeignSite(area_);
  if (!site_) return fail("this display cannot hold the page's window");
  int pair[2];
  // Close-on-exec keeps both ends out of other programs started meanwhile; an inherited copy would
  // hold the connection open.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    site_.reset();
    return fail(std::string("no socket pair for the web helper: ") + std::strerror(errno));
  }
  std::string error;
  // In a process group of its own, so that ending it also ends the engine's processes.
  std::vector<std::string> argv{helperPath_, "--fd", std::to_string(HelperFd), "--socket",
                                std::to_string(site_->Handle())};
  if (const std::string display = site_->DisplayName(); !display.empty()) {
    argv.push_back("--display");
    argv.push_back(display);
  }
  pid_ = StartProgramWithFd(argv, pair[1], HelperFd, &error);
  // Our copy of the helper's end must go, or recv would not report end of file when the helper
  // dies.
  close(pair[1]);
  if (!pid_) {
    close(pair[0]);
    site_.reset();
    return fail(error);
  }
  fd_ = pair[0];
  // Readable reads until nothing is left, which would hang the loop on a blocking socket.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  // Clears what an earlier run left, so that half a line from the old helper is not joined to the
  // first of the new one.
  ready_ = false;
  failure_.clear();
  reader_ = WebLineReader();
  WatchFd();

  // The loop below dispatches other events too, so the view may be closed or destroyed before it
  // returns. The condition tests alive first because the other tests read members.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
  std::weak_ptr<int> alive = alive_;
  const pid_t pid = pid_;
  EventLoop::Main().RunModal([&] {
    return alive.expired() || pid_ != pid || ready_ || std::chrono::steady_clock::now() >= deadline;
  });
  if (alive.expired()) return fail("the web view was closed while it started");
  // A "failed" message does not end the wait by itself; it records the reason, and the wait ends
  // when the helper exits or the time is up.
  if (pid_ == pid && ready_) return true;
  const std::string reason = !failure_.empty() ? failure_ : "the web helper did not start";
  End("", true);
  return fail(reason);
}

// Starts the helper when needed, so this can run the nested loop for up to startTimeoutMs. Text
// that is not a web address is dropped without notice.
void HelperWebView::Navigate(const std::string& url) {
  if (!IsWebAddress(url) || !Start()) return;
  Send({"navigate", {url}});
}

void HelperWebView::StopLoading() {
  if (Running()) Send({"stop", {}});
}

void HelperWebView::RunScript(const std::string& code, ScriptDone done) {
  if (!Running()) {
    if (done) done(false, "the web view does not run");
    return;
  }
  const uint64_t seq = nextSeq_++;
  // Stored before sending, because a failed send ends the view at once and End then answers what
  // it finds in scripts_.
  if (done) scripts_[seq] = std::move(done);
  Send({"script", {std::to_string(seq), code}});
}

void HelperWebView::Close() {
  End("", true);
}

void HelperWebView::Send(const WebMessage& message) {
  if (fd_ < 0) return;
  out_ += EncodeWebMessage(message);
  Writable();
}

void HelperWebView::Writable() {
  while (!out_.empty() && fd_ >= 0) {
    // MSG_NOSIGNAL turns a write to a dead helper into an error instead of a SIGPIPE that would
    // end the program. A partial write keeps the rest in out_; a full socket leaves it for the
    // next POLLOUT.
    const ssize_t n = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      out_.erase(0, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return End("the web helper stopped reading", false);
  }
  // The watch is renewed only when the need to write has changed; asking for POLLOUT with nothing
  // to send would wake the loop constantly.
  if (fd_ >= 0 && wantWrite_ != !out_.empty()) WatchFd();
}

void HelperWebView::WatchFd() {
  if (loopSource_ >= 0) EventLoop::Main().RemoveFd(loopSource_);
  wantWrite_ = !out_.empty();
  loopSource_ = EventLoop::Main().AddFd(fd_, short(POLLIN | (wantWrite_ ? POLLOUT : 0)),
                                        [this](short revents) { Readable(revents); });
}

void HelperWebView::Readable(short revents) {
  if (revents & POLLOUT) Writable();
  if (fd_ < 0) return;
  char buf[65536];
  bool eof = false;
  for (;;) {
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      reader_.Feed(std::string_view(buf, size_t(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // End of file is only noted here, so that lines sent just before the helper exited, such as
    // its reason for failing, are still handled below.
    eof = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  std::weak_ptr<int> alive = alive_;
  const pid_t pid = pid_;
  while (std::optional<std::string> line = reader_.NextLine()) {
    std::optional<WebMessage> m = DecodeWebLine(*line);
    if (!m) return End("the web helper sent a line that is not a message", false);
    Handle(*m);
    if (alive.expired() || pid_ != pid) return;  // a handler closed the view
  }
  if (reader_.Broken()) return End("the web helper sent a line too long", false);
  if (eof) End(failure_.empty() ? "the web helper ended" : failure_, false);
}

void HelperWebView::Handle(const WebMessage& m) {
  // A missing field reads as empty, so a short message cannot index past the end.
  auto field = [&](size_t i) -> const std::string& {
    static const std::string none;
    return i < m.fields.size() ? m.fields[i] : none;
  };
  if (m.verb == "ready") {
    ready_ = true;
  } else if (m.verb == "failed") {
    failure_ = field(0);
  } else if (m.verb == "before") {
    // Without a handler the navigation is allowed; the helper gets an answer in both cases because
    // it waits for one.
    bool cancel = false;
    if (OnBeforeNavigate) OnBeforeNavigate(field(1), cancel);
    Send({"answer", {field(0), cancel ? "cancel" : "allow"}});
  } else if (m.verb == "complete") {
    if (OnNavigateComplete) OnNavigateComplete(field(0));
  } else if (m.verb == "newwindow") {
    if (OnNewWindow) OnNewWindow(field(0));
  } else if (m.verb == "result") {
    // Text that is not a number parses as 0, which matches nothing since numbering starts at 1.
    // Scripts run without a callback are not in the map either.
    auto it = scripts_.find(std::strtoull(field(0).c_str(), nullptr, 10));
    if (it == scripts_.end()) return;
    // Taken out of the map before the call, since the callback may run another script or close the
    // view and so change the map.
    ScriptDone done = std::move(it->second);
    scripts_.erase(it);
    done(field(1) == "ok", field(2));
  }
  // Anything else is from a newer helper: let it pass.
}

void HelperWebView::End(const std::string& reason, bool asked) {
  if (!pid_) return;
  const pid_t pid = pid_;
  // Cleared before anything else, so an End reached again from a callback below returns at once.
  pid_ = 0;
  ready_ = false;
  if (fd_ >= 0) {
    // A single attempt that may not block; if it fails, closing the socket still tells the helper
    // to go.
    const std::string quit = EncodeWebMessage({"quit", {}});
    (void)!send(fd_, quit.data(), quit.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Unwatched before the close, so the loop does not poll a number that may soon belong to
    // another file.
    if (loopSource_ >= 0) EventLoop::Main().RemoveFd(loopSource_);
    loopSource_ = -1;
    close(fd_);
    fd_ = -1;
  }
  out_.clear();
  site_.reset();
  ReapHelper(pid);
  std::map<uint64_t, ScriptDone> pending;
  // The callbacks run from a local map, which stays valid if one of them starts new scripts or
  // destroys the view.
  pending.swap(scripts_);
  std::weak_ptr<int> alive = alive_;
  for (auto& [seq, done] : pending) {
    done(false, "the web view ended");
    if (alive.expired()) return;
  }
  // Comes last, when the view is already back in its stopped state.
  if (!asked && OnEnded) OnEnded(reason);
}
