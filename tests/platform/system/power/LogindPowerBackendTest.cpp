/*
 * Runs the logind power backend against a fake logind on a private bus, so the calls that would
 * power off or end a session reach only the fake. The fake records the calls it gets as text and
 * answers from fields such as canHibernate and idleHint, which the tests set first. Actions are
 * checked by the calls they leave behind, signals by pumping the main loop until OnResume or
 * OnUnlock has run. The process-closing test works on children it forks itself.
 */
#include "platform/system/power/LogindPowerBackend.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>

#include "FakeLogind.h"
#include "platform/base/ProgramIdentityGuard.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/process/ProcessTable.h"

namespace {

class LogindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    unsetenv("DISPLAY");  // never the real display
    setenv("XDG_SESSION_ID", FakeLogind::kSessionId, 1);
    EventLoop::Main();
  }
  void TearDown() override { unsetenv("XDG_SESSION_ID"); }

  // Runs the main loop until done() or a generous deadline.
  bool PumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) EventLoop::Main().ProcessEvents(20);
    // Asks once more after the loop, so a condition met during the last pass still counts; done()
    // must therefore bear being called repeatedly.
    return done();
  }

  PrivateBus bus_;
  // Has to stay below bus_: members are built in order and this one needs the bus address.
  // Destruction runs the other way, so the fake goes before its bus.
  FakeLogind fake_{bus_.Address()};
};

TEST_F(LogindTest, EachActionMakesItsCall) {
  struct Case {
    const char* name;
    bool (LogindPowerBackend::*action)();
    std::vector<std::string> calls;
  } cases[] = {
      {"poweroff", &LogindPowerBackend::PowerOff, {"PowerOff(false)"}},
      {"reboot", &LogindPowerBackend::Reboot, {"Reboot(false)"}},
      {"suspend", &LogindPowerBackend::Suspend, {"Suspend(false)"}},
      {"hibernate", &LogindPowerBackend::Hibernate, {"Hibernate(false)"}},
      {"logoff", &LogindPowerBackend::LogOff, {"GetSession(c7)", "TerminateSession(c7)"}},
      {"lock", &LogindPowerBackend::LockSession, {"GetSession(c7)", "LockSession(c7)"}},
  };
  for (const Case& c : cases) {
    LogindPowerBackend backend(bus_.Address());
    // The fake's list grows over the whole test, so a case compares only what was added after this
    // point. The reboot case, for instance, starts with before = 1 and sees just "Reboot(false)".
    size_t before = fake_.Calls().size();
    EXPECT_TRUE((backend.*c.action)()) << c.name << ": " << backend.LastError();
    auto calls = fake_.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()), c.calls) << c.name;
  }
}

TEST_F(LogindTest, OwnSessionIsFoundByPidWithoutSessionId) {
  unsetenv("XDG_SESSION_ID");
  // With no session id in the environment, the backend asks logind which session its own process
  // belongs to and ends the one it is told, c7.
  LogindPowerBackend backend(bus_.Address());
  EXPECT_TRUE(backend.LogOff()) << backend.LastError();
  EXPECT_EQ(fake_.Calls(), (std::vector<std::string>{"GetSessionByPID(self)", "TerminateSession(c7)"}));
}

TEST_F(LogindTest, RefusalsAreFailures) {
  fake_.refusePowerOff = true;
  LogindPowerBackend backend(bus_.Address());
  EXPECT_FALSE(backend.PowerOff());
  EXPECT_NE(backend.LastError().find("refused by the test"), std::string::npos) << backend.LastError();

  setenv("XDG_SESSION_ID", "c99", 1);  // a session logind does not know
  LogindPowerBackend stranger(bus_.Address());
  EXPECT_FALSE(stranger.LogOff());
  EXPECT_FALSE(stranger.LockSession());
  // The failed lookup of c99 must be the end of it: no session may be terminated in place of the
  // unknown one.
  for (const std::string& call : fake_.Calls()) EXPECT_EQ(call.find("TerminateSession"), std::string::npos);

  // Building a backend on an unreachable bus does not fail by itself; the error shows in the calls
  // made afterwards.
  LogindPowerBackend noBus("unix:path=/nonexistent/bus");
  EXPECT_FALSE(noBus.Reboot());
  EXPECT_FALSE(noBus.LastError().empty());
  EXPECT_FALSE(noBus.SetKeepAwake(true));
  EXPECT_FALSE(noBus.KeepAwake());
}

TEST_F(LogindTest, HibernationAvailability) {
  LogindPowerBackend backend(bus_.Address());
  // "challenge" means logind would allow it after authentication, so it counts as available just
  // like "yes". Naming std::pair in the first element settles the list's type, which lets the
  // others be plain braces.
  for (auto [answer, available] :
       {std::pair{"yes", true}, {"challenge", true}, {"no", false}, {"na", false}}) {
    fake_.canHibernate = answer;
    EXPECT_EQ(backend.CanHibernate(), available) << answer;
  }
  EXPECT_FALSE(backend.EnableHibernation());
  EXPECT_FALSE(backend.LastError().empty());
}

