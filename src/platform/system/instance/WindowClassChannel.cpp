/*
 * Lets a process receive window messages from others of the same user over a Unix stream socket
 * named after the window class. On the listening side the event loop calls Accept, which registers
 * a Connection per peer, and Read, which gathers one request, runs the handler, replies and
 * closes. The sending side mirrors this with blocking calls: connect, check the owner, send a
 * frame, wait for a frame. Both sides build the path through SocketPath, so they meet at the same
 * file.
 */
#include "platform/system/instance/WindowClassChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/base/ProgramIdentity.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/instance/InstanceFolder.h"
#include "platform/system/instance/InstanceMessage.h"

namespace {

// Peers that never finish their request must not pile up descriptors: past
// this many, the oldest waiting one is dropped.
constexpr size_t kMaxConnections = 128;

// The name becomes a file name, so characters such as '/' and '.', which could lead out of the
// instance folder, are refused.
bool ValidClassName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

std::optional<std::string> SocketPath(const std::string& className, std::string& error) {
  if (!ValidClassName(className)) {
    error = "invalid window class name";
    return std::nullopt;
  }
  std::optional<std::string> folder = InstanceFolder(&error);
  if (!folder) return std::nullopt;
  std::string path = *folder + "/" + className + ".sock";
  // sun_path must also hold the terminating zero, hence >=. AddressOf copies size() + 1 bytes and
  // relies on this check.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) {
    error = "socket path too long: " + path;
    return std::nullopt;
  }
  return path;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// A connected socket to the path, or -1 with errno set.
int ConnectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address = AddressOf(path);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // close may overwrite errno, which callers turn into their error text.
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The kernel supplies these credentials, not the peer. When they cannot be read, the peer counts
// as foreign.
bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == geteuid();
}

}  // namespace

// What one peer has sent so far. The descriptor is the key in connections_, so whoever erases an
// entry must also see that it gets closed.
struct WindowClassListener::Connection {
  uint64_t serial = 0;  // order of arrival
  int loopId = 0;
  size_t received = 0;
  uint8_t buffer[kInstanceRequestSize] = {};
};

WindowClassListener::WindowClassListener() : alive_(std::make_shared<bool>(true)) {}

WindowClassListener::~WindowClassListener() {
  Stop();
}

bool WindowClassListener::Listen(const std::string& className, Handler handler) {
  lastError_.clear();
  if (listenFd_ >= 0) {
    lastError_ = "already listening";
    return false;
  }
  std::optional<std::string> path = SocketPath(className, lastError_);
  if (!path) return false;

  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link fails the socket test below and is not
  // removed. A path that accepts a connection has a live listener, which sees the probe as a peer
  // that closes early.
  if (lstat(path->c_str(), &info) == 0) {
    int probe = ConnectTo(*path);
    if (probe >= 0) {
      close(probe);
      lastError_ = "another process listens for " + className;
      return false;
    }
    // Left behind by a process that ended without cleaning up.
    if (!S_ISSOCK(info.st_mode) || unlink(path->c_str()) != 0) {
      lastError_ = "cannot replace " + *path;
      return false;
    }
  }

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    lastError_ = std::string("cannot create socket: ") + strerror(errno);
    return false;
  }
  sockaddr_un address = AddressOf(*path);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, SOMAXCONN) != 0) {
    lastError_ = "cannot listen on " + *path + ": " + strerror(errno);
    close(fd);
    return false;
  }
  listenFd_ = fd;
  path_ = *path;
  handler_ = std::move(handler);
  // The loop's callbacks test this weak reference before touching the listener, as alive_ goes
  // away with it.
  std::weak_ptr<bool> alive = alive_;
  loopId_ = EventLoop::Main().AddFd(fd, POLLIN, [this, alive](short) {
    if (!alive.expired()) Accept();
  });
  return true;
}

void WindowClassListener::Stop() {
  while (!connections_.empty()) Drop(connections_.begin()->first);
  if (listenFd_ < 0) return;
  // Taken off the loop before closing, since the system may give the same descriptor number to
  // something else at once.
  EventLoop::Main().RemoveFd(loopId_);
  close(listenFd_);
  unlink(path_.c_str());
  listenFd_ = -1;
  loopId_ = 0;
  path_.clear();
}

