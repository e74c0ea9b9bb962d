// The main window of the real program with the keyboard alone: Lock, From
// now, 0 hours 1 minute and Start, without touching the mouse.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;
using e2e::CountLines;

class KeyboardEndToEnd : public ProgramOnX11 {
 protected:
  // A part of the main window by its corners' names in the layout.
  TRect Region(const std::string& name) {
    const TPoint tl = At(name + "-tl"), br = At(name + "-br");
    return {tl.X, tl.Y, br.X, br.Y};
  }
  // Taps a key (with Shift when asked) and waits for the part of the window
  // it must change. A key is never tapped twice: one the program took late
  // would act twice.
  bool KeyChanges(unsigned long keysym, const TRect& part, const std::string& what) {
    const std::vector<uint32_t> before = Pixels(part);
    Tap(keysym);
    if (Wait([&] { return Pixels(part) != before; }, 30s)) return true;
    ADD_FAILURE() << what << ": nothing changed" << Describe();
    return false;
  }
  bool TabTo(const std::string& name) { return KeyChanges(XK_Tab, Region(name), "Tab to " + name); }
  bool TypeChanges(const std::string& text, const TRect& part) {
    const std::vector<uint32_t> before = Pixels(part);
    Type(text);
    if (Wait([&] { return Pixels(part) != before; }, 30s)) return true;
    ADD_FAILURE() << "typing " << text << " changed nothing" << Describe();
    return false;
  }
};

TEST_F(KeyboardEndToEnd, LockInAMinuteSetAndStartedWithTheKeysAlone) {
  ASSERT_TRUE(StartWithWindow("keys.txt"));
  // Keys go to the window that holds the focus.
  ASSERT_TRUE(Wait([&] { return ActiveWindow() == main_ && FocusClient() == main_; }, 20s))
      << "the main window never took the focus" << Describe();
  const TRect summary = Region("summary");

  // The caption band's buttons first, then the actions at their choice.
  ASSERT_TRUE(TabTo("news"));
  ASSERT_TRUE(TabTo("support"));
  ASSERT_TRUE(TabTo("shutdown"));
  Shot("keys-action-focused");
  // Up passes round to Close applications, then to Lock screen.
  ASSERT_TRUE(KeyChanges(XK_Up, summary, "Up to Close applications"));
  ASSERT_TRUE(KeyChanges(XK_Up, summary, "Up to Lock screen"));
  // The two help buttons, then the triggers at Special Time; Down chooses From now.
  ASSERT_TRUE(TabTo("hibernate-help"));
  ASSERT_TRUE(TabTo("sleep-help"));
  ASSERT_TRUE(TabTo("special"));
  ASSERT_TRUE(KeyChanges(XK_Down, summary, "Down to From now"));
  // Into the hour box, whose whole text is taken by what is typed; then the minutes.
  ASSERT_TRUE(TabTo("hours"));
  ASSERT_TRUE(TypeChanges("0", summary));
  ASSERT_TRUE(TabTo("minutes"));
  ASSERT_TRUE(TypeChanges("1", summary));
  Shot("keys-lock-set");
  // On through the page and the bottom row to Start.
  for (const char* name : {"idle-help", "rules", "remind", "remind-edit", "protect-box", "start-button"})
    ASSERT_TRUE(TabTo(name));
  Shot("keys-start-focused");
  Tap(XK_space);
  ASSERT_TRUE(Wait([&] { return !Viewable(main_); }, 30s))
      << "Space on Start did not start the task" << Describe() << Output("keys.txt");
  EXPECT_EQ(CountLines(Power(), "keep-awake on"), 1) << Power();
  // The task is saved once it runs: Lock, From now, a minute.
  const auto saved = [&](const std::string& line) {
    return TempFolder::Read(ConfigFile()).find(line) != std::string::npos;
  };
  EXPECT_TRUE(
      Wait([&] { return saved("FromTime=00:01:00") && saved("Action=5") && saved("TimeCase=2"); }, 30s))
      << TempFolder::Read(ConfigFile());
  // About a minute later, exactly once.
  ASSERT_TRUE(Wait([&] { return CountLines(Power(), "lock") == 1; }, 150s)) << Power();
  Wait([] { return false; }, 3s);
  EXPECT_EQ(CountLines(Power(), "lock"), 1) << Power();
}

}  // namespace