TEST_F(LogindTest, KeepAwakeHoldsTheInhibitorUntilReleased) {
  ProgramIdentityGuard identity({.name = "Product"});  // who holds it, as logind lists it
  LogindPowerBackend backend(bus_.Address());
  ASSERT_TRUE(backend.SetKeepAwake(true)) << backend.LastError();
  ASSERT_TRUE(backend.SetKeepAwake(true));  // already held: no second inhibitor
  EXPECT_TRUE(backend.KeepAwake());
  EXPECT_EQ(fake_.Calls(), (std::vector<std::string>{"Inhibit(sleep:idle,Product,block)"}));

  // logind sees the inhibitor end when the last copy of the write end closes.
  pollfd end{fake_.InhibitorReadEnd(), POLLIN, 0};
  ASSERT_GE(end.fd, 0);
  // Nothing is ever written to the pipe, so poll times out with 0 for as long as a write end is
  // open.
  EXPECT_EQ(poll(&end, 1, 100), 0) << "released too early";
  ASSERT_TRUE(backend.SetKeepAwake(false));
  EXPECT_FALSE(backend.KeepAwake());
  // The hangup is reported even though only POLLIN was asked for, so poll returns 1 without any
  // data; the read of 0 bytes below confirms the end of the pipe.
  EXPECT_EQ(poll(&end, 1, 2000), 1);
  char byte;
  EXPECT_EQ(read(end.fd, &byte, 1), 0);
}

TEST_F(LogindTest, ResumeAndUnlockReachTheHandlersThroughTheMainLoop) {
  LogindPowerBackend backend(bus_.Address());
  int resumed = 0, unlocked = 0;
  backend.OnResume = [&] { ++resumed; };
  backend.OnUnlock = [&] { ++unlocked; };
  // Comes before the first emit, because the bus passes a broadcast signal only to connections
  // that have already subscribed to it.
  ASSERT_TRUE(backend.WatchSignals()) << backend.LastError();

  fake_.EmitPrepareForSleep(true);  // going to sleep: not a resume
  fake_.EmitPrepareForSleep(false);
  EXPECT_TRUE(PumpUntil([&] { return resumed == 1; }));
  EXPECT_EQ(resumed, 1);

  fake_.EmitUnlock();
  EXPECT_TRUE(PumpUntil([&] { return unlocked == 1; }));

  // A signal that a blocking call read off the socket still gets delivered,
  // whichever way the call returns.
  uint64_t ms = 0;
  const std::pair<const char*, std::function<bool()>> blockingCalls[] = {
      {"CanHibernate", [&] { return backend.CanHibernate(); }},
      {"IdleMilliseconds", [&] { return backend.IdleMilliseconds(ms); }},
  };
  for (const auto& [name, call] : blockingCalls) {
    SCOPED_TRACE(name);
    const int before = unlocked;
    fake_.EmitUnlock();
    // The main loop is not running here, so the signal waits unread in the socket until the
    // blocking call looks there for its own reply.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(call()) << backend.LastError();
    EXPECT_TRUE(PumpUntil([&] { return unlocked == before + 1; }));
  }
  // Looked at again after all the pumping above, so a second resume that arrived late would show
  // up too.
  EXPECT_EQ(resumed, 1);
}

TEST_F(LogindTest, IdleTimeFromLogindWithoutDisplay) {
  LogindPowerBackend backend(bus_.Address());
  // Starts at a value other than 0, so the 0 below proves that the call wrote it.
  uint64_t ms = 123;
  fake_.idleHint = false;
  ASSERT_TRUE(backend.IdleMilliseconds(ms)) << backend.LastError();
  EXPECT_EQ(ms, 0u);

  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  fake_.idleHint = true;
  // Five seconds ago in microseconds: tv_sec = 1000 gives 995000000. Leaving out tv_nsec moves the
  // start back by up to a second, so the idle time comes to between 5000 and 6000 ms plus the
  // running time, which the limit of 7000 allows for.
  fake_.idleSinceMonotonicUs = static_cast<uint64_t>(now.tv_sec) * 1000000u - 5'000'000u;
  ASSERT_TRUE(backend.IdleMilliseconds(ms));
  EXPECT_GE(ms, 5000u);
  EXPECT_LT(ms, 7000u);
}

TEST_F(LogindTest, ClosingProcessesEndsThemAll) {
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      // Reached only if exec failed; _exit keeps the forked copy from going on with the test or
      // running the parent's cleanup.
      _exit(127);
    }
    children.push_back(pid);
  }
  // Both must run sleep before the closer compares their images; a loaded
  // machine may take a while to get a forked child to its exec.
  const auto execed = [&] {
    for (pid_t pid : children)
      if (ProcessImagePath(pid).find("sleep") == std::string::npos) return false;
    return true;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!execed() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Read from the running process, since the kernel reports the resolved file: /bin/sleep may turn
  // out to be /usr/bin/sleep.
  const std::string image = ProcessImagePath(children[1]);
  LogindPowerBackend backend(bus_.Address());
  backend.closeTimings = {100, 2000, 1000};
  CloseResult result = backend.CloseProcesses(children, image);
  EXPECT_TRUE(result.ended) << result.error << " (image " << image << ")";
  if (!result.ended)
    for (pid_t pid : children) kill(pid, SIGKILL);  // no half-minute wait for a failure
  // The ended children stay zombies until they are waited for here. WIFSIGNALED rules out a sleep
  // that ran its full 30 seconds and an exec that failed with 127, as both are normal exits.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
  }
}

TEST_F(LogindTest, MonitorOffWithoutDisplayFailsCleanly) {
  LogindPowerBackend backend(bus_.Address());
  EXPECT_FALSE(backend.MonitorOff());
  // The exact wording is compared, so changing the backend's message means changing it here too.
  EXPECT_EQ(backend.LastError(), "no display");
}

}  // namespace
