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
  // Clicks a control that changes the task and waits until the summary
  // shows the change: the program may be slow to take the input, and a click
  // it dropped (it can, while the window is still settling in) is made again.
  // Good for choosing an item; a step is taken once and only waited for.
  bool Choose(TPoint control, const TRect& summary, bool retry = true) {
    const std::vector<uint32_t> before = Pixels(summary);
    for (int attempt = 0; attempt < (retry ? 3 : 1); ++attempt) {
      Click(control);
      if (Wait([&] { return Pixels(summary) != before; }, 10s)) return true;
    }
    return false;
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
  const auto summary = [&] {
    const TPoint tl = at("summary-tl"), br = at("summary-br");
    return TRect{tl.X, tl.Y, br.X, br.Y};
  };
  // Each click on a step button changes the summary.
  const auto step = [&](const char* button, int times) {
    for (int i = 0; i < times; ++i)
      if (!Choose(at(button), summary(), false)) return false;
    return true;
  };

  // Lock, From now, 0 hours 1 minute, Start.
  ASSERT_TRUE(Choose(at("lock"), summary())) << Describe();
  ASSERT_TRUE(Choose(at("fromnow"), summary())) << Describe();
  // The boxes only step: 1 hour down to 0, 30 minutes down to 1.
  ASSERT_TRUE(step("hours-down", 1));
  ASSERT_TRUE(step("minutes-down", 29));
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
  ASSERT_TRUE(step("hours-up", 1));
  Click(at("start"));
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
    Click(at("start"));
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
  kill(first, SIGKILL);
}

}  // namespace
