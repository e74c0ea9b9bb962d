// The warning before a task's action and the tray, in the real program used
// as a person would: a delay, a cancel from the warning, a run let through,
// and the tray's Exit while a task runs.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;
using e2e::CountLines;
using SteadyClock = std::chrono::steady_clock;

class WarningEndToEnd : public ProgramOnX11 {
 protected:
  // Lock after the minutes given (stepped down from 1 h 30) by the trigger
  // named, with a warning a minute before; then Start.
  // A password given protects the task.
  void ArmLock(const std::string& trigger, int minutes, const std::string& password = {}) {
    ASSERT_TRUE(Choose("lock"));
    ASSERT_TRUE(Choose(trigger));
    ASSERT_TRUE(Step("hours-down", 1));
    ASSERT_TRUE(Step("minutes-down", 30 - minutes));
    Retype(At("remind-minutes"), "1");
    if (!password.empty()) {
      const TPoint edit = At("password");
      const TRect box{edit.X - 20, edit.Y - 8, edit.X + 20, edit.Y + 8};
      const std::vector<uint32_t> before = Pixels(box);
      Click(At("protect"));
      ASSERT_TRUE(Wait([&] { return Pixels(box) != before; }, 10s)) << "no password edit" << Describe();
      Retype(edit, password);
    }
    Shot("set");
    Click(At("start"));
    ASSERT_TRUE(Wait([&] { return !Viewable(main_); }, 20s)) << "the window did not hide" << Describe();
    // Start writes the settings once the task is armed.
    const std::string time = "FromTime=00:0" + std::to_string(minutes) + ":00";
    ASSERT_TRUE(Wait(
        [&] {
          const std::string settings = TempFolder::Read(ConfigFile());
          return settings.find("RemberTime=1\n") != std::string::npos &&
                 settings.find(time) != std::string::npos;
        },
        20s))
        << TempFolder::Read(ConfigFile());
  }

  // Waits for the warning: active, kept above the others, and counting.
  XWindowId WaitForWarning(std::chrono::seconds limit) {
    XWindowId warning = 0;
    if (!Wait([&] { return (warning = OtherClient({main_})) != 0 && ActiveWindow() == warning; }, limit)) {
      ADD_FAILURE() << "no warning" << Describe() << Power();
      return 0;
    }
    EXPECT_TRUE(KeptAbove(warning)) << Describe();
    const TPoint label = In(warning, "notice-label");
    const TRect text{label.X - 120, label.Y - 10, label.X + 120, label.Y + 10};
    const std::vector<uint32_t> before = Pixels(text);
    EXPECT_TRUE(Wait([&] { return Pixels(text) != before; }, 10s)) << "the warning does not count";
    return warning;
  }

  // Waits for the password prompt (a window of the program other than those
  // known) to hold the focus, types into it and presses its Ok.
  XWindowId AnswerPrompt(const std::vector<XWindowId>& known, const std::string& password,
                         const std::string& shot) {
    const XWindowId prompt = WaitForDialog(known);
    if (prompt == 0) return 0;
    EXPECT_EQ(Title(prompt), "Confirm");
    Type(password);
    Shot(shot);
    Click(In(prompt, "prompt-ok"));
    return prompt;
  }

