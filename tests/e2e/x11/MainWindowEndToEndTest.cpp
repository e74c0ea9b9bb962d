// The main window of the real program, used as a person would: a lock a
// minute from now, a cancelled task, and a second start.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <fstream>
#include <iostream>
#include <map>

#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;
using e2e::CountLines;

using MainWindowEndToEnd = ProgramOnX11;

TEST_F(MainWindowEndToEnd, LockInAMinuteThenCancelThenASecondStartRaisesTheWindow) {
  ASSERT_TRUE(StartWithWindow("first.txt"));
  const XWindowId main = main_;
  // With no web service set, nothing has asked for the HTTP library: a start
  // does not pay for loading it and its TLS stack.
  EXPECT_EQ(TempFolder::Read("/proc/" + std::to_string(program_) + "/maps").find("libcurl"),
            std::string::npos);

  // Lock, From now, 0 hours 1 minute, Start.
  ASSERT_TRUE(Choose("lock"));
  ASSERT_TRUE(Choose("fromnow"));
  // The boxes only step: 1 hour down to 0, 30 minutes down to 1.
  ASSERT_TRUE(Step("hours-down", 1));
  ASSERT_TRUE(Step("minutes-down", 29));
  Shot("lock-set");
  Click(At("start"));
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

  // A second start brings the hidden window back to the front and ends.
  const auto startAgain = [&](const std::string& output) {
    const pid_t again = StartProgram(output);
    EXPECT_EQ(WaitExit(again, 30s), 0) << Output(output);
    return Wait([&] { return Viewable(main) && ActiveWindow() == main; }, 20s);
  };
  ASSERT_TRUE(startAgain("second.txt")) << Describe();
  Shot("lock-raised");

  // An hour and a minute this time (no warning comes), then Cancel from the
  // window a second start brought back.
  ASSERT_TRUE(Step("hours-up", 1));
  Click(At("start"));
  ASSERT_TRUE(Wait([&] { return !Viewable(main) && CountLines(Power(), "keep-awake on") == 2; }, 20s))
      << Power() << Describe();
  ASSERT_TRUE(startAgain("third.txt")) << Describe();
  // Cancel asks first; a click the window dropped while it was coming back
  // is made again (the box, once open, keeps the window from a second one).
  XWindowId box = 0;
  const auto confirmBox = [&] {
    const std::vector<XWindowId> boxes = Clients("Confirm");
    box = boxes.empty() ? 0 : boxes[0];
    return box != 0 && Viewable(box);
  };
  for (int attempt = 0; attempt < 3 && !confirmBox(); ++attempt) {
    Click(At("start"));
    Wait(confirmBox, 10s);
  }
  ASSERT_TRUE(confirmBox()) << "no confirmation box" << Describe();
  // Keys reach the box once it is active and has the focus.
  ASSERT_TRUE(Wait([&] { return ActiveWindow() == box && FocusClient() == box; }, 20s))
      << "the confirmation box never took the focus" << Describe();
  Shot("cancel-confirm");
  Tap(XK_Left);  // from No to Yes
  Tap(XK_Return);
  ASSERT_TRUE(Wait([&] { return CountLines(Power(), "keep-awake off") == 2; }, 20s)) << Power() << Describe();
  EXPECT_TRUE(Wait([&] { return !Viewable(box) && Viewable(main); }, 20s)) << Describe();
  Shot("cancelled");
  EXPECT_EQ(Clients("Slumbra").size(), 1u);
  EXPECT_EQ(CountLines(Power(), "lock"), 1) << Power();
  kill(program_, SIGKILL);
}

}  // namespace
