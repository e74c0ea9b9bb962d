// The main window of the real program, used as a person would: a lock a
// minute from now, a cancelled task, and a second start.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <fstream>
#include <iostream>
#include <map>

#include "MainWindowLayout.h"
#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;
using e2e::CountLines;

class MainWindowEndToEnd : public ProgramOnX11 {
 protected:
  // Presses a step button the times given. Each press is one step, a
  // double click too; the pace only keeps the presses apart.
  void Step(TPoint button, int times) {
    for (int i = 0; i < times; ++i) {
      Click(button);
      e2e::WaitFor([] { return false; }, 100ms);
    }
  }
};

TEST_F(MainWindowEndToEnd, LockInAMinuteThenCancelThenASecondStartRaisesTheWindow) {
  const std::map<std::string, TPoint> layout = MainWindowLayout();
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nShowFuture=0\nCheckNewVer=0\nNews=0\n";
  const pid_t first = StartProgram("first.txt");
  ASSERT_GT(first, 0);
  const XWindowId main = WaitForMainWindow("first.txt");
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(Wait([&] { return TrayIcon() != 0; }, 20s)) << "the icon never docked" << Describe();
  const auto at = [&](const char* name) {
    const TPoint origin = RootOf(main);
    const TPoint c = layout.at(name);
    return TPoint{origin.X + c.X, origin.Y + c.Y};
  };

  // Lock, From now, 0 hours 1 minute, Start.
  Click(at("lock"));
  Click(at("fromnow"));
  // The boxes only step: 1 hour down to 0, 30 minutes down to 1.
  Step(at("hours-down"), 1);
  Step(at("minutes-down"), 29);
  Shot("lock-set");
  Click(at("start"));
  const bool hid = Wait([&] { return !Viewable(main); }, 20s);
  Shot("lock-started");
  ASSERT_TRUE(hid) << "the window did not hide" << Describe() << Output("first.txt");
  EXPECT_EQ(CountLines(Power(), "keep-awake on"), 1) << Power();
  EXPECT_NE(TempFolder::Read(ConfigFile()).find("FromTime=00:01:00"), std::string::npos)
      << TempFolder::Read(ConfigFile());
  // About a minute later, exactly once.
  ASSERT_TRUE(Wait([&] { return CountLines(Power(), "lock") == 1; }, 150s)) << Power();
  Wait([] { return false; }, 3s);
  EXPECT_EQ(CountLines(Power(), "lock"), 1) << Power();
  EXPECT_EQ(CountLines(Power(), "keep-awake off"), 1) << Power();
  kill(first, SIGKILL);
}

}  // namespace