  // Opens the tray's menu and chooses Exit.
  void ExitFromTheTray() {
    const TRect icon = BoundsOf(TrayIcon());
    ChooseFromMenu({(icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2}, 3, "tray-exit", "tray-menu");
  }

  // Opens a menu with a click and chooses its item (by its name in the layout).
  void ChooseFromMenu(TPoint opener, int button, const std::string& item, const std::string& shot) {
    XWindowId menu = 0;
    for (int attempt = 0; attempt < 3 && menu == 0; ++attempt) {
      Click(opener, button);
      Wait([&] { return (menu = OtherUnmanaged({})) != 0; }, 10s);
    }
    ASSERT_NE(menu, 0u) << "no menu" << Describe();
    Shot(shot);
    Click(In(menu, item));
  }
};

TEST_F(WarningEndToEnd, DelayPostponesThenExitFromTheTrayAsks) {
  ASSERT_TRUE(StartWithWindow("first.txt"));
  ArmLock("fromnow", 2);
  const auto due = SteadyClock::now() + 2min;

  // A minute before, the warning; Delay, 10 minutes.
  const XWindowId warning = WaitForWarning(100s);
  ASSERT_NE(warning, 0u);
  Shot("warning");
  ChooseFromMenu(In(warning, "notice-later-once"), 1, "delay-10", "delay-menu");
  ASSERT_TRUE(Wait([&] { return !Viewable(warning); }, 20s)) << "the warning stays" << Describe();

  // Nothing happens at the moment first set.
  EXPECT_FALSE(Wait([&] { return Power().find("lock") != std::string::npos; },
                    std::chrono::duration_cast<std::chrono::milliseconds>(due - SteadyClock::now()) + 10s))
      << Power();

  // A click on the icon brings the window back; closing it hides it again.
  const TRect icon = BoundsOf(TrayIcon());
  Click({(icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2});
  ASSERT_TRUE(Wait([&] { return Viewable(main_); }, 20s)) << "the icon's click did nothing" << Describe();
  Shot("from-the-tray");

  // Exit from the tray's menu asks first while the task runs.
  ExitFromTheTray();
  XWindowId box = 0;
  ASSERT_TRUE(Wait(
      [&] {
        const std::vector<XWindowId> boxes = Clients("Confirm");
        box = boxes.empty() ? 0 : boxes[0];
        return box != 0 && Viewable(box) && ActiveWindow() == box && FocusClient() == box;
      },
      20s))
      << "no question before the exit" << Describe();
  EXPECT_EQ(WaitExit(program_, 1s), -1) << "ended without asking";
  Shot("exit-question");
  Tap(XK_Left);  // from No to Yes
  Tap(XK_Return);
  EXPECT_EQ(WaitExit(program_, 20s), 0) << Describe();
  EXPECT_EQ(CountLines(Power(), "lock"), 0) << Power();
}

TEST_F(WarningEndToEnd, AProtectedTaskAsksThePasswordToExitAndToDelay) {
  ASSERT_TRUE(StartWithWindow("first.txt"));
  ArmLock("fromnow", 2, "Secret7");

  // Exit from the tray asks for the password; one that differs only in case
  // is refused, and so is the prompt's Cancel: the program keeps running.
  ExitFromTheTray();
  XWindowId prompt = AnswerPrompt({main_}, "secret7", "exit-password");
  ASSERT_NE(prompt, 0u);
  XWindowId error = 0;
  ASSERT_TRUE(Wait(
      [&] {
        const std::vector<XWindowId> boxes = Clients("Error");
        error = boxes.empty() ? 0 : boxes[0];
        return error != 0 && Viewable(error) && FocusClient() == error;
      },
      20s))
      << "no error for a wrong password" << Describe();
  Shot("exit-password-wrong");
  Tap(XK_Return);
  ASSERT_TRUE(Wait([&] { return !Viewable(error) && Viewable(prompt) && FocusClient() == prompt; }, 20s))
      << "the prompt did not stay open" << Describe();
  Click(In(prompt, "prompt-cancel"));
  ASSERT_TRUE(Wait([&] { return !Viewable(prompt); }, 20s)) << Describe();
  EXPECT_EQ(WaitExit(program_, 1s), -1) << "ended on a wrong password";

  // The task still runs: its warning comes, and its Delay asks the password too.
  const XWindowId warning = WaitForWarning(100s);
  ASSERT_NE(warning, 0u);
  ChooseFromMenu(In(warning, "notice-later"), 1, "delay-10", "protected-delay-menu");
  prompt = AnswerPrompt({main_, warning}, "Secret7", "delay-password");
  ASSERT_NE(prompt, 0u);
  ASSERT_TRUE(Wait([&] { return !Viewable(prompt) && !Viewable(warning); }, 20s))
      << "the delay was not taken" << Describe();

  // The right password ends the program, with nothing done.
  ExitFromTheTray();
  ASSERT_NE(AnswerPrompt({main_, warning}, "Secret7", "exit-password-right"), 0u);
  EXPECT_EQ(WaitExit(program_, 20s), 0) << Describe();
  EXPECT_EQ(CountLines(Power(), "lock"), 0) << Power();
}

TEST_F(WarningEndToEnd, CancelFromTheWarningThenTheNextTaskRunsOnce) {
  ASSERT_TRUE(StartWithWindow("first.txt"));
  // A task that repeats every minute: its warning offers to cancel it all.
  ArmLock("repeat", 1);

  XWindowId warning = WaitForWarning(30s);
  ASSERT_NE(warning, 0u);
  Click(In(warning, "notice-all"));
  Shot("warning-cancel");
  Click(In(warning, "notice-know-daily"));
  ASSERT_TRUE(Wait([&] { return CountLines(Power(), "keep-awake off") == 1; }, 20s)) << Power() << Describe();
  EXPECT_TRUE(Wait([&] { return !Viewable(warning); }, 20s)) << Describe();

  // A second start brings the window back; the same task again is let run.
  const pid_t again = StartProgram("second.txt");
  EXPECT_EQ(WaitExit(again, 30s), 0) << Output("second.txt");
  ASSERT_TRUE(Wait([&] { return Viewable(main_) && ActiveWindow() == main_; }, 20s)) << Describe();
  // A click the window dropped while it was coming back is made again.
  for (int attempt = 0; attempt < 3 && Viewable(main_); ++attempt) {
    Click(At("start"));
    Wait([&] { return !Viewable(main_); }, 10s);
  }
  ASSERT_FALSE(Viewable(main_)) << "Start did nothing" << Describe();
  warning = WaitForWarning(30s);
  ASSERT_NE(warning, 0u);
  ASSERT_TRUE(Wait([&] { return CountLines(Power(), "lock") == 1; }, 120s)) << Power() << Describe();
  EXPECT_TRUE(Wait([&] { return !Viewable(warning); }, 20s)) << Describe();
  // It waits for the session's next unlock before it counts again.
  Wait([] { return false; }, 5s);
  EXPECT_EQ(CountLines(Power(), "lock"), 1) << Power();
  EXPECT_EQ(CountLines(Power(), "keep-awake on"), 2) << Power();
  EXPECT_EQ(CountLines(Power(), "keep-awake off"), 1) << Power();
}

}  // namespace
