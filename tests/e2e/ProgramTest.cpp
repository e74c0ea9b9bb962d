// The real slumbra executable: logon start, second start, missing language
// file, temporaries of a killed save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/ProgramHarness.h"

namespace {

using namespace e2e;

TEST_F(ProgramTest, LogonStartPerformsASavedDailyTaskOnceAtItsMoment) {
  const std::time_t dueTime = std::time(nullptr) + 6;
  const std::string moment = TimeOfDay(dueTime);
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nTimeCase=3\nAction=5\nstarted=1\nDialyTime="
                              << moment << "\n";
  const auto due = std::chrono::system_clock::from_time_t(dueTime);
  const pid_t pid = Start({"-a"}, "stderr.txt");
  ASSERT_GT(pid, 0);

  ASSERT_TRUE(WaitFor([&] { return CountLines(TempFolder::Read(PowerLog()), "lock") > 0; }, 15s))
      << TempFolder::Read(home_ / "stderr.txt");
  // Never early: the once-a-second tick acts at most a tick or two before the moment.
  // (How late it comes depends on the machine's load, so that is not checked here.)
  const auto offset =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - due);
  EXPECT_GT(offset, -3200ms);

  std::this_thread::sleep_for(4s);
  const std::string log = TempFolder::Read(PowerLog());
  EXPECT_EQ(CountLines(log, "lock"), 1) << log;
  EXPECT_EQ(CountLines(log, "monitor-off"), 1) << log;

  EXPECT_EQ(Terminate(pid), 0);
  // The task goes on tomorrow, and the next logon start arms it again.
  const std::string config = TempFolder::Read(ConfigFile());
  EXPECT_NE(config.find("started=1"), std::string::npos) << config;
  EXPECT_NE(config.find("DialyTime=" + moment), std::string::npos) << config;
}

TEST_F(ProgramTest, ASecondStartActivatesTheFirstAndEnds) {
  // Saved as running, but this is not a logon start: the task is dropped.
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nTimeCase=3\nAction=5\nstarted=1\nDialyTime="
                              << TimeOfDay(std::time(nullptr) + 3) << "\n";
  const pid_t first = Start({}, "first.txt");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor([] { return FindClassWindow("TFrmSlumbraMain"); }, 10s))
      << TempFolder::Read(home_ / "first.txt");

  const pid_t second = Start({}, "second.txt");
  EXPECT_EQ(WaitExit(second, 10s), 0) << TempFolder::Read(home_ / "second.txt");
  EXPECT_TRUE(WaitFor(
      [&] { return TempFolder::Read(home_ / "first.txt").find("WM_ACTIVATE_INSTANCE") != std::string::npos; },
      30s))
      << TempFolder::Read(home_ / "first.txt");

  // The first runs on and never acted on the dropped task.
  std::this_thread::sleep_for(4s);
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
  EXPECT_EQ(TempFolder::Read(PowerLog()), "");
  EXPECT_EQ(Terminate(first), 0);
  EXPECT_NE(TempFolder::Read(ConfigFile()).find("started=0"), std::string::npos)
      << TempFolder::Read(ConfigFile());
}

TEST_F(ProgramTest, WithoutALanguageFileTheProgramSaysSoAndEnds) {
  // A copy of the program in a folder without "Languages".
  const fs::path copy = home_ / "bin" / "slumbra";
  fs::create_directories(copy.parent_path());
  fs::copy_file(kProgram, copy);
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nTimeCase=3\nAction=0\nstarted=1\nDialyTime="
                              << TimeOfDay(std::time(nullptr) + 2) << "\n";
  const std::string before = TempFolder::Read(ConfigFile());

  const pid_t pid = Start({"-a"}, "stderr.txt", copy.string());
  ASSERT_GT(pid, 0);
  // Without a display the line on stderr is all it can say; it ends as one
  // that has said why (status 0).
  const int code = WaitExit(pid, 10s);
  EXPECT_EQ(code, 0);
  EXPECT_NE(TempFolder::Read(home_ / "stderr.txt")
                .find("Can not load language file, please re-install the program to fix the issue."),
            std::string::npos)
      << TempFolder::Read(home_ / "stderr.txt");
  // It ended before arming anything, and left the settings alone.
  EXPECT_FALSE(fs::exists(PowerLog()));
  EXPECT_EQ(TempFolder::Read(ConfigFile()), before);
  EXPECT_FALSE(FindClassWindow("TFrmSlumbraMain"));
}

// A save killed half-way leaves its temporary beside config.ini; the next
// start removes it at once, however new, and leaves alone what is not its
// own: a save under way (locked), another file's temporary, a file of
// another name.
TEST_F(ProgramTest, AStartRemovesTheTemporariesOfAKilledSave) {
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\n";
  const fs::path folder = ConfigFile().parent_path();
  for (const char* name : {".config.ini.Ab12Cd", ".config.ini.x9Y8z7", ".config.ini.Held01",
                           ".other.ini.Ab12Cd", ".config.ini.bak"})
    std::ofstream(folder / name) << "[Settings]\nLanguage=Eng";
  const int held = open((folder / ".config.ini.Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  const pid_t pid = Start({}, "stderr.txt");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder / ".config.ini.Ab12Cd"); }, 20s))
      << TempFolder::Read(home_ / "stderr.txt");
  EXPECT_FALSE(fs::exists(folder / ".config.ini.x9Y8z7"));
  for (const char* name : {".config.ini.Held01", ".other.ini.Ab12Cd", ".config.ini.bak"})
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_NE(TempFolder::Read(home_ / "stderr.txt").find("removed 2 temporary file(s)"), std::string::npos)
      << TempFolder::Read(home_ / "stderr.txt");
  EXPECT_EQ(Terminate(pid), 0);
  close(held);
}

}  // namespace