void WindowClassListener::Accept() {
  for (;;) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: nothing more waiting
    }
    if (!PeerIsSameUser(fd)) {
      ++refused_;
      close(fd);
      continue;
    }
    // Descriptor numbers are reused, so age is read from serial and not from the map's order. With
    // 128 waiting, the one with the lowest serial goes and the newcomer brings the count back to
    // 128.
    if (connections_.size() >= kMaxConnections) {
      auto oldest = connections_.begin();
      for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (it->second->serial < oldest->second->serial) oldest = it;
      Drop(oldest->first);
    }
    auto connection = std::make_unique<Connection>();
    connection->serial = nextSerial_++;
    std::weak_ptr<bool> alive = alive_;
    connection->loopId = EventLoop::Main().AddFd(fd, POLLIN, [this, alive, fd](short) {
      if (!alive.expired()) Read(fd);
    });
    connections_[fd] = std::move(connection);
  }
}

// A request may come in pieces: after 20 of the 32 bytes, received stays at 20 and the next call
// asks for the remaining 12.
void WindowClassListener::Read(int fd) {
  auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  Connection& connection = *found->second;
  for (;;) {
    ssize_t n = recv(fd, connection.buffer + connection.received, kInstanceRequestSize - connection.received,
                     MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      Drop(fd);  // closed early or failed
      return;
    }
    connection.received += static_cast<size_t>(n);
    if (connection.received == kInstanceRequestSize) break;
  }

  std::optional<InstanceRequest> request = DecodeInstanceRequest(connection.buffer, kInstanceRequestSize);
  // Off the loop before the handler runs: it may run a modal loop of its own.
  EventLoop::Main().RemoveFd(connection.loopId);
  // From here the descriptor belongs to this call alone: a Stop from within the handler no longer
  // finds it, so it is closed once, at the end. The connection reference dies with the erase, so
  // the request had to be decoded before.
  connections_.erase(found);
  // A malformed request or a handler that throws a std::exception gets no reply, just the close,
  // which SendClassMessage reports as a listener that closed without answering.
  if (request && handler_) {
    LRESULT result = 0;
    bool handled = true;
    try {
      result = handler_(request->Msg, request->WParam, request->LParam);
    } catch (const std::exception& e) {
      fprintf(stderr, "%swindow message handler failed: %s\n", LogPrefix().c_str(), e.what());
      handled = false;
    }
    if (handled) {
      auto reply = EncodeInstanceReply(result);
      // The peer waits for exactly this much; a peer that left gets nothing.
      (void)!send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  }
  close(fd);
}

// fd is taken by value, since callers pass the map's own key and the erase destroys it.
void WindowClassListener::Drop(int fd) {
  auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  EventLoop::Main().RemoveFd(found->second->loopId);
  connections_.erase(found);
  close(fd);
}

bool FindClassWindow(const std::string& className) {
  std::string error;
  std::optional<std::string> path = SocketPath(className, error);
  if (!path) return false;
  // No message is needed: the kernel completes the connect once the socket listens, even while the
  // other process is busy.
  int fd = ConnectTo(*path);
  if (fd < 0) return false;
  bool ours = PeerIsSameUser(fd);
  close(fd);
  return ours;
}

// delivered turns true at the very end. False does not prove that the handler did not run, as the
// wait can time out after the request has arrived.
SendResult SendClassMessage(const std::string& className, uint32_t msg, WPARAM wParam, LPARAM lParam,
                            int timeoutMs) {
  SendResult result;
  std::optional<std::string> path = SocketPath(className, result.error);
  if (!path) return result;
  int fd = ConnectTo(*path);
  if (fd < 0) {
    result.error = "no window of class " + className + ": " + strerror(errno);
    return result;
  }
  if (!PeerIsSameUser(fd)) {
    close(fd);
    result.error = "the listener of " + className + " belongs to another user";
    return result;
  }
  // 2500 ms becomes 2 s and 500000 microseconds. With these limits a blocked send or recv fails
  // with errno set.
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));

  auto frame = EncodeInstanceRequest({msg, wParam, lParam});
  size_t sent = 0;
  while (sent < frame.size()) {
    ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      result.error = std::string("cannot send: ") + strerror(errno);
      close(fd);
      return result;
    }
    sent += static_cast<size_t>(n);
  }
  uint8_t reply[kInstanceReplySize];
  size_t received = 0;
  while (received < sizeof(reply)) {
    ssize_t n = recv(fd, reply + received, sizeof(reply) - received, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      result.error =
          n == 0 ? "the listener closed without answering" : std::string("no answer: ") + strerror(errno);
      close(fd);
      return result;
    }
    received += static_cast<size_t>(n);
  }
  close(fd);
  std::optional<LRESULT> value = DecodeInstanceReply(reply, sizeof(reply));
  if (!value) {
    result.error = "garbled answer";
    return result;
  }
  result.delivered = true;
  result.result = *value;
  return result;
}
