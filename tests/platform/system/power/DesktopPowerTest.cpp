// The power backends reach the monitor, the idle time and other programs'
// windows only through the desktop they are handed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "FakeLogind.h"
#include "platform/system/TempFolderTest.h"
#include "platform/system/power/LogPowerBackend.h"
#include "platform/system/power/LogindPowerBackend.h"
#include "platform/system/process/ProcessTable.h"
#include "platform/window/headless/HeadlessDesktopSession.h"

namespace {

class DesktopPowerTest : public TempFolderTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    auto desktop = std::make_unique<HeadlessDesktopSession>();
    desktop_ = desktop.get();
    backend_ = std::make_unique<LogindPowerBackend>(bus_.Address(), std::move(desktop));
  }

  PrivateBus bus_;
  FakeLogind fake_{bus_.Address()};
  HeadlessDesktopSession* desktop_ = nullptr;
  std::unique_ptr<LogindPowerBackend> backend_;
};

// The desktop's idle time wins over logind's hint; logind answers only when
// the desktop cannot tell (no display).
TEST_F(DesktopPowerTest, IdleTimeFromTheDesktopElseFromLogind) {
  fake_.idleHint = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Ten minutes of idle time, or as much as the machine has been up when that is less.
  const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000u;
  const uint64_t idleUs = std::min<uint64_t>(600'000'000u, nowUs / 2);
  fake_.idleSinceMonotonicUs = nowUs - idleUs;

  desktop_->SetIdle(4321);
  uint64_t ms = 0;
  ASSERT_TRUE(backend_->IdleMilliseconds(ms)) << backend_->LastError();
  EXPECT_EQ(ms, 4321u);

  desktop_->SetIdle(std::nullopt);
  ASSERT_TRUE(backend_->IdleMilliseconds(ms)) << backend_->LastError();
  EXPECT_GE(ms, idleUs / 1000u);
  EXPECT_LT(ms, idleUs / 1000u + 60'000u);
  EXPECT_EQ(desktop_->IdleQueries(), 2);
}

TEST_F(DesktopPowerTest, MonitorOffGoesToTheDesktopAndReportsItsRefusal) {
  EXPECT_TRUE(backend_->MonitorOff()) << backend_->LastError();
  desktop_->SetMonitorOffError("the display has no power management");
  EXPECT_FALSE(backend_->MonitorOff());
  EXPECT_EQ(backend_->LastError(), "the display has no power management");
  EXPECT_EQ(desktop_->MonitorOffCount(), 2);
  EXPECT_TRUE(fake_.Calls().empty());  // never a logind call
}

TEST_F(DesktopPowerTest, ClosingAsksTheProgramsWindowsFirst) {
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  std::string image;
  for (int i = 0; i < 4000 && image.find("sleep") == std::string::npos; ++i) {
    image = ProcessImagePath(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const uint64_t window = desktop_->AddWindow(child);
  desktop_->OnCloseRequest = [](const HeadlessDesktopSession::CloseRequest& request) {
    kill(request.pid, SIGUSR1);  // the program closes when asked
  };
  backend_->closeTimings = {2000, 2000, 1000};
  const CloseResult result = backend_->CloseProcesses({child}, image);
  EXPECT_TRUE(result.ended) << result.error;
  EXPECT_EQ(desktop_->CloseRequests(), (std::vector<HeadlessDesktopSession::CloseRequest>{{window, child}}));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
}

// The log backend reads the idle time from the desktop but never acts on it:
// the monitor and the programs' windows are left alone.
TEST_F(DesktopPowerTest, LogBackendOnlyReadsTheDesktop) {
  const std::string log = dir_ + "/actions.log";
  auto desktop = std::make_unique<HeadlessDesktopSession>();
  HeadlessDesktopSession& fake = *desktop;
  fake.AddWindow(4242);
  fake.SetIdle(1500);
  LogPowerBackend backend(log, std::move(desktop));
  uint64_t ms = 0;
  ASSERT_TRUE(backend.IdleMilliseconds(ms)) << backend.LastError();
  EXPECT_EQ(ms, 1500u);
  EXPECT_TRUE(backend.MonitorOff());
  EXPECT_TRUE(backend.CloseProcess(4242, "/usr/bin/gedit").ended);
  EXPECT_EQ(TempFolder::Read(log), "monitor-off\nclose 4242 /usr/bin/gedit\n");
  EXPECT_EQ(fake.MonitorOffCount(), 0);
  EXPECT_EQ(fake.AskCount(), 0);
}

}  // namespace
