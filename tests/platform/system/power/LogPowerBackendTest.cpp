/*
 * Checks the power backend that records each requested action as a line in a text file. The first
 * test runs the actions in order and compares the whole file; the second points the backend into a
 * folder that does not exist and expects failures with an error text. The fixture supplies the
 * temporary folder and an environment without DISPLAY.
 */
#include "platform/system/power/LogPowerBackend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "platform/system/TempFolderTest.h"
#include "platform/system/info/EnvGuard.h"

namespace {

class LogPowerBackendTest : public TempFolderTest {
 protected:
  void SetUp() override { env_.Set("DISPLAY", nullptr); }
  EnvGuard env_;
};

TEST_F(LogPowerBackendTest, LogBackendWritesOneLinePerAction) {
  std::string log = dir_ + "/actions.log";
  auto backend = std::make_unique<LogPowerBackend>(log);

  EXPECT_TRUE(backend->SetKeepAwake(true));
  EXPECT_TRUE(backend->KeepAwake());
  EXPECT_TRUE(backend->PowerOff());
  EXPECT_TRUE(backend->Reboot());
  EXPECT_TRUE(backend->LogOff());
  EXPECT_TRUE(backend->SetKeepAwake(false));
  EXPECT_TRUE(backend->Hibernate());
  EXPECT_TRUE(backend->Suspend());
  EXPECT_TRUE(backend->LockSession());
  EXPECT_TRUE(backend->MonitorOff());
  EXPECT_TRUE(backend->CloseProcess(4242, "/usr/bin/gedit").ended);
  // One call with two pids gives one line per pid, so {7, 9} ends up as "close 7" and "close 9",
  // with the path's space kept as it is.
  EXPECT_TRUE(backend->CloseProcesses({7, 9}, "/opt/app bin/app").ended);
  EXPECT_TRUE(backend->CanHibernate());
  EXPECT_EQ(TempFolder::Read(log),
            "keep-awake on\npoweroff\nreboot\nlogoff\nkeep-awake off\nhibernate\nsuspend\nlock\nmonitor-off\n"
            "close 4242 /usr/bin/gedit\nclose 7 /opt/app bin/app\nclose 9 /opt/app bin/app\n");
  uint64_t ms = 0;
  EXPECT_FALSE(backend->IdleMilliseconds(ms));  // no display, and the system is never asked
}

TEST_F(LogPowerBackendTest, LogBackendReportsAnUnwritableFile) {
  LogPowerBackend backend(dir_ + "/missing-folder/actions.log");
  EXPECT_FALSE(backend.PowerOff());
  EXPECT_FALSE(backend.LastError().empty());
  // A line that cannot be written also leaves the state alone: KeepAwake() still reads false
  // afterwards.
  EXPECT_FALSE(backend.SetKeepAwake(true));
  EXPECT_FALSE(backend.KeepAwake());
  CloseResult close = backend.CloseProcess(1, "/sbin/init");
  EXPECT_FALSE(close.ended);
  EXPECT_FALSE(close.error.empty());
}

}  // namespace
