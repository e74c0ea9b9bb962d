/*
 * Exercises what lets a second start of a program find the first and hand it a message: a private
 * folder for each program, a lock file in it and a Unix socket named after a window class. A
 * listener is served by the main event loop, so tests that expect an answer send from another
 * thread while the test thread pumps the loop. Forked children stand in for other processes and,
 * when run as root, for another user. The message frames are tested alone at the end, without
 * folder or loop.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "platform/base/ProgramIdentityGuard.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/TempFolderTest.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/instance/InstanceFolder.h"
#include "platform/system/instance/InstanceLock.h"
#include "platform/system/instance/InstanceMessage.h"
#include "platform/system/instance/WindowClassChannel.h"
#include "platform/ui/Messages.h"

namespace fs = std::filesystem;

namespace {

// Points the runtime folder at the test's temporary folder and names the program "prog", so locks
// and sockets land in dir_/prog unless a test names another program.
class InstanceTest : public TempFolderTest {
 protected:
  void SetUp() override {
    env_.Set("XDG_RUNTIME_DIR", dir_.c_str());
    EventLoop::Main();  // this thread runs the loop
  }

  // Runs the main loop until the future is ready (the sender works on another thread).
  template <typename T>
  T PumpUntil(std::future<T>& future) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The zero wait only polls. This thread has to keep turning the loop, because the sender
    // behind the future may itself be waiting for a reply that the loop produces.
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline)
      EventLoop::Main().ProcessEvents(20);
    return future.get();
  }

  EnvGuard env_;
  ProgramIdentityGuard identity_{{.command = "prog"}};
};

// Both locks are in one process, so the lock has to tell two holders apart even there; a classic
// fcntl record lock belongs to the process and would be granted twice.
TEST_F(InstanceTest, SecondLockFailsWhileTheFirstHoldsIt) {
  InstanceLock first("SlumbraMutex2012");
  InstanceLock second("SlumbraMutex2012");
  ASSERT_EQ(first.Acquire(), InstanceLock::State::Acquired) << first.LastError();
  EXPECT_EQ(second.Acquire(), InstanceLock::State::HeldElsewhere);
  EXPECT_TRUE(fs::exists(dir_ + "/prog/SlumbraMutex2012.lock"));

  // Another process sees it held too.
  pid_t child = fork();
  if (child == 0) {
    InstanceLock other("SlumbraMutex2012");
    // The exit code carries the result, since a failed expectation in the child would not reach
    // the parent's test run. Leaving by _exit also skips destructors, so the child does not tear
    // down the fixture it shares with the parent.
    _exit(other.Acquire() == InstanceLock::State::HeldElsewhere ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The same object that was turned away before may try again once the holder lets go.
  first.Release();
  EXPECT_EQ(second.Acquire(), InstanceLock::State::Acquired);
}

TEST_F(InstanceTest, UnsafeFolderIsRefused) {
  const std::string folder = dir_ + "/prog";
  fs::create_directories(dir_ + "/elsewhere");
  chmod((dir_ + "/elsewhere").c_str(), 0700);
  // Each spoils the folder; the lock then fails and says why.
  const struct {
    const char* what;
    std::function<void()> spoil;
    bool needsRoot;
  } cases[] = {
      {"open to others", [&] { fs::create_directory(folder), chmod(folder.c_str(), 0777); }, false},
      {"a link to a private folder", [&] { fs::create_directory_symlink(dir_ + "/elsewhere", folder); },
       false},
      {"a file", [&] { std::ofstream(folder) << "x"; }, false},
      {"another user's",
       [&] {
         fs::create_directory(folder), chmod(folder.c_str(), 0700),
             (void)!chown(folder.c_str(), 65534, 65534);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only root can give a folder to another user.
    if (c.needsRoot && geteuid() != 0) continue;
    // Each case starts with nothing at the path, so only its own spoiling counts. For the link
    // this removes the link and not its target, which the check after the loop still needs.
    fs::remove_all(folder);
    c.spoil();
    std::string error;
    EXPECT_FALSE(InstanceFolder(&error));
    EXPECT_FALSE(error.empty());
    InstanceLock lock("SlumbraMutex2012");
    EXPECT_EQ(lock.Acquire(), InstanceLock::State::Failed);
    EXPECT_FALSE(lock.LastError().empty());
  }
  // A lock file here would mean that the link had been followed.
  EXPECT_FALSE(fs::exists(dir_ + "/elsewhere/SlumbraMutex2012.lock"));
  fs::remove_all(folder);
  // With the spoiled folder out of the way, taking the lock makes a proper one, so earlier
  // failures leave nothing behind that blocks it.
  InstanceLock lock("SlumbraMutex2012");
  EXPECT_EQ(lock.Acquire(), InstanceLock::State::Acquired);
}

// The folder is the program's own, by its command name; without a name that
// can be a folder of its own there is no folder, and no lock.
TEST_F(InstanceTest, TheFolderIsNamedAfterTheProgram) {
  {
    ProgramIdentityGuard other({.command = "other"});
    EXPECT_EQ(InstanceFolder(), dir_ + "/other");
    InstanceLock lock("SlumbraMutex2012");
    ASSERT_EQ(lock.Acquire(), InstanceLock::State::Acquired) << lock.LastError();
    EXPECT_TRUE(fs::exists(dir_ + "/other/SlumbraMutex2012.lock"));
  }
  // None of these names a folder directly inside the runtime folder: "" and "." mean the runtime
  // folder itself, ".." its parent, and "a/b" lies a level deeper.
  for (const char* name : {"", ".", "..", "a/b"}) {
    SCOPED_TRACE(name);
    ProgramIdentityGuard unnamed({.command = name});
    std::string error;
    EXPECT_FALSE(InstanceFolder(&error));
    EXPECT_EQ(error, "the program has no name for its instance folder");
    InstanceLock lock("SlumbraMutex2012");
    EXPECT_EQ(lock.Acquire(), InstanceLock::State::Failed);
  }
  EXPECT_FALSE(fs::exists(dir_ + "/SlumbraMutex2012.lock"));
}

// Many second starts at once (each looks for the window, then sends): every
// one is delivered, none is dropped for want of room.
TEST_F(InstanceTest, SimultaneousSecondStartsAreAllDelivered) {
  WindowClassListener listener;
  int handled = 0;
  ASSERT_TRUE(listener.Listen("TFrmSlumbraMain", [&](uint32_t, WPARAM, LPARAM) -> LRESULT {
    ++handled;
    return 1;
  })) << listener.LastError();
  constexpr int kStarts = 40;
  std::atomic<int> ready{0};
  // The results are gathered on a thread of their own, which leaves the test thread free to pump
  // the loop that serves all the starts.
  auto all = std::async(std::launch::async, [&] {
    std::vector<std::future<bool>> starts;
    for (int i = 0; i < kStarts; ++i)
      starts.push_back(std::async(std::launch::async, [&] {
        // A barrier: no start goes on until all 40 have arrived, so the connections come in a
        // burst. It relies on std::launch::async above; deferred starts would run one at a time
        // and the first would wait forever.
        ++ready;
        while (ready < kStarts) std::this_thread::yield();
        return FindClassWindow("TFrmSlumbraMain") &&
               SendClassMessage("TFrmSlumbraMain", WM_ACTIVATE_INSTANCE, 0, 0, 5000).delivered;
      }));
    int delivered = 0;
    for (auto& start : starts) delivered += start.get() ? 1 : 0;
    return delivered;
  });
  EXPECT_EQ(PumpUntil(all), kStarts);
  // Compared with the handler's own count as well, so a message handled twice, or reported as
  // delivered without being handled, fails the test.
  EXPECT_EQ(handled, kStarts);
}

TEST_F(InstanceTest, MessageReachesTheHandlerAndTheResultComesBack) {
  WindowClassListener listener;
  std::vector<InstanceRequest> seen;
  ASSERT_TRUE(listener.Listen("TFrmSlumbraMain", [&](uint32_t msg, WPARAM w, LPARAM l) -> LRESULT {
    seen.push_back({msg, w, l});
    return 77;
  })) << listener.LastError();
  EXPECT_FALSE(FindClassWindow("TFrmVeskMain"));

  auto sent = std::async(std::launch::async, [] {
    EXPECT_TRUE(FindClassWindow("TFrmSlumbraMain"));
    // The negative LPARAM shows that the sign survives the trip; the handler's 77 is a result that
    // a default of 0 or 1 could not pass for.
    return SendClassMessage("TFrmSlumbraMain", WM_ACTIVATE_INSTANCE, 0, -5);
  });
  SendResult result = PumpUntil(sent);
  EXPECT_TRUE(result.delivered) << result.error;
  EXPECT_EQ(result.result, 77);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Msg, WM_ACTIVATE_INSTANCE);
  EXPECT_EQ(seen[0].WParam, 0u);
  EXPECT_EQ(seen[0].LParam, -5);

  // A second listener for the same class is refused while the first lives.
  WindowClassListener rival;
  EXPECT_FALSE(rival.Listen("TFrmSlumbraMain", [](uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; }));

  listener.Stop();
  EXPECT_FALSE(FindClassWindow("TFrmSlumbraMain"));
  // Sent from the test thread without pumping: nobody listens any more, so the call has to fail by
  // itself.
  SendResult none = SendClassMessage("TFrmSlumbraMain", WM_ACTIVATE_INSTANCE, 0, 0, 500);
  EXPECT_FALSE(none.delivered);
}

TEST_F(InstanceTest, StaleSocketOfAnEndedProcessIsReplaced) {
  pid_t child = fork();
  if (child == 0) {
    WindowClassListener dying;
    // _exit runs no destructor, so the listener never cleans up and its socket file stays behind
    // with no process serving it.
    _exit(dying.Listen("TFrmSlumbraMain", [](uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; }) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Without the leftover file the rest of the test would prove nothing about replacing it.
  ASSERT_TRUE(fs::exists(dir_ + "/prog/TFrmSlumbraMain.sock"));

  WindowClassListener listener;
  EXPECT_TRUE(listener.Listen("TFrmSlumbraMain", [](uint32_t, WPARAM, LPARAM) -> LRESULT { return 1; }))
      << listener.LastError();
}

TEST_F(InstanceTest, GarbageAndEarlyHangUpsReachNoHandler) {
  WindowClassListener listener;
  int calls = 0;
  ASSERT_TRUE(
      listener.Listen("TFrmSlumbraMain", [&](uint32_t, WPARAM, LPARAM) -> LRESULT { return ++calls; }));
  auto garbage = std::async(std::launch::async, [&] {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = dir_ + "/prog/TFrmSlumbraMain.sock";
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The first round sends nothing at all, the second 32 bytes that are no frame, and the third
    // only 4 bytes.
    for (int i = 0; i < 3; ++i) {
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return false;
      if (i == 1) (void)!write(fd, "0123456789abcdef0123456789abcdef", 32);  // wrong magic
      if (i == 2) (void)!write(fd, "half", 4);                               // then hangs up
      // Closes only the sending side: the listener sees the end of the input, while this end can
      // still read an answer if one came. A read of 0 is the expected hang-up; a reply or an error
      // fails the round.
      shutdown(fd, SHUT_WR);
      char reply[16];
      ssize_t n = read(fd, reply, sizeof(reply));  // closed without an answer
      close(fd);
      if (n != 0) return false;
    }
    return SendClassMessage("TFrmSlumbraMain", 1, 2, 3).delivered;  // still serving
  });
  EXPECT_TRUE(PumpUntil(garbage));
  // The one call is the valid message sent last, so none of the three bad connections reached the
  // handler.
  EXPECT_EQ(calls, 1);
}

TEST_F(InstanceTest, PeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a peer as another user";
  WindowClassListener listener;
  int calls = 0;
  ASSERT_TRUE(
      listener.Listen("TFrmSlumbraMain", [&](uint32_t, WPARAM, LPARAM) -> LRESULT { return ++calls; }));
  // Let the other user reach the socket, so only the peer check stands in the way.
  chmod(dir_.c_str(), 0755);
  // Search permission on the folders is enough to reach a socket by its path, but connecting also
  // needs write permission on the socket itself.
  chmod((dir_ + "/prog").c_str(), 0711);
  chmod((dir_ + "/prog/TFrmSlumbraMain.sock").c_str(), 0777);

  // Everything the child needs is made before fork: it only makes system calls.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = dir_ + "/prog/TFrmSlumbraMain.sock";
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  auto frame = EncodeInstanceRequest({WM_ACTIVATE_INSTANCE, 0, 0});
  auto other = std::async(std::launch::async, [&] {
    pid_t child = fork();
    if (child == 0) {
      // The group has to change first: once the user id is given up, the process may no longer
      // change its group. Each failing step has its own exit code, so the value compared below
      // tells which one it was.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(4);
      (void)!send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);  // may find it closed already
      char reply[16];
      _exit(read(fd, reply, sizeof(reply)) <= 0 ? 0 : 5);  // closed or reset, no answer
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 99 stands for a child that a signal ended, which has no exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  });
  EXPECT_EQ(PumpUntil(other), 0);
  EXPECT_EQ(calls, 0);
  // The count shows that the peer got as far as the listener and was turned away there; silence
  // alone would not prove that.
  EXPECT_EQ(listener.RefusedPeers(), 1);
  chmod((dir_ + "/prog").c_str(), 0700);
}

// Uses the extremes, a WPARAM with all bits set and the smallest LPARAM, so a field cut short or
// read with the wrong sign would show. A frame one byte short and one with a single altered byte
// are both refused.
TEST(InstanceMessageTest, FramesRoundTripAndGarbageIsRefused) {
  InstanceRequest request{0x80E, ~WPARAM{0}, INTPTR_MIN};
  auto frame = EncodeInstanceRequest(request);
  auto decoded = DecodeInstanceRequest(frame.data(), frame.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Msg, 0x80Eu);
  EXPECT_EQ(decoded->WParam, ~WPARAM{0});
  EXPECT_EQ(decoded->LParam, INTPTR_MIN);
  EXPECT_FALSE(DecodeInstanceRequest(frame.data(), frame.size() - 1));
  frame[30] = 1;
  EXPECT_FALSE(DecodeInstanceRequest(frame.data(), frame.size()));

  auto reply = EncodeInstanceReply(-1);
  // -1 is an ordinary result: a refused frame decodes to no value at all, so the two cannot be
  // confused.
  EXPECT_EQ(DecodeInstanceReply(reply.data(), reply.size()), LRESULT{-1});
  // The two kinds of frame are not interchangeable, so a reply is never taken for a request.
  EXPECT_FALSE(DecodeInstanceRequest(reply.data(), reply.size()));
  reply[0] ^= 1;
  EXPECT_FALSE(DecodeInstanceReply(reply.data(), reply.size()));
}

}  // namespace
